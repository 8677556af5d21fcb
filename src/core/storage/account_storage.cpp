#include "core/storage/account_storage.h"

#include "core/account/record_json.h"
#include "core/exceptions/app_exception.h"

#include <QDebug>

#include <stdexcept>

namespace brix {

namespace {

const Json& configMember(const std::optional<Json>& config, const char* key)
{
    static const Json none;
    return config ? record_json::member(*config, key) : none;
}

// Getters read through these so a wrongly typed value fails like a damaged config.
template <class F>
auto readTyped(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::invalid_argument& e) {
        throw CacheException(QStringLiteral("Failed to load account config: ") + QString::fromUtf8(e.what()));
    }
}

std::optional<QString> textIn(const std::optional<Json>& config, const char* key)
{
    return config ? readTyped([&] { return record_json::optionalText(*config, key); }) : std::nullopt;
}

std::optional<qint64> intIn(const std::optional<Json>& config, const char* key)
{
    return config ? readTyped([&] { return record_json::optionalInt(*config, key); }) : std::nullopt;
}

// A refused write leaves the store as it was; the caller must not go on as if it had worked.
void requireWritten(bool written, const char* what)
{
    if (!written)
        throw CacheException(QStringLiteral("Failed to %1: the preferences store refused the write")
                                 .arg(QLatin1String(what)));
}

}  // namespace

AccountStorage::AccountStorage(std::shared_ptr<SharedPreferencesStorage> preferences,
                               std::shared_ptr<SecureStorage> secureStorage)
    : preferences_(std::move(preferences)), secure_(std::move(secureStorage))
{
}

QString AccountStorage::configKey(const QString& accountKey)
{
    return QStringLiteral("account_") + accountKey + QStringLiteral("_config");
}

QString AccountStorage::tokenKey(const QString& accountKey)
{
    return QStringLiteral("account_") + accountKey + QStringLiteral("_token");
}

QString AccountStorage::refreshTokenKey(const QString& accountKey)
{
    return QStringLiteral("account_") + accountKey + QStringLiteral("_refresh_token");
}

QCoro::Task<std::vector<UserAccount>> AccountStorage::getAllAccounts() const
{
    auto preferences = preferences_;
    auto secure = secure_;
    std::vector<UserAccount> accounts;
    const std::optional<QString> text = preferences->getString(QString::fromLatin1(accountsKey));
    if (!text || text->isEmpty())
        co_return accounts;
    try {
        const std::optional<Json> list = tryParseJson(*text);
        if (!list)
            throw std::invalid_argument("the stored account list is not valid JSON");
        if (!list->is_array())
            throw std::invalid_argument(std::string("the stored account list must be a list, got ")
                                        + list->type_name());
        for (const Json& element : *list) {
            if (!element.is_object())
                throw std::invalid_argument(std::string("an account must be an object, got ") + element.type_name());
            const QString id = record_json::requireText(element, "id");
            const std::optional<QString> token = co_await secure->read(tokenKey(id));
            const std::optional<QString> refreshToken = co_await secure->read(refreshTokenKey(id));
            if (!token || !refreshToken)
                continue;
            UserAccount account = UserAccount::fromJson(element);
            account.token = *token;
            account.refreshToken = *refreshToken;
            accounts.push_back(std::move(account));
        }
    } catch (const std::exception& e) {
        throw CacheException(QStringLiteral("Failed to load accounts: ") + exceptionText(e));
    }
    co_return accounts;
}

QStringList AccountStorage::storedAccountIds() const
{
    QStringList ids;
    const std::optional<QString> text = preferences_->getString(QString::fromLatin1(accountsKey));
    const std::optional<Json> list = text ? tryParseJson(*text) : std::nullopt;
    if (!list || !list->is_array())
        return ids;
    for (const Json& element : *list) {
        const Json& id = record_json::member(element, "id");
        if (id.is_string())
            ids << QString::fromStdString(id.get<std::string>());
    }
    return ids;
}

QCoro::Task<> AccountStorage::saveAccounts(std::vector<UserAccount> accounts)
{
    auto preferences = preferences_;
    auto secure = secure_;
    try {
        const QStringList before = storedAccountIds();
        QStringList kept;
        Json list = Json::array();
        for (const UserAccount& account : accounts) {
            co_await secure->write(tokenKey(account.id), account.token);
            co_await secure->write(refreshTokenKey(account.id), account.refreshToken);
            kept << account.id;
            list.push_back(account.toJson());
        }
        for (const QString& id : before) {
            if (kept.contains(id))
                continue;
            co_await secure->remove(tokenKey(id));
            co_await secure->remove(refreshTokenKey(id));
        }
        if (!preferences->setString(QString::fromLatin1(accountsKey), jsonToQString(list)))
            throw std::runtime_error("the preferences store refused the account list");
    } catch (const std::exception& e) {
        throw CacheException(QStringLiteral("Failed to save accounts: ") + exceptionText(e));
    }
}

