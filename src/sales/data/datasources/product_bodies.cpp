/*
 * Builds the JSON bodies of the product writes from typed form text, chosen ids and stored size
 * rows. The functions keep no state and send nothing; their results go to the data source's write
 * methods. A creation body is also read back: productFieldsOfCreateBody and sizeWritesOfCreateBody
 * take it apart when a created product is saved again, so the keys written by productCreateBody
 * must match the ones they use. Size rows of the editor and of such a second save both end in
 * sizeRowObject or defaultRowObject, which share putCarried to keep stored values the form does
 * not edit.
 */
#include "sales/data/datasources/product_bodies.h"

#include "core/model/record_json.h"
#include "core/utils/typed_number.h"
#include "sales/data/datasources/product_size_rows.h"

#include <cmath>

namespace brix::product_bodies {

namespace {

// A value carried from `origin` when it has the key with a value, else `fallback`.
Json carried(const std::optional<Json>& origin, const char* key, Json fallback)
{
    // An absent origin, or one that is not an object, counts as having no stored values, so a new
    // row gets the fallback for each key.
    if (origin && origin->is_object()) {
        const Json& value = record_json::member(*origin, key);
        // A stored null is treated like a missing key, but a stored 0 or "" is a value and wins
        // over the fallback.
        if (!value.is_null())
            return value;
    }
    return fallback;
}

// A size row's counts, flags and prices other than its own price, each the stored row's
// when it has one.
void putCarried(Json& object, const std::optional<Json>& origin, const char* defaultUnit)
{
    // A stored value keeps its own JSON type: a stored quantity of "2" goes back as the text "2",
    // while a row without one sends the number 1. The row's price is left to the caller because it
    // comes from the form.
    object["quantity"] = carried(origin, "quantity", 1);
    object["default_unit"] = carried(origin, "default_unit", defaultUnit);
    object["disp_status"] = carried(origin, "disp_status", "1");
    object["wholesale_price"] = carried(origin, "wholesale_price", 0);
    object["average_price"] = carried(origin, "average_price", 0);
    object["include_tax_price"] = carried(origin, "include_tax_price", 0);
}

// A list row id read as an integer of at least 1.
std::optional<qint64> positiveId(const std::optional<QString>& id)
{
    // Blanks are trimmed before reading, so " 12 " gives 12, and an absent id is passed on as
    // absent.
    const std::optional<qint64> value = parseIntegerId(id ? std::optional<QString>(id->trimmed()) : id);
    // Ids of 0 and below count as no id at all, so "0" makes productUpdateBody send null for the
    // category or tax instead of a reference to id 0.
    return value && *value >= 1 ? value : std::nullopt;
}

}  // namespace

std::optional<qint64> parseIntegerId(const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = id->toLongLong(&ok);
    // The flag is what tells a real 0 from a failed conversion, which also returns 0. "12.5" and
    // digits beyond the qint64 range give none; "0" and "-3" are accepted, so a caller that needs
    // a positive id must check the range itself, as positiveId does.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> parseTypedPrice(const QString& text)
{
    const TypedNumber number = parseTypedMoney(text);
    // The finite check has to stand beside the sign check because NaN is not less than 0 and would
    // pass it. A price of exactly 0 is accepted.
    if (!number.value || !std::isfinite(*number.value) || *number.value < 0)
        return std::nullopt;
    return number.value;
}

double typedPriceOrZero(const QString& text)
{
    // A result of 0 can mean a typed zero or text that did not read. Code that must tell the two
    // apart calls parseTypedPrice.
    return parseTypedPrice(text).value_or(0);
}

Json productCreateBody(const CreateInput& in)
{
    // Holds the further sizes only. The product's own size travels in the body itself, through
    // default_price_row_unit_name, default_product_unit_id and price.
    Json extras = Json::array();
    for (const CreateSize& size : in.sizes) {
        Json entry = Json::object();
        entry["default_unit"] = "0";
        entry["unit_name"] = size.sizeName.trimmed().toStdString();
        entry["product_unit_id"] = size.unitId;
        entry["quantity"] = 1;
        // A further size's price is still typed text here, whereas in.price was read before the
        // call. "12,5" becomes the number 12.5, and unreadable text becomes 0.
        entry["price"] = typedPriceOrZero(size.price);
        entry["price_big_sale"] = in.bigSalePrice;
        entry["wholesale_price"] = 0;
        const QString barcode = size.barcode.trimmed();
        // The key is left out when there is no barcode. sizeWritesOfCreateBody reads a missing key
        // as an empty code.
        if (!barcode.isEmpty())
            entry["barcode"] = barcode.toStdString();
        extras.push_back(std::move(entry));
    }

    Json body = Json::object();
    body["product_name"] = in.name.trimmed().toStdString();
    body["product_code"] = in.primary.code.trimmed().toStdString();
    body["default_price_row_unit_name"] = in.primary.sizeName.trimmed().toStdString();
    body["product_type"] = "1";
    body["price"] = in.price;
    body["price_big_sale"] = in.bigSalePrice;
    body["wholesale_price"] = in.wholesalePrice;
    body["default_product_unit_id"] = in.defaultUnitId;
    body["default_product_category_id"] = in.categoryId;
    // Both branches are wrapped in Json because the conditional needs one common type; no chosen
    // tax is sent as an explicit null.
    body["default_tax_category_id"] = in.taxCategoryId ? Json(*in.taxCategoryId) : Json(nullptr);
    body["tax_percent"] = in.taxPercent;
    body["manufacture_id"] = 0;
    body["average_price"] = 0;
    body["description"] = in.description.trimmed().toStdString();
    body["short_description"] = in.shortDescription.trimmed().toStdString();
    body["product_balance_option"] = "1";
    body["min_stock_qty"] = in.minStockQty;
    body["max_stock_qty"] = in.maxStockQty;
    body["extra_product_unit_products"] = std::move(extras);
    return body;
}

Json productFieldsOfCreateBody(const Json& createBody)
{
    // Works on a copy, so the caller's body keeps its sizes and can still be given to
    // sizeWritesOfCreateBody.
    Json fields = createBody;
    fields.erase("extra_product_unit_products");
    fields.erase("default_price_row_unit_name");
    return fields;
}

Json defaultRowOfCreatedProduct(const PriceRowText& primary, double price, qint64 defaultUnitId,
                                const QList<Json>& storedRows)
{
    // The sizes are known by the ids the back office gave them.
    const std::optional<Json> storedDefault = product_size_rows::findDefaultUnitProduct(storedRows);
    // The stored id wins over the form's. If the form sent 7 and the stored default row says 31,
    // "31" is used for the row; with no stored default row, "7" is.
    const QString defaultUnit = storedDefault
                                    ? record_json::valueText(record_json::member(*storedDefault, "product_unit_id"))
                                    : QString::number(defaultUnitId);
    // defaultRowObject takes just the size name from this row. The price and the unit id reach it
    // as separate arguments.
    const EditRow primaryRow{primary, true, false, defaultUnit, std::nullopt};
    return defaultRowObject(primaryRow, price, defaultUnit, defaultOrigin(storedRows, defaultUnit));
}

QList<SizeRowWrite> sizeWritesOfCreateBody(const Json& createBody, const QList<Json>& storedRows)
{
    QList<SizeRowWrite> writes;
    for (const Json& extra : record_json::member(createBody, "extra_product_unit_products")) {
        const QString sizeName = record_json::valueText(record_json::member(extra, "unit_name")).trimmed();
        std::optional<Json> origin;
        for (const Json& row : storedRows) {
            // Names are compared trimmed and without case, so "Size L" finds a stored " size l ".
            // Default rows are passed over so that a further size named like the product's own
            // size cannot be written onto the default row. If several rows match, the last one is
            // kept.
            if (record_json::valueText(record_json::member(row, "unit_name")).trimmed().compare(sizeName, Qt::CaseInsensitive) == 0
                && record_json::valueText(record_json::member(row, "default_unit")) != QStringLiteral("1"))
                origin = row;
        }
        // The stored row's id replaces the one in the creation body. Without a match the row is
        // new, and sizeRowObject then leaves the id out.
        const QString unitId = origin ? record_json::valueText(record_json::member(*origin, "product_unit_id"))
                                      : record_json::valueText(record_json::member(extra, "product_unit_id"));
        // A size created without a barcode has none in the body; its price goes back as a
        // decimal comma so "1.125" is not read as one thousand one hundred and twenty-five.
        const Json& barcode = record_json::member(extra, "barcode");
        const PriceRowText text{record_json::valueText(record_json::member(extra, "unit_name")),
                                barcode.is_null() ? QString() : record_json::valueText(barcode),
                                record_json::valueText(record_json::member(extra, "price")).replace(u'.', u',')};
        // The missing origin decides both things at once: the row is shaped as new, and the write
        // below is marked as a creation. The two must agree, since an update carries
        // product_unit_id and origin and a creation does not.
        const EditRow row{text, false, !origin, unitId, origin};
        writes.append(SizeRowWrite{sizeRowObject(row), !origin});
    }
    return writes;
}

Json productUpdateBody(const UpdateInput& in)
{
    const std::optional<qint64> categoryId = positiveId(in.listRow.productCategoryId);
    const std::optional<qint64> taxId = positiveId(in.listRow.taxCategoryId);
    Json body = Json::object();
    // updateProduct sets product_id, location_id and account_id again from its own arguments, so
    // those decide what is sent.
    body["product_id"] = in.listRow.id.value_or(QString()).trimmed().toStdString();
    // The category id goes out as text while the tax id further down goes out as a number. A list
    // row with category "12" and tax "3" gives "12" and 3.
    body["default_product_category_id"] = categoryId ? Json(std::to_string(*categoryId)) : Json(nullptr);
    body["default_product_industry_id"] = nullptr;
    body["default_product_unit_id"] = in.defaultUnitId.toStdString();
    // Three cases are kept apart: an absent manufacturer is null, a blank one is "0", and any
    // other text is sent exactly as the list row has it.
    if (!in.listRow.manufactureId)
        body["manufacture_id"] = nullptr;
    else if (in.listRow.manufactureId->trimmed().isEmpty())
        body["manufacture_id"] = "0";
    else
        body["manufacture_id"] = in.listRow.manufactureId->toStdString();
    body["product_type"] = "1";
    body["product_name"] = in.name.trimmed().toStdString();
    body["wholesale_price"] = 0;
    body["average_price"] = "0.00";
    body["retail_price"] = nullptr;
    body["price"] = in.price;
    body["include_tax_price"] = nullptr;
    body["min_price"] = "0.00";
    body["max_price"] = "0.00";
    body["reduction_price"] = "0.00";
    body["reduction_percent"] = "0.00";
    body["reduction_from"] = nullptr;
    body["reduction_to"] = nullptr;
    body["default_tax_category_id"] = taxId ? Json(*taxId) : Json(nullptr);
    body["guarantee_time"] = nullptr;
    body["guarantee_time_unit"] = nullptr;
    body["min_stock_qty"] = 0;
    body["max_stock_qty"] = 0;
    body["short_description"] = "";
    body["description"] = in.description.trimmed().toStdString();
    body["disp_status"] = "1";
    for (const char* key : {"link_rewrite", "meta_title", "meta_description", "meta_keywords", "lang_id"})
        body[key] = nullptr;
    body["product_material_option"] = "0";
    body["product_balance_option"] = "1";
    body["sell_negative_option"] = nullptr;
    body["wholesale_price_option"] = nullptr;
    body["include_tax_option"] = nullptr;
    body["color"] = "";
    body["account_id"] = in.accountId;
    body["location_id"] = in.locationId;
    body["product_name_ascii"] = nullptr;
    body["avatar"] = in.avatar ? Json(in.avatar->toStdString()) : Json(nullptr);
    body["price_big_sale"] = 0;
    // Repeats the category in object form. It derives from the same categoryId as
    // default_product_category_id, so both are set or both are null.
    body["default_category"] = categoryId ? Json{{"product_category_id", std::to_string(*categoryId)}, {"category_name", ""}}
                                          : Json(nullptr);
    body["default_tax_category"] = nullptr;
    body["printer"] = nullptr;
    body["category_name"] = "";
    const QString code = in.primaryCode.trimmed();
    // An empty code leaves product_code out of the body instead of sending an empty string.
    if (!code.isEmpty())
        body["product_code"] = code.toStdString();
    return body;
}

Json sizeRowObject(const EditRow& row)
{
    // A new row ignores an origin it may carry, so its counts and flags are the defaults. The
    // conditional yields a temporary copy, which the const reference keeps alive until the
    // function returns.
    const std::optional<Json>& origin = row.isNew ? std::optional<Json>() : row.origin;
    Json object = Json::object();
    object["unit_name"] = row.text.sizeName.trimmed().toStdString();
    object["price"] = typedPriceOrZero(row.text.price);
    putCarried(object, origin, "0");
    const QString barcode = row.text.code.trimmed();
    if (!barcode.isEmpty())
        object["barcode"] = barcode.toStdString();
    // Just a row the server already has names its unit and carries its origin; the origin is null
    // when no loaded row was kept.
    if (!row.isNew) {
        object["product_unit_id"] = row.productUnitId.value_or(QString()).trimmed().toStdString();
        object["origin"] = origin ? *origin : Json(nullptr);
    }
    return object;
}

Json defaultOrigin(const QList<Json>& unitRows, const QString& defaultUnitId)
{
    if (const std::optional<Json> row = product_size_rows::findDefaultUnitProduct(unitRows))
        return *row;
    Json origin = Json::object();
    // The made-up row has no barcode, so defaultRowObject sends a null barcode for it. For unit
    // "7" it holds product_unit_id "7", default_unit "1", quantity 1 and zero prices.
    origin["product_unit_id"] = defaultUnitId.toStdString();
    origin["default_unit"] = "1";
    origin["quantity"] = 1;
    origin["disp_status"] = "1";
    origin["wholesale_price"] = 0;
    origin["average_price"] = 0;
    origin["include_tax_price"] = 0;
    return origin;
}

Json defaultRowObject(const EditRow& primary, double price, const QString& defaultUnitId, const Json& origin)
{
    Json object = Json::object();
    object["product_unit_id"] = defaultUnitId.toStdString();
    object["origin"] = origin;
    object["unit_name"] = primary.text.sizeName.trimmed().toStdString();
    // The barcode is the stored one, not the code typed in the primary row. In an editor save the
    // typed code travels as product_code in productUpdateBody.
    object["barcode"] = record_json::member(origin, "barcode");
    object["price"] = price;
    // The stored default_unit still comes first; "1" applies when the origin has none.
    putCarried(object, origin, "1");
    return object;
}

Json menuImportProductBody(const MenuImportInput& in)
{
    // Names and prices are used as given, with no trimming and no price parsing, because
    // MenuImportSize already holds numbers.
    Json extras = Json::array();
    for (const MenuImportSize& size : in.sizes) {
        Json extra = Json::object();
        extra["default_unit"] = "0";
        extra["unit_name"] = size.sizeName.toStdString();
        extra["product_unit_id"] = size.unitId;
        extra["quantity"] = 1;
        extra["price"] = size.price;
        extra["wholesale_price"] = 0;
        extra["price_big_sale"] = 0;
        extras.push_back(std::move(extra));
    }

    Json payload = Json::object();
    payload["product_type"] = "1";
    payload["product_name"] = in.name.toStdString();
    payload["price"] = in.price;
    payload["wholesale_price"] = 0;
    payload["default_product_unit_id"] = in.defaultUnitId;
    payload["default_price_row_unit_name"] = in.defaultSizeName.toStdString();
    payload["extra_product_unit_products"] = std::move(extras);
    return payload;
}

}  // namespace brix::product_bodies
