/*
 * Keeps the sessions of all signed-in accounts in memory, in step with the account list, tokens
 * and settings in AccountStorage. Most operations run initialize() first, which loads sessions for
 * stored accounts that lack one, then change the stored list and finally the session in memory.
 * m_sessions is ordered, and its first entry stands in when no active account is known. The active
 * account exists twice, as m_activeKey and as the stored key, and the two can differ until
 * persistActiveKey() runs. Replacing a session through its with* helpers keeps its lineage, while
 * setSession starts a new one.
 */
#include "core/account/session_manager.h"

#include "core/constants/api_constants.h"
#include "core/exceptions/app_exception.h"

#include <QDebug>

#include <algorithm>

namespace brix {

namespace {

std::vector<UserAccount>::iterator findAccount(std::vector<UserAccount>& accounts, const QString& key)
{
    return std::find_if(accounts.begin(), accounts.end(), [&](const UserAccount& a) { return a.id == key; });
}

}  // namespace

SessionManager::SessionManager(std::shared_ptr<AccountStorage> storage, const Clock& clock)
    : m_storage(std::move(storage)), m_clock(clock)
{
}

// The pointer leads into m_sessions, so it must not be kept across a suspension or a call that
// adds or removes sessions. Null means that the account has no session.
AccountSession* SessionManager::findSession(const QString& accountKey)
{
    for (auto& [key, session] : m_sessions) {
        if (key == accountKey)
            return &session;
    }
    return nullptr;
}

// An existing entry is replaced where it stands. Its position matters, because the first entry is
// the fallback for the active account.
void SessionManager::putSession(const QString& accountKey, AccountSession session)
{
    if (AccountSession* existing = findSession(accountKey))
        *existing = std::move(session);
    else
        m_sessions.emplace_back(accountKey, std::move(session));
}

void SessionManager::persistActiveKey()
{
    if (m_activeKey)
        m_storage->setActiveAccountId(*m_activeKey);
    else
        m_storage->clearActiveAccountId();
}

// Not a pure read: with no active key it adopts the first session's key, in memory only, without
// writing it to storage.
std::optional<AccountSession> SessionManager::currentSession()
{
    if (!m_activeKey && !m_sessions.empty())
        m_activeKey = m_sessions.front().first;
    return m_activeKey ? getSession(*m_activeKey) : std::nullopt;
}

std::optional<AccountSession> SessionManager::getSession(const QString& accountKey) const
{
    for (const auto& [key, session] : m_sessions) {
        if (key == accountKey)
            return session;
    }
    return std::nullopt;
}

QStringList SessionManager::sessionKeys() const
{
    QStringList keys;
    for (const auto& entry : m_sessions)
        keys << entry.first;
    return keys;
}

QCoro::Task<> SessionManager::initialize()
{
    // Holds the manager alive across the suspensions below, even if the caller lets go of it; the
    // other coroutines that take self do so for the same reason. The manager must therefore be
    // owned by a shared_ptr.
    auto self = shared_from_this();
    // Nothing to load when the stored list is the one loaded last time, every account in
    // it had its tokens and each still has its session.
    const std::optional<QString> listText =
        m_storage->preferences()->getString(QString::fromLatin1(AccountStorage::accountsKey));
    const bool unchanged = m_loadedListText && listText == m_loadedListText
                           && std::all_of(m_loadedKeys.cbegin(), m_loadedKeys.cend(),
                                          [this](const QString& key) { return findSession(key) != nullptr; });
    if (!unchanged) {
        // Forgotten before loading, so that a load that throws or comes out incomplete is repeated
        // by the next call.
        m_loadedListText.reset();
        const std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
        QStringList keys;
        for (const UserAccount& account : accounts) {
            keys << account.id;
            // A session already in memory is kept as it is, with its lineage and configuration;
            // only missing ones are built from storage.
            if (!findSession(account.id))
                m_sessions.emplace_back(account.id, createSessionFromAccount(account, *m_storage));
        }
        // The text is remembered only if every entry produced an account. With three entries in
        // the list and two accounts returned, the sizes differ and the next call loads again.
        const std::optional<Json> list = listText ? tryParseJson(*listText) : std::nullopt;
        if (list && list->is_array() && list->size() == accounts.size()) {
            m_loadedListText = listText;
            m_loadedKeys = keys;
        }
    }
    // A key without a session is dropped first, so that the choice below can replace it.
    if (m_activeKey && !findSession(*m_activeKey))
        m_activeKey.reset();
    if (!m_activeKey) {
        // The stored choice wins if it has a session, otherwise the first session does. The result
        // stays in memory and the stored key is not touched.
        const std::optional<QString> stored = m_storage->getActiveAccountId();
        if (stored && findSession(*stored))
            m_activeKey = stored;
        else if (!m_sessions.empty())
            m_activeKey = m_sessions.front().first;
    }
}

// Goes by the stored key, not by m_activeKey, so it can return nothing while currentSession()
// still has a session.
QCoro::Task<std::optional<UserAccount>> SessionManager::getActiveAccount()
{
    auto self = shared_from_this();
    co_await initialize();
    const std::optional<QString> stored = m_storage->getActiveAccountId();
    if (!stored)
        co_return std::nullopt;
    std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
    const auto it = findAccount(accounts, *stored);
    if (it != accounts.end())
        co_return *it;
    // The stored key names no signed-in account any more.
    m_storage->clearActiveAccountId();
    co_return std::nullopt;
}

QCoro::Task<std::vector<UserAccount>> SessionManager::getAccounts()
{
    auto self = shared_from_this();
    co_await initialize();
    co_return co_await m_storage->getAllAccounts();
}

QCoro::Task<bool> SessionManager::accountExists(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    co_return co_await m_storage->accountExists(accountKey);
}

bool SessionManager::getUseOfflineData() const
{
    return m_storage->getUseOfflineData();
}

bool SessionManager::setUseOfflineData(bool value)
{
    return m_storage->setUseOfflineData(value);
}

// Builds the configuration from the account and the settings stored under its id. Going through
// the constructor gives the result a new lineage.
AccountSession SessionManager::createSessionFromAccount(const UserAccount& account, const AccountStorage& storage)
{
    const QString& key = account.id;
    const std::optional<QString> storedDomain = storage.getAccountDomain(key);
    const std::optional<QString> storedEnv = storage.getAccountEnv(key);
    const std::optional<qint64> accountId = storage.getAccountIdValue(key);
    const std::optional<QString> accountNo = storage.getAccountNo(key);
    const std::optional<qint64> locationId = storage.getLocationId(key);
    const std::optional<QString> locationName = storage.getLocationName(key);
    std::vector<Location> locations = storage.getAccountLocations(key);
    const std::optional<SystemParameters> systemParameters = storage.getSystemParameters(key);
    const std::optional<QString> userType = storage.getUserType(key);

    QString domain = storedDomain.value_or(QStringLiteral("default"));
    const QString env = storedEnv.value_or(QStringLiteral("production"));
    // A stored "default" is treated like a missing domain and derived from the mail: one ending in
    // "@shop.example.org" gives "shop". Without a dot the whole part after the "@" is taken, and
    // without an "@" the domain stays "default".
    if (domain == QStringLiteral("default") && account.mail && !account.mail->isEmpty()) {
        const QStringList parts = account.mail->split(QLatin1Char('@'));
        if (parts.size() >= 2) {
            domain = parts.at(1);
            const qsizetype dot = domain.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                domain = domain.left(dot);
        }
    }

    AccountConfig config;
    config.id = key;
    config.domain = domain;
    config.userName = account.mail.value_or(key);
    config.fullName = account.name;
    config.orderFullname = account.name;
    config.baseUrl = ApiConstants::getBaseUrl(env);
    config.env = env;
    config.accountId = accountId;
    config.accountNo = accountNo;
    config.locationId = locationId;
    config.locationName = locationName;
    // An empty list leaves the field unset instead of storing an empty list in it.
    if (!locations.empty())
        config.locations = std::move(locations);
    config.systemParameters = systemParameters;
    config.userType = userType;
    return AccountSession(std::move(config), account.token, account.refreshToken);
}

void SessionManager::setSession(const AccountSession& session)
{
    const QString key = session.config.id;
    // The renewed lineage keeps an HTTP client built for the account's earlier session from being
    // reused.
    putSession(key, session.renewed());
    m_activeKey = key;
    persistActiveKey();
}

QCoro::Task<> SessionManager::setSessionAsync(AccountSession session)
{
    // Preference writes reach memory (and the file) before returning.
    setSession(session);
    co_return;
}

QCoro::Task<> SessionManager::ensureSessionForAccount(UserAccount account)
{
    // An existing session only takes the new tokens, keeping its configuration, its lineage and
    // whichever account is active. A missing one is created through setSession, which also makes
    // the account the active one.
    if (const AccountSession* existing = findSession(account.id)) {
        putSession(account.id, existing->withTokens(account.token, account.refreshToken));
    } else {
        setSession(createSessionFromAccount(account, *m_storage));
    }
    co_return;
}

QCoro::Task<> SessionManager::addAccount(UserAccount account)
{
    auto self = shared_from_this();
    co_await initialize();
    account.lastActive = m_clock.now();
    std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
    const auto it = findAccount(accounts, account.id);
    // Replacing the entry with the same id keeps each account in the list once when someone signs
    // in again.
    if (it != accounts.end())
        *it = account;
    else
        accounts.push_back(account);
    // The list is saved before the session is touched, so a save that throws leaves the sessions
    // unchanged.
    co_await m_storage->saveAccounts(accounts);
    co_await ensureSessionForAccount(account);
    qDebug() << "SessionManager: account added" << account.id;
}

QCoro::Task<> SessionManager::updateAccountInfo(UserAccount account)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
    const auto it = findAccount(accounts, account.id);
    if (it == accounts.end())
        throw AccountNotFoundException(account.id);
    *it = account;
    co_await m_storage->saveAccounts(accounts);
    // An account without a session is left without one, because creating it here would also make
    // it active.
    if (findSession(account.id))
        co_await ensureSessionForAccount(account);
}

