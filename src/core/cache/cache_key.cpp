/*
 * Builds the text that identifies an entry: account "42" gives
 * "CacheScope.perAccount|42|home|config".
 */
#include "core/cache/cache_key.h"

namespace brix {

QString cacheScopeText(CacheScope scope)
{
    switch (scope) {
    case CacheScope::perAccount: return QStringLiteral("CacheScope.perAccount");
    }
    return {};
}

CacheKey CacheKey::perAccount(const QString& accountId)
{
    return {CacheScope::perAccount, QStringLiteral("home"), QStringLiteral("config"), accountId};
}

// Box entries are found by this exact text, so changing a part or the order orphans those already
// stored.
QString CacheKey::compositeKey() const
{
    return cacheScopeText(scope) + QLatin1Char('|') + accountId + QLatin1Char('|') + feature
           + QLatin1Char('|') + resource;
}

}  // namespace brix
