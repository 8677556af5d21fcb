/*
 * Converts products and their units between structs and JSON, and gives them text, equality and
 * hashing. A product reads, writes, prints and compares its units through the unit's own methods.
 * Equality and text list the fields by hand and hashing goes through toJson, so a new field has to
 * be added to each of them, and to fromJson, to take full part.
 */
#include "sales/domain/models/product.h"

#include "core/model/record_json.h"
#include "sales/domain/models/record_fields.h"

namespace brix {

using record_fields::sameReal;
using record_fields::valueText;

using record_fields::recordText;

// Fails on the first required text that is missing or of the wrong type, so a half-read unit is
// never returned.
ProductUnit ProductUnit::fromJson(const Json& json)
{
    ProductUnit unit;
    unit.id = record_json::requireText(json, "id");
    unit.name = record_json::requireText(json, "name");
    unit.code = record_json::requireText(json, "code");
    // A null rate means 1, so the unit counts the same as the base quantity. A rate of 0 in the
    // JSON is kept as 0, not replaced.
    unit.conversionRate = record_fields::optionalReal(json, "conversionRate").value_or(1);
    unit.price = record_fields::optionalReal(json, "price").value_or(0);
    return unit;
}

Json ProductUnit::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["conversionRate"] = conversionRate;
    json["price"] = price;
    return json;
}

// The numbers go through valueText, which also spells NaN and infinities.
QString ProductUnit::toString() const
{
    return recordText("ProductUnit", {{"id", id},
                                      {"name", name},
                                      {"code", code},
                                      {"conversionRate", valueText(conversionRate)},
                                      {"price", valueText(price)}});
}

// Written out because a defaulted comparison uses == on doubles, where NaN differs from itself; a
// unit with a NaN price would then not equal its own copy.
bool ProductUnit::operator==(const ProductUnit& other) const
{
    return id == other.id && name == other.name && code == other.code
           && sameReal(conversionRate, other.conversionRate) && sameReal(price, other.price);
}

// A wrongly typed number or an invalid unit throws and abandons the whole product; there is no
// partial result.
Product Product::fromJson(const Json& json)
{
    using record_json::optionalText;
    Product product;
    product.id = record_json::requireText(json, "id");
    product.name = record_json::requireText(json, "name");
    product.code = optionalText(json, "code");
    product.sku = optionalText(json, "sku");
    product.barcode = optionalText(json, "barcode");
    product.description = optionalText(json, "description");
    product.price = record_fields::optionalReal(json, "price").value_or(0);
    product.unit = optionalText(json, "unit");
    product.imageUrl = optionalText(json, "imageUrl");
    product.isActive = record_json::optionalBool(json, "isActive").value_or(false);
    product.isTaxable = record_json::optionalBool(json, "isTaxable").value_or(false);
    // Left optional, unlike the price: the cart applies the store's default rate only when this is
    // empty, so turning null into 0 here would make such products untaxed.
    product.taxRate = record_fields::optionalReal(json, "taxRate");
    product.taxCategoryId = optionalText(json, "taxCategoryId");
    product.productCategoryId = optionalText(json, "productCategoryId");
    product.manufactureId = optionalText(json, "manufactureId");
    product.categoryName = optionalText(json, "categoryName");
    product.manufactureName = optionalText(json, "manufactureName");
    // A null list gives no units. The order of the list is kept, and it matters, since comparing
    // two products compares their units position by position.
    for (const Json& unit : record_fields::objectList(json, "units"))
        product.units.append(ProductUnit::fromJson(unit));
    return product;
}

Json Product::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = toJson(code);
    json["sku"] = toJson(sku);
    json["barcode"] = toJson(barcode);
    json["description"] = toJson(description);
    json["price"] = price;
    json["unit"] = toJson(unit);
    json["imageUrl"] = toJson(imageUrl);
    json["isActive"] = isActive;
    json["isTaxable"] = isTaxable;
    // Written as null when empty, so that reading it back gives an empty rate again and not 0.
    json["taxRate"] = taxRate ? Json(*taxRate) : Json();
    json["taxCategoryId"] = toJson(taxCategoryId);
    json["productCategoryId"] = toJson(productCategoryId);
    json["manufactureId"] = toJson(manufactureId);
    json["categoryName"] = toJson(categoryName);
    json["manufactureName"] = toJson(manufactureName);
    // Starting from an array makes a product without units write [] and not null.
    Json list = Json::array();
    for (const ProductUnit& u : units)
        list.push_back(u.toJson());
    json["units"] = std::move(list);
    return json;
}

// Meant for reading by people: an empty optional and a text that says "null" both print as null,
// and texts are not quoted or escaped, so the result can't be parsed back reliably.
QString Product::toString() const
{
    // Unit texts are made first and joined into one field, giving "units: []" when there are none.
    QStringList unitTexts;
    for (const ProductUnit& u : units)
        unitTexts << u.toString();
    return recordText(
        "Product",
        {{"id", id},
         {"name", name},
         {"code", valueText(code)},
         {"sku", valueText(sku)},
         {"barcode", valueText(barcode)},
         {"description", valueText(description)},
         {"price", valueText(price)},
         {"unit", valueText(unit)},
         {"imageUrl", valueText(imageUrl)},
         {"isActive", valueText(isActive)},
         {"isTaxable", valueText(isTaxable)},
         {"taxRate", valueText(taxRate)},
         {"taxCategoryId", valueText(taxCategoryId)},
         {"productCategoryId", valueText(productCategoryId)},
         {"manufactureId", valueText(manufactureId)},
         {"categoryName", valueText(categoryName)},
         {"manufactureName", valueText(manufactureName)},
         {"units", QLatin1Char('[') + unitTexts.join(QStringLiteral(", ")) + QLatin1Char(']')}});
}

// The price and tax rate need sameReal so that NaN equals NaN; two empty tax rates are equal, but
// an empty one differs from 0. The unit lists compare through ProductUnit's own operator, so the
// same rule holds inside them.
bool Product::operator==(const Product& other) const
{
    return id == other.id && name == other.name && code == other.code && sku == other.sku
           && barcode == other.barcode && description == other.description
           && sameReal(price, other.price) && unit == other.unit && imageUrl == other.imageUrl
           && isActive == other.isActive && isTaxable == other.isTaxable
           && sameReal(taxRate, other.taxRate) && taxCategoryId == other.taxCategoryId
           && productCategoryId == other.productCategoryId
           && manufactureId == other.manufactureId && categoryName == other.categoryName
           && manufactureName == other.manufactureName && units == other.units;
}

// Hashes the same fields that toJson writes, with the type name mixed into the seed so that a unit
// and a product don't start from the same state.
size_t qHash(const ProductUnit& unit, size_t seed)
{
    return record_json::deepHash(unit.toJson(), qHashMulti(seed, QStringLiteral("ProductUnit")));
}

// Covers the units too, since they are part of the JSON. It builds the full JSON on each call,
// which costs more than hashing the id alone.
size_t qHash(const Product& product, size_t seed)
{
    return record_json::deepHash(product.toJson(), qHashMulti(seed, QStringLiteral("Product")));
}

}  // namespace brix
