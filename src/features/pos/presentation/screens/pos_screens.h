#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// The selling screens. Each shows its title on a plain page until the screen itself is built.

class PosScreen final : public PlainPage {
public:
    explicit PosScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveTablePosScreen final : public PlainPage {
public:
    explicit AdaptiveTablePosScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
