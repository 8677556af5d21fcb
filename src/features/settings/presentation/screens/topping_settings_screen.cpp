/*
 * Shows one switch with an explanation and a confirm button, and a progress ring in their place
 * while the controller is loading. The constructor builds both pages of the stack once and wires
 * them up. From then on a change runs from a widget to the controller, back through its changed
 * signal to m_consumer, and so to render(), which copies texts, colours and the controller's state
 * into the widgets. Loading starts from the event loop, after the constructor has returned.
 */
#include "features/settings/presentation/screens/topping_settings_screen.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "features/settings/presentation/widgets/settings_switch_block.h"
#include "core/locale/localization_extension.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {


// m_consumer is declared last in the class, so it is built after the other fields and destroyed
// before them. Its callback uses m_header, m_switch, m_explanation and m_confirm, which are still
// null here, so render() must not run until the body below has made them.
ToppingSettingsScreen::ToppingSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new ToppingSettingsController(container, *this, this)),
      m_stack(new QStackedWidget(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("toppingSettingsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("toppingSettingsLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);
    // The order of the addWidget calls on the stack matters: this page gets index 0 and the form
    // gets index 1, the numbers render() switches between.
    m_stack->addWidget(loading);

    auto* loaded = new QWidget(m_stack);
    loaded->setObjectName(QStringLiteral("toppingSettingsForm"));
    auto* layout = new QVBoxLayout(loaded);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new SettingsPageHeader(QStringLiteral("toppingSettings"), loaded);
    connect(m_header, &SettingsPageHeader::backClicked, this, [this] { closePage(); });
    layout->addWidget(m_header);

    auto* scroll = new QScrollArea(loaded);
    scroll->setObjectName(QStringLiteral("toppingSettingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_switch = new SettingsSwitchBlock(QStringLiteral("toppingManagement"), false, list);
    connect(m_switch, &SettingsSwitchBlock::toggled, this, [this](bool on) { m_controller->setEnabled(on); });
    listLayout->addWidget(m_switch);
    m_explanation = new QLabel(list);
    m_explanation->setObjectName(QStringLiteral("toppingSettingsExplanation"));
    m_explanation->setWordWrap(true);
    listLayout->addWidget(m_explanation);
    m_confirm = new QPushButton(list);
    m_confirm->setObjectName(QStringLiteral("toppingSettingsConfirmButton"));
    m_confirm->setProperty("variant", QStringLiteral("text"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_controller->confirm(); });
    listLayout->addWidget(m_confirm, 0, Qt::AlignHCenter);
    // Because the scroll area resizes the list to its own size, this stretch takes the spare
    // height and keeps the rows at the top.
    listLayout->addStretch(1);
    // The list was made without a parent; setWidget hands it to the scroll area, which deletes it
    // from then on.
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    m_stack->addWidget(loaded);

    connect(m_controller, &ToppingSettingsController::changed, this, [this] { m_consumer.renderNow(); });
    m_consumer.renderNow();
    // The zero timer runs load() on a later turn of the event loop. With `this` as its context it
    // is dropped if the screen dies first, and the QPointer covers a controller that is gone by
    // then.
    QPointer<ToppingSettingsController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            controller->load();
    });
}

void ToppingSettingsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const SettingsColors colors = SettingsColors::current();
    m_header->setTexts(t(settings_texts::topping), t(settings_texts::back));
    m_switch->setTexts(t(settings_texts::toppingManagement));
    // The controller holds the value and the switch only mirrors it, so each render puts the
    // switch back to what the controller says.
    m_switch->setChecked(m_controller->isEnabled());
    m_explanation->setText(t(settings_texts::toppingExplanation));
    m_explanation->setFont(QtThemeStyle::font(AppThemeData::current().typo().bodySmall, font()));
    // The padding lives in the sheet, which would otherwise drop the label's margins.
    m_explanation->setStyleSheet(QStringLiteral("color: %1; padding: 12px 16px 24px 16px;")
                                     .arg(QtThemeStyle::css(colors.textSecondary)));
    m_confirm->setText(t(settings_texts::confirmChanges));
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
}

// Reads the colour at each paint instead of storing it, so a repaint is enough to pick up another
// theme.
void ToppingSettingsScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

void ToppingSettingsScreen::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

// Does nothing when no router was given or the router has been destroyed, as m_router is then
// null.
void ToppingSettingsScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings"));
}

}  // namespace brix