QCoro::Task<bool> AccountStorage::accountExists(QString accountKey) const
{
    const std::vector<UserAccount> accounts = co_await getAllAccounts();
    for (const UserAccount& account : accounts) {
        if (account.id == accountKey)
            co_return true;
    }
    co_return false;
}

std::optional<QString> AccountStorage::getActiveAccountId() const
{
    return preferences_->getString(QString::fromLatin1(activeAccountKey));
}

void AccountStorage::setActiveAccountId(const QString& accountKey)
{
    requireWritten(preferences_->setString(QString::fromLatin1(activeAccountKey), accountKey),
                   "save the active account");
}

void AccountStorage::clearActiveAccountId()
{
    requireWritten(preferences_->remove(QString::fromLatin1(activeAccountKey)), "clear the active account");
}

QCoro::Task<> AccountStorage::clearAll()
{
    auto preferences = preferences_;
    auto secure = secure_;
    const QStringList ids = storedAccountIds();
    // The list goes first: with it gone no account is signed in any more, even when the
    // secure store then fails or hangs.
    requireWritten(preferences->remove(QString::fromLatin1(accountsKey)), "clear accounts");
    requireWritten(preferences->remove(QString::fromLatin1(activeAccountKey)), "clear accounts");
    try {
        for (const QString& id : ids) {
            co_await secure->remove(tokenKey(id));
            co_await secure->remove(refreshTokenKey(id));
        }
    } catch (const std::exception& e) {
        throw CacheException(QStringLiteral("Failed to clear accounts: ") + exceptionText(e));
    }
}

std::optional<Json> AccountStorage::readConfig(const QString& accountKey) const
{
    const std::optional<QString> text = preferences_->getString(configKey(accountKey));
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<Json> config = tryParseJson(*text);
    if (!config)
        throw CacheException(QStringLiteral("Failed to load account config: the stored text is not valid JSON"));
    if (!config->is_object())
        throw CacheException(QStringLiteral("Failed to load account config: expected an object, got ")
                             + QString::fromLatin1(config->type_name()));
    return config;
}

void AccountStorage::writeConfig(const QString& accountKey, const Json& config)
{
    requireWritten(preferences_->setString(configKey(accountKey), jsonToQString(config)),
                   "save account config");
}

std::optional<QString> AccountStorage::getAccountDomain(const QString& accountKey) const
{
    return textIn(readConfig(accountKey), "domain");
}

std::optional<QString> AccountStorage::getAccountEnv(const QString& accountKey) const
{
    return textIn(readConfig(accountKey), "env");
}

std::optional<QString> AccountStorage::getLocationName(const QString& accountKey) const
{
    return textIn(readConfig(accountKey), "locationName");
}

std::optional<QString> AccountStorage::getUserType(const QString& accountKey) const
{
    return textIn(readConfig(accountKey), "userType");
}

std::optional<qint64> AccountStorage::getAccountIdValue(const QString& accountKey) const
{
    return intIn(readConfig(accountKey), "accountId");
}

std::optional<qint64> AccountStorage::getLocationId(const QString& accountKey) const
{
    return intIn(readConfig(accountKey), "locationId");
}

