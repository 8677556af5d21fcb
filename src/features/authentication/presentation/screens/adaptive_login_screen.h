#pragma once

#include "common_widgets/plain_page.h"

#include <optional>

namespace brix {

// The sign-in screen; `mode` "add" signs in a further account. A plain page until the
// screen itself is built.
class AdaptiveLoginScreen final : public PlainPage {
public:
    AdaptiveLoginScreen(ProviderContainer& container, std::optional<QString> mode, QWidget* parent = nullptr);
    const std::optional<QString>& mode() const { return m_mode; }

private:
    std::optional<QString> m_mode;
};

}  // namespace brix
