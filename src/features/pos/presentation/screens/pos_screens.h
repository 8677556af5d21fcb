#pragma once

#include "common_widgets/plain_page.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"

namespace brix {

class CheckoutScreen;
class Router;

// The page of "/pos": the checkout screen and nothing else.
class PosScreen final : public QWidget {
public:
    explicit PosScreen(ProviderContainer& container, QWidget* parent = nullptr);
    CheckoutScreen* checkout() const { return m_checkout; }

private:
    CheckoutScreen* m_checkout;
};

// The selling screen of "/table-pos".
class AdaptiveTablePosScreen final : public TablePosScreen {
    Q_OBJECT
public:
    explicit AdaptiveTablePosScreen(ProviderContainer& container, Router* router = nullptr, QWidget* parent = nullptr);
};

}  // namespace brix
