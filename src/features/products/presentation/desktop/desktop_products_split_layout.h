#pragma once

#include "common_widgets/catalogue/catalogue_hub.h"

namespace brix {

// The side menu's sections, in its order.
enum class DesktopProductsSection { all, toppings, discounts };

// The desktop's catalogue: the side menu ("Tất cả sản phẩm", "Topping", "Giảm giá"; object
// names "productsMenuAll", "productsMenuToppings", "productsMenuDiscounts") beside the page.
class DesktopProductsSplitLayout : public CatalogueSplitLayout {
    Q_OBJECT
public:
    DesktopProductsSplitLayout(ProviderContainer& container, Router* router, DesktopProductsSection section,
                               QWidget* child, QWidget* parent = nullptr);

    DesktopProductsSection section() const { return DesktopProductsSection(selectedSection()); }
};

// The hub of tablets and phones: "Tất cả sản phẩm", "Topping", "Giảm giá" (object names
// "productsHubAll", "productsHubToppings", "productsHubDiscounts"), each pushing its list.
class ProductsMenuScreen : public CatalogueHub {
    Q_OBJECT
public:
    ProductsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

}  // namespace brix
