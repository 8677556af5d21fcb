/*
 * Composes the JSON bodies for three cases: a new invoice for a table order, an edit of an
 * existing table invoice, and a sale from the checkout cart. The two table builders share one form
 * of detail line, while checkout has its own, made from cart items. All three get their discount
 * keys by merging InvoiceApiPayloadHelper groups. Totals such as the grand total arrive computed
 * by the caller; what is derived here is mainly quantities, discount percentages and the split of
 * payments. Nothing is sent or stored, and each builder returns a new object.
 */
#include "sales/data/invoice_bodies.h"

#include "core/model/record_json.h"
#include "core/utils/date_formatter.h"
#include "sales/data/invoice_api_payload_helper.h"
#include "sales/data/pos_json_readers.h"
#include "sales/data/pos_selling_bodies.h"
#include "sales/state/models/pos_order_item_rules.h"

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Gives "" for an absent text, where record_json::toJson gives null. Choosing between the two
// decides which of them the body carries, so they are not interchangeable.
std::string textOrEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString()).toStdString();
}

// The invoice discount in percent of the subtotal; 0 without a subtotal.
double invoiceReductionPercent(double reduction, double subtotal)
{
    // A reduction of 50 on a subtotal of 200 gives 25. The test also keeps a negative subtotal
    // from producing a percentage.
    return subtotal > 0 ? reduction / subtotal * 100 : 0.0;
}

// The detail lines of a table order and the sum of their quantities.
double putTableOrderDetails(Json& body, const QList<PosOrderItem>& lines)
{
    Json details = Json::array();
    double quantity = 0;
    // The quantity is summed in the same pass that writes the lines, so the header quantity agrees
    // with the details. An empty order still writes an empty array and returns 0.
    for (const PosOrderItem& line : lines) {
        details.push_back(tablePosInvoiceDetailLine(line));
        quantity += line.quantity;
    }
    body["details"] = std::move(details);
    return quantity;
}

// The raw invoice's first non-null of the two keys as it is; `fallback` (null unless given)
// when both are missing or null.
Json rawValue(const Json& raw, const char* snakeKey, const char* camelKey, const Json& fallback = nullptr)
{
    // Only null gives way to the fallback: a stored 0, false or "" is kept, and the value keeps
    // its JSON type, so an id that came as text goes back as text.
    const Json& value = pos_json::firstNonNull(raw, {snakeKey, camelKey});
    return value.is_null() ? fallback : value;
}

}  // namespace

// For key 12 on 5 March 2024 the code starts "DH.240305.12." and ends in the milliseconds since
// the epoch. Month and day are padded to two digits. The date follows the time zone carried by
// now, while the milliseconds do not depend on it. Codes for one account on one day differ just by
// the milliseconds, so a caller that needs the same code again must keep it.
QString saleReferenceCode(const QString& accountKey, const QDateTime& now)
{
    const QDate day = now.date();
    return QStringLiteral("DH.%1%2%3.%4.%5")
        .arg(day.year() % 100)
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(accountKey)
        .arg(now.toMSecsSinceEpoch());
}

// Writes one order line for both table builders, so a change here reaches new and edited invoices
// alike. The line's own unit doubles as the base unit, which is why baseQuantity equals quantity
// and no conversion takes place.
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
    detail["baseUnitId"] = line.productUnitId.toStdString();
    detail["quantity"] = line.quantity;
    detail["baseQuantity"] = line.quantity;
    detail["productPrice"] = line.price;
    detail["price"] = line.price;
    // The total comes from the order line itself rather than from price times quantity here, so
    // the pricing rules stay in one place.
    detail["amount"] = line.lineTotal();
    detail["description"] = textOrEmpty(line.description);
    // The array is written even without toppings, so the key is present as [] rather than missing.
    Json toppings = Json::array();
    for (const PosToppingOption& option : line.toppings)
        toppings.push_back(posToppingOptionToApiJson(option));
    detail["toppings"] = std::move(toppings);
    // line.discount covers the whole line; the helper spreads it over the quantity for the
    // per-unit figure. The percentage is measured against the line's total before discount, as the
    // order item rules compute it, and not against the amount written above, which comes from
    // lineTotal().
    detail.update(InvoiceApiPayloadHelper::detailReductionFields(
        line.discount, posOrderItemBaseTotalBeforeDiscount(line, line.quantity), line.quantity));
    return detail;
}

