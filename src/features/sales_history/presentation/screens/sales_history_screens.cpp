#include "features/sales_history/presentation/screens/sales_history_screens.h"

namespace brix {

AdaptiveSalesHistoryScreen::AdaptiveSalesHistoryScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveSalesHistoryScreen"), {"Lịch sử bán hàng", "Sales history"}, parent)
{
}

}  // namespace brix
