#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// The body of the sign-in request.
struct LoginRequestDto {
    QString user_name;  // trimmed
    QString password;   // exactly as typed
    QString domain;     // "app" from the login screen

    bool operator==(const LoginRequestDto&) const = default;
    static LoginRequestDto fromJson(const Json& json);
    Json toJson() const;
};

// The useful part of the sign-in reply. All three keys are required.
struct AuthResponseDto {
    QString token;
    QString tokenType;
    qint64 expiresIn = 0;  // any number, truncated

    bool operator==(const AuthResponseDto&) const = default;
    // Throws std::invalid_argument for a missing key or a value of another kind.
    static AuthResponseDto fromJson(const Json& json);
    Json toJson() const;
};

// The roles of "/api/auth/me": strings as they are, objects by "role_code", else
// "role_name", else "role_id", other values in text form; empty texts dropped. A single
// object gives one role; anything else none.
QStringList userDtoRolesFromJson(const Json& value);

// The signed-in user as "/api/auth/me" returns it. Text fields read a string or null and
// fail on anything else; "user_id" takes any value in its text form.
struct UserDto {
    QString id;  // "user_id", required
    std::optional<QString> userType;  // "1" is the owner
    std::optional<QString> userName;
    QString name;  // "user_full_name", required
    std::optional<QString> phone;
    std::optional<QString> mail;
    std::optional<QString> idcard;
    std::optional<QString> gender;
    std::optional<QString> userGroupId;
    std::optional<QString> customerQuota;
    std::optional<QString> conversionRateQuota;
    std::optional<QString> leadScore;
    std::optional<QString> bookStatus;
    std::optional<QString> kpiStatus;
    std::optional<QString> goalAmount;
    std::optional<QString> calendarColor;
    std::optional<QString> calendarGoogleId;
    std::optional<QString> calendarGoogleColor;
    std::optional<QString> calendarGoogleEmail;
    std::optional<QString> chatUsername;
    std::optional<qint64> locationId;
    std::optional<qint64> accountId;
    std::optional<QString> accountNo;
    std::optional<QString> address;
    std::optional<QString> description;
    std::optional<QString> dispStatus;
    std::optional<QString> isDefault;
    std::optional<QString> lastLoginDttm;
    std::optional<QString> lastLogoutDttm;
    std::optional<QString> regUser;
    std::optional<QString> regDttm;
    std::optional<QString> updUser;
    std::optional<QString> updDttm;
    std::optional<QString> isOtp;
    std::optional<QString> userCardNumber;
    QStringList roles;

    bool operator==(const UserDto&) const = default;
    // Throws std::invalid_argument ("user_id is required", a missing "user_full_name", a
    // text field of another kind, a non-number id).
    static UserDto fromJson(const Json& json);
    Json toJson() const;

    // A present user type other than "1".
    bool isStaff() const { return userType && *userType != QStringLiteral("1"); }
};

}  // namespace brix
