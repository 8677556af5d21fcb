#include "sales/data/dtos/product_dto.h"

#include "core/model/record_json.h"
#include "sales/domain/models/record_fields.h"

namespace brix {

using record_fields::recordText;
using record_fields::sameReal;
using record_fields::valueText;

namespace {

// "0" means "no id" here just as an empty text does. The comparison is exact, so callers trim
// first; " 0" would pass as usable.
bool usableId(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String("0");
}

// A nested object's member as text: texts as they are, other scalars in their JSON form.
std::optional<QString> nestedText(const std::optional<Json>& object, const char* key)
{
    if (!object)
        return std::nullopt;
    const Json& value = record_json::member(*object, key);
    if (value.is_null() || value.is_structured())
        return std::nullopt;
    return record_json::valueText(value);
}

bool sameObject(const std::optional<Json>& a, const std::optional<Json>& b)
{
    // Decides the cases where at least one side is empty: two empty sides are equal, one empty
    // side is not. Past this point both can be dereferenced.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return record_json::deepEquals(*a, *b);
}

Json objectOrNull(const std::optional<Json>& object)
{
    return object ? *object : Json();
}

}  // namespace

// Accepts an id sent as a number or as text and reduces the ways of saying "none" to an empty
// optional. 12 gives "12" and " 7 " gives "7", while null, 0, " " and "null" give nothing. The
// trim comes before the comparisons so that padded forms are caught too.
std::optional<QString> idStringFromJson(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    const QString text = record_json::valueText(value).trimmed();
    if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("null"))
        return std::nullopt;
    return text;
}

double doubleFromJson(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text has to be a number with a decimal point, whatever the system's
        // locale: " 12.5 " gives 12.5, but "12,5" and "12.5 kg" give 0.
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

ProductUnitDto ProductUnitDto::fromJson(const Json& json)
{
    using record_json::member;
    using record_json::optionalText;
    ProductUnitDto unit;
    unit.id = optionalText(json, "product_unit_id");
    unit.name = optionalText(json, "unit_name");
    unit.code = optionalText(json, "code");
    const Json& quantity = member(json, "quantity");
    // Only a null quantity means one base unit. A quantity that is present but unreadable, such as
    // "abc", goes through doubleFromJson and becomes 0, not 1.
    unit.conversionRate = quantity.is_null() ? 1 : doubleFromJson(quantity);
    const Json& price = member(json, "price");
    unit.price = price.is_null() ? 0 : doubleFromJson(price);
    return unit;
}

Json ProductUnitDto::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["product_unit_id"] = toJson(id);
    json["unit_name"] = toJson(name);
    json["code"] = toJson(code);
    json["quantity"] = conversionRate;
    json["price"] = price;
    return json;
}

QString ProductUnitDto::toString() const
{
    return recordText("ProductUnitDto", {{"id", valueText(id)},
                                         {"name", valueText(name)},
                                         {"code", valueText(code)},
                                         {"conversionRate", valueText(conversionRate)},
                                         {"price", valueText(price)}});
}

ProductUnit ProductUnitDto::toDomain() const
{
    // The values are matched by position, so reordering the members of ProductUnit would silently
    // swap texts, or the rate and the price.
    return ProductUnit{id.value_or(QString()), name.value_or(QString()), code.value_or(QString()),
                       conversionRate, price};
}

bool ProductUnitDto::operator==(const ProductUnitDto& other) const
{
    // Reals are compared through sameReal and not with ==; a new real field should follow the same
    // way.
    return id == other.id && name == other.name && code == other.code
           && sameReal(conversionRate, other.conversionRate) && sameReal(price, other.price);
}

ProductDto ProductDto::fromJson(const Json& json)
{
    using record_json::member;
    using record_json::optionalText;
    ProductDto dto;
    dto.id = optionalText(json, "product_id");
    dto.name = optionalText(json, "product_name");
    dto.code = optionalText(json, "product_code");
    dto.sku = optionalText(json, "sku");
    dto.barcode = optionalText(json, "barcode");
    dto.description = optionalText(json, "description");
    const Json& price = member(json, "price");
    dto.price = price.is_null() ? 0 : doubleFromJson(price);
    dto.unit = optionalText(json, "unit_name");
    dto.imageUrl = optionalText(json, "image_url");
    // A flag without a value reads as false, so a row that lacks "is_active" yields an inactive
    // product.
    dto.isActive = record_json::optionalBool(json, "is_active").value_or(false);
    dto.isTaxable = record_json::optionalBool(json, "is_taxable").value_or(false);
    dto.taxRate = doubleFromJson(member(json, "tax_percent"));
    dto.taxCategoryId = optionalText(json, "default_tax_category_id");
    dto.productCategoryId = optionalText(json, "default_product_category_id");
    // Unlike the other ids this one goes through idStringFromJson: a number is accepted, the text
    // is trimmed, and "0" or "null" is stored as absent. That lets resolvedDefaultProductUnitId
    // move on to its fallbacks.
    dto.defaultProductUnitId = idStringFromJson(member(json, "default_product_unit_id"));
    dto.manufactureId = optionalText(json, "manufacture_id");
    // Reply order is kept, and it matters: the last fallback of resolvedDefaultProductUnitId takes
    // the first unit that has an id.
    for (const Json& unit : record_fields::objectList(json, "units"))
        dto.units.append(ProductUnitDto::fromJson(unit));
    dto.defaultCategory = record_fields::optionalObject(json, "defaultCategory");
    dto.defaultUnit = record_fields::optionalObject(json, "defaultUnit");
    dto.manufacture = record_fields::optionalObject(json, "manufacture");
    return dto;
}

