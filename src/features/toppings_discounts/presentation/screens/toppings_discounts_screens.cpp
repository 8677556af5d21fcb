/*
 * Puts the topping and discount lists into the layout for each device class. The adaptive pages
 * give their base a factory that maps a device class to a new screen, and the desktop screens wrap
 * a list in the products split layout.
 */
#include "features/toppings_discounts/presentation/screens/toppings_discounts_screens.h"

namespace brix {

// The `false` leaves out the list's back button. With no navigation passed, the list falls back to
// its router-based one.
DesktopToppingListScreen::DesktopToppingListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopProductsSplitLayout(container, router, DesktopProductsSection::toppings,
                                 new ToppingListScreen(container, router, false), parent)
{
}

// The factory holds the container by reference and the router as a plain pointer, so both must
// stay alive for as long as the base may call it.
AdaptiveToppingListScreen::AdaptiveToppingListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveToppingListScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              if (device == DeviceClass::desktop)
                  return new DesktopToppingListScreen(container, router);
              if (device == DeviceClass::tablet)
                  return new TabletToppingListScreen(container, router);
              // Also the fallback: any device class other than desktop and tablet gets the mobile
              // screen.
              return new MobileToppingListScreen(container, router);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

DesktopDiscountListScreen::DesktopDiscountListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopProductsSplitLayout(container, router, DesktopProductsSection::discounts,
                                 new DiscountListScreen(container, router, false), parent)
{
}

// Follows the topping page's pattern; only the object name and the screens it creates differ.
AdaptiveDiscountListScreen::AdaptiveDiscountListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveDiscountListScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              if (device == DeviceClass::desktop)
                  return new DesktopDiscountListScreen(container, router);
              if (device == DeviceClass::tablet)
                  return new TabletDiscountListScreen(container, router);
              return new MobileDiscountListScreen(container, router);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

}  // namespace brix
