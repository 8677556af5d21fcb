/*
 * Carries the checkout cart to and from JSON and works out its money totals. Reading goes top
 * down: the cart reads its lines, promotions and tax rows through one list helper, and each line
 * reads its product; writing mirrors that key for key. Stored totals are taken as they stand on
 * reading, and only recalculateTotals derives them again. That method takes the VAT switch and
 * default rate from the store parameters, taxes and sums the lines, takes off the capped discount,
 * and rounds to a multiple of 1000 last.
 */
#include "sales/domain/models/cart.h"

#include "core/model/record_json.h"
#include "sales/domain/models/record_fields.h"
#include "sales/domain/models/sale_date_time.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Starts from an explicit array because a default Json is null: an empty list is then written as
// [] and not as null.
template <class T>
Json cartListJson(const QList<T>& values)
{
    Json list = Json::array();
    for (const T& value : values)
        list.push_back(value.toJson());
    return list;
}

// objectList has checked that every element is an object before the loop starts, so T::fromJson is
// never handed a bare number or text. A null member gives an empty list.
template <class T>
QList<T> cartListFromJson(const Json& json, const char* key)
{
    QList<T> values;
    for (const Json& value : record_fields::objectList(json, key))
        values.append(T::fromJson(value));
    return values;
}

// Null counts as 0, but a value of another type still throws inside optionalReal, so a text such
// as "12" is not quietly read as 0.
double cartReal(const Json& json, const char* key)
{
    return record_fields::optionalReal(json, key).value_or(0);
}

// A date without text stays empty and never reaches the parser.
std::optional<QDateTime> cartDateTime(const Json& json, const char* key)
{
    const std::optional<QString> text = record_json::optionalText(json, key);
    if (!text)
        return std::nullopt;
    return parseSaleDateTime(*text);
}

}  // namespace

TaxBreakdown TaxBreakdown::fromJson(const Json& json)
{
    TaxBreakdown row;
    row.taxCategoryId = record_json::optionalText(json, "taxCategoryId").value_or(QString());
    row.taxCategoryName = record_json::optionalText(json, "taxCategoryName").value_or(QString());
    row.taxRate = cartReal(json, "taxRate");
    row.taxAmount = cartReal(json, "taxAmount");
    row.taxableAmount = cartReal(json, "taxableAmount");
    return row;
}

AppliedPromotion AppliedPromotion::fromJson(const Json& json)
{
    AppliedPromotion promotion;
    promotion.id = record_json::optionalText(json, "id").value_or(QString());
    promotion.name = record_json::optionalText(json, "name").value_or(QString());
    promotion.type = record_json::optionalText(json, "type").value_or(QString());
    promotion.discountAmount = cartReal(json, "discountAmount");
    promotion.description = record_json::optionalText(json, "description");
    promotion.reason = record_json::optionalText(json, "reason").value_or(QString());
    return promotion;
}

CartItem CartItem::fromJson(const Json& json)
{
    CartItem line;
    line.id = record_json::requireText(json, "id");
    // Two failures are told apart here: a product of the wrong type throws in optionalObject, a
    // null one in the check below. A line can't go on without a product, since recalculateTotals
    // takes the tax rate and category from it.
    const std::optional<Json> product = record_fields::optionalObject(json, "product");
    if (!product)
        throw std::invalid_argument("a cart line without its product");
    line.product = Product::fromJson(*product);
    line.quantity = cartReal(json, "quantity");
    line.unitPrice = cartReal(json, "unitPrice");
    line.discountAmount = cartReal(json, "discountAmount");
    line.taxAmount = cartReal(json, "taxAmount");
    line.lineTotal = cartReal(json, "lineTotal");
    line.note = record_json::optionalText(json, "note");
    line.unitId = record_json::optionalText(json, "unitId");
    line.unitName = record_json::optionalText(json, "unitName");
    // Kept optional instead of going through cartReal, so that no override and an override of 0
    // remain different.
    line.overridePrice = record_fields::optionalReal(json, "overridePrice");
    return line;
}

