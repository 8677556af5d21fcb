#pragma once

// What the selling screen reads of a server sales order beyond its lines (those are read by
// readPosServerOrder): where it belongs and the invoice discount percent it was given. The
// same for a row of the open orders and for an order read with its details.

#include "platform/json/json.h"

#include <QString>

namespace brix {

struct PosServerOrderPlace {
    QString orderId;    // as the back office gives it: "" when absent
    QString tableId;
    QString tableName;
};

PosServerOrderPlace readPosServerOrderPlace(const Json& order);

// The invoice discount percent the order was saved with; 0 when none.
double readPosServerOrderReductionPercent(const Json& order);

}  // namespace brix
