#pragma once

#include "common_widgets/catalogue/adaptive_catalogue_page.h"
#include "features/products/presentation/desktop/desktop_products_split_layout.h"
#include "features/products/presentation/screens/product_list_screen.h"

namespace brix {

// The screens of "/products" and "/products/all" per device class. On the desktop both
// are the split layout with the all-products section around the list without back
// button; on tablets and phones "/products" is the hub and "/products/all" the list as a
// page of its own with a back button.

class DesktopProductsMenuScreen final : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    DesktopProductsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class DesktopProductListScreen final : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    DesktopProductListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class TabletProductsMenuScreen final : public ProductsMenuScreen {
    Q_OBJECT
public:
    using ProductsMenuScreen::ProductsMenuScreen;
};

class MobileProductsMenuScreen final : public ProductsMenuScreen {
    Q_OBJECT
public:
    using ProductsMenuScreen::ProductsMenuScreen;
};

class TabletProductListScreen final : public ProductListScreen {
    Q_OBJECT
public:
    TabletProductListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr)
        : ProductListScreen(container, router, true, nullptr, QtTimerFactory::instance(), parent)
    {
    }
};

class MobileProductListScreen final : public ProductListScreen {
    Q_OBJECT
public:
    MobileProductListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr)
        : ProductListScreen(container, router, true, nullptr, QtTimerFactory::instance(), parent)
    {
    }
};

// "/products".
class AdaptiveProductsMenuScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveProductsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

// "/products/all".
class AdaptiveProductListScreen final : public AdaptiveCataloguePage {
    Q_OBJECT
public:
    AdaptiveProductListScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

}  // namespace brix
