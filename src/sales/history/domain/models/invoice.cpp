/*
 * Gives the invoice records their JSON form, text form and hash from one field list per record. A
 * record's toJson, toString or qHash creates a visitor, fieldsOf calls it once per listed field,
 * and the visitor passes the value to historyJsonOf, historyTextOf or historyHashOf. Those pick a
 * branch by type at compile time and go back to the nested record's own toJson, toString or qHash,
 * so an Invoice reaches down through its cart to the products. The enum names used in both written
 * forms are defined here too.
 */
#include "sales/history/domain/models/invoice.h"

#include "core/model/record_json.h"

#include <QStringList>

#include <type_traits>

namespace brix::sales_history {

namespace {

// Each record lists its fields once (fieldsOf); the JSON form, the text form and the hash
// walk that list.

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<QList<T>> : std::true_type {};

// Optionals and lists unwrap by recursion, and a type matching no branch must have a toJson of its
// own. Texts pass through toStdString, which gives the UTF-8 that JSON needs. Flags count as
// arithmetic and so stay JSON booleans.
template <class T>
Json historyJsonOf(const T& value)
{
    // An absent value still returns a null, so its key remains in the object instead of
    // disappearing.
    if constexpr (IsOptional<T>::value)
        return value ? historyJsonOf(*value) : Json();
    else if constexpr (IsList<T>::value) {
        // Starting from an explicit array makes an empty list come out as [] and not as null.
        Json list = Json::array();
        for (const auto& element : value)
            list.push_back(historyJsonOf(element));
        return list;
    } else if constexpr (std::is_same_v<T, QString>)
        return value.toStdString();
    else if constexpr (std::is_same_v<T, QDateTime>)
        return record_json::formatDateTime(value).toStdString();
    else if constexpr (std::is_same_v<T, InvoiceStatus>)
        return invoiceStatusName(value).toStdString();
    else if constexpr (std::is_same_v<T, PaymentMethod>)
        return paymentMethodName(value).toStdString();
    else if constexpr (std::is_arithmetic_v<T>)
        return Json(value);
    else
        return value.toJson();
}

// The text is for reading, not for parsing back: texts are neither quoted nor escaped, so an
// absent value and the text "null" look the same.
template <class T>
QString historyTextOf(const T& value)
{
    if constexpr (IsOptional<T>::value)
        return value ? historyTextOf(*value) : QStringLiteral("null");
    else if constexpr (IsList<T>::value) {
        QStringList parts;
        for (const auto& element : value)
            parts << historyTextOf(element);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    } else if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return record_json::formatDateTime(value);
    else if constexpr (std::is_same_v<T, InvoiceStatus>)
        return QStringLiteral("InvoiceStatus.") + invoiceStatusName(value);
    else if constexpr (std::is_same_v<T, PaymentMethod>)
        return QStringLiteral("PaymentMethod.") + paymentMethodName(value);
    else if constexpr (std::is_arithmetic_v<T>)
        return record_json::valueText(Json(value));
    else
        return value.toString();
}

// Feeds one value into the running seed and returns the new seed. Nested records reach their own
// qHash through qHashMulti.
template <class T>
size_t historyHashOf(size_t seed, const T& value)
{
    // The presence mark goes in before the value, so an absent overridePrice feeds 0 while a
    // present 0.0 feeds 1 and then 0.0.
    if constexpr (IsOptional<T>::value)
        return value ? historyHashOf(qHashMulti(seed, 1), *value) : qHashMulti(seed, 0);
    else if constexpr (IsList<T>::value) {
        // Elements are hashed in order, as the list comparison is ordered too; the size at the end
        // lets even an empty list alter the seed.
        for (const auto& element : value)
            seed = historyHashOf(seed, element);
        return qHashMulti(seed, value.size());
    } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, bool>)
        return qHashMulti(seed, int(value));
    else
        return qHashMulti(seed, value);
}

// The visitor for JSON: its call operator is a template, so one object accepts fields of different
// types.
struct JsonFields {
    Json json = Json::object();
    template <class T>
    void operator()(const char* name, const T& value) { json[name] = historyJsonOf(value); }
};

struct TextFields {
    QStringList parts;
    template <class T>
    void operator()(const char* name, const T& value)
    {
        parts << QString::fromLatin1(name) + QStringLiteral(": ") + historyTextOf(value);
    }
};

struct HashFields {
    // There is no default here: recordHash supplies the caller's seed, and each field then
    // replaces it with the combined value.
    size_t seed;
    template <class T>
    void operator()(const char*, const T& value) { seed = historyHashOf(seed, value); }
};

// The comma operator runs these calls from left to right, which fixes the field order in the text
// and the hash. A field added to the struct but not listed here would still count in the defaulted
// operator== yet be missing from the JSON, the text and the hash.
template <class V>
void fieldsOf(const ProductUnit& r, V& v)
{
    v("id", r.id), v("name", r.name), v("code", r.code), v("conversionRate", r.conversionRate),
        v("price", r.price);
}

template <class V>
void fieldsOf(const AppliedPromotion& r, V& v)
{
    v("id", r.id), v("name", r.name), v("type", r.type), v("discountAmount", r.discountAmount),
        v("description", r.description), v("reason", r.reason);
}

template <class V>
void fieldsOf(const TaxBreakdown& r, V& v)
{
    v("taxCategoryId", r.taxCategoryId), v("taxCategoryName", r.taxCategoryName), v("taxRate", r.taxRate),
        v("taxAmount", r.taxAmount), v("taxableAmount", r.taxableAmount);
}

template <class V>
void fieldsOf(const Product& r, V& v)
{
    v("id", r.id), v("name", r.name), v("code", r.code), v("sku", r.sku), v("barcode", r.barcode),
        v("description", r.description), v("price", r.price), v("unit", r.unit), v("imageUrl", r.imageUrl),
        v("isActive", r.isActive), v("isTaxable", r.isTaxable), v("taxRate", r.taxRate),
        v("taxCategoryId", r.taxCategoryId), v("productCategoryId", r.productCategoryId),
        v("manufactureId", r.manufactureId), v("categoryName", r.categoryName),
        v("manufactureName", r.manufactureName), v("units", r.units);
}

template <class V>
void fieldsOf(const Customer& r, V& v)
{
    v("id", r.id), v("name", r.name), v("phone", r.phone), v("email", r.email), v("address", r.address),
        v("code", r.code), v("categoryName", r.categoryName), v("imageUrl", r.imageUrl),
        v("loyaltyTier", r.loyaltyTier), v("loyaltyPoints", r.loyaltyPoints), v("taxCode", r.taxCode),
        v("taxName", r.taxName), v("taxAddress", r.taxAddress), v("isActive", r.isActive),
        v("isDefault", r.isDefault);
}

template <class V>
void fieldsOf(const CartItem& r, V& v)
{
    v("id", r.id), v("product", r.product), v("quantity", r.quantity), v("unitPrice", r.unitPrice),
        v("discountAmount", r.discountAmount), v("taxAmount", r.taxAmount), v("lineTotal", r.lineTotal),
        v("note", r.note), v("unitId", r.unitId), v("unitName", r.unitName), v("overridePrice", r.overridePrice);
}

template <class V>
void fieldsOf(const Cart& r, V& v)
{
    v("id", r.id), v("items", r.items), v("customer", r.customer), v("subtotal", r.subtotal),
        v("totalDiscount", r.totalDiscount), v("totalTax", r.totalTax), v("grandTotal", r.grandTotal),
        v("rounding", r.rounding), v("couponCode", r.couponCode), v("appliedPromotions", r.appliedPromotions),
        v("taxBreakdown", r.taxBreakdown), v("loyaltyPointsToRedeem", r.loyaltyPointsToRedeem),
        v("loyaltyDiscount", r.loyaltyDiscount), v("createdAt", r.createdAt), v("updatedAt", r.updatedAt);
}

// The method is written as "cash" in JSON but as "PaymentMethod.cash" in the text form.
template <class V>
void fieldsOf(const Payment& r, V& v)
{
    v("id", r.id), v("method", r.method), v("amount", r.amount), v("reference", r.reference),
        v("note", r.note), v("paidAt", r.paidAt);
}

// The customer can appear twice in the output, once inside the cart and once on the invoice
// itself, because both records hold one.
template <class V>
void fieldsOf(const Invoice& r, V& v)
{
    v("id", r.id), v("invoiceNumber", r.invoiceNumber), v("status", r.status), v("cart", r.cart),
        v("payments", r.payments), v("customer", r.customer), v("customerNameOnInvoice", r.customerNameOnInvoice),
        v("totalPaid", r.totalPaid), v("remainingAmount", r.remainingAmount), v("note", r.note),
        v("createdAt", r.createdAt), v("paidAt", r.paidAt), v("createdBy", r.createdBy),
        v("accountId", r.accountId), v("locationId", r.locationId);
}

// The explicit move matters: returning a member of a local object would otherwise copy the whole
// JSON tree.
template <class R>
Json recordJson(const R& record)
{
    JsonFields fields;
    fieldsOf(record, fields);
    return std::move(fields.json);
}

// Joins the collected parts inside the type's name, as in "ProductUnit(id: u1, name: Box, code: B,
// …)".
template <class R>
QString recordText(const char* name, const R& record)
{
    TextFields fields;
    fieldsOf(record, fields);
    return QString::fromLatin1(name) + QLatin1Char('(') + fields.parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <class R>
size_t recordHash(const R& record, size_t seed)
{
    HashFields fields{seed};
    fieldsOf(record, fields);
    return fields.seed;
}

}  // namespace

QString invoiceStatusName(InvoiceStatus status)
{
    // With no default label, compilers can warn when a new status has no case.
    switch (status) {
    case InvoiceStatus::draft: return QStringLiteral("draft");
    case InvoiceStatus::paid: return QStringLiteral("paid");
    case InvoiceStatus::cancelled: return QStringLiteral("cancelled");
    case InvoiceStatus::refunded: return QStringLiteral("refunded");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; it then reads
    // as the default status of an Invoice.
    return QStringLiteral("draft");
}

QString paymentMethodName(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash: return QStringLiteral("cash");
    case PaymentMethod::card: return QStringLiteral("card");
    case PaymentMethod::qr: return QStringLiteral("qr");
    case PaymentMethod::prepaid: return QStringLiteral("prepaid");
    case PaymentMethod::transfer: return QStringLiteral("transfer");
    case PaymentMethod::voucher: return QStringLiteral("voucher");
    }
    // As with the status, a value outside the enumerators takes the name of the default, here the
    // one Payment starts with.
    return QStringLiteral("cash");
}

// Defines the three functions that invoice.h declares for one record; #Type turns the type's name
// into the prefix of its text form.
#define BRIX_HISTORY_RECORD(Type)                                                                  \
    Json Type::toJson() const { return recordJson(*this); }                                        \
    QString Type::toString() const { return recordText(#Type, *this); }                            \
    size_t qHash(const Type& value, size_t seed) { return recordHash(value, seed); }

// The order of these lines is free, since the header already declares every function. A further
// record needs a fieldsOf overload and a line here.
BRIX_HISTORY_RECORD(ProductUnit)
BRIX_HISTORY_RECORD(AppliedPromotion)
BRIX_HISTORY_RECORD(TaxBreakdown)
BRIX_HISTORY_RECORD(Product)
BRIX_HISTORY_RECORD(Customer)
BRIX_HISTORY_RECORD(CartItem)
BRIX_HISTORY_RECORD(Cart)
BRIX_HISTORY_RECORD(Payment)
BRIX_HISTORY_RECORD(Invoice)

#undef BRIX_HISTORY_RECORD

}  // namespace brix::sales_history
