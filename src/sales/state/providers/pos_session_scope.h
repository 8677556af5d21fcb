#pragma once

// The selling scope: the signed-in account and the store it works in. Every table-POS
// provider is bound to it and loads afresh when it changes.

#include "core/account/account_session.h"
#include "platform/state/state.h"

#include <QString>

#include <optional>

namespace brix {

// "<account key>:<store id>", or none without a session or without a store.
std::optional<QString> posSessionScopeKey(const std::optional<AccountSession>& session);

// The scope key of the session manager's current session. Recomputed when the active
// account or the session manager is refreshed, and after invalidatePosSessionCache.
extern const Provider<std::optional<QString>> posSessionScopeProvider;

// What the table-POS requests need of the current session.
struct PosScopeSession {
    QString accountKey;
    std::optional<qint64> accountId;  // the numeric back-office id, when the account has one
    qint64 locationId = 0;
    QString env;  // trimmed

    bool operator==(const PosScopeSession&) const = default;

    // The account as text: its numeric id when it has one, else its key.
    QString accountIdText() const;
};

// The current session's scope data; none without a session, an account key or a store.
std::optional<PosScopeSession> posScopeSessionOf(const std::optional<AccountSession>& session);

// Watches posSessionScopeProvider (so a new scope rebuilds the caller) and reads the
// session manager's current session.
std::optional<PosScopeSession> watchPosScopeSession(Ref& ref);

}  // namespace brix
