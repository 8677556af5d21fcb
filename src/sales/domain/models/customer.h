#pragma once

#include "platform/json/json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brix {

// The customer of a sale as the checkout sees it. JSON keys are the field names.
struct Customer {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> code;
    std::optional<QString> imageUrl;
    std::optional<QString> loyaltyTier;
    qint64 loyaltyPoints = 0;
    std::optional<QString> taxCode;
    std::optional<QString> taxName;
    std::optional<QString> taxAddress;
    bool isActive = false;
    bool isDefault = false;

    // "id" and "name" must be texts; the optional texts texts or absent.
    static Customer fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Customer&) const = default;
};

size_t qHash(const Customer& customer, size_t seed = 0);

}  // namespace brix
