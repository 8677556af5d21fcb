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
    : storage_(std::move(storage)), clock_(clock)
{
}

AccountSession* SessionManager::findSession(const QString& accountKey)
{
    for (auto& [key, session] : sessions_) {
        if (key == accountKey)
            return &session;
    }
    return nullptr;
}

void SessionManager::putSession(const QString& accountKey, AccountSession session)
{
    if (AccountSession* existing = findSession(accountKey))
        *existing = std::move(session);
    else
        sessions_.emplace_back(accountKey, std::move(session));
}

void SessionManager::persistActiveKey(const std::optional<QString>& key)
{
    if (key)
        storage_->setActiveAccountId(*key);
    else
        storage_->clearActiveAccountId();
}

std::optional<AccountSession> SessionManager::currentSession()
{
    if (!activeKey_ && !sessions_.empty())
        activeKey_ = sessions_.front().first;
    return activeKey_ ? getSession(*activeKey_) : std::nullopt;
}

std::optional<AccountSession> SessionManager::getSession(const QString& accountKey) const
{
    for (const auto& [key, session] : sessions_) {
        if (key == accountKey)
            return session;
    }
    return std::nullopt;
}

QStringList SessionManager::sessionKeys() const
{
    QStringList keys;
    for (const auto& entry : sessions_)
        keys << entry.first;
    return keys;
}

QCoro::Task<> SessionManager::initialize()
{
    auto self = shared_from_this();
    // Nothing to load when the stored list is the one loaded last time, every account in
    // it had its tokens and each still has its session.
    const std::optional<QString> listText =
        storage_->preferences()->getString(QString::fromLatin1(AccountStorage::accountsKey));
    const bool unchanged = m_loadedListText && listText == m_loadedListText
                           && std::all_of(m_loadedKeys.cbegin(), m_loadedKeys.cend(),
                                          [this](const QString& key) { return findSession(key) != nullptr; });
    if (!unchanged) {
        m_loadedListText.reset();
        const std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
        QStringList keys;
        for (const UserAccount& account : accounts) {
            keys << account.id;
            if (!findSession(account.id))
                sessions_.emplace_back(account.id, createSessionFromAccount(account, *storage_));
        }
        const std::optional<Json> list = listText ? tryParseJson(*listText) : std::nullopt;
        if (list && list->is_array() && list->size() == accounts.size()) {
            m_loadedListText = listText;
            m_loadedKeys = keys;
        }
    }
    if (activeKey_ && !findSession(*activeKey_))
        activeKey_.reset();
    if (!activeKey_) {
        const std::optional<QString> stored = storage_->getActiveAccountId();
        if (stored && findSession(*stored))
            activeKey_ = stored;
        else if (!sessions_.empty())
            activeKey_ = sessions_.front().first;
    }
}

QCoro::Task<std::optional<UserAccount>> SessionManager::getActiveAccount()
{
    auto self = shared_from_this();
    co_await initialize();
    const std::optional<QString> stored = storage_->getActiveAccountId();
    if (!stored)
        co_return std::nullopt;
    std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
    const auto it = findAccount(accounts, *stored);
    if (it != accounts.end())
        co_return *it;
    // The stored key names no signed-in account any more.
    storage_->clearActiveAccountId();
    co_return std::nullopt;
}

QCoro::Task<std::vector<UserAccount>> SessionManager::getAccounts()
{
    auto self = shared_from_this();
    co_await initialize();
    co_return co_await storage_->getAllAccounts();
}

QCoro::Task<bool> SessionManager::accountExists(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    co_return co_await storage_->accountExists(accountKey);
}

bool SessionManager::getUseOfflineData() const
{
    return storage_->getUseOfflineData();
}

void SessionManager::setUseOfflineData(bool value)
{
    storage_->setUseOfflineData(value);
}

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
    if (!locations.empty())
        config.locations = std::move(locations);
    config.systemParameters = systemParameters;
    config.userType = userType;
    return AccountSession(std::move(config), account.token, account.refreshToken);
}

void SessionManager::setSession(const AccountSession& session)
{
    const QString key = session.config.id;
    // Stored first: a refused write leaves memory as it was.
    persistActiveKey(key);
    putSession(key, session.renewed());
    activeKey_ = key;
}

QCoro::Task<> SessionManager::setSessionAsync(AccountSession session)
{
    // Preference writes reach memory (and the file) before returning.
    setSession(session);
    co_return;
}

QCoro::Task<> SessionManager::ensureSessionForAccount(UserAccount account)
{
    if (const AccountSession* existing = findSession(account.id)) {
        putSession(account.id, existing->withTokens(account.token, account.refreshToken));
    } else {
        setSession(createSessionFromAccount(account, *storage_));
    }
    co_return;
}

QCoro::Task<> SessionManager::addAccount(UserAccount account)
{
    auto self = shared_from_this();
    co_await initialize();
    account.lastActive = clock_.now();
    std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
    const auto it = findAccount(accounts, account.id);
    if (it != accounts.end())
        *it = account;
    else
        accounts.push_back(account);
    co_await storage_->saveAccounts(accounts);
    co_await ensureSessionForAccount(account);
    qDebug() << "SessionManager: account added" << account.id;
}

