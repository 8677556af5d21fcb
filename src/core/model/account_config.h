#pragma once

#include "core/model/location.h"
#include "core/model/system_parameters.h"

#include <QString>

#include <optional>
#include <vector>

namespace brix {

// Per-account settings that screens and services read through the current session.
struct AccountConfig {
    QString id;  // the account key
    QString domain;
    QString userName;
    QString fullName;
    QString orderFullname;  // seller's full name written into orders and invoices
    QString baseUrl;
    QString env;
    std::optional<qint64> accountId;
    std::optional<QString> accountNo;
    std::optional<qint64> locationId;
    std::optional<QString> locationName;
    std::optional<std::vector<Location>> locations;  // none instead of an empty list
    std::optional<SystemParameters> systemParameters;
    std::optional<QString> userType;  // "1" is an owner

    bool operator==(const AccountConfig&) const = default;

    bool isOwnerUser() const { return userType == QStringLiteral("1"); }
    // A config without user type is neither owner nor staff; each reader decides.
    bool isStaffUser() const { return userType.has_value() && *userType != QStringLiteral("1"); }
};

}  // namespace brix
