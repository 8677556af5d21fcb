#pragma once

// What the dashboard reads of the open orders of the back office's order search.

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

struct OverviewOpenOrder {
    std::optional<QString> id;  // "order_id"; none when the row has none
    double amount = 0;          // "amount"; 0 when the row has none
};

// An amount that reads as no number throws the unreadable answer (figureFromJson): the
// unpaid total is never made of orders at 0.
QList<OverviewOpenOrder> overviewOpenOrdersOf(const QList<Json>& rows);

}  // namespace brix
