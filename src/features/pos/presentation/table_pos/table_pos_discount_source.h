#pragma once

#include "sales/state/models/pos_discount.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace brix {

// The store's active catalogue discounts as the selling screen reads them: what is loaded
// now (without listening), and the pending list to wait for.
class TablePosDiscountSource {
public:
    virtual ~TablePosDiscountSource() = default;

    // The loaded list; std::nullopt while it is not loaded.
    virtual std::optional<QList<PosDiscount>> loaded() const = 0;
    // Waits for the list; throws when loading fails.
    virtual QCoro::Task<QList<PosDiscount>> load() = 0;
    // Whether the loaded list is an earlier one, read again now or its last reading failed.
    virtual bool stale() const { return false; }
};

}  // namespace brix
