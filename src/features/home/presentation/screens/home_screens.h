#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// The home dashboard and the unpaid-orders hub. Each shows its title on a plain page until the screen itself is built.

class HomeScreen final : public PlainPage {
public:
    explicit HomeScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class UnpaidOrdersScreen final : public PlainPage {
public:
    explicit UnpaidOrdersScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