QCoro::Task<> SessionManager::updateAccountInfo(UserAccount account)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
    const auto it = findAccount(accounts, account.id);
    if (it == accounts.end())
        throw AccountNotFoundException(account.id);
    *it = account;
    co_await storage_->saveAccounts(accounts);
    if (findSession(account.id))
        co_await ensureSessionForAccount(account);
}

QCoro::Task<> SessionManager::updateAccountTokens(QString accountKey, QString refreshToken, QString token)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
    const auto it = findAccount(accounts, accountKey);
    if (it == accounts.end())
        throw AccountNotFoundException(accountKey);
    it->token = token;
    it->refreshToken = refreshToken;
    co_await storage_->saveAccounts(accounts);
    if (const AccountSession* existing = findSession(accountKey))
        putSession(accountKey, existing->withTokens(token, refreshToken));
}

QCoro::Task<> SessionManager::setActiveAccount(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
    const auto chosen = findAccount(accounts, accountKey);
    if (chosen == accounts.end())
        throw AccountNotFoundException(accountKey);
    const QDateTime now = clock_.now();
    for (UserAccount& account : accounts) {
        account.isActive = account.id == accountKey;
        if (account.isActive)
            account.lastActive = now;
    }
    const UserAccount entry = *chosen;
    co_await storage_->saveAccounts(accounts);
    storage_->setActiveAccountId(accountKey);
    setActiveAccountId(accountKey);
    co_await ensureSessionForAccount(entry);
    qDebug() << "SessionManager: active account" << accountKey;
}

void SessionManager::setActiveAccountId(const QString& accountKey)
{
    if (!findSession(accountKey))
        return;
    persistActiveKey(accountKey);
    activeKey_ = accountKey;
}

QCoro::Task<> SessionManager::removeAccount(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    std::vector<UserAccount> accounts = co_await storage_->getAllAccounts();
    if (findAccount(accounts, accountKey) == accounts.end())
        throw AccountNotFoundException(accountKey);
    std::erase_if(accounts, [&](const UserAccount& a) { return a.id == accountKey; });
    co_await storage_->saveAccounts(accounts);
    removeSession(accountKey);
    if (storage_->getActiveAccountId() == accountKey)
        storage_->clearActiveAccountId();
    storage_->removeAccountDomainEnv(accountKey);
    storage_->removeAccountIdAndLocationId(accountKey);
    qDebug() << "SessionManager: account removed" << accountKey;
}

void SessionManager::removeSession(const QString& accountKey)
{
    if (activeKey_ == accountKey) {
        std::optional<QString> next;
        for (const auto& entry : sessions_) {
            if (entry.first != accountKey) {
                next = entry.first;
                break;
            }
        }
        persistActiveKey(next);
        activeKey_ = next;
    }
    std::erase_if(sessions_, [&](const SessionEntry& e) { return e.first == accountKey; });
}

QCoro::Task<> SessionManager::logout()
{
    auto self = shared_from_this();
    co_await initialize();
    const std::optional<UserAccount> active = co_await getActiveAccount();
    if (!active) {
        storage_->clearActiveAccountId();
        co_return;
    }
    co_await removeAccount(active->id);
}

QCoro::Task<> SessionManager::clearAllAccounts()
{
    auto self = shared_from_this();
    // No initialise first: everything goes anyway, and a damaged account list must not
    // keep the accounts signed in. A refused write fails here with memory unchanged.
    co_await storage_->clearAll();
    sessions_.clear();
    activeKey_.reset();
    qDebug() << "SessionManager: all accounts signed out";
}

QCoro::Task<> SessionManager::saveAccountConfig(QString accountKey, AccountConfigUpdate values)
{
    auto self = shared_from_this();
    co_await initialize();
    storage_->saveAccountConfig(accountKey, values);
    const AccountSession* existing = findSession(accountKey);
    if (!existing)
        co_return;
    AccountConfig config = existing->config;
    values.mergeInto(config);
    putSession(accountKey, existing->withConfig(std::move(config)));
}

QCoro::Task<> SessionManager::saveAccountDomainEnv(QString accountKey, QString domain, QString env)
{
    auto self = shared_from_this();
    co_await initialize();
    storage_->saveAccountDomainEnv(accountKey, domain, env);
}

QCoro::Task<> SessionManager::saveAccountIdAndLocationId(QString accountKey, qint64 accountIdValue)
{
    auto self = shared_from_this();
    co_await initialize();
    storage_->saveAccountIdAndLocationId(accountKey, accountIdValue);
}

QCoro::Task<> SessionManager::clearAccountLocationData(QString accountKey)
{
    auto self = shared_from_this();
    co_await initialize();
    storage_->clearAccountLocationData(accountKey);
    const AccountSession* existing = findSession(accountKey);
    if (!existing)
        co_return;
    AccountConfig config = existing->config;
    config.locationId.reset();
    config.locationName.reset();
    config.locations.reset();
    putSession(accountKey, existing->withConfig(std::move(config)));
}

}  // namespace brix
