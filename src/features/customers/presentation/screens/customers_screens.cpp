#include "features/customers/presentation/screens/customers_screens.h"

namespace brix {

AdaptiveCustomersMenuScreen::AdaptiveCustomersMenuScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveCustomersMenuScreen"), {"Khách hàng", "Customers"}, parent)
{
}

AdaptiveCustomerListScreen::AdaptiveCustomerListScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveCustomerListScreen"), {"Tất cả khách hàng", "All customers"}, parent)
{
}

AdaptiveCustomerDetailScreen::AdaptiveCustomerDetailScreen(ProviderContainer& container, QString customerId, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveCustomerDetailScreen"), {"Chi tiết khách hàng", "Customer details"}, parent), m_customerId(std::move(customerId))
{
}

AdaptiveCustomerEditScreen::AdaptiveCustomerEditScreen(ProviderContainer& container, QString customerId, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveCustomerEditScreen"), {"Sửa khách hàng", "Edit customer"}, parent), m_customerId(std::move(customerId))
{
}

AdaptiveCustomerGroupsScreen::AdaptiveCustomerGroupsScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveCustomerGroupsScreen"), {"Nhóm khách hàng", "Customer groups"}, parent)
{
}

AdaptiveCustomerCategoryFormScreen::AdaptiveCustomerCategoryFormScreen(ProviderContainer& container,
                                                                       std::optional<QString> categoryId,
                                                                       std::optional<QString> parentId,
                                                                       QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveCustomerCategoryFormScreen"),
                categoryId ? TextPair{"Sửa nhóm khách hàng", "Edit customer group"}
                           : TextPair{"Thêm nhóm khách hàng", "New customer group"},
                parent),
      m_categoryId(std::move(categoryId)), m_parentId(std::move(parentId))
{
}

}  // namespace brix
