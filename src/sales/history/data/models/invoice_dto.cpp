#include "sales/history/data/models/invoice_dto.h"

#include "core/model/lenient_number.h"
#include "core/model/record_json.h"

#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace brix::sales_history {

namespace {

using record_json::member;

// A text field: text, null, or a number read as its text; anything else fails the read.
std::optional<QString> historyInvoiceText(const Json& json, const char* key)
{
    const Json& value = member(json, key);
    if (value.is_null())
        return std::nullopt;
    // Ids may arrive as numbers, so a customer_id of 12 is kept as the text "12" and toJson writes
    // it back as a text.
    if (value.is_string() || value.is_number())
        return record_json::valueText(value);
    // Booleans, lists and objects end here. The message names the key and the type met, and the
    // whole invoice fails to read, not just this field.
    throw std::invalid_argument(std::string("\"") + key + "\" must be a text or null, got " + value.type_name());
}

// Copies the rows of a list field in their order. Null gives an empty list, but one element that
// is not an object fails the whole read, so later code can look up keys in each row without
// checking it again.
QList<Json> historyObjectList(const Json& json, const char* key)
{
    QList<Json> list;
    const Json& value = member(json, key);
    if (value.is_null())
        return list;
    if (!value.is_array())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a list or null, got " + value.type_name());
    list.reserve(qsizetype(value.size()));
    for (const Json& element : value) {
        if (!element.is_object())
            throw std::invalid_argument(std::string("an element of \"") + key + "\" is not an object");
        list.append(element);
    }
    return list;
}

Json historyListJson(const QList<Json>& values)
{
    // Starting from an explicit array makes an empty list come out as [], where a default Json
    // would come out as null.
    Json list = Json::array();
    for (const Json& value : values)
        list.push_back(value);
    return list;
}

double historyNumber(const Json& json, const char* key)
{
    return lenientDoubleFromJson(member(json, key));
}

// A server date-time ("2024-03-05 14:30:00" or ISO-8601); local time without a zone.
std::optional<QDateTime> historyDate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    try {
        return record_json::parseDateTime(*text);
    } catch (const std::invalid_argument&) {
        // A date that cannot be parsed costs only that date: the field stays empty and the rest of
        // the invoice is still converted. Exceptions of other types pass through.
        return std::nullopt;
    }
}

// Trims the text and treats a blank one as absent, so callers can fall back on the next source. "
// An " gives "An", "   " gives nothing.
std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The first of the keys present with a value (an unreadable one does not fall through).
const Json& firstPresent(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // Only null moves on to the next key. With {"price": 0, "productPrice": 5000} the answer
        // is the 0, and an empty text also counts as a value, so the order of the keys decides
        // which spelling wins.
        const Json& value = member(object, key);
        if (!value.is_null())
            return value;
    }
    // The result is a reference, so the null returned when no key matches must outlive the call,
    // hence the static. A reference found in the object is valid only while that object lives.
    static const Json none;
    return none;
}

// Unlike historyInvoiceText this never rejects a type: a list or an object found under the key is
// written out by jsonTextForm. The text is not trimmed, and an empty one is returned as it is.
std::optional<QString> firstText(const Json& object, std::initializer_list<const char*> keys)
{
    const Json& value = firstPresent(object, keys);
    if (value.is_null())
        return std::nullopt;
    return jsonTextForm(value);
}

double firstNumber(const Json& object, std::initializer_list<const char*> keys)
{
    return lenientDoubleFromJson(firstPresent(object, keys));
}

// Whole quantities lose their decimals and others get two: 2.0 gives "2", 1.5 gives "1.50".
QString toppingQuantityText(double quantity)
{
    // The bound keeps the cast to qint64 in range, and below it a double still holds whole numbers
    // exactly. The finite test has to pass first, since casting infinity or NaN to an integer is
    // undefined.
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 9.0e15)
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', 2);
}

