#include "features/toppings_discounts/presentation/screens/topping_edit_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"
#include "features/toppings_discounts/presentation/widgets/topping_form_body.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

ToppingEditScreen::ToppingEditScreen(ProviderContainer& container, Router* router, QString toppingId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_controller(new ToppingEditController(container, *this, std::move(toppingId), this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("toppingEditScreen"));
    m_pages = new QStackedWidget;

    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("toppingEditLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_pages->addWidget(loadingPage);

    auto* errorPage = new QWidget;
    errorPage->setObjectName(QStringLiteral("toppingEditError"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_errorHeader = new CatalogueFormHeader(QStringLiteral("toppingEditError"), CatalogueFormHeader::Leading::back,
                                            CatalogueFormHeader::Action::text, errorPage);
    m_errorHeader->actionButton()->hide();
    m_errorText = new QLabel(errorPage);
    m_errorText->setObjectName(QStringLiteral("toppingEditErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_failure = new LoadFailureView(QStringLiteral("toppingEditFailure"), errorPage);
    errorColumn->addWidget(m_errorHeader);
    errorColumn->addStretch(1);
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(m_failure);
    errorColumn->addStretch(2);
    m_pages->addWidget(errorPage);

    auto* formPage = new QWidget;
    auto* formColumn = new QVBoxLayout(formPage);
    formColumn->setContentsMargins(0, 0, 0, 0);
    m_header = new CatalogueFormHeader(QStringLiteral("toppingEdit"), CatalogueFormHeader::Leading::back,
                                       CatalogueFormHeader::Action::text, formPage);
    formColumn->addWidget(m_header);
    auto* scroll = new QScrollArea(formPage);
    scroll->setObjectName(QStringLiteral("toppingEditScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("toppingEditContent"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(12, 4, 12, 24);
    contentColumn->setSpacing(12);
    m_form = new ToppingFormBody(QStringLiteral("toppingEdit"), *m_controller, false, content);
    contentColumn->addWidget(m_form);
    m_delete = new QPushButton(content);
    m_delete->setObjectName(QStringLiteral("toppingEditDelete"));
    m_delete->setProperty("variant", QStringLiteral("text"));
    m_delete->setCursor(Qt::PointingHandCursor);
    contentColumn->addWidget(m_delete, 0, Qt::AlignHCenter);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#toppingEditScroll { background: transparent; }"));
    formColumn->addWidget(wrapProductsTapToDismissKeyboard(scroll), 1);
    m_pages->addWidget(formPage);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ProductsPageFrame(m_pages, this));

    connect(m_errorHeader, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this] { async::detach(m_controller->load(), QStringLiteral("topping editor: retry")); });
    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_header, &CatalogueFormHeader::actionClicked, this, [this] {
        dismissProductsKeyboard();
        async::detach(m_controller->save(), QStringLiteral("topping editor: save"));
    });
    // Enter in the name saves, as the save action does.
    connect(m_form->nameField(), &QLineEdit::returnPressed, m_header->actionButton(), &QPushButton::click);
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->deleteTopping(), QStringLiteral("topping editor: delete")); });
    connect(m_controller, &ToppingEditController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        restyle();
        m_consumer.scheduleRender();
    });
    restyle();
    m_consumer.renderNow();
}

ToppingEditScreen::~ToppingEditScreen() = default;

void ToppingEditScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QPointer<ToppingEditController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("topping editor: load"));
    });
}

void ToppingEditScreen::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    m_loading->setColor(theme.colors().primary);
    m_errorHeader->restyle();
    m_header->restyle();
    m_form->restyle();
    m_errorText->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(catalogueFormInk())));
    const QColor danger = contrastRatio(theme.colors().error, kCataloguePageBackground) >= 3.0 ? theme.colors().error
                                                                                               : catalogueFormInk();
    m_delete->setStyleSheet(QStringLiteral("QPushButton#toppingEditDelete { color: %1; }").arg(QtThemeStyle::css(danger)));
}

void ToppingEditScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_errorHeader->setTexts(t(texts::back), QString(), QString());
    m_header->setTexts(t(texts::back), t(texts::topping), t(texts::save));
    m_header->setBusy(m_controller->isSaving());
    m_delete->setText(t(texts::remove));
    if (m_controller->isLoading()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (m_controller->failure() != ToppingEditController::Failure::none) {
        const bool session = m_controller->failure() == ToppingEditController::Failure::session;
        m_errorText->setVisible(session);
        m_errorText->setText(t(texts::signInAndPickStore));
        m_failure->setVisible(!session);
        // The controller logged the failure; each render only says its kind.
        const LoadFailureKind kind = loadFailureKind(m_controller->loadError());
        if (!session)
            m_failure->setFailure(LoadFailure{kind, loadFailureMessage(kind, t)}, t(m_controller->loadFailedTitle()));
        m_pages->setCurrentIndex(1);
        return;
    }
    m_form->render(t);
    m_pages->setCurrentIndex(2);
}

void ToppingEditScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void ToppingEditScreen::closeForm(bool changed)
{
    if (!m_router)
        return;
    if (m_router->canPop()) {
        if (changed)
            m_router->pop(true);
        else
            m_router->pop();
    } else {
        m_router->go(QStringLiteral("/products/toppings"));
    }
}

QCoro::Task<bool> ToppingEditScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto asking = askCatalogueDeletion(this, QStringLiteral("toppingDeleteDialog"), t(texts::deleteToppingQuestion),
                                       t(texts::deleteToppingText));
    co_return co_await asking;
}

QCoro::Task<std::optional<QStringList>> ToppingEditScreen::pickProducts(QStringList selectedIds)
{
    auto picking = showToppingAppliedProductPicker(this, m_container, std::move(selectedIds));
    co_return co_await picking;
}

}  // namespace brix
