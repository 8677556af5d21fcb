/*
 * Builds the JSON body that saves an edited invoice. Values come from two sources: the raw invoice
 * as loaded, read by rawValue under either key spelling, and the edited state in
 * TablePosInvoiceUpdate. Each order line goes through tablePosInvoiceDetailLine, and
 * InvoiceApiPayloadHelper supplies the discount fields of lines and header. Totals other than the
 * quantity, the discount percentage and the pre-tax amount are taken as given, so the caller must
 * have computed them consistently.
 */
#include "sales/state/loaders/table_pos_invoice_update_payload.h"

#include "core/model/record_json.h"
#include "sales/data/invoice_api_payload_helper.h"
#include "sales/state/models/pos_json_readers.h"
#include "sales/state/models/pos_order_item_rules.h"

namespace brix {

namespace {

// The raw invoice's first non-null of the two keys as it is; `fallback` (null unless given)
// when both are missing or null.
Json rawValue(const Json& raw, const char* snakeKey, const char* camelKey, const Json& fallback = nullptr)
{
    // Only null or a missing key leads to the fallback; a stored 0, false or "" is kept. The
    // result is a copy, since `fallback` is often a temporary that ends with the caller's
    // statement.
    const Json& value = pos_json::firstNonNull(raw, {snakeKey, camelKey});
    return value.is_null() ? fallback : value;
}

}  // namespace

// The unit price excludes toppings and discount while the amount includes both: price 50000,
// toppings 5000 per unit, quantity 2 and discount 10000 give productPrice 50000 and amount 100000.
Json tablePosInvoiceDetailLine(const PosOrderItem& line)
{
    Json detail = Json::object();
    detail["productId"] = line.productId.toStdString();
    detail["productCode"] = line.productCode.toStdString();
    detail["productName"] = line.productName.toStdString();
    detail["productType"] = line.productType.toStdString();
    detail["productCategoryId"] = "0";
    detail["categoryName"] = "";
    detail["manufactureId"] = "0";
    detail["manufactureName"] = "";
    detail["productUnitId"] = line.productUnitId.toStdString();
    detail["unitName"] = line.unitName.toStdString();
    // The sale unit doubles as the base unit, so baseQuantity equals quantity with no conversion.
    detail["baseUnitId"] = line.productUnitId.toStdString();
    detail["quantity"] = line.quantity;
    detail["baseQuantity"] = line.quantity;
    detail["productPrice"] = line.price;
    detail["price"] = line.price;
    detail["amount"] = line.lineTotal();
    detail["description"] = line.description.value_or(QString()).toStdString();
    Json toppings = Json::array();
    for (const PosToppingOption& option : line.toppings)
        toppings.push_back(posToppingOptionToApiJson(option));
    detail["toppings"] = std::move(toppings);
    // The helper gets the line's total before discount, because `amount` above is already reduced.
    // `update` merges its fields into the line and would replace keys of the same name.
    detail.update(InvoiceApiPayloadHelper::detailReductionFields(
        line.discount, posOrderItemBaseTotalBeforeDiscount(line, line.quantity), line.quantity));
    return detail;
}

Json buildTablePosInvoiceUpdatePayload(const TablePosInvoiceUpdate& update)
{
    const Json& raw = update.rawInvoice;
    Json body = Json::object();
    // Identifiers stay null when the raw invoice lacks them; no substitute is made up. Copying the
    // Json value keeps a numeric id a number and a text id a text.
    body["invoiceId"] = rawValue(raw, "invoice_id", "invoiceId");
    body["invoiceCode"] = rawValue(raw, "invoice_code", "invoiceCode");
    body["invoiceDate"] = rawValue(raw, "invoice_date", "invoiceDate");
    body["accountId"] = rawValue(raw, "account_id", "accountId");
    body["accountNo"] = update.accountNo.toStdString();
    body["locationId"] = update.locationId;
    body["locationName"] = update.locationName.toStdString();
    // The last argument is used only when the loaded invoice has no value under either key.
    body["invoiceType"] = rawValue(raw, "invoice_type", "invoiceType", 3);
    body["receiveIssue"] = rawValue(raw, "receive_issue", "receiveIssue", 2);
    body["invoiceName"] = rawValue(raw, "invoice_name", "invoiceName", "Hóa đơn bán hàng");
    body["invoiceUser"] = rawValue(raw, "invoice_user", "invoiceUser");
    body["invoiceFullname"] = rawValue(raw, "invoice_full_name", "invoiceFullname", "");
    body["tableId"] = record_json::toJson(update.tableId);
    body["tableName"] = update.tableName.value_or(QString()).toStdString();
    body["areaId"] = record_json::toJson(update.areaId);
    body["areaName"] = update.areaName.value_or(QString()).toStdString();
    // A customer chosen on the screen replaces id and name; otherwise the invoice keeps the
    // customer it was loaded with.
    if (update.customer) {
        body["customerId"] = update.customer->customerId.toStdString();
        body["customerName"] = update.customer->displayName().toStdString();
    } else {
        body["customerId"] = rawValue(raw, "customer_id", "customerId");
        body["customerName"] = rawValue(raw, "customer_name", "customerName", "Khách lẻ");
    }
    body["customerCode"] = rawValue(raw, "customer_code", "customerCode", "");
    body["customerPhone"] = rawValue(raw, "customer_phone", "customerPhone", "");

    Json details = Json::array();
    double quantity = 0;
    // One pass builds the lines and sums their quantities, fractions included: lines of 2 and 0.5
    // give 2.5. An empty list gives an empty array and 0.
    for (const PosOrderItem& line : update.details) {
        details.push_back(tablePosInvoiceDetailLine(line));
        quantity += line.quantity;
    }
    body["details"] = std::move(details);
    body["description"] = record_json::toJson(update.note);
    body["quantity"] = quantity;

    // The amount is the source and the percentage is derived: 20000 off a subtotal of 200000 gives
    // 10. The check on the subtotal avoids dividing by zero for an invoice without value.
    const double reductionPercent =
        update.subtotal > 0 ? update.invoiceDiscountAmount / update.subtotal * 100 : 0;
    body.update(InvoiceApiPayloadHelper::headerReductionFields(update.invoiceDiscountAmount, reductionPercent,
                                                               update.lineDiscountTotal, update.subtotal));
    // Surcharge, tax and pre-tax amount go out under both key spellings; change the two together
    // so they can't disagree.
    body["surcharge_amount"] = update.surchargeAmount;
    body["surcharge_percent"] = update.surchargePercent;
    body["surchargeAmount"] = update.surchargeAmount;
    body["surchargePercent"] = update.surchargePercent;
    body["tax_percent"] = update.taxPercent;
    body["taxPercent"] = update.taxPercent;
    body["tax_amount"] = update.taxAmount;
    body["taxAmount"] = update.taxAmount;
    // The subtotal is before line discounts, so both kinds of discount come off here: 200000 -
    // 10000 - 20000 gives 170000. Surcharge and tax are not part of it.
    const double preTax = update.subtotal - update.lineDiscountTotal - update.invoiceDiscountAmount;
    body["pre_tax_amount"] = preTax;
    body["preTaxAmount"] = preTax;
    body["amount"] = update.grandTotal;

    // What was paid is sent back unchanged.
    body["payAmount"] = rawValue(raw, "pay_amount", "payAmount", update.grandTotal);
    body["paymentType"] = rawValue(raw, "payment_type", "paymentType", 1);
    body["paymentStatus"] = rawValue(raw, "payment_status", "paymentStatus", 1);
    body["cashAmount"] = rawValue(raw, "cash_amount", "cashAmount", 0);
    body["changeAmount"] = rawValue(raw, "change_amount", "changeAmount", 0);
    body["paymentByCash"] = rawValue(raw, "payment_by_cash", "paymentByCash", 0);
    body["paymentByBank"] = rawValue(raw, "payment_by_bank", "paymentByBank", 0);
    body["paymentByPrepaid"] = rawValue(raw, "payment_by_prepaid", "paymentByPrepaid", 0);
    body["paymentByVoucher"] = rawValue(raw, "payment_by_voucher", "paymentByVoucher", 0);
    // Read once so that both spellings carry the same value.
    const Json pointPayment = rawValue(raw, "payment_by_point", "paymentByPoint", 0);
    body["paymentByPoint"] = pointPayment;
    body["payment_by_point"] = pointPayment;
    // A missing or null list is sent as an empty array, never as null.
    const Json& payments = record_json::member(raw, "payments");
    body["payments"] = payments.is_null() ? Json::array() : payments;
    // Set the same for each update, whatever the loaded invoice holds.
    body["dispStatus"] = 2;
    return body;
}

}  // namespace brix
