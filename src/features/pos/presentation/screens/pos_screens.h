#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

class CheckoutScreen;

// The page of "/pos": the checkout screen and nothing else.
class PosScreen final : public QWidget {
public:
    explicit PosScreen(ProviderContainer& container, QWidget* parent = nullptr);
    CheckoutScreen* checkout() const { return m_checkout; }

private:
    CheckoutScreen* m_checkout;
};

// The selling screens. Each shows its title on a plain page until the screen itself is built.

class AdaptiveTablePosScreen final : public PlainPage {
public:
    explicit AdaptiveTablePosScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
