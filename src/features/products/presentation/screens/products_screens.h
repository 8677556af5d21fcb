#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// The products menu and the product list. Each shows its title on a plain page until the screen itself is built.

class AdaptiveProductsMenuScreen final : public PlainPage {
public:
    explicit AdaptiveProductsMenuScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AdaptiveProductListScreen final : public PlainPage {
public:
    explicit AdaptiveProductListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
