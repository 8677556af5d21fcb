#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// Field groups that every sales-order and invoice body carries. Each value is written under
// a camelCase and the matching snake_case key; the caller merges the map into its body.
// Nothing is rounded or clamped here.
class InvoiceApiPayloadHelper {
public:
    InvoiceApiPayloadHelper() = delete;

    // "totalAmount", "productAmount" (both the subtotal before any discount),
    // "productReductionAmount", "reductionAmount", "reductionPercent" and their snake_case twins.
    static Json headerReductionFields(double invoiceReductionAmount, double invoiceReductionPercent,
                                      double lineReductionTotal, double subtotal);

    // "reductionPrice" (per unit), "reductionPercent" (of the line amount), "reductionAmount"
    // (as given, a negative one included) and their snake_case twins.
    static Json detailReductionFields(double lineReductionAmount, double lineAmountBeforeReduction,
                                      double quantity);

    // "customerId", "customerName", "customer_id", "customer_name"; absent values as null.
    static Json orderCustomerFields(const std::optional<QString>& customerId,
                                    const std::optional<QString>& customerName);

    static double sumLineDiscounts(const QList<double>& discounts);
};

}  // namespace brix