// A sale without a customer still needs a name to show, so it gets the walk-in label. The update
// builder uses the same words as its own fallback, so the two must be changed together.
QString paymentCustomerName(const std::optional<PosCustomer>& customer)
{
    return customer ? customer->displayName() : QStringLiteral("Khách lẻ");
}

// Amounts are copied from the inputs without any check that they agree, so subtotal, discounts,
// surcharge, tax and grand total must come from the same calculation. The customer and table are
// optional, and their ids go out as null when absent.
Json buildOrderInvoicePayload(const OrderInvoicePayloadInputs& in)
{
    Json body = Json::object();
    body["accountId"] = in.accountId;
    const QString accountNo = in.accountNo.value_or(QString()).trimmed();
    // Trimming comes before the emptiness test, so an account number of blanks counts as missing:
    // with account id 7 the body then carries the text "7".
    body["accountNo"] = (accountNo.isEmpty() ? QString::number(in.accountId) : accountNo).toStdString();
    body["locationId"] = in.locationId;
    body["locationName"] = textOrEmpty(in.locationName);
    body["invoiceType"] = 3;
    body["receiveIssue"] = 2;
    body["invoiceName"] = "Hóa đơn bán hàng";
    body["invoiceFullname"] = in.orderFullname.trimmed().toStdString();
    body["tableId"] = in.table ? Json(in.table->tableId.toStdString()) : Json(nullptr);
    body["tableName"] = (in.table ? in.table->tableName : QString()).toStdString();
    body["areaId"] = record_json::toJson(in.areaId);
    body["areaName"] = textOrEmpty(in.areaName);
    body["customerId"] = in.customer ? Json(in.customer->customerId.toStdString()) : Json(nullptr);
    body["customerName"] = paymentCustomerName(in.customer).toStdString();
    // Writes "details" into the body as well as returning the quantity that is put in further
    // down.
    const double quantity = putTableOrderDetails(body, in.details);
    body["description"] = in.note.trimmed().toStdString();
    body["refTransactionCode"] = in.referenceCode.toStdString();
    body["quantity"] = quantity;
    // The helper wants the discount on the invoice and the discounts on the lines apart. The
    // percentage covers just the invoice discount: 20 on a subtotal of 200 sends 10, however much
    // the lines were reduced.
    body.update(InvoiceApiPayloadHelper::headerReductionFields(
        in.invoiceDiscountAmount, invoiceReductionPercent(in.invoiceDiscountAmount, in.subtotal), in.lineDiscount,
        in.subtotal));
    body["surchargeAmount"] = in.surcharge;
    body["taxAmount"] = in.tax;
    body["amount"] = in.grandTotal;
    body["paymentType"] = in.parts.paymentType;
    body["paymentStatus"] = 1;
    // payAmount is the amount due, not the money handed over; cash received and change travel
    // separately in cashAmount and changeAmount, taken from the payment parts.
    body["payAmount"] = in.grandTotal;
    body["cashAmount"] = in.parts.cashAmount;
    body["paymentByCash"] = in.parts.cashPart;
    body["paymentByBank"] = in.parts.cardPart;
    body["paymentByVoucher"] = in.parts.voucherPart;
    body["changeAmount"] = in.parts.changeAmount;
    body["dispStatus"] = 1;
    body["invoiceDate"] = in.invoiceDate.toStdString();
    return body;
}

namespace {

// The screen words a table the invoice gave no name in the active language; the invoice's own
// table goes back under the name it came with, "Bàn <id>" when it came with none, in every
// language.
QString editedInvoiceTableName(const TablePosInvoiceUpdate& update)
{
    const QString tableId = update.tableId.value_or(QString()).trimmed();
    const Json& raw = update.rawInvoice;
    // Ids are compared as trimmed text. An order moved to another table, or one without a table
    // id, keeps the name passed in the update, and an absent name becomes "".
    if (tableId.isEmpty() || tableId != pos_json::readText(raw, {"table_id", "tableId"}).trimmed())
        return update.tableName.value_or(QString());
    const QString given = pos_json::readText(raw, {"table_name", "tableName"}).trimmed();
    return given.isEmpty() ? QStringLiteral("Bàn ") + tableId : given;
}

}  // namespace

