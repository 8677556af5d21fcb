#include "features/home/presentation/screens/home_screens.h"

namespace brix {

HomeScreen::HomeScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("homeScreen"), {"Tổng quan", "Overview"}, parent)
{
}

UnpaidOrdersScreen::UnpaidOrdersScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("unpaidOrdersScreen"), {"Đơn hàng chưa thanh toán", "Unpaid orders"}, parent)
{
}

}  // namespace brix