QCoro::Task<> SessionManager::updateAccountTokens(QString accountKey, QString refreshToken, QString token)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
    const auto it = findAccount(accounts, accountKey);
    if (it == accounts.end())
        throw AccountNotFoundException(accountKey);
    it->token = token;
    it->refreshToken = refreshToken;
    co_await m_storage->saveAccounts(accounts);
    // Looked up after the last suspension, since the session may have been replaced or removed
    // during the save. The lineage continues, so new tokens alone do not call for a new HTTP
    // client.
    if (const AccountSession* existing = findSession(accountKey))
        putSession(accountKey, existing->withTokens(token, refreshToken));
}

QCoro::Task<> SessionManager::setActiveAccount(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
    const auto chosen = findAccount(accounts, accountKey);
    if (chosen == accounts.end())
        throw AccountNotFoundException(accountKey);
    const QDateTime now = m_clock.now();
    for (UserAccount& account : accounts) {
        // Sets or clears the flag on every entry, so the account that was active before loses it
        // in the same save.
        account.isActive = account.id == accountKey;
        if (account.isActive)
            account.lastActive = now;
    }
    // Copied after the loop, so that it carries the new flag and time.
    const UserAccount entry = *chosen;
    co_await m_storage->saveAccounts(accounts);
    // Written directly as well, because the call below returns without writing when the account
    // has no session yet; ensureSessionForAccount then creates one and makes it active.
    m_storage->setActiveAccountId(accountKey);
    setActiveAccountId(accountKey);
    co_await ensureSessionForAccount(entry);
    qDebug() << "SessionManager: active account" << accountKey;
}

