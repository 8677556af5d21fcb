#pragma once

#include "sales/domain/models/customer.h"
#include "platform/json/json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brix {

// Lenient readers of the customer rows: an integer, a truncated real or decimal text
// (0 otherwise); a boolean, a non-zero integer, or "1" / "true" in any case.
qint64 intFromJson(const Json& value);
bool boolFromJson(const Json& value);

// A customer row as the back office sends it.
struct CustomerDto {
    std::optional<QString> id;            // "customer_id"
    std::optional<QString> name;          // "customer_full_name"
    std::optional<QString> phone;         // "mobile"
    std::optional<QString> contactPhone;  // "contact_phone"
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> code;          // "customer_code"
    std::optional<QString> imageUrl;      // "avatar"
    std::optional<QString> loyaltyTier;   // "loyalty_tier"
    qint64 loyaltyPoints = 0;             // "loyalty_points"
    std::optional<QString> taxCode;       // "tax_code"
    std::optional<QString> taxName;       // "tax_name"
    std::optional<QString> taxAddress;    // "tax_address"
    std::optional<QString> dispStatus;    // "disp_status"
    bool isDefault = false;               // "is_default"

    // Every text key must hold text or nothing (a number there fails the read).
    static CustomerDto fromJson(const Json& json);
    Json toJson() const;
    // The contact phone wins over the mobile; "disp_status" "1" is an active customer.
    Customer toDomain() const;

    bool operator==(const CustomerDto&) const = default;
};

size_t qHash(const CustomerDto& customer, size_t seed = 0);

}  // namespace brix
