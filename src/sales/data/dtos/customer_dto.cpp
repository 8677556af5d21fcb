#include "sales/data/dtos/customer_dto.h"

#include "core/model/record_json.h"

namespace brix {

qint64 intFromJson(const Json& value)
{
    // A number that has no integer result counts as 0.
    if (value.is_number())
        return record_json::truncatedInt(value).value_or(0);
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 12 " gives 12 but "12.5" gives 0, although
        // the JSON number 12.5 is truncated to 12.
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

bool boolFromJson(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Reals do not pass this test, so 1.0 ends as false while 1 and -1 are true.
    if (value.is_number_integer())
        return value.get<qint64>() != 0;
    if (value.is_string()) {
        // The text is compared untrimmed: "TRUE" is true, " 1" is false.
        const QString text = QString::fromStdString(value.get<std::string>());
        return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

CustomerDto CustomerDto::fromJson(const Json& json)
{
    using record_json::member;
    using record_json::optionalText;
    CustomerDto dto;
    dto.id = optionalText(json, "customer_id");
    dto.name = optionalText(json, "customer_full_name");
    dto.phone = optionalText(json, "mobile");
    dto.contactPhone = optionalText(json, "contact_phone");
    dto.email = optionalText(json, "email");
    dto.address = optionalText(json, "address");
    dto.code = optionalText(json, "customer_code");
    dto.imageUrl = optionalText(json, "avatar");
    dto.loyaltyTier = optionalText(json, "loyalty_tier");
    dto.loyaltyPoints = intFromJson(member(json, "loyalty_points"));
    dto.taxCode = optionalText(json, "tax_code");
    dto.taxName = optionalText(json, "tax_name");
    dto.taxAddress = optionalText(json, "tax_address");
    dto.dispStatus = optionalText(json, "disp_status");
    dto.isDefault = boolFromJson(member(json, "is_default"));
    return dto;
}

Json CustomerDto::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["customer_id"] = toJson(id);
    json["customer_full_name"] = toJson(name);
    json["mobile"] = toJson(phone);
    json["contact_phone"] = toJson(contactPhone);
    json["email"] = toJson(email);
    json["address"] = toJson(address);
    json["customer_code"] = toJson(code);
    json["avatar"] = toJson(imageUrl);
    json["loyalty_tier"] = toJson(loyaltyTier);
    json["loyalty_points"] = loyaltyPoints;
    json["tax_code"] = toJson(taxCode);
    json["tax_name"] = toJson(taxName);
    json["tax_address"] = toJson(taxAddress);
    json["disp_status"] = toJson(dispStatus);
    json["is_default"] = isDefault;
    return json;
}

Customer CustomerDto::toDomain() const
{
    Customer customer;
    customer.id = id.value_or(QString());
    customer.name = name.value_or(QString());
    // The choice is made on presence, not content: a contact phone that holds an empty text still
    // wins over the mobile.
    customer.phone = contactPhone ? contactPhone : phone;
    customer.email = email;
    customer.address = address;
    customer.code = code;
    customer.imageUrl = imageUrl;
    customer.loyaltyTier = loyaltyTier;
    customer.loyaltyPoints = loyaltyPoints;
    customer.taxCode = taxCode;
    customer.taxName = taxName;
    customer.taxAddress = taxAddress;
    // An empty optional never equals "1", so a customer without "disp_status" comes out inactive.
    customer.isActive = dispStatus == QStringLiteral("1");
    customer.isDefault = isDefault;
    return customer;
}

size_t qHash(const CustomerDto& customer, size_t seed)
{
    // Equal customers write equal JSON and so hash alike; the type name in the seed keeps other
    // record types with the same content apart.
    return record_json::deepHash(customer.toJson(), qHashMulti(seed, QStringLiteral("CustomerDto")));
}

}  // namespace brix