// An account without a session is ignored silently, unlike in setActiveAccount, which throws for
// an account that is not in the list.
void SessionManager::setActiveAccountId(const QString& accountKey)
{
    if (!findSession(accountKey))
        return;
    m_activeKey = accountKey;
    persistActiveKey();
}

QCoro::Task<> SessionManager::removeAccount(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await m_storage->getAllAccounts();
    if (findAccount(accounts, accountKey) == accounts.end())
        throw AccountNotFoundException(accountKey);
    std::erase_if(accounts, [&](const UserAccount& a) { return a.id == accountKey; });
    co_await m_storage->saveAccounts(accounts);
    // Follows the save, so a failed save leaves the account signed in both in storage and in
    // memory.
    removeSession(accountKey);
    // removeSession has already moved the stored key on if the account was active in memory. This
    // covers a stored key that still names the removed account while m_activeKey held another.
    if (m_storage->getActiveAccountId() == accountKey)
        m_storage->clearActiveAccountId();
    m_storage->removeAccountDomainEnv(accountKey);
    m_storage->removeAccountIdAndLocationId(accountKey);
    qDebug() << "SessionManager: account removed" << accountKey;
}

void SessionManager::removeSession(const QString& accountKey)
{
    std::erase_if(m_sessions, [&](const SessionEntry& e) { return e.first == accountKey; });
    if (m_activeKey != accountKey)
        return;
    // With sessions A, B and C and A active, removing A makes B active; removing C instead returns
    // above and leaves A. When the last session goes, the stored key is cleared too.
    if (m_sessions.empty())
        m_activeKey.reset();
    else
        m_activeKey = m_sessions.front().first;
    persistActiveKey();
}

