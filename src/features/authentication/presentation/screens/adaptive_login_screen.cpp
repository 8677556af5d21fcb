#include "features/authentication/presentation/screens/adaptive_login_screen.h"

namespace brix {

AdaptiveLoginScreen::AdaptiveLoginScreen(ProviderContainer& container, std::optional<QString> mode, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveLoginScreen"), {"Đăng nhập", "Sign in"}, parent),
      m_mode(std::move(mode))
{
}

}  // namespace brix
