#pragma once

#include "core/account/account_session.h"
#include "core/model/user_account.h"
#include "core/storage/account_storage.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brix {

// The one owner of the signed-in accounts while the application runs: one session per
// signed-in account key (in the order first added), the active account, and the only
// writer of the account list and configurations in AccountStorage.
//
// currentSession() and getSession() read memory only; the other operations go through
// storage. Unknown keys give AccountNotFoundException; storage failures (CacheException)
// propagate unchanged. Always held in a shared_ptr: running operations keep it alive.
class SessionManager : public std::enable_shared_from_this<SessionManager> {
public:
    explicit SessionManager(std::shared_ptr<AccountStorage> storage,
                            const Clock& clock = SystemClock::instance());

    const std::shared_ptr<AccountStorage>& storage() const { return m_storage; }

    // The active account's session. With sessions but no active key, the first session's
    // key becomes active (in memory).
    std::optional<AccountSession> currentSession();
    std::optional<AccountSession> getSession(const QString& accountKey) const;
    std::optional<QString> activeAccountKey() const { return m_activeKey; }
    // Keys with a session, in the order they were first added.
    QStringList sessionKeys() const;

    // Loads a session for every stored account without one and picks the active key.
    // Cheap when the stored account list has not changed since the last load.
    QCoro::Task<> initialize();
    QCoro::Task<std::optional<UserAccount>> getActiveAccount();
    QCoro::Task<std::vector<UserAccount>> getAccounts();
    QCoro::Task<bool> accountExists(QString accountKey);

    bool getUseOfflineData() const;
    bool setUseOfflineData(bool value);

    // A new session (new lineage) from a stored account and its stored configuration.
    static AccountSession createSessionFromAccount(const UserAccount& account, const AccountStorage& storage);

    // Installs a session (new lineage) under its config id and makes it active.
    void setSession(const AccountSession& session);
    QCoro::Task<> setSessionAsync(AccountSession session);
    // Refreshes the key's session with the account's tokens, or creates and installs one.
    QCoro::Task<> ensureSessionForAccount(UserAccount account);

    QCoro::Task<> addAccount(UserAccount account);
    QCoro::Task<> updateAccountInfo(UserAccount account);
    // Note the order: refresh token, then token.
    QCoro::Task<> updateAccountTokens(QString accountKey, QString refreshToken, QString token);
    QCoro::Task<> setActiveAccount(QString accountKey);
    // Makes a key with a session active and persists it; does nothing for other keys.
    void setActiveAccountId(const QString& accountKey);
    QCoro::Task<> removeAccount(QString accountKey);
    void removeSession(const QString& accountKey);
    // Signs the active account out (forgets it on this device); the others stay.
    QCoro::Task<> logout();
    // Signs every account out: list, active key and tokens; configurations stay.
    QCoro::Task<> clearAllAccounts();

    // Stores the given values and applies them to the key's session (a value not given
    // never clears a field).
    QCoro::Task<> saveAccountConfig(QString accountKey, AccountConfigUpdate values);
    // Storage only; the session is not touched.
    QCoro::Task<> saveAccountDomainEnv(QString accountKey, QString domain, QString env);
    QCoro::Task<> saveAccountIdAndLocationId(QString accountKey, qint64 accountIdValue);
    QCoro::Task<> clearAccountLocationData(QString accountKey);

private:
    using SessionEntry = std::pair<QString, AccountSession>;

    AccountSession* findSession(const QString& accountKey);
    void putSession(const QString& accountKey, AccountSession session);
    void persistActiveKey();

    std::shared_ptr<AccountStorage> m_storage;
    const Clock& m_clock;
    std::vector<SessionEntry> m_sessions;  // insertion order
    std::optional<QString> m_activeKey;
    // The account list text of the last complete load and the keys it gave.
    std::optional<QString> m_loadedListText;
    QStringList m_loadedKeys;
};

}  // namespace brix