// Merges two sources: identity and payment values come from the raw invoice, while lines, table,
// note and amounts come from the edit. rawInvoice therefore has to be the invoice being edited; an
// id missing from it goes out as null, with nothing here to replace it.
Json buildTablePosInvoiceUpdatePayload(const TablePosInvoiceUpdate& update)
{
    const Json& raw = update.rawInvoice;
    Json body = Json::object();
    body["invoiceId"] = rawValue(raw, "invoice_id", "invoiceId");
    body["invoiceCode"] = rawValue(raw, "invoice_code", "invoiceCode");
    body["invoiceDate"] = rawValue(raw, "invoice_date", "invoiceDate");
    body["accountId"] = rawValue(raw, "account_id", "accountId");
    body["accountNo"] = update.accountNo.toStdString();
    body["locationId"] = update.locationId;
    body["locationName"] = update.locationName.toStdString();
    // The fallbacks from here on apply when the invoice holds null or nothing under both keys, and
    // repeat what a new table invoice sends for the same fields.
    body["invoiceType"] = rawValue(raw, "invoice_type", "invoiceType", 3);
    body["receiveIssue"] = rawValue(raw, "receive_issue", "receiveIssue", 2);
    body["invoiceName"] = rawValue(raw, "invoice_name", "invoiceName", "Hóa đơn bán hàng");
    body["invoiceUser"] = rawValue(raw, "invoice_user", "invoiceUser");
    // The two spellings differ by more than their case style ("full_name" against "Fullname"), so
    // one key cannot be derived mechanically from the other.
    body["invoiceFullname"] = rawValue(raw, "invoice_full_name", "invoiceFullname", "");
    body["tableId"] = record_json::toJson(update.tableId);
    body["tableName"] = editedInvoiceTableName(update).toStdString();
    body["areaId"] = record_json::toJson(update.areaId);
    body["areaName"] = textOrEmpty(update.areaName);
    // A customer chosen in the edit replaces id and name together. Without one, both are taken
    // from the raw invoice, so saving an edit does not detach the customer it already had.
    if (update.customer) {
        body["customerId"] = update.customer->customerId.toStdString();
        body["customerName"] = update.customer->displayName().toStdString();
    } else {
        body["customerId"] = rawValue(raw, "customer_id", "customerId");
        body["customerName"] = rawValue(raw, "customer_name", "customerName", "Khách lẻ");
    }
    body["customerCode"] = rawValue(raw, "customer_code", "customerCode", "");
    body["customerPhone"] = rawValue(raw, "customer_phone", "customerPhone", "");
    const double quantity = putTableOrderDetails(body, update.details);
    body["description"] = record_json::toJson(update.note);
    body["quantity"] = quantity;

    body.update(InvoiceApiPayloadHelper::headerReductionFields(
        update.invoiceDiscountAmount, invoiceReductionPercent(update.invoiceDiscountAmount, update.subtotal),
        update.lineDiscountTotal, update.subtotal));
    // Surcharge and tax are not part of the header helper's group, so both spellings are written
    // by hand and must be kept equal.
    body["surcharge_amount"] = update.surchargeAmount;
    body["surcharge_percent"] = update.surchargePercent;
    body["surchargeAmount"] = update.surchargeAmount;
    body["surchargePercent"] = update.surchargePercent;
    body["tax_percent"] = update.taxPercent;
    body["taxPercent"] = update.taxPercent;
    body["tax_amount"] = update.taxAmount;
    body["taxAmount"] = update.taxAmount;
    // A subtotal of 200 with 10 off the lines and 20 off the invoice gives 170. The surcharge is
    // not included and goes out under its own keys.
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
    // Read once and written under both spellings, so the two keys cannot disagree.
    const Json pointPayment = rawValue(raw, "payment_by_point", "paymentByPoint", 0);
    body["paymentByPoint"] = pointPayment;
    body["payment_by_point"] = pointPayment;
    // The earlier payments go back as they came; null or a missing list becomes [], so the body
    // does not carry null here.
    const Json& payments = record_json::member(raw, "payments");
    body["payments"] = payments.is_null() ? Json::array() : payments;
    body["dispStatus"] = 2;
    return body;
}

