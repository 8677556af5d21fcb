#pragma once

// How the product service prepares the rows of the back office's replies before they
// become records. Only the product service uses these; they are here to be tested.

#include "sales/data/dtos/product_dto.h"
#include "sales/data/models/catalog_picker_item.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix::product_rows {

// A copy of the row whose "image_url" falls back to its "avatar"; a row with neither gets
// "<base>/api/product/<id>/image" in both when a base URL is given.
Json normalizeProductImageField(Json row, const std::optional<QString>& apiBaseUrl = std::nullopt);

// The row's sizes from "product_unit_products" (or "productUnitProducts"), a nested "unit"
// object winning over the element's own id and name, become "units"; then the row is read.
// Throws when the row cannot be read.
ProductDto productDtoFromSearchRow(Json row, const std::optional<QString>& apiBaseUrl);

// The sizes step alone: the row with "units" rebuilt from the size list, which it replaces.
Json withSizesAsUnits(Json row);

// A list reply (the list itself, or an object whose "data" is a list) as products; rows
// that cannot be read are left out.
QList<ProductDto> parseProductSearchDataField(const Json& data,
                                              const std::optional<QString>& apiBaseUrl = std::nullopt);

// The size row of a product's "/units" reply: a missing id or name is taken from the
// nested "unit"; the row's own values win.
Json normalizeProductUnitProductRow(const Json& row);

// The value when it is a list, its "data" when that is a list, else an empty list.
Json flattenCatalogSearchList(const Json& value);

// Look-up rows with a non-null id under `idKey`, as picker items.
QList<CatalogPickerItem> catalogRows(const Json& value, const char* idKey, const char* nameKey);

}  // namespace brix::product_rows
