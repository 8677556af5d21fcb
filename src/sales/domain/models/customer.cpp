/*
 * Reads and writes the customer of a sale as JSON and hashes it through that same JSON form. Only
 * the id and name are demanded; empty optional texts stay empty and flags fall back to false. A
 * value of the wrong type is not replaced by a default where the loyalty points are concerned:
 * they throw.
 */
#include "sales/domain/models/customer.h"

#include "core/model/record_json.h"
#include "sales/domain/models/record_fields.h"

#include <stdexcept>

namespace brix {

Customer Customer::fromJson(const Json& json)
{
    using record_json::optionalText;
    Customer customer;
    customer.id = record_json::requireText(json, "id");
    customer.name = record_json::requireText(json, "name");
    customer.phone = optionalText(json, "phone");
    customer.email = optionalText(json, "email");
    customer.address = optionalText(json, "address");
    customer.code = optionalText(json, "code");
    customer.imageUrl = optionalText(json, "imageUrl");
    customer.loyaltyTier = optionalText(json, "loyaltyTier");
    // Used as a type check: null keeps the default of 0 and a non-number throws. Past it, points
    // is known to be a number, and what remains is whether it fits a qint64; if not, reading fails
    // instead of storing a wrong balance.
    if (record_fields::optionalReal(json, "loyaltyPoints")) {
        const Json& points = record_json::member(json, "loyaltyPoints");
        const std::optional<qint64> whole = record_json::truncatedInt(points);
        if (!whole)
            throw std::invalid_argument("\"loyaltyPoints\" is out of range: " + points.dump());
        customer.loyaltyPoints = *whole;
    }
    customer.taxCode = optionalText(json, "taxCode");
    customer.taxName = optionalText(json, "taxName");
    customer.taxAddress = optionalText(json, "taxAddress");
    customer.isActive = record_json::optionalBool(json, "isActive").value_or(false);
    customer.isDefault = record_json::optionalBool(json, "isDefault").value_or(false);
    return customer;
}

Json Customer::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["phone"] = toJson(phone);
    json["email"] = toJson(email);
    json["address"] = toJson(address);
    json["code"] = toJson(code);
    json["imageUrl"] = toJson(imageUrl);
    json["loyaltyTier"] = toJson(loyaltyTier);
    json["loyaltyPoints"] = loyaltyPoints;
    json["taxCode"] = toJson(taxCode);
    json["taxName"] = toJson(taxName);
    json["taxAddress"] = toJson(taxAddress);
    json["isActive"] = isActive;
    json["isDefault"] = isDefault;
    return json;
}

// Builds on toJson, so a field added to the struct counts in the hash only once it is written
// there. The type name in the seed sets a customer apart from another record with the same JSON.
size_t qHash(const Customer& customer, size_t seed)
{
    return record_json::deepHash(customer.toJson(), qHashMulti(seed, QStringLiteral("Customer")));
}

}  // namespace brix