QString toppingPartText(const Json& topping, const char* key)
{
    const Json& value = member(topping, key);
    return value.is_null() ? QString() : jsonTextForm(value).trimmed();
}

// Builds one cart line from a raw detail row. Each field tries its camelCase and snake_case
// spellings in order and the first non-null value wins, so reordering a key list can change
// amounts. The line's total, discount and tax are taken as sent and not recomputed from quantity
// and price.
CartItem historyCartItem(const Json& detail)
{
    const QString productId = firstText(detail, {"productId", "product_id"}).value_or(QString());
    const double price = firstNumber(detail, {"price", "productPrice", "product_price", "wholesalePrice", "wholesale_price"});
    const QString unitName = firstText(detail, {"unitName", "unit_name"}).value_or(QStringLiteral("Unit"));
    const double taxPercent = firstNumber(detail, {"taxPercent", "tax_percent", "taxRate", "tax_rate"});

    Product product;
    product.id = productId;
    product.name = firstText(detail, {"productName", "product_name"}).value_or(QString());
    product.code = firstText(detail, {"productCode", "product_code"});
    // An empty code is turned into no code. The other optional texts of the product keep an empty
    // value.
    if (product.code && product.code->isEmpty())
        product.code.reset();
    product.price = price;
    product.unit = unitName;
    // A rate of zero or less leaves the product's rate at its default instead of storing 0.
    if (taxPercent > 0)
        product.taxRate = taxPercent;
    product.productCategoryId = firstText(detail, {"productCategoryId", "product_category_id"});
    product.categoryName = firstText(detail, {"categoryName", "category_name"});
    product.manufactureId = firstText(detail, {"manufactureId", "manufacture_id"});
    product.manufactureName = firstText(detail, {"manufactureName", "manufacture_name"});

    CartItem item;
    // A row without an id of its own takes the product id, so two such rows of one product share
    // the same item id.
    item.id = firstText(detail, {"invoice_detail_id", "id"}).value_or(productId);
    item.product = std::move(product);
    item.quantity = firstNumber(detail, {"quantity", "baseQuantity", "base_quantity"});
    item.unitPrice = price;
    item.discountAmount = firstNumber(detail, {"reductionAmount", "reduction_amount", "reductionPrice", "reduction_price"});
    item.taxAmount = firstNumber(detail, {"taxAmount", "tax_amount", "includeTaxAmount", "include_tax_amount"});
    item.lineTotal = firstNumber(detail, {"amount", "issueAmount", "issue_amount"});
    item.note = buildDetailNote(detail);
    item.unitId = firstText(detail, {"productUnitId", "product_unit_id"});
    item.unitName = unitName;
    return item;
}

// The payment status counts only when no display status was sent. A display status of "1" with a
// payment status of "2" is therefore a draft, while a missing display status with "2" is paid.
InvoiceStatus historyStatus(const std::optional<QString>& status, const std::optional<QString>& paymentStatus)
{
    if (!status)
        return paymentStatus == QStringLiteral("2") ? InvoiceStatus::paid : InvoiceStatus::draft;
    if (*status == QLatin1String("2"))
        return InvoiceStatus::paid;
    if (*status == QLatin1String("3"))
        return InvoiceStatus::cancelled;
    return InvoiceStatus::draft;
}

PaymentMethod methodOfBucket(InvoicePaymentLineBucket bucket)
{
    switch (bucket) {
    case InvoicePaymentLineBucket::bank: return PaymentMethod::card;
    case InvoicePaymentLineBucket::voucher: return PaymentMethod::voucher;
    case InvoicePaymentLineBucket::point:
    case InvoicePaymentLineBucket::prepaid: return PaymentMethod::prepaid;
    case InvoicePaymentLineBucket::cash:
    case InvoicePaymentLineBucket::other: return PaymentMethod::cash;
    }
    // Reached only by a value that is none of the enumerators. With no default label above,
    // compilers can warn when a new bucket is left out of the switch.
    return PaymentMethod::cash;
}

}  // namespace

