/*
 * Builds the topping records from the back office's JSON. Two helpers decide what a missing text
 * means: presentText keeps an empty string, nonEmptyText turns it into nothing. List rows and
 * linked products without an id are dropped, while options are kept without one.
 */
#include "features/products/data/models/topping_records.h"

#include "core/model/record_json.h"
#include "features/products/data/models/catalogue_number.h"

namespace brix {

namespace {

// The text form of a present value; nothing for a missing one.
std::optional<QString> presentText(const Json& object, const char* key)
{
    const Json& value = record_json::member(object, key);
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

// Fields read through this hold either real text or nothing, so callers need no second test for an
// empty string.
std::optional<QString> nonEmptyText(const Json& object, const char* key)
{
    std::optional<QString> text = presentText(object, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<ToppingListRow> ToppingListRow::fromJson(const Json& json)
{
    const std::optional<QString> id = nonEmptyText(json, "topping_id");
    if (!id)
        return std::nullopt;
    return ToppingListRow{*id, presentText(json, "topping_name").value_or(QString())};
}

ToppingOptionRow ToppingOptionRow::fromJson(const Json& json)
{
    // A missing id must not drop the option: toppingOptionsBody can send such an option back
    // without the id key.
    return ToppingOptionRow{nonEmptyText(json, "topping_option_id"),
                            presentText(json, "topping_option_name").value_or(QString()),
                            readCatalogueNumber(record_json::member(json, "price"))};
}

ToppingDetail ToppingDetail::fromJson(const Json& json)
{
    ToppingDetail detail;
    detail.name = presentText(json, "topping_name").value_or(QString());
    detail.description = nonEmptyText(json, "description");
    // When "options" is missing or is not an array the list stays empty, and entries that are not
    // objects are skipped without failing the topping.
    const Json& options = record_json::member(json, "options");
    if (options.is_array()) {
        for (const Json& option : options) {
            if (option.is_object())
                detail.options.append(ToppingOptionRow::fromJson(option));
        }
    }
    return detail;
}

std::optional<ToppingLinkedProductRow> ToppingLinkedProductRow::fromJson(const Json& json)
{
    const std::optional<QString> id = nonEmptyText(json, "product_id");
    if (!id)
        return std::nullopt;
    return ToppingLinkedProductRow{*id, presentText(json, "product_name").value_or(QString())};
}

}  // namespace brix