namespace checkout {

namespace {

// These values are sent as payment types and also serve as the switch labels that sort payments
// into totals in buildCheckoutInvoiceBody, so they must stay distinct.
constexpr int kPaidInCash = 1;
constexpr int kPaidByBank = 2;
constexpr int kPaidByVoucher = 4;

// Card, QR and transfer all count as bank money, so the body cannot tell them apart by type. The
// switch has no default, which lets a compiler warn when a new method is added; the return after
// it covers a value outside the enum.
int invoicePaymentType(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash: return kPaidInCash;
    case PaymentMethod::voucher: return kPaidByVoucher;
    case PaymentMethod::card:
    case PaymentMethod::qr:
    case PaymentMethod::transfer: return kPaidByBank;
    }
    return kPaidInCash;
}

Json invoiceDetailOf(const CartItem& line)
{
    const Product& product = line.product;
    const double quantity = line.quantity;
    const double amountBefore = line.unitPrice * quantity;
    // Two units at 100 with 20 off and 18 tax give 200 - 20 + 18 = 198. The discount and tax are
    // amounts for the whole line, not per unit.
    const double amount = amountBefore - line.discountAmount + line.taxAmount;
    // Presence decides, not content: sku is tried when code is absent, and barcode when sku is
    // absent too. With none of them the body gets "".
    const std::optional<QString> code = product.code ? product.code : product.sku ? product.sku : product.barcode;

    Json detail = Json::object();
    detail["productId"] = product.id.toStdString();
    detail["productCode"] = textOrEmpty(code);
    detail["productName"] = product.name.toStdString();
    detail["productType"] = "1";
    detail["productCategoryId"] = record_json::toJson(product.productCategoryId);
    detail["categoryName"] = textOrEmpty(product.categoryName);
    detail["manufactureId"] = record_json::toJson(product.manufactureId);
    detail["manufactureName"] = textOrEmpty(product.manufactureName);
    detail["productUnitId"] = record_json::toJson(line.unitId);
    detail["unitName"] = record_json::toJson(line.unitName);
    // The first entry of the units list is taken as the base unit, so the order of that list
    // matters. A product without units uses its own id, which also avoids calling first() on an
    // empty list.
    detail["baseUnitId"] = (product.units.isEmpty() ? product.id : product.units.first().id).toStdString();
    detail["baseQuantity"] = quantity;
    detail["quantity"] = quantity;
    detail["receiveQuantity"] = 0;
    detail["issueQuantity"] = quantity;
    detail["changeQuantity"] = 0;
    detail["wholesalePrice"] = line.unitPrice;
    detail["productPrice"] = line.unitPrice;
    detail["price"] = line.unitPrice;
    // The percentage is taken of the amount before discount and tax, so 20 off 200 for two units
    // sends 10 percent and 10 per unit.
    detail.update(InvoiceApiPayloadHelper::detailReductionFields(line.discountAmount, amountBefore, quantity));
    detail["wholesaleAmount"] = amountBefore;
    detail["productAmount"] = amountBefore;
    detail["taxAmount"] = line.taxAmount;
    // The rate is informational here: the tax amount comes from the cart line and is not
    // recomputed from it. A product without a rate sends 0.
    detail["taxPercent"] = product.taxRate.value_or(0.0);
    detail["amount"] = amount;
    detail["includeTaxAmount"] = line.taxAmount;
    detail["profitAmount"] = 0;
    detail["receiveAmount"] = 0;
    detail["issueAmount"] = amount;
    detail["description"] = record_json::toJson(line.note);
    detail["receiveIssue"] = "2";
    return detail;
}

}  // namespace

