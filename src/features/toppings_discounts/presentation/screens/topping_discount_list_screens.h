#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_list_controllers.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace brix {

class CatalogueListBody;
class ProductsCatalogPageScaffold;
class Router;

// A searching catalogue list in the catalogue's page shell: title, search field, add
// button, back button when asked, and the body by the controller's state.
class CatalogueSearchListPage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        TextPair title;
        TextPair addLabel;
        TextPair empty;
        CatalogueCardIcon emptyIcon;
    };

    CatalogueSearchListPage(ProviderContainer& container, Router* router, bool showBackButton, const QString& name,
                            Texts texts, QWidget* parent = nullptr);
    ~CatalogueSearchListPage() override;

    bool showsBackButton() const { return m_showBackButton; }
    CatalogueListBody* listBody() const { return m_body; }

protected:
    // Called once by the derived page after its controller exists.
    void attach(CatalogueSearchListController* controller, std::function<void()> onAdd,
                std::function<void(int)> onOpen);
    virtual QList<CatalogueCardRow> shownRows(const AppLocalizations& t) const = 0;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QPointer<Router> m_router;

private:
    void render();

    bool m_showBackButton;
    Texts m_texts;
    CatalogueSearchListController* m_controller = nullptr;
    ProductsCatalogPageScaffold* m_scaffold = nullptr;
    CatalogueListBody* m_body = nullptr;
    CatalogueCardModel* m_model = nullptr;
    CatalogueCardDelegate* m_delegate = nullptr;
    int m_shownRevision = -1;
    int m_shownLanguage = -1;
    bool m_started = false;
    ProviderConsumer m_consumer;
};

// The catalogue's topping list (object names "toppingListScreen", "toppingListBody",
// "toppingListList", "toppingListStateText", and the page shell's).
class ToppingListScreen : public CatalogueSearchListPage {
    Q_OBJECT
public:
    // `navigation` none: the router's pages and the creation sheet of this application.
    ToppingListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                      std::shared_ptr<CatalogueListNavigation> navigation = nullptr,
                      TimerFactory& timers = QtTimerFactory::instance(), QWidget* parent = nullptr);

    ToppingListController& controller() { return *m_toppings; }

protected:
    QList<CatalogueCardRow> shownRows(const AppLocalizations& t) const override;

private:
    ToppingListController* m_toppings;
};

// The catalogue's discount list (object names as the topping list's, "discountList…").
class DiscountListScreen : public CatalogueSearchListPage {
    Q_OBJECT
public:
    DiscountListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                       std::shared_ptr<CatalogueListNavigation> navigation = nullptr,
                       TimerFactory& timers = QtTimerFactory::instance(), QWidget* parent = nullptr);

    DiscountListController& controller() { return *m_discounts; }

protected:
    QList<CatalogueCardRow> shownRows(const AppLocalizations& t) const override;

private:
    DiscountListController* m_discounts;
};

}  // namespace brix