Cart Cart::fromJson(const Json& json)
{
    // Checked first, so every member lookup below works on an object.
    if (!json.is_object())
        throw std::invalid_argument("a cart is a JSON object");
    Cart cart;
    cart.id = record_json::requireText(json, "id");
    cart.items = cartListFromJson<CartItem>(json, "items");
    if (const std::optional<Json> customer = record_fields::optionalObject(json, "customer"))
        cart.customer = Customer::fromJson(*customer);
    cart.subtotal = cartReal(json, "subtotal");
    cart.totalDiscount = cartReal(json, "totalDiscount");
    cart.totalTax = cartReal(json, "totalTax");
    cart.grandTotal = cartReal(json, "grandTotal");
    cart.rounding = cartReal(json, "rounding");
    cart.couponCode = record_json::optionalText(json, "couponCode");
    cart.appliedPromotions = cartListFromJson<AppliedPromotion>(json, "appliedPromotions");
    cart.taxBreakdown = cartListFromJson<TaxBreakdown>(json, "taxBreakdown");
    cart.loyaltyPointsToRedeem = record_json::optionalInt(json, "loyaltyPointsToRedeem").value_or(0);
    cart.loyaltyDiscount = cartReal(json, "loyaltyDiscount");
    cart.createdAt = cartDateTime(json, "createdAt");
    cart.updatedAt = cartDateTime(json, "updatedAt");
    return cart;
}

Json TaxBreakdown::toJson() const
{
    Json json = Json::object();
    json["taxCategoryId"] = taxCategoryId.toStdString();
    json["taxCategoryName"] = taxCategoryName.toStdString();
    json["taxRate"] = taxRate;
    json["taxAmount"] = taxAmount;
    json["taxableAmount"] = taxableAmount;
    return json;
}

Json AppliedPromotion::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["type"] = type.toStdString();
    json["discountAmount"] = discountAmount;
    json["description"] = record_json::toJson(description);
    json["reason"] = reason.toStdString();
    return json;
}

Json CartItem::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["product"] = product.toJson();
    json["quantity"] = quantity;
    json["unitPrice"] = unitPrice;
    json["discountAmount"] = discountAmount;
    json["taxAmount"] = taxAmount;
    json["lineTotal"] = lineTotal;
    json["note"] = record_json::toJson(note);
    json["unitId"] = record_json::toJson(unitId);
    json["unitName"] = record_json::toJson(unitName);
    // An empty override is written as null, which optionalReal turns back into an empty optional.
    json["overridePrice"] = overridePrice ? Json(*overridePrice) : Json();
    return json;
}

Json Cart::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["items"] = cartListJson(items);
    json["customer"] = customer ? customer->toJson() : Json();
    json["subtotal"] = subtotal;
    json["totalDiscount"] = totalDiscount;
    json["totalTax"] = totalTax;
    json["grandTotal"] = grandTotal;
    json["rounding"] = rounding;
    json["couponCode"] = record_json::toJson(couponCode);
    json["appliedPromotions"] = cartListJson(appliedPromotions);
    json["taxBreakdown"] = cartListJson(taxBreakdown);
    json["loyaltyPointsToRedeem"] = loyaltyPointsToRedeem;
    json["loyaltyDiscount"] = loyaltyDiscount;
    json["createdAt"] = saleDateTimeJson(createdAt);
    json["updatedAt"] = saleDateTimeJson(updatedAt);
    return json;
}

namespace cart_totals {

// Text must be exactly "1", so "1.0" or " 1" leaves VAT off. Numbers are compared as double, so 1
// and 1.0 both switch it on. Other types, including a boolean true, count as off.
bool isVatEnabled(const std::optional<SystemParameters>& parameters)
{
    const std::optional<Json> value = systemParameterValue(parameters, "SP_SELL_VAT_OPTION");
    if (!value)
        return false;
    if (value->is_string())
        return value->get<std::string>() == "1";
    if (value->is_number())
        return value->get<double>() == 1.0;
    return false;
}

double defaultVatRate(const std::optional<SystemParameters>& parameters)
{
    const std::optional<Json> value = systemParameterValue(parameters, "SP_SELL_VAT_VALUE");
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double rate = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(rate) ? rate : 0;
    }
    return 0;
}

double wholeDong(double amount)
{
    // std::round rounds halves away from zero.
    return std::round(amount);
}

// Without the inner rounding, 31,499.999999999996 / 1000 would round to 31 and give 31,000. With
// it, 31,500 / 1000 = 31.5 rounds to 32 and gives 32,000.
double roundToThousand(double amount)
{
    // Whole đồng first: 0.7 x 45,000 is held as 31,499.999999999996 and must count as 31,500.
    return std::round(wholeDong(amount) / 1000.0) * 1000.0;
}