// Works out the totals over lines and payments first, because the header fields need them, and
// then walks both lists again to write the details and payments. Empty lists leave zero sums and
// empty arrays.
Json buildCheckoutInvoiceBody(qint64 locationId, const Cart& cart, const QList<Payment>& payments,
                              const QDateTime& now)
{
    double quantity = 0;
    double lineReductions = 0;
    for (const CartItem& line : cart.items) {
        quantity += line.quantity;
        lineReductions += line.discountAmount;
    }
    double cash = 0;
    double bank = 0;
    double voucher = 0;
    for (const Payment& payment : payments) {
        // Sorts by the mapped type rather than by the method, so the totals follow the same
        // grouping as the types listed under "payments". Voucher is what remains for the default
        // branch; a new payment type would land there unless it gets its own case.
        switch (invoicePaymentType(payment.method)) {
        case kPaidInCash: cash += payment.amount; break;
        case kPaidByBank: bank += payment.amount; break;
        default: voucher += payment.amount; break;
        }
    }
    // The cart's total discount is treated as including the line discounts: 50 in all with 30 on
    // the lines leaves 20 for the invoice. The lower bound of 0 keeps a line sum above the total
    // from turning into a negative discount.
    const double invoiceReduction = std::max(0.0, cart.totalDiscount - lineReductions);
    // A mixed payment gets a single type, with cash ahead of bank and bank ahead of voucher: 100
    // in cash and 400 by card is sent as cash. Without any positive amount it is cash too.
    const int paymentType = cash > 0 ? kPaidInCash : bank > 0 ? kPaidByBank : voucher > 0 ? kPaidByVoucher : kPaidInCash;
    const std::optional<Customer>& customer = cart.customer;

    Json body = Json::object();
    body["invoiceType"] = "3";
    body["invoiceCode"] = "";
    body["invoiceName"] = "";
    body["invoiceDate"] = DateFormatter::toApiDateTime(now).toStdString();
    body["locationName"] = QStringLiteral("Location %1").arg(locationId).toStdString();
    body["invoiceFullname"] = "";
    body["receiveIssue"] = "2";
    body["quantity"] = quantity;
    body["receiveQuantity"] = 0;
    body["issueQuantity"] = quantity;
    body["changeQuantity"] = 0;
    body.update(InvoiceApiPayloadHelper::headerReductionFields(
        invoiceReduction, invoiceReductionPercent(invoiceReduction, cart.subtotal), lineReductions, cart.subtotal));
    body["amount"] = cart.grandTotal;
    body["wholesaleAmount"] = cart.subtotal;
    body["payAmount"] = cart.grandTotal;
    body["cashAmount"] = cash;
    body["paymentByCash"] = cash;
    body["paymentByBank"] = bank;
    body["paymentByVoucher"] = voucher;
    body["paymentByPoint"] = 0.0;
    body["changeAmount"] = 0;
    body["taxAmount"] = cart.totalTax;
    body["preTaxAmount"] = cart.subtotal - cart.totalTax;
    body["surchargeAmount"] = 0;
    body["surchargePercent"] = 0;
    body["paymentType"] = paymentType;
    body["paymentStatus"] = "2";
    body["dispStatus"] = "2";
    // One point per full 1000 of the grand total, rounded down: 25900 gives 25. A sale without a
    // customer earns 0.
    body["loyaltyPoints"] = customer ? qint64(std::floor(cart.grandTotal / 1000)) : qint64(0);
    // Without a customer the id is null while the texts below are "". Both branches of each
    // conditional need one common type, hence the explicit Json() and std::string().
    body["customerId"] = customer ? Json(customer->id.toStdString()) : Json();
    body["customerName"] = customer ? customer->name.toStdString() : std::string();
    body["customerCode"] = customer ? textOrEmpty(customer->code) : std::string();
    body["customerPhone"] = customer ? textOrEmpty(customer->phone) : std::string();
    body["customerAddress"] = customer ? textOrEmpty(customer->address) : std::string();
    body["customerCategoryId"] = nullptr;
    body["customerCategoryName"] = "";
    Json details = Json::array();
    for (const CartItem& line : cart.items)
        details.push_back(invoiceDetailOf(line));
    body["details"] = std::move(details);
    // Payments are listed one by one and not merged: a card and a transfer payment give two
    // entries of the bank type, while paymentByBank above holds their sum.
    Json paymentMaps = Json::array();
    for (const Payment& payment : payments) {
        paymentMaps.push_back(Json{{"paymentType", invoicePaymentType(payment.method)},
                                   {"amount", payment.amount},
                                   {"reference", textOrEmpty(payment.reference)},
                                   {"note", textOrEmpty(payment.note)}});
    }
    body["payments"] = std::move(paymentMaps);
    return body;
}

}  // namespace checkout

}  // namespace brix
