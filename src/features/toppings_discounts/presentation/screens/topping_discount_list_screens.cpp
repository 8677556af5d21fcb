/*
 * Builds the searchable topping and discount list pages on one shared base. A derived constructor
 * makes its controller and hands it to attach(), which builds the page scaffold, wires the signals
 * and draws once. Loading starts with the first show event. After that, search text goes into the
 * controller, its changed signal schedules a render, and render() copies the rows into the card
 * model when the revision or the language differs. Taps go back through the controller, which is
 * given a navigation object for opening pages and the creation sheet.
 */
#include "features/toppings_discounts/presentation/screens/topping_discount_list_screens.h"

#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "features/products/presentation/shared/products_viewport.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_list_body.h"
#include "features/toppings_discounts/presentation/widgets/discount_create_sheet.h"
#include "features/toppings_discounts/presentation/widgets/topping_create_sheet.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

namespace {

// The pages of this application: a pushed route, and the list's creation sheet.
class RouterCatalogueListNavigation final : public CatalogueListNavigation {
public:
    using Sheet = std::function<QCoro::Task<bool>(QWidget*)>;

    RouterCatalogueListNavigation(QWidget* host, Router* router, Sheet sheet)
        : m_host(host), m_router(router), m_sheet(std::move(sheet))
    {
    }

    // Completes only when the push completes, so a caller that awaits it resumes after the pushed
    // route has finished. With the router gone it returns at once and nothing is opened.
    QCoro::Task<> openPage(QString location) override
    {
        if (!m_router)
            co_return;
        auto pushing = m_router->push(location);
        co_await pushing;
    }
    // Passes on the sheet's own result; a host that no longer exists counts as false, the same as
    // a sheet that reports false.
    QCoro::Task<bool> openCreateSheet() override
    {
        if (!m_host)
            co_return false;
        auto showing = m_sheet(m_host);
        co_return co_await showing;
    }

private:
    // Guarded pointers, because this object is held through a shared_ptr and a suspended task may
    // use it after the page or the router is destroyed; both then read as null.
    QPointer<QWidget> m_host;
    QPointer<Router> m_router;
    Sheet m_sheet;
};

// A blank name still gets a visible card title: "  " becomes "-", while " Latte " becomes "Latte".
QString shownCatalogueName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

}  // namespace

// Leaves the page half built: there is no controller, scaffold or layout until the derived
// constructor calls attach(). Until then render(), showEvent() and the refresh callback return
// early on the null controller.
CatalogueSearchListPage::CatalogueSearchListPage(ProviderContainer& container, Router* router, bool showBackButton,
                                                 const QString& name, Texts texts, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_showBackButton(showBackButton),
      m_texts(texts),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(name + QStringLiteral("Screen"));
    m_model = new CatalogueCardModel(this);
    m_delegate = new CatalogueCardDelegate(CatalogueCardDelegate::Look::card, this);
    // The body is created before attach() supplies a controller, so the callback looks it up on
    // each refresh instead of capturing it here.
    m_body = new CatalogueListBody(name, m_model, m_delegate, [this]() -> QCoro::Task<> {
        QPointer<CatalogueSearchListPage> self(this);
        if (!m_controller)
            co_return;
        auto refreshing = m_controller->refresh();
        co_await refreshing;
    });
}

CatalogueSearchListPage::~CatalogueSearchListPage() = default;

// Must run from the derived constructor's body, after its own controller member is set: the
// renderNow() at the end reaches the virtual shownRows(), which reads that member. From the base
// constructor the call would hit the pure virtual. The scaffold has to exist before the search
// field is connected and before the first render.
void CatalogueSearchListPage::attach(CatalogueSearchListController* controller, std::function<void()> onAdd,
                                     std::function<void(int)> onOpen)
{
    m_controller = controller;
    CataloguePageScaffold::Config config;
    config.body = m_body;
    if (m_showBackButton) {
        config.onBack = [this] {
            if (m_router)
                popOrGo(*m_router, QStringLiteral("/products"));
        };
    }
    // The add and open actions come from the derived page, so this base needs no knowledge of the
    // concrete controller type.
    config.onAdd = std::move(onAdd);
    m_scaffold = new ProductsCatalogPageScaffold(std::move(config), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    connect(m_scaffold->searchField(), &QLineEdit::textChanged, controller,
            &CatalogueSearchListController::searchChanged);
    connect(m_body, &CatalogueListBody::rowActivated, this, std::move(onOpen));
    connect(controller, &CatalogueSearchListController::changed, this, [this] { m_consumer.scheduleRender(); });
    // Styles are applied anew before the render is scheduled; the rows themselves stay, since a
    // theme change alters neither the revision nor the language.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        m_body->restyle();
        m_consumer.scheduleRender();
    });
    m_consumer.renderNow();
}

// Starts the controller on the first show only. Hiding and showing the page again does not start
// it a second time, because m_started stays true.
void CatalogueSearchListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started || !m_controller)
        return;
    m_started = true;
    m_controller->startAfterThisEvent();
}

