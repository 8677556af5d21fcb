#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brix {

// A signed-in account as the device remembers it. `id` is the account key used by the
// session map, the client cache, the offline database and per-account storage keys.
struct UserAccount {
    QString id;
    std::optional<QString> mail;
    QString name;
    std::optional<QString> avatar;
    Json roles;  // as the server gives them; null when none
    Json teams;
    QString token;
    QString refreshToken;
    std::optional<QDateTime> lastActive;
    bool isActive = false;

    // Roles and teams compare deeply (objects whatever their key order).
    bool operator==(const UserAccount& other) const;

    // The JSON form leaves the two tokens out: they live in the secure store only.
    // fromJson gives empty tokens and throws std::invalid_argument for a value of the
    // wrong type.
    static UserAccount fromJson(const Json& json);
    Json toJson() const;

    // Avatar letters: first letters of the first two words of the name, "?" without words.
    QString initials() const;
};

size_t qHash(const UserAccount& account, size_t seed = 0);

}  // namespace brix