Json ProductDto::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["product_id"] = toJson(id);
    json["product_name"] = toJson(name);
    json["product_code"] = toJson(code);
    json["sku"] = toJson(sku);
    json["barcode"] = toJson(barcode);
    json["description"] = toJson(description);
    json["price"] = price;
    json["unit_name"] = toJson(unit);
    json["image_url"] = toJson(imageUrl);
    json["is_active"] = isActive;
    json["is_taxable"] = isTaxable;
    json["tax_percent"] = taxRate;
    json["default_tax_category_id"] = toJson(taxCategoryId);
    json["default_product_category_id"] = toJson(productCategoryId);
    json["default_product_unit_id"] = toJson(defaultProductUnitId);
    json["manufacture_id"] = toJson(manufactureId);
    // An explicit array keeps a product without units at [] instead of null.
    Json list = Json::array();
    for (const ProductUnitDto& u : units)
        list.push_back(u.toJson());
    json["units"] = std::move(list);
    // Absent nested objects are written as null, so their keys are present in the output either
    // way.
    json["defaultCategory"] = objectOrNull(defaultCategory);
    json["defaultUnit"] = objectOrNull(defaultUnit);
    json["manufacture"] = objectOrNull(manufacture);
    return json;
}

QString ProductDto::toString() const
{
    QStringList unitTexts;
    // The unit texts are gathered first because they are printed as one bracketed field, "[a, b]",
    // or "[]" when there are no units.
    for (const ProductUnitDto& u : units)
        unitTexts << u.toString();
    return recordText(
        "ProductDto",
        {{"id", valueText(id)},
         {"name", valueText(name)},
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
         {"defaultProductUnitId", valueText(defaultProductUnitId)},
         {"manufactureId", valueText(manufactureId)},
         {"units", QLatin1Char('[') + unitTexts.join(QStringLiteral(", ")) + QLatin1Char(']')},
         {"defaultCategory", valueText(objectOrNull(defaultCategory))},
         {"defaultUnit", valueText(objectOrNull(defaultUnit))},
         {"manufacture", valueText(objectOrNull(manufacture))}});
}

Product ProductDto::toDomain() const
{
    Product product;
    product.id = id.value_or(QString());
    product.name = name.value_or(QString());
    product.code = code;
    product.sku = sku;
    product.barcode = barcode;
    product.description = description;
    product.price = price;
    product.unit = unit;
    product.imageUrl = imageUrl;
    product.isActive = isActive;
    product.isTaxable = isTaxable;
    product.taxRate = taxRate;
    product.taxCategoryId = taxCategoryId;
    // The product's own id wins, and the nested object is asked only when that id is absent. A row
    // with just "defaultCategory": {"product_category_id": 5} still gets the category id "5". The
    // manufacture id below follows the same rule.
    product.productCategoryId =
        productCategoryId ? productCategoryId : nestedText(defaultCategory, "product_category_id");
    product.manufactureId = manufactureId ? manufactureId : nestedText(manufacture, "manufacture_id");
    // The names have no flat key in the record, so without the nested object, or with a null name
    // in it, they stay empty.
    product.categoryName = nestedText(defaultCategory, "category_name");
    product.manufactureName = nestedText(manufacture, "manufacture_name");
    for (const ProductUnitDto& u : units)
        product.units.append(u.toDomain());
    return product;
}

// Tries the product's own default id, then the id inside the nested default unit, then the first
// unit whose id is not blank. With no own id, a nested id of 0 and units with the ids " " and "8",
// the result is "8". Each result is trimmed, and an empty optional means that no step found an id.
std::optional<QString> ProductDto::resolvedDefaultProductUnitId() const
{
    if (defaultProductUnitId) {
        // fromJson has already trimmed and filtered this id; repeating it here covers a record
        // that was filled in another way.
        const QString own = defaultProductUnitId->trimmed();
        if (usableId(own))
            return own;
    }
    if (const auto fromObject = nestedText(defaultUnit, "product_unit_id")) {
        const QString trimmed = fromObject->trimmed();
        if (usableId(trimmed))
            return trimmed;
    }
    for (const ProductUnitDto& u : units) {
        if (u.id && !u.id->trimmed().isEmpty())
            return u.id->trimmed();
    }
    return std::nullopt;
}

bool ProductDto::operator==(const ProductDto& other) const
{
    // Units are compared in order, so the same units in another sequence make two products
    // unequal. The nested objects go through sameObject, which compares their content in depth.
    return id == other.id && name == other.name && code == other.code && sku == other.sku
           && barcode == other.barcode && description == other.description
           && sameReal(price, other.price) && unit == other.unit && imageUrl == other.imageUrl
           && isActive == other.isActive && isTaxable == other.isTaxable
           && sameReal(taxRate, other.taxRate) && taxCategoryId == other.taxCategoryId
           && productCategoryId == other.productCategoryId
           && defaultProductUnitId == other.defaultProductUnitId
           && manufactureId == other.manufactureId && units == other.units
           && sameObject(defaultCategory, other.defaultCategory)
           && sameObject(defaultUnit, other.defaultUnit) && sameObject(manufacture, other.manufacture);
}

size_t qHash(const ProductUnitDto& unit, size_t seed)
{
    // The type name mixed into the seed separates a unit's hash from that of another record type
    // with the same JSON.
    return record_json::deepHash(unit.toJson(), qHashMulti(seed, QStringLiteral("ProductUnitDto")));
}

size_t qHash(const ProductDto& product, size_t seed)
{
    // Hashing the JSON form takes in the units and the nested objects without listing them here.
    return record_json::deepHash(product.toJson(), qHashMulti(seed, QStringLiteral("ProductDto")));
}

}  // namespace brix
