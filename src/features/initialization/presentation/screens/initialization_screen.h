#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// The store choice. Each shows its title on a plain page until the screen itself is built.

class InitializationScreen final : public PlainPage {
public:
    explicit InitializationScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