QCoro::Task<> SessionManager::logout()
{
    auto self = shared_from_this();
    co_await initialize();
    // Removes just the account named by the stored key; other accounts stay signed in, and one of
    // them may become active. With no such account only the stored key is cleared.
    const std::optional<UserAccount> active = co_await getActiveAccount();
    if (!active) {
        m_storage->clearActiveAccountId();
        co_return;
    }
    co_await removeAccount(active->id);
}

QCoro::Task<> SessionManager::clearAllAccounts()
{
    auto self = shared_from_this();
    // No initialise first: everything goes anyway, and a damaged account list must not
    // keep the accounts signed in.
    m_sessions.clear();
    // Memory is emptied before the suspension, so currentSession() has nothing to offer while the
    // stored data is still being deleted.
    m_activeKey.reset();
    co_await m_storage->clearAll();
    qDebug() << "SessionManager: all accounts signed out";
}

QCoro::Task<> SessionManager::saveAccountConfig(QString accountKey, AccountConfigUpdate values)
{
    auto self = shared_from_this();
    co_await initialize();
    // Stored whether or not the account has a session; a session built later picks the values up
    // from storage.
    m_storage->saveAccountConfig(accountKey, values);
    const AccountSession* existing = findSession(accountKey);
    if (!existing)
        co_return;
    // The values are merged into a copy, and the session is then replaced as a whole under the
    // same lineage.
    AccountConfig config = existing->config;
    values.mergeInto(config);
    putSession(accountKey, existing->withConfig(std::move(config)));
}

QCoro::Task<> SessionManager::saveAccountDomainEnv(QString accountKey, QString domain, QString env)
{
    auto self = shared_from_this();
    co_await initialize();
    // Changes storage only: a session already in memory keeps its domain, environment and base
    // URL, and initialize() does not rebuild it.
    m_storage->saveAccountDomainEnv(accountKey, domain, env);
}

QCoro::Task<> SessionManager::saveAccountIdAndLocationId(QString accountKey, qint64 accountIdValue)
{
    auto self = shared_from_this();
    co_await initialize();
    m_storage->saveAccountIdAndLocationId(accountKey, accountIdValue);
}

QCoro::Task<> SessionManager::clearAccountLocationData(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    m_storage->clearAccountLocationData(accountKey);
    const AccountSession* existing = findSession(accountKey);
    if (!existing)
        co_return;
    // Repeats in memory what was just cleared in storage, since a loaded session is not read from
    // there again.
    AccountConfig config = existing->config;
    config.locationId.reset();
    config.locationName.reset();
    config.locations.reset();
    putSession(accountKey, existing->withConfig(std::move(config)));
}

}  // namespace brix
