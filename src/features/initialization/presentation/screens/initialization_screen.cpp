#include "features/initialization/presentation/screens/initialization_screen.h"

namespace brix {

InitializationScreen::InitializationScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("initializationScreen"), TextPair::same("Chọn cửa hàng"), parent)
{
}

}  // namespace brix
