/*
 * Converts stores between JSON and two record types. LocationDto reads the back office's
 * snake_case form, with converters that tolerate several spellings of the id and the default flag;
 * toLocation then turns it into the Location the application keeps. Location has its own camelCase
 * form and reads it more strictly. Both types write absent optional fields as null, which their
 * readers take as absent again. A new field has to be added by hand to the readers, writers, text
 * forms, hashes and toLocation, while equality picks it up by itself.
 */
#include "core/model/location.h"

#include "core/model/record_json.h"

#include <QStringList>

#include <stdexcept>

namespace brix {

namespace {

// An absent value and the text "null" look the same in the result, so it suits display and not
// parsing.
QString optionalTextForm(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

// Joins the ready-made fields as in "Location(locationId: 5, locationName: A)".
QString describe(const char* record, const QStringList& fields)
{
    return QLatin1String(record) + QLatin1Char('(') + fields.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

}  // namespace

Location Location::fromJson(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string("Location must be an object, got ") + json.type_name());
    Location location;
    const Json& id = record_json::member(json, "locationId");
    // A missing key arrives here as null, so it fails with "got null". Texts are refused too,
    // unlike in LocationDto.
    if (!id.is_number())
        throw std::invalid_argument(std::string("\"locationId\" must be a number, got ") + id.type_name());
    // A fraction is cut toward zero, so 7.9 becomes 7; only a number beyond the 64-bit range gives
    // no value.
    const std::optional<qint64> locationId = record_json::truncatedInt(id);
    if (!locationId)
        throw std::invalid_argument("\"locationId\" is out of range: " + id.dump());
    location.locationId = *locationId;
    location.locationName = record_json::requireText(json, "locationName");
    location.locationCode = record_json::optionalText(json, "locationCode");
    location.address = record_json::optionalText(json, "address");
    location.description = record_json::optionalText(json, "description");
    // Absent or null counts as false, but a wrongly typed flag such as "true" in quotes throws.
    location.isDefault = record_json::optionalBool(json, "isDefault").value_or(false);
    return location;
}

Json Location::toJson() const
{
    Json json = Json::object();
    json["locationId"] = locationId;
    json["locationName"] = locationName.toStdString();
    json["locationCode"] = record_json::toJson(locationCode);
    json["address"] = record_json::toJson(address);
    json["description"] = record_json::toJson(description);
    json["isDefault"] = isDefault;
    return json;
}

QString Location::toString() const
{
    return describe("Location",
                    {QStringLiteral("locationId: %1").arg(locationId),
                     QStringLiteral("locationName: ") + locationName,
                     QStringLiteral("locationCode: ") + optionalTextForm(locationCode),
                     QStringLiteral("address: ") + optionalTextForm(address),
                     QStringLiteral("description: ") + optionalTextForm(description),
                     QStringLiteral("isDefault: ") + (isDefault ? QStringLiteral("true") : QStringLiteral("false"))});
}

LocationDto LocationDto::fromJson(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string("LocationDto must be an object, got ") + json.type_name());
    LocationDto dto;
    // A missing "location_id" reaches the converter as null and makes it throw.
    dto.locationId = LocationIdConverter::fromJson(record_json::member(json, "location_id"));
    dto.locationName = record_json::requireText(json, "location_name");
    dto.locationCode = record_json::optionalText(json, "location_code");
    dto.address = record_json::optionalText(json, "address");
    dto.description = record_json::optionalText(json, "description");
    dto.isDefault = IsDefaultConverter::fromJson(record_json::member(json, "is_default"));
    return dto;
}

Json LocationDto::toJson() const
{
    Json json = Json::object();
    json["location_id"] = LocationIdConverter::toJson(locationId);
    json["location_name"] = locationName.toStdString();
    json["location_code"] = record_json::toJson(locationCode);
    json["address"] = record_json::toJson(address);
    json["description"] = record_json::toJson(description);
    json["is_default"] = IsDefaultConverter::toJson(isDefault);
    return json;
}

QString LocationDto::toString() const
{
    // Three forms, because the flag's absence is kept apart from false until toLocation.
    const QString flag = isDefault ? (*isDefault ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
    return describe("LocationDto",
                    {QStringLiteral("locationId: %1").arg(locationId),
                     QStringLiteral("locationName: ") + locationName,
                     QStringLiteral("locationCode: ") + optionalTextForm(locationCode),
                     QStringLiteral("address: ") + optionalTextForm(address),
                     QStringLiteral("description: ") + optionalTextForm(description),
                     QStringLiteral("isDefault: ") + flag});
}

Location LocationDto::toLocation() const
{
    // The values are matched to Location's fields by position. The code, address and description
    // share one type, so reordering those fields in the struct would swap them here without a
    // compile error.
    return Location{locationId, locationName, locationCode, address, description,
                    isDefault.value_or(false)};
}

qint64 LocationIdConverter::fromJson(const Json& value)
{
    if (value.is_number()) {
        // An out-of-range number does not return here; it falls through to the throw at the end.
        if (const std::optional<qint64> number = record_json::truncatedInt(value))
            return *number;
    } else if (value.is_string()) {
        bool ok = false;
        // Only a whole decimal text is read: " 12 " gives 12, while "12.5" and "abc" give 0 rather
        // than an exception. A caller therefore cannot tell such a text from a real id of 0.
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok, 10);
        return ok ? parsed : 0;
    }
    throw std::invalid_argument("Cannot convert " + record_json::valueText(value).toStdString() + " to int");
}

std::optional<bool> IsDefaultConverter::fromJson(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        // "TRUE" and "1" give true; any other text, "no" or an empty one included, gives false and
        // not none.
        return text.toLower() == QStringLiteral("true") || text == QStringLiteral("1");
    }
    // Integers other than 0 are true. Fractional numbers, null, lists and objects have no reading
    // and end as none.
    if (value.is_number_integer())
        return value.get<qint64>() != 0;
    return std::nullopt;
}

Json IsDefaultConverter::toJson(std::optional<bool> value)
{
    return value ? Json(*value) : Json();
}

size_t qHash(const Location& l, size_t seed)
{
    // An absent text and an empty one hash alike although they compare unequal. That costs a
    // collision at most, since equal stores still get equal hashes.
    return qHashMulti(seed, l.locationId, l.locationName, l.locationCode.value_or(QString()),
                      l.address.value_or(QString()), l.description.value_or(QString()), l.isDefault);
}

size_t qHash(const LocationDto& l, size_t seed)
{
    // The -1 keeps an absent flag apart from false (0) and true (1).
    return qHashMulti(seed, l.locationId, l.locationName, l.locationCode.value_or(QString()),
                      l.address.value_or(QString()), l.description.value_or(QString()),
                      l.isDefault ? int(*l.isDefault) : -1);
}

}  // namespace brix