QString invoicePaymentLineBucketText(InvoicePaymentLineBucket bucket)
{
    // Indexed by the enumerator's number, so the names must stay in the order in which the enum
    // declares its buckets, and a new bucket needs a name here.
    static const char* const names[] = {"cash", "bank", "voucher", "point", "prepaid", "other"};
    return QStringLiteral("InvoicePaymentLineBucket.") + QLatin1String(names[int(bucket)]);
}

InvoicePaymentLineBucket invoicePaymentLineBucket(const Json& paymentLine)
{
    const Json& type = firstPresent(paymentLine, {"paymentType", "payment_type"});
    std::optional<qint64> code;
    // The code may be a JSON integer or its text, so 2 and "2" both mean bank. A fractional number
    // such as 2.0 is neither and ends as other.
    if (type.is_number_integer())
        code = record_json::truncatedInt(type);
    else if (type.is_string())
        code = parseIntegerText(QString::fromStdString(type.get<std::string>()));
    // A missing or unreadable code becomes 0, which has no case and so falls to other.
    switch (code.value_or(0)) {
    case 1: return InvoicePaymentLineBucket::cash;
    case 2: return InvoicePaymentLineBucket::bank;
    case 3: return InvoicePaymentLineBucket::prepaid;
    case 4: return InvoicePaymentLineBucket::voucher;
    case 5: return InvoicePaymentLineBucket::point;
    default: return InvoicePaymentLineBucket::other;
    }
}

