#include "features/pos/presentation/screens/pos_screens.h"

namespace brix {

PosScreen::PosScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("posScreen"), {"Thanh toán", "Checkout"}, parent)
{
}

AdaptiveTablePosScreen::AdaptiveTablePosScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveTablePosScreen"), {"Bán hàng", "Sales"}, parent)
{
}

}  // namespace brix
