/*
 * Turns a back office user record into a StaffUser. readStaffUser copies the record whole, lifts
 * the known members out as optional texts and hands "roles" to readStaffRoleIds, which reduces
 * ids, texts and role records to one list of numbers. A missing member becomes an empty optional,
 * and a role without a readable id is left out.
 */
#include "features/settings/data/staff_user_record.h"

#include "core/model/record_json.h"

namespace brix {

namespace {

// Null and empty differ: a null member gives no value, while "" stays a present, empty text.
std::optional<QString> staffMemberText(const Json& record, const char* key)
{
    const Json& value = record_json::member(record, key);
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

// After trimming, the whole text must be a number: " 12 " gives 12, while "12a" and "" give none.
std::optional<qint64> staffRoleIdFromText(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The id a role record names: its own keys first, then its pivot's.
std::optional<qint64> staffRoleIdOfRecord(const Json& role)
{
    Json found;
    // The search stops at the first non-null key even when its value is no number, so
    // {"role_id":"x","id":3} gives no id.
    for (const char* key : {"role_id", "roleId", "id"}) {
        found = record_json::member(role, key);
        if (!found.is_null())
            break;
    }
    if (found.is_null()) {
        const Json& pivot = record_json::member(role, "pivot");
        if (pivot.is_object()) {
            found = record_json::member(pivot, "role_id");
            if (found.is_null())
                found = record_json::member(pivot, "roleId");
        }
    }
    if (found.is_null())
        return std::nullopt;
    return staffRoleIdFromText(record_json::valueText(found));
}

}  // namespace

StaffUser readStaffUser(const Json& record)
{
    StaffUser user;
    user.record = record;
    user.userId = staffMemberText(record, "user_id");
    user.userType = staffMemberText(record, "user_type");
    user.fullName = staffMemberText(record, "user_full_name");
    user.contactPhone = staffMemberText(record, "contact_phone");
    user.email = staffMemberText(record, "email");
    user.locationId = staffMemberText(record, "location_id");
    user.roleIds = readStaffRoleIds(record_json::member(record, "roles"));
    return user;
}

QList<qint64> readStaffRoleIds(const Json& roles)
{
    QList<qint64> ids;
    if (!roles.is_array())
        return ids;
    for (const Json& role : roles) {
        std::optional<qint64> id;
        if (role.is_object())
            id = staffRoleIdOfRecord(role);
        else if (role.is_number())
            id = record_json::truncatedInt(role);
        else if (role.is_string())
            id = staffRoleIdFromText(QString::fromStdString(role.get<std::string>()));
        // For example, [{"role_id":5},"5",{"pivot":{"role_id":7}}] ends as 5, 7.
        if (id && !ids.contains(*id))
            ids.append(*id);
    }
    return ids;
}

}  // namespace brix