// Positive when the amount goes up, negative when it goes down: 31,500 gives 500 and 31,400 gives
// -400.
double calculateRounding(double amount)
{
    return roundToThousand(amount) - amount;
}

}  // namespace cart_totals

Cart Cart::recalculateTotals(const std::optional<SystemParameters>& parameters) const
{
    const bool vatOn = cart_totals::isVatEnabled(parameters);
    const double defaultRate = cart_totals::defaultVatRate(parameters);

    // Works on a copy, so the cart it is called on stays unchanged and the id, customer, coupon,
    // promotions and dates carry over. The lists and sums built up below must be emptied first, or
    // old values would be counted again.
    Cart result = *this;
    result.items.clear();
    result.taxBreakdown.clear();
    result.subtotal = 0;
    result.totalTax = 0;
    // Maps a tax key to an index in taxBreakdown. An index stays valid when append moves the
    // list's storage; a pointer to a row would not.
    QHash<QString, qsizetype> rowOfKey;

    for (const CartItem& line : items) {
        // A fresh line starts with no tax, so tax from an earlier calculation can't linger when
        // VAT is now off or the rate is 0.
        CartItem next;
        next.id = line.id;
        next.product = line.product;
        next.quantity = line.quantity;
        next.unitPrice = line.unitPrice;
        next.note = line.note;
        next.unitId = line.unitId;
        next.unitName = line.unitName;

        // Each line is rounded before it is summed, so the subtotal is a sum of whole amounts: 0.7
        // x 45,000 counts as 31,500.
        const double taxable = cart_totals::wholeDong(line.amount());
        // The default applies only when the product has no rate. A product rate of 0 is a rate of
        // its own and leaves the line untaxed.
        const double rate = line.product.taxRate.value_or(defaultRate);
        // 31,500 at 8 percent gives 2,520. Lines with a zero or negative amount get no tax.
        if (vatOn && taxable > 0 && rate > 0)
            next.taxAmount = cart_totals::wholeDong(taxable * (rate / 100.0));

        result.subtotal += taxable;
        result.totalTax += next.taxAmount;
        // Tests the rounded tax, not the rate: an amount of 5 at 8 percent gives 0.4, rounds to 0
        // and opens no row.
        if (next.taxAmount > 0) {
            const std::optional<QString>& category = line.product.taxCategoryId;
            // Lines without a category share the key "VAT", and a category whose id is "VAT" would
            // join the same row. Rows are keyed by category alone, so a later line with another
            // rate adds its amounts but leaves the row's taxRate as the first line set it.
            const QString key = category.value_or(QStringLiteral("VAT"));
            const auto found = rowOfKey.constFind(key);
            if (found == rowOfKey.cend()) {
                TaxBreakdown row;
                row.taxCategoryId = key;
                row.taxCategoryName = category ? line.product.categoryName.value_or(QStringLiteral("VAT"))
                                               : QStringLiteral("Thuế VAT");
                row.taxRate = rate;
                row.taxAmount = next.taxAmount;
                row.taxableAmount = taxable;
                // The size must be read before the append, as it is then the index the new row
                // will get.
                rowOfKey.insert(key, result.taxBreakdown.size());
                result.taxBreakdown.append(row);
            } else {
                TaxBreakdown& row = result.taxBreakdown[*found];
                row.taxAmount += next.taxAmount;
                row.taxableAmount += taxable;
            }
        }
        result.items.append(std::move(next));
    }

    double discount = 0;
    for (const AppliedPromotion& promotion : appliedPromotions)
        discount += promotion.discountAmount;
    // Stacked promotions may add up to more than the sale; paying less than nothing is no sale.
    result.totalDiscount = std::min(cart_totals::wholeDong(discount), std::max(result.subtotal, 0.0));

    // Tax was worked out on the undiscounted lines and is added in full. One line of 31,500 with
    // tax 2,520 and no discount gives 34,020, so grandTotal is 34,000 and rounding is -20.
    const double beforeRounding = result.subtotal - result.totalDiscount + result.totalTax;
    result.grandTotal = cart_totals::roundToThousand(beforeRounding);
    result.rounding = result.grandTotal - beforeRounding;
    return result;
}

}  // namespace brix
