/*
 * Turns discount and customer values into small JSON groups that the invoice builders merge into
 * their own bodies with update(). The functions share no state and each call returns a fresh
 * object or a plain sum, so they can be called in any order. Derived figures are worked out once
 * and then written under both key styles, which keeps the twins equal.
 */
#include "sales/data/invoice_api_payload_helper.h"

#include "core/model/record_json.h"

namespace brix {

Json InvoiceApiPayloadHelper::headerReductionFields(double invoiceReductionAmount, double invoiceReductionPercent,
                                                    double lineReductionTotal, double subtotal)
{
    Json fields = Json::object();
    fields["totalAmount"] = subtotal;
    fields["productAmount"] = subtotal;
    fields["productReductionAmount"] = lineReductionTotal;
    fields["reductionAmount"] = invoiceReductionAmount;
    fields["reductionPercent"] = invoiceReductionPercent;
    fields["total_amount"] = subtotal;
    fields["product_amount"] = subtotal;
    fields["product_reduction_amount"] = lineReductionTotal;
    fields["reduction_amount"] = invoiceReductionAmount;
    fields["reduction_percent"] = invoiceReductionPercent;
    return fields;
}

// A discount of 30 on a line worth 200 with 3 units gives 10 per unit and 15 percent. A quantity
// of 0 divides by 1, so the whole discount becomes the per-unit figure.
Json InvoiceApiPayloadHelper::detailReductionFields(double lineReductionAmount, double lineAmountBeforeReduction,
                                                    double quantity)
{
    // A quantity that is not a number is no quantity above 0 either.
    const double divisor = quantity > 0 ? quantity : 1;
    const double price = lineReductionAmount > 0 ? lineReductionAmount / divisor : 0;
    // Both amounts must be above 0, which keeps a free line from dividing by zero and gives a
    // negative discount 0 percent.
    const double percent = lineReductionAmount > 0 && lineAmountBeforeReduction > 0
                               ? lineReductionAmount / lineAmountBeforeReduction * 100
                               : 0;
    Json fields = Json::object();
    fields["reductionPrice"] = price;
    fields["reductionPercent"] = percent;
    fields["reductionAmount"] = lineReductionAmount;
    fields["reduction_price"] = price;
    fields["reduction_percent"] = percent;
    fields["reduction_amount"] = lineReductionAmount;
    return fields;
}

Json InvoiceApiPayloadHelper::orderCustomerFields(const std::optional<QString>& customerId,
                                                  const std::optional<QString>& customerName)
{
    Json fields = Json::object();
    fields["customerId"] = record_json::toJson(customerId);
    fields["customerName"] = record_json::toJson(customerName);
    fields["customer_id"] = record_json::toJson(customerId);
    fields["customer_name"] = record_json::toJson(customerName);
    return fields;
}

// An empty list gives 0, and a negative entry lowers the sum.
double InvoiceApiPayloadHelper::sumLineDiscounts(const QList<double>& discounts)
{
    double sum = 0.0;
    for (double discount : discounts)
        sum += discount;
    return sum;
}

}  // namespace brix
