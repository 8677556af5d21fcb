/*
 * Turns a product's stored size rows into the texts and ids of editable price rows, and finds
 * stored sizes again by name. splitPriceRows is the main path: findDefaultUnitProduct picks the
 * primary size and primaryRowFrom fills it, or fallbackPrimaryRow builds it from the product
 * records when there are no size rows. The primary's id comes from its size row if usable, else
 * from the product's resolved default. Rows made from a stored size carry it as `origin`, and
 * storedRowText formats a stored size's price the way loading does.
 */
#include "sales/data/datasources/product_size_rows.h"

#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/utils/number_formatter.h"

namespace brix::product_size_rows {

namespace {

QString trimmedText(const Json& value)
{
    if (value.is_null())
        return QString();
    return jsonText(value).trimmed();
}

bool isDefaultRow(const Json& row)
{
    // A missing flag reads as "0". The comparison is on text, so a flag sent as a number and one
    // sent as a string go through the same test.
    const Json& flag = record_json::member(row, "default_unit");
    return (flag.is_null() ? QStringLiteral("0") : jsonText(flag)) == QStringLiteral("1");
}

std::optional<QString> usableId(const Json& value)
{
    const QString text = trimmedText(value);
    // The word "null" sent as text is no id either, just like a blank.
    if (text.isEmpty() || text == QStringLiteral("null"))
        return std::nullopt;
    return text;
}

std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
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
    return priceFieldText(lenientDoubleFromJson(price));
}

QString jsonText(const Json& value)
{
    return record_json::valueText(value);
}

std::optional<QString> productUnitIdFromUnitRow(const Json& row)
{
    // The row's own id wins, but a blank or "null" one does not block the nested unit: own "" with
    // nested 7 gives "7".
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
    if (name.isEmpty() || name == QStringLiteral("null"))
        return QString();
    return name;
}

std::optional<QString> defaultProductUnitIdFromProduct(const ProductDto& listRow,
                                                       const std::optional<ProductDto>& loaded)
{
    // The loaded detail is preferred, but only with a non-blank id. Otherwise the list row's
    // answer is returned as it stands, which may be none.
    if (loaded) {
        if (auto id = nonEmpty(loaded->resolvedDefaultProductUnitId()))
            return id;
    }
    return listRow.resolvedDefaultProductUnitId();
}

std::optional<QString> resolveDefaultProductUnitIdFromUnits(const QList<Json>& unitRows, const ProductDto& listRow,
                                                            const std::optional<ProductDto>& loaded)
{
    // A marked row without a usable id does not end the search: with an unmarked row of id 3 and a
    // marked row without one, this loop finds nothing and the next returns 3.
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
    // Reached only when no unit row has a usable id; the sizes known from the list row come before
    // the product's resolved default.
    for (const ProductUnitDto& unit : listRow.units) {
        if (auto id = nonEmpty(unit.id))
            return id;
    }
    return defaultProductUnitIdFromProduct(listRow, loaded);
}

// The first marked row wins, and without a mark the first row stands in. The result is empty only
// for an empty list, which splitPriceRows relies on.
std::optional<Json> findDefaultUnitProduct(const QList<Json>& unitRows)
{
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
    // The product's own size name as the row or its detail gave it: a form opened without its
    // unit rows (not yet read, or their load failed) still shows and saves the size's name.
    QString sizeName;
    // The loaded detail's name is tried before the list row's; blanks and the word "null" are
    // passed over, and the name stays empty if neither has one.
    for (const std::optional<QString>& unit : {loaded ? loaded->unit : std::nullopt, listRow.unit}) {
        const QString name = unit.value_or(QString()).trimmed();
        if (!name.isEmpty() && name != QStringLiteral("null")) {
            sizeName = name;
            break;
        }
    }
    EditRow row;
    // Code and price come from the list row even when a loaded detail is given; the detail serves
    // only the name and the id here. No `origin` is set, as there is no stored row behind this
    // one.
    row.text = {sizeName, listRow.code.value_or(QString()).trimmed(), priceFieldText(listRow.price)};
    row.isPrimary = true;
    row.productUnitId = defaultProductUnitIdFromProduct(listRow, loaded);
    return row;
}

EditRow primaryRowFrom(const Json& unitRow, const ProductDto& listRow, const std::optional<ProductDto>& loaded)
{
    EditRow row;
    const Json& price = record_json::member(unitRow, "price");
    // The primary row shows the product's own code, not the size row's barcode. Only a null or
    // absent price falls back to the list row's, so a stored price of 0 is shown as 0.
    row.text = {pupRowDisplayName(unitRow), listRow.code.value_or(QString()).trimmed(),
                price.is_null() ? priceFieldText(listRow.price) : priceFieldText(price)};
    row.isPrimary = true;
    row.productUnitId = productUnitIdFromUnitRow(unitRow);
    // A size row without a usable id still gets the product's default, so the primary lacks an id
    // only when no source has one.
    if (!row.productUnitId)
        row.productUnitId = defaultProductUnitIdFromProduct(listRow, loaded);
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
    // Dereferencing is sound because the empty list has already returned above.
    split.primary = primaryRowFrom(*findDefaultUnitProduct(unitRows), listRow, loaded);
    for (const Json& unitRow : unitRows) {
        if (isDefaultRow(unitRow))
            continue;
        EditRow row;
        const Json& barcode = record_json::member(unitRow, "barcode");
        const Json& price = record_json::member(unitRow, "price");
        row.text = {pupRowDisplayName(unitRow), barcode.is_null() ? QString() : jsonText(barcode),
                    priceFieldText(price)};
        // Unlike the primary, an extra gets no substitute id: borrowing the product's default
        // would tie it to another size. It stays unset when the row names none.
        row.productUnitId = productUnitIdFromUnitRow(unitRow);
        row.origin = unitRow;
        split.extras.append(row);
    }
    return split;
}

PriceRowText storedRowText(const Json& origin)
{
    const auto valueOf = [&](const char* key) {
        // The key is checked first because indexing a const Json with a missing key is undefined;
        // an origin that is no object gives null for each field.
        return origin.is_object() && origin.contains(key) ? origin[key] : Json();
    };
    const auto textOf = [&](const char* key) {
        const Json value = valueOf(key);
        return value.is_null() ? QString() : jsonText(value);
    };
    // The price as loading showed it: its plain text form would read back wrong ("1.125").
    return {textOf("unit_name"), textOf("barcode"), priceFieldText(valueOf("price"))};
}

std::optional<StoredSize> unclaimedSizeNamed(const QList<Json>& unitRows, const QString& name,
                                             const QStringList& claimed)
{
    const QString wanted = name.trimmed().toLower();
    // Without this, a blank name would match a stored size whose name is blank.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const Json& row : unitRows) {
        const std::optional<QString> id = productUnitIdFromUnitRow(row);
        // Both branches yield a value, so this is a copy whose life the reference extends, not a
        // reference to a dead temporary.
        const Json& stored = row.contains("unit_name") ? row["unit_name"] : Json();
        // Names match trimmed and without regard to case, while claimed ids must match exactly. "
        // Large " finds "LARGE" with id 7; if "7" is claimed, the search goes on to a later row of
        // that name.
        if (!id || claimed.contains(*id) || stored.is_null() || jsonText(stored).trimmed().toLower() != wanted)
            continue;
        // The stored row is returned with its id, so the caller has the size's other values too.
        return StoredSize{*id, row};
    }
    return std::nullopt;
}

}  // namespace brix::product_size_rows
