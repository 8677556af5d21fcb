/*
 * Converts the sign-in request, the sign-in reply and the user record between JSON and plain
 * structs. Reading is strict: a missing required value or one of the wrong kind throws, so a
 * caller never gets a half-filled object. The user's optional text fields are driven by one table
 * of wire keys and member pointers, which fromJson and toJson both walk, so the two directions
 * cannot drift apart. Identifiers, numbers and roles need their own conversions and are handled
 * beside that table.
 */
#include "features/authentication/data/models/auth_dtos.h"

#include "core/model/record_json.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace brix {

namespace {

using TextField = std::pair<const char*, std::optional<QString> UserDto::*>;

// Every optional text field with its wire key, in wire order.
const std::array<TextField, 31> kTextFields{{
    {"user_type", &UserDto::userType},
    {"user_name", &UserDto::userName},
    {"contact_phone", &UserDto::phone},
    {"email", &UserDto::mail},
    {"idcard", &UserDto::idcard},
    {"gender", &UserDto::gender},
    {"user_group_id", &UserDto::userGroupId},
    {"customer_quota", &UserDto::customerQuota},
    {"conversion_rate_quota", &UserDto::conversionRateQuota},
    {"lead_score", &UserDto::leadScore},
    {"book_status", &UserDto::bookStatus},
    {"kpi_status", &UserDto::kpiStatus},
    {"goal_amount", &UserDto::goalAmount},
    {"calendar_color", &UserDto::calendarColor},
    {"calendar_google_id", &UserDto::calendarGoogleId},
    {"calendar_google_color", &UserDto::calendarGoogleColor},
    {"calendar_google_email", &UserDto::calendarGoogleEmail},
    {"chat_username", &UserDto::chatUsername},
    {"account_no", &UserDto::accountNo},
    {"address", &UserDto::address},
    {"description", &UserDto::description},
    {"disp_status", &UserDto::dispStatus},
    {"is_default", &UserDto::isDefault},
    {"last_login_dttm", &UserDto::lastLoginDttm},
    {"last_logout_dttm", &UserDto::lastLogoutDttm},
    {"reg_user", &UserDto::regUser},
    {"reg_dttm", &UserDto::regDttm},
    {"upd_user", &UserDto::updUser},
    {"upd_dttm", &UserDto::updDttm},
    {"is_otp", &UserDto::isOtp},
    {"user_card_number", &UserDto::userCardNumber},
}};

// A number truncated to an integer, or null; anything else fails.
std::optional<qint64> optionalNumber(const Json& json, const char* key)
{
    const Json& value = record_json::member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw std::invalid_argument(std::string(key) + " must be a number");
    // An empty result here means the number does not fit. It throws instead of returning nothing,
    // so that a bad id is not mistaken for an absent one.
    const auto number = record_json::truncatedInt(value);
    if (!number)
        throw std::invalid_argument(std::string(key) + " is out of range");
    return number;
}

QString roleText(const Json& role)
{
    // The first key with a non-null value decides, even if its text turns out empty; the later
    // keys are then not tried and the caller drops the role.
    for (const char* key : {"role_code", "role_name", "role_id"}) {
        const Json& value = record_json::member(role, key);
        if (!value.is_null())
            return record_json::valueText(value);
    }
    return {};
}

}  // namespace

LoginRequestDto LoginRequestDto::fromJson(const Json& json)
{
    // Filled by position, so the order must follow the struct's declaration; all three are QString
    // and a swap would still compile.
    return {record_json::requireText(json, "user_name"), record_json::requireText(json, "password"),
            record_json::requireText(json, "domain")};
}

Json LoginRequestDto::toJson() const
{
    return Json{{"user_name", user_name.toStdString()}, {"password", password.toStdString()},
                {"domain", domain.toStdString()}};
}

AuthResponseDto AuthResponseDto::fromJson(const Json& json)
{
    AuthResponseDto out;
    out.token = record_json::requireText(json, "token");
    out.tokenType = record_json::requireText(json, "token_type");
    const Json& expires = record_json::member(json, "expires_in");
    // Null fails this test as well, so a reply without a lifetime is refused instead of keeping
    // the default of 0.
    if (!expires.is_number())
        throw std::invalid_argument("expires_in must be a number");
    const auto seconds = record_json::truncatedInt(expires);
    if (!seconds)
        throw std::invalid_argument("expires_in is out of range");
    out.expiresIn = *seconds;
    return out;
}

Json AuthResponseDto::toJson() const
{
    return Json{{"token", token.toStdString()}, {"token_type", tokenType.toStdString()}, {"expires_in", expiresIn}};
}

QStringList userDtoRolesFromJson(const Json& value)
{
    QStringList out;
    if (value.is_array()) {
        for (const Json& element : value) {
            // Objects and bare values may be mixed in one array: ["admin", {"role_name": "Sales"}]
            // gives "admin" and "Sales".
            const QString text = element.is_object() ? roleText(element) : record_json::valueText(element);
            if (!text.isEmpty())
                out.push_back(text);
        }
    } else if (value.is_object()) {
        // A lone object counts as one role, whereas a lone string or number matches neither branch
        // and gives an empty list.
        const QString text = roleText(value);
        if (!text.isEmpty())
            out.push_back(text);
    }
    return out;
}

UserDto UserDto::fromJson(const Json& json)
{
    UserDto out;
    const Json& id = record_json::member(json, "user_id");
    // Checked by hand because the id may be of any kind, so requireText, used for the name below,
    // would not fit.
    if (id.is_null())
        throw std::invalid_argument("user_id is required");
    out.id = record_json::valueText(id);
    out.name = record_json::requireText(json, "user_full_name");
    // A new optional text field needs a member in the struct and a row in the table, with the
    // array size raised to match; no code changes here.
    for (const auto& [key, field] : kTextFields)
        out.*field = record_json::optionalText(json, key);
    out.locationId = optionalNumber(json, "location_id");
    out.accountId = optionalNumber(json, "account_id");
    out.roles = userDtoRolesFromJson(record_json::member(json, "roles"));
    return out;
}

Json UserDto::toJson() const
{
    Json out = Json::object();
    out["user_id"] = id.toStdString();
    out["user_full_name"] = name.toStdString();
    // Uses the same table as fromJson, so every key is written, also for fields that hold no
    // value.
    for (const auto& [key, field] : kTextFields)
        out[key] = record_json::toJson(this->*field);
    // An absent number is written as null and its key kept; optionalNumber reads that back as
    // absent.
    out["location_id"] = locationId ? Json(*locationId) : Json();
    out["account_id"] = accountId ? Json(*accountId) : Json();
    Json roleList = Json::array();
    // Roles go out as the texts chosen while reading, not as the objects they may have come from.
    // Reading them again gives the same list, since strings are taken as they are.
    for (const QString& role : roles)
        roleList.push_back(role.toStdString());
    out["roles"] = std::move(roleList);
    return out;
}

}  // namespace brix
