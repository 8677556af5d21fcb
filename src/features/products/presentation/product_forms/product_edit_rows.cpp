/*
 * Turns the back office's size rows into the editable rows of the product form, and turns edited
 * rows back into JSON for the save. On the way in, splitPriceRows makes one row the primary and
 * the rows without the default flag extras, each keeping its source JSON as origin. On the way
 * out, productUpdateBody writes the product, while sizeRowObject and defaultRowObject write sizes
 * and take from origin the fields the form has no text for. Ids and prices may be absent in one
 * source, so the readers try several in a fixed order. The functions keep no state between calls;
 * everything comes in as arguments.
 */
#include "features/products/presentation/product_forms/product_edit_rows.h"

#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/utils/number_formatter.h"

#include <QRegularExpression>

namespace brix::product_edit {

namespace {

QString trimmedText(const Json& value)
{
    // Null becomes an empty string here, so callers need only one emptiness test for null and
    // blank alike.
    if (value.is_null())
        return QString();
    return jsonText(value).trimmed();
}

bool isDefaultRow(const Json& row)
{
    const Json& flag = record_json::member(row, "default_unit");
    // The flag is compared as text and null counts as "0", so only the exact text "1" marks a
    // default row.
    return (flag.is_null() ? QStringLiteral("0") : jsonText(flag)) == QStringLiteral("1");
}

std::optional<QString> usableId(const Json& value)
{
    const QString text = trimmedText(value);
    // An id can arrive as the word "null" in text form. It is refused like a blank one, so it
    // never goes back as a real id: " 12 " gives "12", "null" gives none.
    if (text.isEmpty() || text == QStringLiteral("null"))
        return std::nullopt;
    return text;
}

std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    // Blank counts as absent, which lets the lookups below move on to their next source.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// A value carried from `origin` when it has the key with a value, else `fallback`.
Json carried(const std::optional<Json>& origin, const char* key, Json fallback)
{
    // An origin that isn't an object has no keys to read, so the fallback applies. A zero or an
    // empty text in the origin still counts as a value and is carried; only null gives way.
    if (origin && origin->is_object()) {
        const Json& value = record_json::member(*origin, key);
        if (!value.is_null())
            return value;
    }
    return fallback;
}

// A list row id read as an integer of at least 1.
std::optional<qint64> positiveId(const std::optional<QString>& id)
{
    const std::optional<qint64> value = product_forms::parseIntegerId(id ? std::optional<QString>(id->trimmed()) : id);
    return value && *value >= 1 ? value : std::nullopt;
}

// Prices show as people type them ("27.000"), so the form's money reader reads them back.
QString priceFieldText(double price)
{
    return NumberFormatter::formatCompactDecimal(price);
}

}  // namespace

// The back office's price (a number, or a text it wrote) as the form shows typed money.
QString priceFieldText(const Json& price)
{
    // The lenient read gives a double, so this goes to the double overload above and not back into
    // this function.
    return priceFieldText(lenientDoubleFromJson(price));
}

QString jsonText(const Json& value)
{
    return record_json::valueText(value);
}

std::optional<QString> productUnitIdFromUnitRow(const Json& row)
{
    // The row's own id wins; the nested unit object is asked only when that one is null, blank or
    // "null".
    if (auto id = usableId(record_json::member(row, "product_unit_id")))
        return id;
    const Json& unit = record_json::member(row, "unit");
    if (unit.is_object())
        return usableId(record_json::member(unit, "product_unit_id"));
    return std::nullopt;
}

QString pupRowDisplayName(const Json& row)
{
    // A size named like its unit keeps its name: sizes created from the form get units of
    // their own name, and a blank name would be saved back over them.
    const QString name = trimmedText(record_json::member(row, "unit_name"));
    // The word "null" is shown as a blank name, so it doesn't appear in the field as if someone
    // had typed it.
    if (name.isEmpty() || name == QStringLiteral("null"))
        return QString();
    return name;
}

std::optional<QString> defaultProductUnitIdFromProduct(const ProductDto& listRow,
                                                       const std::optional<ProductDto>& loaded)
{
    // The freshly loaded product is preferred, but a blank id in it does not hide the one the list
    // row has.
    if (loaded) {
        if (auto id = nonEmpty(loaded->resolvedDefaultProductUnitId()))
            return id;
    }
    return listRow.resolvedDefaultProductUnitId();
}

std::optional<QString> resolveDefaultProductUnitIdFromUnits(const QList<Json>& unitRows, const ProductDto& listRow,
                                                            const std::optional<ProductDto>& loaded)
{
    // A flagged row without a usable id doesn't end the search. With a row of id 5 flagged "0" and
    // a flagged row with no id, this loop finds nothing and the next one returns 5.
    for (const Json& row : unitRows) {
        if (isDefaultRow(row)) {
            if (auto id = productUnitIdFromUnitRow(row))
                return id;
        }
    }
    for (const Json& row : unitRows) {
        if (auto id = productUnitIdFromUnitRow(row))
            return id;
    }
    // Reached only when no loaded row gave an id: the list row's units come next, and the
    // product's own default id last.
    for (const ProductUnitDto& unit : listRow.units) {
        if (auto id = nonEmpty(unit.id))
            return id;
    }
    return defaultProductUnitIdFromProduct(listRow, loaded);
}

std::optional<Json> findDefaultUnitProduct(const QList<Json>& unitRows)
{
    // The first flagged row wins; with none flagged the first row stands in. The result is empty
    // only for an empty list, which splitPriceRows relies on.
    for (const Json& row : unitRows) {
        if (isDefaultRow(row))
            return row;
    }
    if (unitRows.isEmpty())
        return std::nullopt;
    return unitRows.first();
}

EditRow fallbackPrimaryRow(const ProductDto& listRow, const std::optional<ProductDto>& loaded)
{
    // With no size row to read, the name stays blank and origin stays unset; code and price come
    // from the product in the list.
    EditRow row;
    row.text = {QString(), listRow.code.value_or(QString()).trimmed(), priceFieldText(listRow.price)};
    row.isPrimary = true;
    row.productUnitId = defaultProductUnitIdFromProduct(listRow, loaded);
    return row;
}

EditRow primaryRowFrom(const Json& unitRow, const ProductDto& listRow, const std::optional<ProductDto>& loaded)
{
    EditRow row;
    const Json& price = record_json::member(unitRow, "price");
    // The primary row shows the product's code, not the size's barcode, because productUpdateBody
    // saves that field as product_code. A null price falls back to the list row's price.
    row.text = {pupRowDisplayName(unitRow), listRow.code.value_or(QString()).trimmed(),
                price.is_null() ? priceFieldText(listRow.price) : priceFieldText(price)};
    row.isPrimary = true;
    row.productUnitId = productUnitIdFromUnitRow(unitRow);
    if (!row.productUnitId)
        row.productUnitId = defaultProductUnitIdFromProduct(listRow, loaded);
    // The whole source row is kept, so a save can send back values the form never shows.
    row.origin = unitRow;
    return row;
}

SplitRows splitPriceRows(const QList<Json>& unitRows, const ProductDto& listRow,
                         const std::optional<ProductDto>& loaded)
{
    SplitRows split;
    if (unitRows.isEmpty()) {
        split.primary = fallbackPrimaryRow(listRow, loaded);
        return split;
    }
    // The dereference holds because the empty list has already returned above.
    split.primary = primaryRowFrom(*findDefaultUnitProduct(unitRows), listRow, loaded);
    for (const Json& unitRow : unitRows) {
        if (isDefaultRow(unitRow))
            continue;
        EditRow row;
        const Json& barcode = record_json::member(unitRow, "barcode");
        const Json& price = record_json::member(unitRow, "price");
        // An extra row's code field is the size's own barcode, and its price is formatted as read,
        // without the primary row's fallback to the product price.
        row.text = {pupRowDisplayName(unitRow), barcode.is_null() ? QString() : jsonText(barcode),
                    priceFieldText(price)};
        row.productUnitId = productUnitIdFromUnitRow(unitRow);
        row.origin = unitRow;
        split.extras.append(row);
    }
    return split;
}

std::optional<QString> logoUrl(const std::optional<QString>& address, const QString& baseUrl)
{
    const QString trimmed = address.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // These addresses carry or name their data directly, so joining them to a server root would
    // break them.
    if (trimmed.startsWith(QLatin1String("blob:"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return trimmed;
    const QString base = baseUrl.trimmed();
    if (base.isEmpty())
        return trimmed;
    static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]+"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leadingSlashes(QStringLiteral("^/+"));
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    QString path = trimmed;
    // The host goes first, then the slashes: cutting the host from an absolute address leaves
    // "/img/x.png", and the next step makes it "img/x.png". In the other order the join below
    // would give a double slash. An absolute address thus ends up under the given base, whatever
    // host it had.
    path.remove(schemeAndHost);
    path.remove(leadingSlashes);
    QString root = base;
    root.remove(trailingSlashes);
    return root + QLatin1Char('/') + path;
}

Json productUpdateBody(const UpdateInput& in)
{
    // Ids that don't parse, or parse below 1, are sent as null. The category id goes out as text
    // and the tax id as a number: 7 becomes "7" for the first and 7 for the second.
    const std::optional<qint64> categoryId = positiveId(in.listRow.productCategoryId);
    const std::optional<qint64> taxId = positiveId(in.listRow.taxCategoryId);
    Json body = Json::object();
    body["product_id"] = in.listRow.id.value_or(QString()).trimmed().toStdString();
    body["default_product_category_id"] = categoryId ? Json(std::to_string(*categoryId)) : Json(nullptr);
    body["default_product_industry_id"] = nullptr;
    body["default_product_unit_id"] = in.defaultUnitId.toStdString();
    // Three cases are kept apart: no value sends null, a blank one sends "0", and anything else is
    // sent exactly as it was read.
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
    body["default_category"] = categoryId ? Json{{"product_category_id", std::to_string(*categoryId)}, {"category_name", ""}}
                                          : Json(nullptr);
    body["default_tax_category"] = nullptr;
    body["printer"] = nullptr;
    body["category_name"] = "";
    // A blank code leaves the key out entirely instead of sending an empty text.
    const QString code = in.primaryCode.trimmed();
    if (!code.isEmpty())
        body["product_code"] = code.toStdString();
    return body;
}

Json sizeRowObject(const EditRow& row)
{
    // A new row ignores any origin, so its carried fields take the defaults: an existing row whose
    // origin has quantity 3 sends 3, a new one sends 1. The const reference keeps the temporary
    // optional alive until the function returns.
    const std::optional<Json>& origin = row.isNew ? std::optional<Json>() : row.origin;
    Json object = Json::object();
    object["unit_name"] = row.text.sizeName.trimmed().toStdString();
    object["price"] = product_forms::typedPriceOrZero(row.text.price);
    object["quantity"] = carried(origin, "quantity", 1);
    object["default_unit"] = carried(origin, "default_unit", "0");
    object["disp_status"] = carried(origin, "disp_status", "1");
    object["wholesale_price"] = carried(origin, "wholesale_price", 0);
    object["average_price"] = carried(origin, "average_price", 0);
    object["include_tax_price"] = carried(origin, "include_tax_price", 0);
    const QString barcode = row.text.code.trimmed();
    if (!barcode.isEmpty())
        object["barcode"] = barcode.toStdString();
    // Only an existing row names its unit id and sends its origin; a new row has neither key.
    if (!row.isNew) {
        object["product_unit_id"] = row.productUnitId.value_or(QString()).trimmed().toStdString();
        object["origin"] = origin ? *origin : Json(nullptr);
    }
    return object;
}

Json defaultOrigin(const QList<Json>& unitRows, const QString& defaultUnitId)
{
    if (const std::optional<Json> row = findDefaultUnitProduct(unitRows))
        return *row;
    Json origin = Json::object();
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
    const std::optional<Json> from = origin;
    Json object = Json::object();
    // The unit id and price come from the caller, not from the primary row's own fields; only the
    // size name is taken from what was typed.
    object["product_unit_id"] = defaultUnitId.toStdString();
    object["origin"] = origin;
    object["unit_name"] = primary.text.sizeName.trimmed().toStdString();
    // The barcode is the origin's, since the primary row's code field holds the product code.
    // Unlike in sizeRowObject, the key is present even when the value is null.
    object["barcode"] = record_json::member(origin, "barcode");
    object["price"] = price;
    object["quantity"] = carried(from, "quantity", 1);
    object["default_unit"] = carried(from, "default_unit", "1");
    object["disp_status"] = carried(from, "disp_status", "1");
    object["wholesale_price"] = carried(from, "wholesale_price", 0);
    object["average_price"] = carried(from, "average_price", 0);
    object["include_tax_price"] = carried(from, "include_tax_price", 0);
    return object;
}

}  // namespace brix::product_edit
