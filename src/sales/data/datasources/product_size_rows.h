#pragma once

// How a product's stored size rows (the "/units" reply) are read: which one is the default,
// and the product editor's price rows made from them, which its save sends back.

#include "sales/data/datasources/product_bodies.h"
#include "sales/data/dtos/product_dto.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix::product_size_rows {

using product_bodies::EditRow;
using product_bodies::PriceRowText;

struct SplitRows {
    EditRow primary;
    QList<EditRow> extras;
};

// The text form of a JSON value: a string as it is, a whole number in digits, a real with
// a fraction part.
QString jsonText(const Json& value);
// A stored price as the form shows typed money ("27.000", "1,5"), so that the form's money
// reader reads back the same value.
QString priceFieldText(const Json& price);

// The row's "product_unit_id" (trimmed, not empty, not "null"), else its nested unit's.
std::optional<QString> productUnitIdFromUnitRow(const Json& row);
// The row's size name trimmed, or "" when it has none.
QString pupRowDisplayName(const Json& row);
// The default unit of the product: the loaded product's, else the list row's.
std::optional<QString> defaultProductUnitIdFromProduct(const ProductDto& listRow,
                                                       const std::optional<ProductDto>& loaded);
std::optional<QString> resolveDefaultProductUnitIdFromUnits(const QList<Json>& unitRows, const ProductDto& listRow,
                                                            const std::optional<ProductDto>& loaded);
// The first row marked default, else the first row.
std::optional<Json> findDefaultUnitProduct(const QList<Json>& unitRows);

EditRow fallbackPrimaryRow(const ProductDto& listRow, const std::optional<ProductDto>& loaded);
EditRow primaryRowFrom(const Json& unitRow, const ProductDto& listRow, const std::optional<ProductDto>& loaded);
SplitRows splitPriceRows(const QList<Json>& unitRows, const ProductDto& listRow,
                         const std::optional<ProductDto>& loaded);

// A loaded extra row's texts as loading showed them.
PriceRowText storedRowText(const Json& origin);

struct StoredSize {
    QString productUnitId;
    Json row;
};
// The first stored size named `name` (trimmed, any case) whose id is not among `claimed`.
std::optional<StoredSize> unclaimedSizeNamed(const QList<Json>& unitRows, const QString& name,
                                             const QStringList& claimed);

}  // namespace brix::product_size_rows
