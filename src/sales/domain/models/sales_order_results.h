#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The reply of a created sales order.
struct CreateOrderResult {
    QString orderId;                   // never empty
    std::optional<QString> orderCode;  // an empty code is absent

    bool operator==(const CreateOrderResult&) const = default;
};

// The open (unpaid) sales orders of a store.
struct PendingOrdersSearchResult {
    QList<Json> orders;
    int count = 0;
    double subTotalAmount = 0;
    double subTotalTaxAmount = 0;
    // A sub total the back office sent that reads as no number (read as 0 above): the views
    // that exist to show the totals refuse such an answer.
    bool subTotalsUnreadable = false;

    bool operator==(const PendingOrdersSearchResult&) const = default;
};

}  // namespace brix