// Recurses through lists and objects and writes texts without quotes or escapes, so the result is
// for display and cannot be parsed back. {"a": ["x", 1]} gives "{a: [x, 1]}", and null gives
// "null", which is why callers test for null first.
QString jsonTextForm(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value)
            items.append(jsonTextForm(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.is_object()) {
        QStringList entries;
        for (const auto& [key, item] : value.items())
            entries.append(QString::fromStdString(key) + QStringLiteral(": ") + jsonTextForm(item));
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return QString::fromStdString(value.dump());
}

InvoiceDto InvoiceDto::fromJson(const Json& json)
{
    // The text fields and both lists throw on a wrong type, while the amounts go through the
    // lenient number reader. A caller reading many invoices has to expect std::invalid_argument
    // from a single bad one.
    const auto text = historyInvoiceText;
    InvoiceDto dto;
    dto.id = text(json, "invoice_id");
    dto.invoiceNumber = text(json, "invoice_code");
    dto.invoiceName = text(json, "invoice_name");
    dto.status = text(json, "disp_status");
    dto.paymentStatus = text(json, "payment_status");
    dto.details = historyObjectList(json, "details");
    dto.payments = historyObjectList(json, "payments");
    dto.customerId = text(json, "customer_id");
    dto.customerName = text(json, "customer_name");
    dto.customerNameOnInvoice = text(json, "customer_name_on_invoice");
    dto.customerPhone = text(json, "customer_phone");
    dto.customerAddress = text(json, "customer_address");
    dto.customerCode = text(json, "customer_code");
    dto.customerCategoryName = text(json, "customer_category_name");
    dto.invoiceUser = text(json, "invoice_user");
    dto.invoiceFullName = text(json, "invoice_full_name");
    dto.regUser = text(json, "reg_user");
    dto.amount = historyNumber(json, "amount");
    dto.payAmount = historyNumber(json, "pay_amount");
    // The wire calls this value change_amount and the record calls it remainingAmount. toJson has
    // to keep the same pairing.
    dto.remainingAmount = historyNumber(json, "change_amount");
    dto.productAmount = historyNumber(json, "product_amount");
    dto.totalAmount = historyNumber(json, "total_amount");
    dto.reductionAmount = historyNumber(json, "reduction_amount");
    dto.productReductionAmount = historyNumber(json, "product_reduction_amount");
    dto.taxAmount = historyNumber(json, "tax_amount");
    dto.taxPercent = historyNumber(json, "tax_percent");
    dto.surchargeAmount = historyNumber(json, "surcharge_amount");
    dto.paymentByCash = historyNumber(json, "payment_by_cash");
    dto.paymentByBank = historyNumber(json, "payment_by_bank");
    dto.paymentByPrepaid = historyNumber(json, "payment_by_prepaid");
    dto.paymentByVoucher = historyNumber(json, "payment_by_voucher");
    dto.paymentByPoint = historyNumber(json, "payment_by_point");
    dto.description = text(json, "description");
    dto.invoiceDate = text(json, "invoice_date");
    dto.createdAt = text(json, "reg_dttm");
    dto.accountId = text(json, "account_id");
    dto.locationId = lenientIntFromJson(member(json, "location_id"));
    return dto;
}

// Writes the keys fromJson reads, with absent texts as null, so a record survives the round trip.
// Keys that fromJson does not know are lost at the top level, but detail and payment rows keep all
// of theirs. The order of the assignments matters to toString.
Json InvoiceDto::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["invoice_id"] = toJson(id);
    json["invoice_code"] = toJson(invoiceNumber);
    json["invoice_name"] = toJson(invoiceName);
    json["disp_status"] = toJson(status);
    json["payment_status"] = toJson(paymentStatus);
    json["details"] = historyListJson(details);
    json["payments"] = historyListJson(payments);
    json["customer_id"] = toJson(customerId);
    json["customer_name"] = toJson(customerName);
    json["customer_name_on_invoice"] = toJson(customerNameOnInvoice);
    json["customer_phone"] = toJson(customerPhone);
    json["customer_address"] = toJson(customerAddress);
    json["customer_code"] = toJson(customerCode);
    json["customer_category_name"] = toJson(customerCategoryName);
    json["invoice_user"] = toJson(invoiceUser);
    json["invoice_full_name"] = toJson(invoiceFullName);
    json["reg_user"] = toJson(regUser);
    json["amount"] = amount;
    json["pay_amount"] = payAmount;
    json["change_amount"] = remainingAmount;
    json["product_amount"] = productAmount;
    json["total_amount"] = totalAmount;
    json["reduction_amount"] = reductionAmount;
    json["product_reduction_amount"] = productReductionAmount;
    json["tax_amount"] = taxAmount;
    json["tax_percent"] = taxPercent;
    json["surcharge_amount"] = surchargeAmount;
    json["payment_by_cash"] = paymentByCash;
    json["payment_by_bank"] = paymentByBank;
    json["payment_by_prepaid"] = paymentByPrepaid;
    json["payment_by_voucher"] = paymentByVoucher;
    json["payment_by_point"] = paymentByPoint;
    json["description"] = toJson(description);
    json["invoice_date"] = toJson(invoiceDate);
    json["reg_dttm"] = toJson(createdAt);
    json["account_id"] = toJson(accountId);
    json["location_id"] = locationId ? Json(*locationId) : Json();
    return json;
}

