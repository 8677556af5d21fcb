#pragma once

#include "sales/domain/models/product.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// An id the back office may send as a number or as text: null, "", "0" and "null"
// (after trimming the text form) mean no id.
std::optional<QString> idStringFromJson(const Json& value);
// A lenient real: null gives 0, numbers as they are, text parsed (blanks allowed, 0 when
// it does not parse), anything else 0.
double doubleFromJson(const Json& value);

// One size of a product as the back office sends it.
struct ProductUnitDto {
    std::optional<QString> id;    // "product_unit_id"
    std::optional<QString> name;  // "unit_name"
    std::optional<QString> code;  // "code"
    double conversionRate = 1;    // "quantity"
    double price = 0;             // "price"

    // Texts must be texts (a number there fails the read).
    static ProductUnitDto fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;
    ProductUnit toDomain() const;

    bool operator==(const ProductUnitDto& other) const;
};

// A product row as the back office sends it, every member optional; toDomain() makes the
// sale's Product of it.
struct ProductDto {
    std::optional<QString> id;           // "product_id"
    std::optional<QString> name;         // "product_name"
    std::optional<QString> code;         // "product_code"
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<QString> description;
    double price = 0;
    std::optional<QString> unit;         // "unit_name"
    std::optional<QString> imageUrl;     // "image_url"
    bool isActive = false;               // "is_active"
    bool isTaxable = false;              // "is_taxable"
    double taxRate = 0;                  // "tax_percent"
    std::optional<QString> taxCategoryId;         // "default_tax_category_id"
    std::optional<QString> productCategoryId;     // "default_product_category_id"
    std::optional<QString> defaultProductUnitId;  // "default_product_unit_id"
    std::optional<QString> manufactureId;         // "manufacture_id"
    QList<ProductUnitDto> units;
    std::optional<Json> defaultCategory;  // "defaultCategory"
    std::optional<Json> defaultUnit;      // "defaultUnit"
    std::optional<Json> manufacture;

    // Text-only fields fail the whole row on a value of another type, as do flags that are
    // not booleans and "units" elements that are not objects.
    static ProductDto fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;

    // The sale form; the category and maker come from the nested objects when the row's
    // own ids are missing.
    Product toDomain() const;
    // The row's default size: its own default id, else the default unit object's id, else
    // the first size with an id.
    std::optional<QString> resolvedDefaultProductUnitId() const;

    bool operator==(const ProductDto& other) const;
};

size_t qHash(const ProductUnitDto& unit, size_t seed = 0);
size_t qHash(const ProductDto& product, size_t seed = 0);

}  // namespace brix
