#include "features/toppings_discounts/presentation/screens/toppings_discounts_screens.h"

namespace brix {

AdaptiveToppingListScreen::AdaptiveToppingListScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveToppingListScreen"), {"Topping", "Toppings"}, parent)
{
}

ToppingEditScreen::ToppingEditScreen(ProviderContainer& container, QString toppingId, QWidget* parent)
    : PlainPage(container, QStringLiteral("toppingEditScreen"), {"Sửa topping", "Edit topping"}, parent), m_toppingId(std::move(toppingId))
{
}

ToppingLinkedProductsScreen::ToppingLinkedProductsScreen(ProviderContainer& container, QString toppingId, QWidget* parent)
    : PlainPage(container, QStringLiteral("toppingLinkedProductsScreen"), {"Sản phẩm liên kết", "Linked products"}, parent), m_toppingId(std::move(toppingId))
{
}

AdaptiveDiscountListScreen::AdaptiveDiscountListScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveDiscountListScreen"), {"Giảm giá", "Discounts"}, parent)
{
}

DiscountEditScreen::DiscountEditScreen(ProviderContainer& container, QString discountId, QWidget* parent)
    : PlainPage(container, QStringLiteral("discountEditScreen"), {"Sửa giảm giá", "Edit discount"}, parent), m_discountId(std::move(discountId))
{
}

}  // namespace brix
