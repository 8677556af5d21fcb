#pragma once

// How the product editor turns the loaded size rows into its price rows, finds the
// default size, shows a stored picture, and builds what a save sends.

#include "sales/data/dtos/product_dto.h"
#include "features/products/presentation/product_forms/product_form_support.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix::product_edit {

// One size row of the editor.
struct EditRow {
    product_forms::PriceRowText text;
    bool isPrimary = false;
    bool isNew = false;                    // added with "Thêm giá", not on the server yet
    std::optional<QString> productUnitId;
    std::optional<Json> origin;            // the loaded size row it was built from

    bool operator==(const EditRow&) const = default;
};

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

// A stored picture address shown from the API server `baseUrl`; "blob:" and "data:"
// addresses unchanged; none for a blank address.
std::optional<QString> logoUrl(const std::optional<QString>& address, const QString& baseUrl);

// What a save sends.
struct UpdateInput {
    ProductDto listRow;
    QString name;
    QString description;
    double price = 0;
    QString primaryCode;
    QString defaultUnitId;
    qint64 accountId = 0;
    qint64 locationId = 0;
    std::optional<QString> avatar;  // null when none
};
Json productUpdateBody(const UpdateInput& input);
// The size row object of an extra row (with "product_unit_id" and "origin" unless new).
Json sizeRowObject(const EditRow& row);
// The default origin: the loaded default row, else one made up for `defaultUnitId`.
Json defaultOrigin(const QList<Json>& unitRows, const QString& defaultUnitId);
Json defaultRowObject(const EditRow& primary, double price, const QString& defaultUnitId, const Json& origin);

}  // namespace brix::product_edit
