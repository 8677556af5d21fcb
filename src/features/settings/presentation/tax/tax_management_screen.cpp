/*
 * Builds the tax page as a stack of three pages (progress ring, form, failure view) and keeps it
 * in step with a TaxManagementController that the page creates and owns. User input goes to the
 * controller through signal connections. The controller answers with its changed and rateReplaced
 * signals, or by calling back through the TaxManagementView overrides for messages, confirmation
 * and closing. render() copies the controller's state into the widgets and picks the visible page,
 * so it must not run before the constructor has built them.
 */
#include "features/settings/presentation/tax/tax_management_screen.h"

#include "common_widgets/load_failure_view.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/toggle_switch.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/tax/store_config_form_page.h"
#include "features/settings/presentation/tax/tax_texts.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

// The controller receives the page twice, as its view and as its QObject parent, so it is deleted
// with the page. The consumer's callback is render(), which uses the form, the rate row and the
// failure view without null checks.
TaxManagementScreen::TaxManagementScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new TaxManagementController(container, *this, this)),
      m_stack(new QStackedWidget(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("taxManagementScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    // Added first, so the ring has index 0; render() relies on that number.
    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("taxManagementLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    // Added second, so the form has index 1, the other number render() uses. The failure view is
    // selected by pointer instead.
    m_form = new StoreConfigFormPage(QStringLiteral("taxManagement"), m_stack);
    auto* rateBox = new QWidget;
    rateBox->setObjectName(QStringLiteral("taxManagementRateBox"));
    auto* rateLayout = new QHBoxLayout(rateBox);
    rateLayout->setContentsMargins(0, 0, 0, 0);
    rateLayout->setSpacing(6);
    m_rate = new QLineEdit(rateBox);
    m_rate->setObjectName(QStringLiteral("taxManagementRateField"));
    m_rate->setFixedWidth(100);
    m_rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rate->setPlaceholderText(QStringLiteral("10"));
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Limits typing to digits, dots and commas: "8,5" can be typed, "-3" cannot. It checks
    // characters only, so "1.2.3" or "500" also gets through, and the range is left to the
    // controller's parseRate().
    m_rate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_rate));
    m_percent = new QLabel(QStringLiteral("%"), rateBox);
    m_percent->setObjectName(QStringLiteral("taxManagementRateSuffix"));
    rateLayout->addWidget(m_rate);
    rateLayout->addWidget(m_percent);
    m_rateRow = new StoreConfigFormRow(QStringLiteral("taxManagementRateRow"), rateBox);
    m_form->addRow(m_rateRow);
    m_stack->addWidget(m_form);
    m_failure = new LoadFailureView(QStringLiteral("taxManagementFailure"), m_stack);
    // A retry runs the same load() as the first opening. The task is detached because a signal
    // handler has nothing to await it with.
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this] { async::detach(m_controller->load(), QStringLiteral("tax settings: load")); });
    m_stack->addWidget(m_failure);

    connect(m_form, &StoreConfigFormPage::backClicked, this, [this] { closePage(); });
    connect(m_form, &StoreConfigFormPage::switchToggled, this, [this](bool on) { m_controller->setVatEnabled(on); });
    connect(m_form, &StoreConfigFormPage::saveClicked, this,
            [this] { async::detach(m_controller->save(), QStringLiteral("tax settings: save")); });
    connect(m_rate, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setRateText(text); });
    // Enter in the rate field emits the form's own saveClicked, so it takes the same path as the
    // button.
    connect(m_rate, &QLineEdit::returnPressed, m_form, &StoreConfigFormPage::saveClicked);
    connect(m_controller, &TaxManagementController::rateReplaced, this, [this](const QString& text) {
        // QLineEdit::setText moves the cursor to the end and clears the undo history, so an equal
        // text is left alone. A different one comes back through textChanged into setRateText().
        if (m_rate->text() != text)
            m_rate->setText(text);
    });
    connect(m_controller, &TaxManagementController::changed, this, [this] { m_consumer.renderNow(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    // The first render comes after the widgets and connections exist; it fills in the texts and
    // shows the page that matches the controller's initial state.
    m_consumer.renderNow();
    // Reads the store's parameters after the first frame.
    QPointer<TaxManagementController> controller(m_controller);
    // The timer drops the call if the page is destroyed first, since the page is its context
    // object. The QPointer covers the controller itself.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("tax settings: load"));
    });
}

// Updates the form even while another page is on top, so it is already current when it appears. A
// failure is tested before loading: if both are set, the failure view is shown.
void TaxManagementScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const SettingsColors colors = SettingsColors::current();
    m_form->setTexts(t(tax_texts::title), t(tax_texts::description), t(tax_texts::save), t(tax_texts::back));
    m_form->setSwitchValue(m_controller->vatEnabled());
    m_form->setSaving(m_controller->isSaving());
    m_rateRow->setLabel(t(tax_texts::rateLabel));
    m_rate->setReadOnly(!m_controller->vatEnabled());
    m_rate->setEnabled(m_controller->vatEnabled());
    m_rate->setFont(QtThemeStyle::font(AppThemeData::current().typo().bodyLarge, font()));
    // Copies the font back from the field, so it has to follow the setFont() above for the sign
    // and the number to match.
    m_percent->setFont(m_rate->font());
    m_percent->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    if (const std::optional<LoadFailure>& failure = m_controller->loadFailure()) {
        m_failure->setFailure(*failure, t(tax_texts::title));
        m_stack->setCurrentWidget(m_failure);
        return;
    }
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
}

// Looks the card colour up at each paint instead of storing it, so a repaint is enough to pick up
// a new theme.
void TaxManagementScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().card);
}

void TaxManagementScreen::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

// The texts are collected before the coroutine suspends. After the wait it touches only the local
// result, not the page's members.
QCoro::Task<bool> TaxManagementScreen::confirmSave()
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content;
    content.title = t(tax_texts::confirmTitle);
    content.text = t(tax_texts::description);
    content.cancel = t(tax_texts::cancel);
    content.confirm = t(tax_texts::confirm);
    content.confirmColor = SettingsColors::current().primary;
    auto asking = SettingsConfirmDialog::ask(QStringLiteral("taxConfirmDialog"), content, this);
    const bool confirmed = co_await asking;
    co_return confirmed;
}

// Worked out from the viewport at each call; no earlier answer is kept.
bool TaxManagementScreen::isPhone() const
{
    return SettingsViewport::of(this) == SettingsDeviceType::mobile;
}

// Serves both the back button and the controller. It does nothing when no router was given or the
// router has since been deleted.
void TaxManagementScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings"));
}

}  // namespace brix
