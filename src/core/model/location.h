#pragma once

#include "platform/json/json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brix {

// Store as the application keeps it; local JSON form (camelCase keys) lives in the
// account configuration.
struct Location {
    qint64 locationId = 0;
    QString locationName;
    std::optional<QString> locationCode;
    std::optional<QString> address;
    std::optional<QString> description;
    bool isDefault = false;

    bool operator==(const Location&) const = default;

    // Throws std::invalid_argument when a value has the wrong type or is out of range.
    static Location fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;
};

// Store as the back office sends it in the store list (snake_case keys).
struct LocationDto {
    qint64 locationId = 0;
    QString locationName;
    std::optional<QString> locationCode;
    std::optional<QString> address;
    std::optional<QString> description;
    std::optional<bool> isDefault;

    bool operator==(const LocationDto&) const = default;

    // Throws std::invalid_argument for an unreadable "location_id" or a wrongly typed text.
    static LocationDto fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;
    Location toLocation() const;
};

// The back office sends store ids as integers, numeric texts or fractions.
struct LocationIdConverter {
    // Throws std::invalid_argument("Cannot convert <value> to int") for anything but a
    // number or a text (null included), and for a number outside the 64-bit range.
    static qint64 fromJson(const Json& value);
    static Json toJson(qint64 value) { return value; }
};

// ... and the default flag as booleans, texts or integers.
struct IsDefaultConverter {
    static std::optional<bool> fromJson(const Json& value);
    static Json toJson(std::optional<bool> value);
};

size_t qHash(const Location& location, size_t seed = 0);
size_t qHash(const LocationDto& location, size_t seed = 0);

}  // namespace brix
