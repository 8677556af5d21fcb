#pragma once

// A user record of the back office as the staff pages read it: a search row, the record of
// the user being edited, or the signed-in user.

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// Each text is the member's value, none when it is null or missing, a number or any other
// value as its JSON text ("1", "1.5").
struct StaffUser {
    Json record;  // as read: an update sends it back with the edits, unknown fields kept
    std::optional<QString> userId;        // "user_id"
    std::optional<QString> userType;      // "user_type"
    std::optional<QString> fullName;      // "user_full_name"
    std::optional<QString> contactPhone;  // "contact_phone"
    std::optional<QString> email;         // "email"
    std::optional<QString> locationId;    // "location_id": the store the user belongs to
    QList<qint64> roleIds;                // "roles" (readStaffRoleIds)

    // The store's owner ("user_type" 1, a number or a text).
    bool isOwner() const { return userType == QStringLiteral("1"); }

    bool operator==(const StaffUser&) const = default;
};

StaffUser readStaffUser(const Json& record);

// The role ids of a user record's "roles" value, each once, in the order first met: ids,
// texts holding whole numbers and records ("role_id", else "roleId", else "id", else their
// "pivot"'s "role_id" or "roleId"); anything else is skipped.
QList<qint64> readStaffRoleIds(const Json& roles);

}  // namespace brix