// Picks spacing and margins by device type: mobile gets 10, 14 and a list margin of 12; tablet
// gets 12, 16 and 4; anything else gets 12, 16 and 8. The final doItemsLayout() makes the list lay
// its rows out again with the new delegate spacing.
void CatalogueSearchListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const ProductsDeviceType device = ProductsViewport::of(this);
    const bool phone = device == ProductsDeviceType::mobile;
    m_delegate->setSpacing(phone ? 10 : 12, phone ? 14 : 16);
    m_body->setListMargins(phone ? 12 : device == ProductsDeviceType::tablet ? 4 : 8);
    m_body->list()->doItemsLayout();
}

// Texts and the body's state are set on each pass, but the model is refilled only when needed, so
// a render caused by a state change alone leaves the rows in place.
void CatalogueSearchListPage::render()
{
    if (!m_controller)
        return;
    const AppLocalizations& t = l10n(m_consumer);
    m_scaffold->setTexts(t(m_texts.title), t(texts::search), t(m_texts.addLabel));
    m_body->showBodyOf(*m_controller, m_texts.emptyIcon, t(m_texts.empty));
    // Rows again when they changed or the language did (the discount chips are texts).
    const int language = t.isVietnamese() ? 0 : 1;
    // The shown language starts at -1 and the current one is 0 or 1, so the first pass fills the
    // model whatever the revision is.
    if (m_shownRevision != m_controller->revision() || m_shownLanguage != language) {
        m_shownRevision = m_controller->revision();
        m_shownLanguage = language;
        m_model->setRows(shownRows(t));
    }
}

// ---- Toppings -----------------------------------------------------------------------------

ToppingListScreen::ToppingListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                                     std::shared_ptr<CatalogueListNavigation> navigation, TimerFactory& timers,
                                     QWidget* parent)
    : CatalogueSearchListPage(container, router, showBackButton, QStringLiteral("toppingList"),
                              {texts::topping, texts::addTopping, texts::noToppings, CatalogueCardIcon::menu}, parent)
{
    // A caller may pass its own navigation; otherwise this page acts as the sheet's host. The
    // lambda keeps a reference to the container, which must therefore outlive the navigation
    // object.
    if (!navigation) {
        navigation = std::make_shared<RouterCatalogueListNavigation>(
            this, router, [&container](QWidget* host) { return showToppingCreateBottomSheet(host, container); });
    }
    // Has to come before attach(), whose first render already calls shownRows() and reads
    // m_toppings.
    m_toppings = new ToppingListController(container, std::move(navigation), timers, this);
    attach(
        m_toppings,
        [this] { async::detach(m_toppings->openCreate(), QStringLiteral("topping list: add")); },
        [this](int row) { async::detach(m_toppings->openEdit(row), QStringLiteral("topping list: open")); });
}

// Appends one card per controller row in the same order, since the activated row number is handed
// straight to openEdit() as an index. Filtering or sorting here would open the wrong topping.
QList<CatalogueCardRow> ToppingListScreen::shownRows(const AppLocalizations&) const
{
    QList<CatalogueCardRow> rows;
    for (const ToppingListRow& topping : m_toppings->rows())
        rows.append(CatalogueCardRow{shownCatalogueName(topping.name), CatalogueCardIcon::menu});
    return rows;
}

// ---- Discounts ----------------------------------------------------------------------------

DiscountListScreen::DiscountListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                                       std::shared_ptr<CatalogueListNavigation> navigation, TimerFactory& timers,
                                       QWidget* parent)
    : CatalogueSearchListPage(container, router, showBackButton, QStringLiteral("discountList"),
                              {texts::discounts, texts::addDiscount, texts::noDiscounts, CatalogueCardIcon::tag},
                              parent)
{
    // Same fallback as in the topping list, with the discount creation sheet.
    if (!navigation) {
        navigation = std::make_shared<RouterCatalogueListNavigation>(
            this, router, [&container](QWidget* host) { return showDiscountCreateBottomSheet(host, container); });
    }
    m_discounts = new DiscountListController(container, std::move(navigation), timers, this);
    attach(
        m_discounts,
        [this] { async::detach(m_discounts->openCreate(), QStringLiteral("discount list: add")); },
        [this](int row) { async::detach(m_discounts->openEdit(row), QStringLiteral("discount list: open")); });
}

// Keeps the controller's order for the same reason as the topping list. The currency chip is
// translated text, which is why a language change has to rebuild the rows.
QList<CatalogueCardRow> DiscountListScreen::shownRows(const AppLocalizations& t) const
{
    QList<CatalogueCardRow> rows;
    for (const DiscountListRow& discount : m_discounts->rows()) {
        // Every type other than "AMOUNT" is shown as a percentage: a value of 10 then gets the "%"
        // chip, the percent icon and "10%", while "AMOUNT" gets the currency chip, the money icon
        // and a value ending in "đ".
        const bool amount = discount.type == QLatin1String("AMOUNT");
        rows.append(CatalogueCardRow{shownCatalogueName(discount.name), CatalogueCardIcon::tag,
                                     amount ? t(texts::currencyChip) : QStringLiteral("%"),
                                     amount ? CatalogueCardIcon::money : CatalogueCardIcon::percent,
                                     discountTrailingValue(discount.type, discount.value)});
    }
    return rows;
}

}  // namespace brix
