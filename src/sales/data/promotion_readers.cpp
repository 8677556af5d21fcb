/*
 * Flattens a promotion row into PromotionTerms, so that later decisions need no JSON. Texts,
 * amounts and lists each pass through one helper that settles absent or mistyped input, and
 * readPromotionTerms only combines their results. The log summary stands apart: it works on the
 * raw rows and converts nothing.
 */
#include "sales/data/promotion_readers.h"

#include "core/model/record_json.h"

#include <cmath>

namespace brix {

namespace {

// The value's ordinary text; none when absent or null.
std::optional<QString> promotionTextOf(const Json& promotion, const char* key)
{
    const Json& value = record_json::member(promotion, key);
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

// The pointers lead into the promotion's own array, so the promotion must outlive the list and
// stay unchanged meanwhile. Elements that are not objects are dropped, and a value that is not an
// array gives an empty list.
QList<const Json*> promotionObjectsOf(const Json& promotion, const char* key)
{
    QList<const Json*> list;
    const Json& value = record_json::member(promotion, key);
    if (!value.is_array())
        return list;
    for (const Json& element : value) {
        if (element.is_object())
            list.append(&element);
    }
    return list;
}

}  // namespace

double promotionAmountOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

PromotionTerms readPromotionTerms(const Json& promotion)
{
    PromotionTerms terms;
    terms.id = promotionTextOf(promotion, "promotion_program_id");
    terms.name = promotionTextOf(promotion, "promotion_name");
    terms.description = promotionTextOf(promotion, "description");
    terms.beginDate = promotionTextOf(promotion, "begin_date");
    terms.endDate = promotionTextOf(promotion, "end_date");
    terms.beginTime = promotionTextOf(promotion, "begin_time");
    terms.endTime = promotionTextOf(promotion, "end_time");
    terms.buyMinimumAmount = promotionAmountOf(record_json::member(promotion, "buy_minimum_amount"));
    // Only an absent or null value becomes "0"; another one keeps its text, even if it is no known
    // type.
    terms.objectType = promotionTextOf(promotion, "object_type").value_or(QStringLiteral("0"));
    for (const Json* object : promotionObjectsOf(promotion, "objects")) {
        // Only an id sent as text can name the cart's customer.
        const Json& listedId = record_json::member(*object, "customer_id");
        if (listedId.is_string())
            terms.listedCustomerIds.append(QString::fromStdString(listedId.get<std::string>()));
    }
    terms.discountType = promotionTextOf(promotion, "discount_type").value_or(QStringLiteral("0"));
    const QList<const Json*> details = promotionObjectsOf(promotion, "details");
    // Counts object rows, with or without a product id: [{}] sets this yet leaves productIds
    // empty, while [5] leaves it false.
    terms.hasDetails = !details.isEmpty();
    for (const Json* detail : details) {
        if (auto id = promotionTextOf(*detail, "product_id"))
            terms.productIds.insert(*id);
    }
    terms.discountPercent = promotionAmountOf(record_json::member(promotion, "discount_percent"));
    terms.discountAmount = promotionAmountOf(record_json::member(promotion, "discount_amount"));
    return terms;
}

Json activePromotionsLogSummary(const QList<Json>& promotions)
{
    Json summary = Json::array();
    for (const Json& promotion : promotions) {
        // Json::value throws on anything but an object, so this check keeps one odd row from
        // failing the whole summary, which may then be shorter than the list.
        if (!promotion.is_object())
            continue;
        summary.push_back(Json{{"id", promotion.value("promotion_program_id", Json())},
                               {"name", promotion.value("promotion_name", Json())},
                               {"discount_type", promotion.value("discount_type", Json())}});
    }
    return summary;
}

}  // namespace brix
