#pragma once

// The bodies of the catalogue writes that ProductRemoteDataSource sends: a new product (from
// the creation form or a menu photo), a product's own fields and its size rows (from the
// editor, and from the creation form saved again). The forms hand in what people typed and
// chose; the client adds the account and the store.

#include "platform/json/json.h"
#include "sales/data/dtos/product_dto.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix::product_bodies {

// One price row as typed: the first row of a form is the product's own size.
struct PriceRowText {
    QString sizeName;
    QString code;
    QString price;

    bool operator==(const PriceRowText&) const = default;
};

// One size row of the product editor.
struct EditRow {
    PriceRowText text;
    bool isPrimary = false;
    bool isNew = false;                    // added with "Thêm giá", not on the server yet
    std::optional<QString> productUnitId;
    std::optional<Json> origin;            // the loaded size row it was built from

    bool operator==(const EditRow&) const = default;
};

// An id text as an integer: none for none, blank or not an integer.
std::optional<qint64> parseIntegerId(const std::optional<QString>& id);

// A price as typed or as the form filled it ("25.000", "12,5", "25000.00"); none when it
// does not read (letters, exponents, "inf") or is negative.
std::optional<double> parseTypedPrice(const QString& text);
// The same, 0 when it does not read.
double typedPriceOrZero(const QString& text);

// --- The creation form ------------------------------------------------------------------

// A further size of a new product, with the catalogue unit found or created for it.
struct CreateSize {
    QString sizeName;
    qint64 unitId = 0;
    QString price;  // as typed
    QString barcode;
};

struct CreateInput {
    QString name;
    PriceRowText primary;  // the product's own size and code
    double price = 0;      // the primary row's, already read
    double bigSalePrice = 0;
    double wholesalePrice = 0;
    qint64 defaultUnitId = 0;
    qint64 categoryId = 0;
    std::optional<qint64> taxCategoryId;
    double taxPercent = 0;
    double minStockQty = 0;
    double maxStockQty = 0;
    QString description;
    QString shortDescription;
    QList<CreateSize> sizes;
};

// The POST body of a new product with its further sizes.
Json productCreateBody(const CreateInput& input);

// A created product saved again after a failed follow-up step goes the way the editor sends
// it. Its own fields: the creation body without its sizes.
Json productFieldsOfCreateBody(const Json& createBody);
// Its default size row, the one the back office stored (`storedRows`) when it has one.
Json defaultRowOfCreatedProduct(const PriceRowText& primary, double price, qint64 defaultUnitId,
                                const QList<Json>& storedRows);

struct SizeRowWrite {
    Json row;
    bool create = false;  // a size the back office does not have yet
};
// Its further sizes, each matched by name (any case) with a stored size that is not the default.
QList<SizeRowWrite> sizeWritesOfCreateBody(const Json& createBody, const QList<Json>& storedRows);

// --- The editor -------------------------------------------------------------------------

// What an editor's save sends of the product itself; the ids it does not change are the
// list row's.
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

// --- The menu-photo import --------------------------------------------------------------

struct MenuImportSize {
    QString sizeName;
    qint64 unitId = 0;
    double price = 0;
};

struct MenuImportInput {
    QString name;
    double price = 0;
    qint64 defaultUnitId = 0;
    QString defaultSizeName;  // "" for a product of one price
    QList<MenuImportSize> sizes;
};

// The POST body of a product read from a menu photo.
Json menuImportProductBody(const MenuImportInput& input);

}  // namespace brix::product_bodies