QString InvoiceDto::toString() const
{
    // The field names in the order of the wire keys.
    static const char* const names[] = {
        "id", "invoiceNumber", "invoiceName", "status", "paymentStatus", "details", "payments", "customerId",
        "customerName", "customerNameOnInvoice", "customerPhone", "customerAddress", "customerCode",
        "customerCategoryName", "invoiceUser", "invoiceFullName", "regUser", "amount", "payAmount",
        "remainingAmount", "productAmount", "totalAmount", "reductionAmount", "productReductionAmount",
        "taxAmount", "taxPercent", "surchargeAmount", "paymentByCash", "paymentByBank", "paymentByPrepaid",
        "paymentByVoucher", "paymentByPoint", "description", "invoiceDate", "createdAt", "accountId", "locationId"};
    QStringList parts;
    int i = 0;
    const Json json = toJson();
    // Names and values are paired by position only, which relies on items() following the order of
    // insertion in toJson. A field added there needs its name at the same place in the array, or
    // later values are mislabelled and the index can run past the end.
    for (const auto& [key, value] : json.items())
        parts << QLatin1String(names[i++]) + QStringLiteral(": ") + jsonTextForm(value);
    return QStringLiteral("InvoiceDto(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::optional<QString> resolveInvoiceSellerName(const InvoiceDto& dto)
{
    // The order is the preference: the full name on the invoice, then its user, then the user who
    // registered it. Blank texts are skipped, so a full name of "  " does not hide a usable user
    // name.
    for (const auto* name : {&dto.invoiceFullName, &dto.invoiceUser, &dto.regUser}) {
        if (auto seller = nonEmpty(*name))
            return seller;
    }
    return std::nullopt;
}

std::optional<Customer> resolveInvoiceCustomer(const InvoiceDto& dto)
{
    const auto id = nonEmpty(dto.customerId);
    const auto name = nonEmpty(dto.customerName);
    // An id or a name is enough to make a customer. A phone or an address alone is not, and is
    // dropped.
    if (!id && !name)
        return std::nullopt;
    Customer customer;
    customer.id = id.value_or(QString());
    customer.name = name.value_or(QStringLiteral("Khách lẻ"));
    customer.phone = nonEmpty(dto.customerPhone);
    customer.address = nonEmpty(dto.customerAddress);
    customer.code = nonEmpty(dto.customerCode);
    customer.categoryName = nonEmpty(dto.customerCategoryName);
    return customer;
}

// Payment rows win over the header totals. The totals are read only when there are no rows at all,
// so the same money is not counted twice, and the two are not compared or topped up from each
// other.
QList<Payment> resolveInvoicePayments(const InvoiceDto& dto, const std::optional<QDateTime>& paidAt)
{
    QList<Payment> payments;
    if (!dto.payments.isEmpty()) {
        payments.reserve(dto.payments.size());
        for (const Json& line : dto.payments) {
            Payment payment;
            payment.id = firstText(line, {"invoice_payment_id", "id"}).value_or(QString());
            payment.method = methodOfBucket(invoicePaymentLineBucket(line));
            payment.amount = lenientDoubleFromJson(member(line, "amount"));
            // A row without a reference uses its note, which then appears both here and in the
            // note field.
            payment.reference = firstText(line, {"reference", "note"}).value_or(QString());
            payment.note = firstText(line, {"note"});
            payment.paidAt = paidAt;
            payments.append(std::move(payment));
        }
        return payments;
    }
    const struct {
        double amount;
        const char* id;
        PaymentMethod method;
    } headers[] = {
        {dto.paymentByCash, "header-cash", PaymentMethod::cash},
        {dto.paymentByBank, "header-bank", PaymentMethod::card},
        {dto.paymentByPrepaid, "header-prepaid", PaymentMethod::prepaid},
        {dto.paymentByVoucher, "header-voucher", PaymentMethod::voucher},
        {dto.paymentByPoint, "header-point", PaymentMethod::prepaid},
    };
    for (const auto& header : headers) {
        // Only totals above zero count as used. Cash 50000 and bank 24000 with the rest at 0 give
        // two payments, "header-cash" and "header-bank". These ids are fixed texts, so they repeat
        // from one invoice to the next.
        if (header.amount > 0) {
            Payment payment;
            payment.id = QLatin1String(header.id);
            payment.method = header.method;
            payment.amount = header.amount;
            payment.paidAt = paidAt;
            payments.append(std::move(payment));
        }
    }
    return payments;
}

// Returns one of two forms: the plain description, or, when at least one topping has a label, a
// JSON text with "note" and "toppingLines". Whoever reads the item's note must handle both. With
// neither description nor labelled topping there is no note.
std::optional<QString> buildDetailNote(const Json& detail)
{
    const Json& description = member(detail, "description");
    const QString note = description.is_null() ? QString() : jsonTextForm(description).trimmed();
    const Json& toppings = member(detail, "toppings");
    Json lines = Json::array();
    if (toppings.is_array()) {
        for (const Json& topping : toppings) {
            if (!topping.is_object())
                continue;
            QStringList labelParts;
            for (const char* key : {"topping_name", "topping_option_name"}) {
                const QString part = toppingPartText(topping, key);
                if (!part.isEmpty())
                    labelParts << part;
            }
            // A topping with no name and no option name is left out, even if it has a quantity and
            // an amount.
            if (labelParts.isEmpty())
                continue;
            const QString quantity = toppingQuantityText(lenientDoubleFromJson(member(topping, "quantity")));
            const Json amount(lenientDoubleFromJson(member(topping, "topping_amount")));
            // For the name "Pearl", the option "Large", a quantity of 2 and an amount of 5000 the
            // line is "Pearl - Large x2 (+5000.0)". The amount is dumped as a double, hence the
            // ".0".
            lines.push_back((labelParts.join(QStringLiteral(" - ")) + QStringLiteral(" x") + quantity
                             + QStringLiteral(" (+") + QString::fromStdString(amount.dump()) + QLatin1Char(')'))
                                .toStdString());
        }
    }
    if (!lines.empty()) {
        Json noteJson = Json::object();
        // An empty description is still written as "", so the "note" key is present whenever the
        // JSON form is used.
        noteJson["note"] = note.toStdString();
        noteJson["toppingLines"] = std::move(lines);
        return QString::fromStdString(noteJson.dump());
    }
    if (note.isEmpty())
        return std::nullopt;
    return note;
}

Invoice InvoiceDto::toDomain() const
{
    Invoice invoice;
    // The status has to be set first, because it decides whether paidAt is filled, and paidAt in
    // turn is passed on to the payments.
    invoice.status = historyStatus(status, paymentStatus);
    // A present but unreadable registration time does not fall back to the invoice date.
    invoice.createdAt = historyDate(createdAt ? createdAt : invoiceDate);
    if (invoice.status == InvoiceStatus::paid)
        invoice.paidAt = historyDate(invoiceDate);

    Cart& cart = invoice.cart;
    // The items must be in the cart before the tax is worked out, since the fallback adds up their
    // taxAmount.
    cart.items.reserve(details.size());
    for (const Json& detail : details)
        cart.items.append(historyCartItem(detail));
    double tax = taxAmount;
    // Written as a negation so that NaN, as well as zero and negative values, takes the sum of the
    // lines. Lines with taxes of 4000 and 5000 then give 9000.
    if (!(tax > 0)) {
        tax = 0;
        for (const CartItem& item : cart.items)
            tax += item.taxAmount;
    }
    cart.id = id.value_or(QString());
    cart.subtotal = productAmount;
    cart.totalDiscount = reductionAmount;
    cart.totalTax = tax;
    // The first positive figure wins: amount, then totalAmount, then a computed one. With neither
    // sent, products of 100000, a reduction of 10000 and a tax of 9000 give 99000. The surcharge
    // is not part of that computation.
    if (amount > 0)
        cart.grandTotal = amount;
    else if (totalAmount > 0)
        cart.grandTotal = totalAmount;
    else
        cart.grandTotal = productAmount - reductionAmount + tax;

    invoice.id = id.value_or(QString());
    invoice.invoiceNumber = invoiceNumber.value_or(QString());
    invoice.payments = resolveInvoicePayments(*this, invoice.paidAt);
    invoice.customer = resolveInvoiceCustomer(*this);
    invoice.customerNameOnInvoice = nonEmpty(customerNameOnInvoice);
    // A negative or unreadable paid amount counts as nothing paid, whereas remainingAmount on the
    // next line keeps its sign.
    invoice.totalPaid = payAmount > 0 ? payAmount : 0;
    invoice.remainingAmount = remainingAmount;
    invoice.note = description;
    invoice.createdBy = resolveInvoiceSellerName(*this);
    if (accountId)
        invoice.accountId = parseIntegerText(*accountId);
    invoice.locationId = locationId;
    return invoice;
}

}  // namespace brix::sales_history
