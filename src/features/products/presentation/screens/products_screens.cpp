/*
 * Builds the screens behind the two product routes. Each adaptive page hands its base a factory
 * that takes a device class and returns a new screen for it, along with the rule the base uses to
 * sort devices. On the desktop both routes end in the same split layout around a product list,
 * while tablets and phones get separate types for each route.
 */
#include "features/products/presentation/screens/products_screens.h"

namespace brix {

DesktopProductsMenuScreen::DesktopProductsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopProductsSplitLayout(container, router, DesktopProductsSection::all,
                                 new ProductListScreen(container, router, false), parent)
{
}

DesktopProductListScreen::DesktopProductListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : DesktopProductsSplitLayout(container, router, DesktopProductsSection::all,
                                 new ProductListScreen(container, router, false), parent)
{
}

AdaptiveProductsMenuScreen::AdaptiveProductsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveProductsMenuScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              // Desktop and tablet are tested by name and the last return takes whatever is left,
              // so a device class added later would get the mobile screen.
              if (device == DeviceClass::desktop)
                  return new DesktopProductsMenuScreen(container, router);
              if (device == DeviceClass::tablet)
                  return new TabletProductsMenuScreen(container, router);
              return new MobileProductsMenuScreen(container, router);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

// The factory holds the container by reference and the router as a plain pointer, so both must
// outlive its last call.
AdaptiveProductListScreen::AdaptiveProductListScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : AdaptiveCataloguePage(
          QStringLiteral("adaptiveProductListScreen"),
          [&container, router](DeviceClass device) -> QWidget* {
              if (device == DeviceClass::desktop)
                  return new DesktopProductListScreen(container, router);
              if (device == DeviceClass::tablet)
                  return new TabletProductListScreen(container, router);
              return new MobileProductListScreen(container, router);
          },
          &AdaptiveCataloguePage::desktopOrNot, parent)
{
}

}  // namespace brix
