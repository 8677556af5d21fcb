#pragma once

#include <QString>

namespace brix {

enum class CacheScope { perAccount };

// "CacheScope.perAccount": part of every stored key.
QString cacheScopeText(CacheScope scope);

struct CacheKey {
    CacheScope scope = CacheScope::perAccount;
    QString feature;   // first name part, e.g. "home"
    QString resource;  // second name part, e.g. "config"
    QString accountId;

    bool operator==(const CacheKey&) const = default;

    // The home layout configuration of an account: ("home", "config").
    static CacheKey perAccount(const QString& accountId);

    // "<scope>|<accountId>|<feature>|<resource>": the key in both cache layers.
    QString compositeKey() const;
};

}  // namespace brix
