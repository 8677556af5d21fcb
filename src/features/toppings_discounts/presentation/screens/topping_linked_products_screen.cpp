/*
 * Shows the products linked to one topping as a plain list under a header with a back button. The
 * constructor builds the widgets, connects the controller's and the theme's signals to the render
 * consumer and draws once; the first show event then starts the controller. Each later change
 * schedules render(), which updates the body's state and refills the model only for a new
 * revision. Refreshing from the list body runs the controller's refresh.
 */
#include "features/toppings_discounts/presentation/screens/topping_linked_products_screen.h"

#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_list_body.h"
#include "core/locale/localization_extension.h"
#include "platform/routing/router.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

// The id is copied into m_toppingId and then moved into the controller. This works because
// m_toppingId is declared before m_controller and members are initialised in declaration order;
// swapping the declarations would leave the member copying a moved-from string.
ToppingLinkedProductsScreen::ToppingLinkedProductsScreen(ProviderContainer& container, Router* router,
                                                         QString toppingId, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_toppingId(toppingId),
      m_controller(new ToppingLinkedProductsController(container, std::move(toppingId), this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("toppingLinkedProductsScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 0);
    m_header = new CatalogueFormHeader(QStringLiteral("toppingLinked"), CatalogueFormHeader::Leading::back,
                                       CatalogueFormHeader::Action::text, content);
    // The page is read only, so the header's action button has no use here; render() likewise
    // gives it an empty text.
    m_header->actionButton()->hide();
    column->addWidget(m_header);
    m_model = new CatalogueCardModel(this);
    m_body = new CatalogueListBody(QStringLiteral("toppingLinked"), m_model,
                                   new CatalogueCardDelegate(CatalogueCardDelegate::Look::plain, this),
                                   [this]() -> QCoro::Task<> {
                                       // No null check is needed, as the controller is created in
                                       // the initialiser list, before this callback exists.
                                       auto refreshing = m_controller->refresh();
                                       co_await refreshing;
                                   });
    column->addWidget(m_body, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ProductsPageFrame(content, this));

    // The router is tested at click time, since it may have been destroyed while the page was
    // open.
    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/products/toppings"));
    });
    connect(m_controller, &CatalogueSearchListController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        m_header->restyle();
        m_body->restyle();
        m_consumer.scheduleRender();
    });
    // Comes last because render() uses the header, the body and the model without checking them.
    m_consumer.renderNow();
}

// Only the first show starts the controller; showing the page again keeps the rows it has.
void ToppingLinkedProductsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_controller->startAfterThisEvent();
}

void ToppingLinkedProductsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(texts::back), t(texts::appliedProducts), QString());
    m_body->showBodyOf(*m_controller, CatalogueCardIcon::menu, t(texts::noLinkedProducts));
    // The revision alone decides here, unlike in the topping and discount lists: these rows hold
    // only product names, which do not depend on the language.
    if (m_shownRevision != m_controller->revision()) {
        m_shownRevision = m_controller->revision();
        QList<CatalogueCardRow> rows;
        for (const ToppingLinkedProductRow& product : m_controller->rows()) {
            CatalogueCardRow row;
            row.title = product.name;
            // The rows lead nowhere, as rowActivated is not connected on this page, so they carry
            // no chevron.
            row.chevron = false;
            rows.append(row);
        }
        m_model->setRows(std::move(rows));
    }
}

}  // namespace brix
