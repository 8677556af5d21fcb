#include "features/products/presentation/screens/products_screens.h"

namespace brix {

AdaptiveProductsMenuScreen::AdaptiveProductsMenuScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveProductsMenuScreen"), {"Sản phẩm", "Products"}, parent)
{
}

AdaptiveProductListScreen::AdaptiveProductListScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveProductListScreen"), {"Tất cả sản phẩm", "All products"}, parent)
{
}

}  // namespace brix
