/*
 * Derives the selling scope from the current session in two forms: a text key that providers watch
 * to notice a change, and a struct with the values their requests need. watchPosScopeSession joins
 * the two.
 */
#include "sales/state/providers/pos_session_scope.h"

#include "core/account/session_providers.h"

namespace brix {

std::optional<QString> posSessionScopeKey(const std::optional<AccountSession>& session)
{
    if (!session || !session->config.locationId)
        return std::nullopt;
    // Account key "shop" with store 12 gives "shop:12".
    return session->config.id + QLatin1Char(':') + QString::number(*session->config.locationId);
}

const Provider<std::optional<QString>> posSessionScopeProvider{
    QStringLiteral("posSessionScopeProvider"), [](Ref& ref) {
        // Its value is unused: the watch has the key computed again when the active account
        // changes.
        ref.watch(activeAccountProvider);
        return posSessionScopeKey(ref.watch(sessionManagerProvider)->currentSession());
    }};

QString PosScopeSession::accountIdText() const
{
    return accountId ? QString::number(*accountId) : accountKey;
}

std::optional<PosScopeSession> posScopeSessionOf(const std::optional<AccountSession>& session)
{
    // Stricter than the key above: an empty account key gives none here, but ":12" there.
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return std::nullopt;
    const AccountConfig& config = session->config;
    return PosScopeSession{config.id, config.accountId, *config.locationId, config.env.trimmed()};
}

std::optional<PosScopeSession> watchPosScopeSession(Ref& ref)
{
    ref.watch(posSessionScopeProvider);
    return posScopeSessionOf(ref.read(sessionManagerProvider)->currentSession());
}

}  // namespace brix
