#include "features/pos/presentation/screens/pos_screens.h"

namespace brix {

PosScreen::PosScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("posScreen"), {"Thanh toán", "Checkout"}, parent)
{
}

AdaptiveTablePosScreen::AdaptiveTablePosScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : TablePosScreen(container, router, {}, parent)
{
    setObjectName(QStringLiteral("adaptiveTablePosScreen"));
}

}  // namespace brix
