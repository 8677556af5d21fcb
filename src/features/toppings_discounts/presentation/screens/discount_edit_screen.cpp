#include "features/toppings_discounts/presentation/screens/discount_edit_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "features/toppings_discounts/presentation/widgets/discount_type_switch.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

namespace {

// The decorative tag on a tinted rounded panel.
QPixmap discountHeroPixmap()
{
    const AppThemeData theme = AppThemeData::current();
    const QColor ink = contrastRatio(theme.colors().primary, kCataloguePageBackground) >= 3.0 ? theme.colors().primary
                                                                                             : catalogueFormInk();
    QPixmap pixmap(96 * 2, 96 * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = ink;
    tint.setAlphaF(0.12);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, 96, 96), theme.radius().xl * 1.5, theme.radius().xl * 1.5);
    p.fillPath(tile, tint);
    paintCatalogueCardIcon(p, CatalogueCardIcon::tag, ink, QRectF(20, 20, 56, 56));
    return pixmap;
}

}  // namespace

DiscountEditScreen::DiscountEditScreen(ProviderContainer& container, Router* router, QString discountId,
                                       QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new DiscountEditController(container, *this, std::move(discountId), this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("discountEditScreen"));
    m_pages = new QStackedWidget;

    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("discountEditLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_pages->addWidget(loadingPage);

    auto* errorPage = new QWidget;
    errorPage->setObjectName(QStringLiteral("discountEditError"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_errorHeader = new CatalogueFormHeader(QStringLiteral("discountEditError"), CatalogueFormHeader::Leading::close,
                                            CatalogueFormHeader::Action::text, errorPage);
    m_errorHeader->actionButton()->hide();
    m_failure = new LoadFailureView(QStringLiteral("discountEditFailure"), errorPage);
    errorColumn->addWidget(m_errorHeader);
    errorColumn->addStretch(1);
    errorColumn->addWidget(m_failure);
    errorColumn->addStretch(2);
    m_pages->addWidget(errorPage);

    auto* formPage = new QWidget;
    auto* formColumn = new QVBoxLayout(formPage);
    formColumn->setContentsMargins(0, 0, 0, 0);
    m_header = new CatalogueFormHeader(QStringLiteral("discountEdit"), CatalogueFormHeader::Leading::close,
                                       CatalogueFormHeader::Action::outlined, formPage);
    formColumn->addWidget(m_header);
    auto* scroll = new QScrollArea(formPage);
    scroll->setObjectName(QStringLiteral("discountEditScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 24);
    column->setSpacing(12);
    m_hero = new QLabel(content);
    m_hero->setObjectName(QStringLiteral("discountEditHero"));
    m_hero->setAlignment(Qt::AlignCenter);
    column->addWidget(m_hero);
    m_nameCard = new CatalogueFormCard(QStringLiteral("discountEditNameCard"), content);
    m_name = new QLineEdit(m_nameCard);
    m_name->setObjectName(QStringLiteral("discountEditName"));
    m_nameCard->column()->addWidget(m_name);
    column->addWidget(m_nameCard);
    m_valueCard = new CatalogueFormCard(QStringLiteral("discountEditValueCard"), content);
    auto* valueRow = new QHBoxLayout;
    m_value = new QLineEdit(m_valueCard);
    m_value->setObjectName(QStringLiteral("discountEditValue"));
    m_value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_type = new DiscountTypeSwitch(QStringLiteral("discountEdit"), m_valueCard);
    valueRow->addWidget(m_value, 1);
    valueRow->addSpacing(8);
    valueRow->addWidget(m_type);
    m_valueCard->column()->addLayout(valueRow);
    column->addWidget(m_valueCard);
    m_delete = new QPushButton(content);
    m_delete->setObjectName(QStringLiteral("discountEditDelete"));
    m_delete->setProperty("variant", QStringLiteral("text"));
    m_delete->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_delete, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#discountEditScroll { background: transparent; }"));
    formColumn->addWidget(wrapProductsTapToDismissKeyboard(scroll), 1);
    m_pages->addWidget(formPage);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ProductsPageFrame(m_pages, this));

    connect(m_errorHeader, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this] { async::detach(m_controller->load(), QStringLiteral("discount editor: load")); });
    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_header, &CatalogueFormHeader::actionClicked, this, [this] {
        dismissProductsKeyboard();
        async::detach(m_controller->save(), QStringLiteral("discount editor: save"));
    });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setName(text); });
    connect(m_value, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setValueText(text); });
    connect(m_name, &QLineEdit::returnPressed, m_header->actionButton(), &QPushButton::click);
    connect(m_value, &QLineEdit::returnPressed, m_header->actionButton(), &QPushButton::click);
    connect(m_type, &DiscountTypeSwitch::toggledByUser, this, [this](bool percent) { m_controller->toggleType(percent); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->deleteDiscount(), QStringLiteral("discount editor: delete")); });
    connect(m_controller, &DiscountEditController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        restyle();
        m_consumer.scheduleRender();
    });
    restyle();
    m_consumer.renderNow();
}

DiscountEditScreen::~DiscountEditScreen() = default;

void DiscountEditScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QPointer<DiscountEditController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("discount editor: load"));
    });
}

void DiscountEditScreen::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    m_loading->setColor(theme.colors().primary);
    m_errorHeader->restyle();
    m_header->restyle();
    m_nameCard->restyle();
    m_valueCard->restyle();
    m_type->restyle();
    m_hero->setPixmap(discountHeroPixmap());
    const QColor danger = contrastRatio(theme.colors().error, kCataloguePageBackground) >= 3.0 ? theme.colors().error
                                                                                               : catalogueFormInk();
    m_delete->setStyleSheet(QStringLiteral("QPushButton#discountEditDelete { color: %1; }").arg(QtThemeStyle::css(danger)));
}

void DiscountEditScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_errorHeader->setTexts(t(texts::close), QString(), QString());
    m_header->setTexts(t(texts::close), t(texts::editDiscount), t(texts::save));
    m_header->setBusy(m_controller->isSaving());
    m_name->setPlaceholderText(t(texts::discountName));
    m_value->setPlaceholderText(t(texts::value));
    m_type->setTexts(t(texts::currencyChip), t(texts::discountType));
    m_delete->setText(t(texts::remove));
    if (m_controller->isLoading()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (m_controller->failure() != DiscountEditController::Failure::none) {
        m_failure->setMessage(m_controller->failure() == DiscountEditController::Failure::session
                                 ? t(texts::signInAndPickStore)
                                 : m_controller->errorText());
        m_pages->setCurrentIndex(1);
        return;
    }
    if (m_filledRevision != m_controller->formRevision()) {
        m_filledRevision = m_controller->formRevision();
        m_name->setText(m_controller->name());
        m_value->setText(m_controller->valueText());
    }
    m_type->setPercent(m_controller->isPercent());
    m_pages->setCurrentIndex(2);
}

void DiscountEditScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void DiscountEditScreen::closeForm(bool changed)
{
    if (!m_router)
        return;
    if (m_router->canPop()) {
        if (changed)
            m_router->pop(true);
        else
            m_router->pop();
    } else {
        m_router->go(QStringLiteral("/products/discounts"));
    }
}

QCoro::Task<bool> DiscountEditScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto asking = askCatalogueDeletion(this, QStringLiteral("discountDeleteDialog"), t(texts::deleteDiscountQuestion),
                                       t(texts::deleteDiscountText));
    co_return co_await asking;
}

}  // namespace brix
