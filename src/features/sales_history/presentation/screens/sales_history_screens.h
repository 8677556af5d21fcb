#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// The invoice hub. Each shows its title on a plain page until the screen itself is built.

class AdaptiveSalesHistoryScreen final : public PlainPage {
public:
    explicit AdaptiveSalesHistoryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
