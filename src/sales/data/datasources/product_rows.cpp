/*
 * Reshapes the product rows of back-office replies so that the record reader and the pickers find
 * each value under the key they expect. A search reply enters at parseProductSearchDataField,
 * which passes its object rows one by one to productDtoFromSearchRow: the picture fields are
 * filled first, the size list then becomes "units", and the record is read last. Size rows and
 * look-up lists take separate, shorter paths. Nothing is kept between calls, so a result depends
 * only on the arguments.
 */
#include "sales/data/datasources/product_rows.h"

#include "core/model/record_json.h"

namespace brix::product_rows {

namespace {

// Trimmed text form of a member; empty for null or absent.
QString trimmedText(const Json& row, const char* key)
{
    const Json& value = record_json::member(row, key);
    return value.is_null() ? QString() : record_json::valueText(value).trimmed();
}

bool isNullOrAbsent(const Json& row, const char* key)
{
    return record_json::member(row, key).is_null();
}

}  // namespace

Json normalizeProductImageField(Json row, const std::optional<QString>& apiBaseUrl)
{
    // Taken by value: a row handed over (a large product's) is not copied again.
    if (trimmedText(row, "image_url").isEmpty()) {
        // Blank counts as missing: an "image_url" of spaces gives way to the trimmed avatar.
        const QString avatar = trimmedText(row, "avatar");
        if (!avatar.isEmpty())
            row["image_url"] = avatar.toStdString();
    }
    // One picture is enough to stop here, so a row with only an "image_url" keeps its blank
    // avatar. The address below is built only when both are blank.
    if (!trimmedText(row, "image_url").isEmpty() || !trimmedText(row, "avatar").isEmpty()
        || !apiBaseUrl || apiBaseUrl->isEmpty())
        return row;
    const QString productId = trimmedText(row, "product_id");
    if (productId.isEmpty())
        return row;
    QString base = *apiBaseUrl;
    // The path added next starts with a slash, so a base ending in "//" loses both. Product 42
    // then gets the base plus "/api/product/42/image".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const std::string url = (base + QStringLiteral("/api/product/") + productId
                             + QStringLiteral("/image")).toStdString();
    row["avatar"] = url;
    row["image_url"] = url;
    return row;
}

Json withSizesAsUnits(Json row)
{
    // An empty "product_unit_products" still counts as present, so the other spelling is tried
    // only when this one is null or absent.
    const char* sizesKey =
        isNullOrAbsent(row, "product_unit_products") ? "productUnitProducts" : "product_unit_products";
    Json units = Json::array();
    const auto raw = row.find(sizesKey);
    if (raw != row.end() && raw->is_array()) {
        // Each size is moved over and the list dropped: a product of 100,000 sizes would
        // otherwise be held twice.
        units.get_ref<Json::array_t&>().reserve(raw->size());
        for (Json& element : *raw) {
            Json size = std::move(element);
            if (size.is_object()) {
                // Read before writing: a new key may move the members, "unit" among them.
                const Json& unit = record_json::member(size, "unit");
                // Null when there is no nested value, which leaves the element's own in place: own
                // id 5 with nested id 7 ends as 7, with a nested null as 5.
                Json id = unit.is_object() ? record_json::member(unit, "product_unit_id") : Json();
                Json name = unit.is_object() ? record_json::member(unit, "unit_name") : Json();
                if (!id.is_null())
                    size["product_unit_id"] = std::move(id);
                if (!name.is_null())
                    size["unit_name"] = std::move(name);
            }
            units.push_back(std::move(size));  // an element that is no object fails the reader
        }
        // Erased before "units" is added, because a new key could invalidate the iterator.
        row.erase(raw);
    }
    row["units"] = std::move(units);
    return row;
}

ProductDto productDtoFromSearchRow(Json row, const std::optional<QString>& apiBaseUrl)
{
    return ProductDto::fromJson(withSizesAsUnits(normalizeProductImageField(std::move(row), apiBaseUrl)));
}

QList<ProductDto> parseProductSearchDataField(const Json& data,
                                              const std::optional<QString>& apiBaseUrl)
{
    QList<ProductDto> out;
    const Json& rows = data.is_array() ? data : record_json::member(data, "data");
    if (!rows.is_array())
        return out;
    for (const Json& row : rows) {
        if (!row.is_object())
            continue;
        try {
            // The by-value parameter copies the row, so moving sizes out of it leaves the caller's
            // reply whole.
            out.append(productDtoFromSearchRow(row, apiBaseUrl));
        } catch (const std::exception&) {
            // An unreadable row costs only itself.
        }
    }
    return out;
}

Json normalizeProductUnitProductRow(const Json& row)
{
    Json copy = row;
    // Read from the argument, not the copy, so the reference stays valid while keys are added to
    // the copy.
    const Json& unit = record_json::member(row, "unit");
    if (!unit.is_object())
        return copy;
    for (const char* key : {"product_unit_id", "unit_name"}) {
        // The opposite precedence to withSizesAsUnits: own id 5 with nested id 7 stays 5. A key
        // missing in both places ends up present as null.
        if (isNullOrAbsent(copy, key))
            copy[key] = record_json::member(unit, key);
    }
    return copy;
}

Json flattenCatalogSearchList(const Json& value)
{
    if (value.is_array())
        return value;
    const Json& inner = record_json::member(value, "data");
    return inner.is_array() ? inner : Json::array();
}

QList<CatalogPickerItem> catalogRows(const Json& value, const char* idKey, const char* nameKey)
{
    QList<CatalogPickerItem> out;
    for (const Json& row : flattenCatalogSearchList(value)) {
        if (!row.is_object())
            continue;
        const Json& id = record_json::member(row, idKey);
        // Only null drops a row; an id of 0 or an empty text is kept.
        if (id.is_null())
            continue;
        const Json& name = record_json::member(row, nameKey);
        const Json& isDefault = record_json::member(row, "is_default");
        // A missing name becomes empty text, while a missing default flag stays unset, so it can
        // be told from a flag the reply did give.
        out.append(CatalogPickerItem(
            record_json::valueText(id), name.is_null() ? QString() : record_json::valueText(name),
            isDefault.is_null() ? std::nullopt : std::optional<QString>(record_json::valueText(isDefault))));
    }
    return out;
}

}  // namespace brix::product_rows
