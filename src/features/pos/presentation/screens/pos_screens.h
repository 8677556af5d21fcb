#pragma once

#include "common_widgets/plain_page.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"

namespace brix {

class Router;

// The checkout screen of "/pos" (no navigation reaches it: "/pos" is rewritten to
// "/table-pos"); its title on a plain page until it is built.
class PosScreen final : public PlainPage {
public:
    explicit PosScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The selling screen of "/table-pos".
class AdaptiveTablePosScreen final : public TablePosScreen {
    Q_OBJECT
public:
    explicit AdaptiveTablePosScreen(ProviderContainer& container, Router* router = nullptr, QWidget* parent = nullptr);
};

}  // namespace brix
