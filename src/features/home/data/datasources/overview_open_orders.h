#pragma once

// What the dashboard reads of the open orders of the back office's order search.

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

struct OverviewOpenOrder {
    std::optional<QString> id;  // "order_id"; none when the row has none
    double amount = 0;          // "amount", read as the dashboard reads its figures
};

QList<OverviewOpenOrder> overviewOpenOrdersOf(const QList<Json>& rows);

}  // namespace brix
