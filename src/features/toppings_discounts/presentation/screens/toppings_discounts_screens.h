/*
 * Declares the screens that present the topping and discount lists on desktop, tablet and phone,
 * plus one adaptive page per list that chooses among them. The desktop screens contain a list
 * inside a split layout, whereas the tablet and mobile ones are themselves lists derived from the
 * shared list screen.
 */
#pragma once

#include "common_widgets/catalogue/adaptive_catalogue_page.h"
#include "features/products/presentation/desktop/desktop_products_split_layout.h"
#include "features/toppings_discounts/presentation/screens/discount_edit_screen.h"
#include "features/toppings_discounts/presentation/screens/topping_discount_list_screens.h"
#include "features/toppings_discounts/presentation/screens/topping_edit_screen.h"
#include "features/toppings_discounts/presentation/screens/topping_linked_products_screen.h"

namespace brix {

class Router;

// The topping and discount lists per device class: on the desktop the catalogue's split
// layout with the list's section around the list without back button; on tablets and
// phones the list as a page of its own with a back button.

class DesktopToppingListScreen final : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    // Has no accessor for the list inside; the constructor creates it and passes it straight to
    // the split layout.
    DesktopToppingListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// Behaves just like the mobile variant; the device differences in spacing come from the list's own
// resize handling. The separate type lets the two be told apart by class.
class TabletToppingListScreen final : public ToppingListScreen {
    Q_OBJECT
public:
    // The null navigation selects the router-based default. It and the timer factory are spelled
    // out only because `parent` comes after them in the base constructor.
    TabletToppingListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr)
        : ToppingListScreen(container, router, true, nullptr, QtTimerFactory::instance(), parent)
    {
    }
};

class MobileToppingListScreen final : public ToppingListScreen {
    Q_OBJECT
public:
    MobileToppingListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr)
        : ToppingListScreen(container, router, true, nullptr, QtTimerFactory::instance(), parent)
    {
    }
};

// "/products/toppings".
class AdaptiveToppingListScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    // Takes no device class: the choice is made by the factory that the constructor passes to its
    // base.
    AdaptiveToppingListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class DesktopDiscountListScreen final : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    DesktopDiscountListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// Differs from the mobile discount screen in type alone, as with the toppings.
class TabletDiscountListScreen final : public DiscountListScreen {
    Q_OBJECT
public:
    TabletDiscountListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr)
        : DiscountListScreen(container, router, true, nullptr, QtTimerFactory::instance(), parent)
    {
    }
};

class MobileDiscountListScreen final : public DiscountListScreen {
    Q_OBJECT
public:
    // Passing `true` asks for the back button, which leads back through the router or to
    // "/products".
    MobileDiscountListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr)
        : DiscountListScreen(container, router, true, nullptr, QtTimerFactory::instance(), parent)
    {
    }
};

// "/products/discounts".
class AdaptiveDiscountListScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveDiscountListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

}  // namespace brix
