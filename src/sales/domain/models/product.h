#pragma once

#include "platform/json/json.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// One size of a product as a sale sees it. JSON keys are the field names.
struct ProductUnit {
    QString id;
    QString name;
    QString code;
    double conversionRate = 1;
    double price = 0;

    // "id", "name" and "code" must be texts; the numbers accept any JSON number.
    static ProductUnit fromJson(const Json& json);
    Json toJson() const;
    // "ProductUnit(id: ..., name: ..., ...)".
    QString toString() const;

    // A NaN price equals itself.
    bool operator==(const ProductUnit& other) const;
};

// A product as a sale sees it (the cart, the checkout and its invoice payload). Three more
// product types hold other views of one record: ProductDto, the back office's row as sent
// (every member optional, read leniently); PosProduct, a product of the selling grid with
// its units and topping groups; the sales history's Product, what an invoice line says of
// its product.
struct Product {
    QString id;
    QString name;
    std::optional<QString> code;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<QString> description;
    double price = 0;
    std::optional<QString> unit;  // the unit name
    std::optional<QString> imageUrl;
    bool isActive = false;
    bool isTaxable = false;
    std::optional<double> taxRate;
    std::optional<QString> taxCategoryId;
    std::optional<QString> productCategoryId;
    std::optional<QString> manufactureId;
    std::optional<QString> categoryName;
    std::optional<QString> manufactureName;
    QList<ProductUnit> units;

    // Texts must be texts, numbers numbers, flags booleans; "id" and "name" are required.
    static Product fromJson(const Json& json);
    // All eighteen keys, nulls included.
    Json toJson() const;
    QString toString() const;

    bool operator==(const Product& other) const;
};

size_t qHash(const ProductUnit& unit, size_t seed = 0);
size_t qHash(const Product& product, size_t seed = 0);

}  // namespace brix