std::optional<QString> AccountStorage::getAccountNo(const QString& accountKey) const
{
    const std::optional<Json> config = readConfig(accountKey);
    const Json& value = configMember(config, "accountNo");
    if (value.is_null())
        return std::nullopt;
    const QString text = record_json::valueText(value).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<SystemParameters> AccountStorage::getSystemParameters(const QString& accountKey) const
{
    const std::optional<Json> config = readConfig(accountKey);
    if (!config || !config->contains("systemParameters"))
        return std::nullopt;
    const Json& value = (*config)["systemParameters"];
    if (value.is_null())
        return std::nullopt;
    if (!value.is_object())
        throw CacheException(QStringLiteral("Failed to load account config: \"systemParameters\" must be an object, got ")
                             + QString::fromLatin1(value.type_name()));
    return value;
}

std::vector<Location> AccountStorage::getAccountLocations(const QString& accountKey) const
{
    std::vector<Location> locations;
    try {
        const std::optional<Json> config = readConfig(accountKey);
        const Json& list = configMember(config, "locations");
        if (list.is_null())
            return locations;
        if (!list.is_array())
            throw std::invalid_argument(std::string("\"locations\" must be a list, got ") + list.type_name());
        for (const Json& element : list)
            locations.push_back(Location::fromJson(element));
    } catch (const std::exception& e) {
        throw CacheException(QStringLiteral("Failed to load account locations: ") + exceptionText(e));
    }
    return locations;
}

void AccountStorage::saveAccountConfig(const QString& accountKey, const AccountConfigUpdate& values,
                                       const std::optional<QString>& domain,
                                       const std::optional<QString>& env)
{
    Json config = readConfig(accountKey).value_or(Json::object());
    if (domain)
        config["domain"] = domain->toStdString();
    if (env)
        config["env"] = env->toStdString();
    if (values.accountIdValue)
        config["accountId"] = *values.accountIdValue;
    if (values.accountNo)
        config["accountNo"] = values.accountNo->toStdString();
    if (values.locationId)
        config["locationId"] = *values.locationId;
    if (values.locationName)
        config["locationName"] = values.locationName->toStdString();
    if (values.locations) {
        Json list = Json::array();
        for (const Location& location : *values.locations)
            list.push_back(location.toJson());
        config["locations"] = std::move(list);
    }
    if (values.systemParameters)
        config["systemParameters"] = *values.systemParameters;
    if (values.userType)
        config["userType"] = values.userType->toStdString();
    writeConfig(accountKey, config);
}

void AccountStorage::saveAccountDomainEnv(const QString& accountKey, const QString& domain, const QString& env)
{
    saveAccountConfig(accountKey, {}, domain, env);
}

void AccountStorage::saveAccountIdAndLocationId(const QString& accountKey, qint64 accountIdValue)
{
    AccountConfigUpdate values;
    values.accountIdValue = accountIdValue;
    saveAccountConfig(accountKey, values);
}

void AccountStorage::removeConfigKeys(const QString& accountKey, std::initializer_list<const char*> keys)
{
    std::optional<Json> config = readConfig(accountKey);
    if (!config)
        return;
    for (const char* key : keys)
        config->erase(key);
    writeConfig(accountKey, *config);
}

void AccountStorage::removeAccountDomainEnv(const QString& accountKey)
{
    removeConfigKeys(accountKey, {"domain", "env"});
}

void AccountStorage::removeAccountIdAndLocationId(const QString& accountKey)
{
    removeConfigKeys(accountKey, {"accountId", "locationId", "locationName", "locations"});
}

void AccountStorage::clearAccountLocationData(const QString& accountKey)
{
    removeConfigKeys(accountKey, {"locationId", "locationName", "locations"});
}

QCoro::Task<std::optional<RememberedLoginCredentials>> AccountStorage::getRememberedLoginCredentials()
{
    auto secure = secure_;
    try {
        const std::optional<QString> username = co_await secure->read(QString::fromLatin1(rememberedUsernameKey));
        const std::optional<QString> password = co_await secure->read(QString::fromLatin1(rememberedPasswordKey));
        if (username && password && !username->isEmpty() && !password->isEmpty())
            co_return RememberedLoginCredentials{*username, *password};
    } catch (const std::exception& e) {
        qDebug() << "AccountStorage: remembered credentials unreadable:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> AccountStorage::saveRememberedLoginCredentials(QString username, QString password)
{
    auto secure = secure_;
    // Each entry on its own: a failure of one neither stops nor fails the other.
    try {
        co_await secure->write(QString::fromLatin1(rememberedUsernameKey), username);
    } catch (const std::exception& e) {
        qDebug() << "AccountStorage: remembered name not saved:" << e.what();
    }
    try {
        co_await secure->write(QString::fromLatin1(rememberedPasswordKey), password);
    } catch (const std::exception& e) {
        qDebug() << "AccountStorage: remembered password not saved:" << e.what();
    }
}

QCoro::Task<> AccountStorage::clearRememberedLoginCredentials()
{
    auto secure = secure_;
    try {
        co_await secure->remove(QString::fromLatin1(rememberedUsernameKey));
    } catch (const std::exception& e) {
        qDebug() << "AccountStorage: remembered name not cleared:" << e.what();
    }
    try {
        co_await secure->remove(QString::fromLatin1(rememberedPasswordKey));
    } catch (const std::exception& e) {
        qDebug() << "AccountStorage: remembered password not cleared:" << e.what();
    }
}

bool AccountStorage::getUseOfflineData() const
{
    return preferences_->getBool(QString::fromLatin1(useOfflineDataKey)).value_or(true);
}

void AccountStorage::setUseOfflineData(bool value)
{
    requireWritten(preferences_->setBool(QString::fromLatin1(useOfflineDataKey), value),
                   "save the offline-data switch");
}

}  // namespace brix
