#pragma once

#include "core/model/location.h"
#include "core/model/system_parameters.h"
#include "core/model/user_account.h"
#include "core/storage/secure_storage.h"
#include "core/storage/shared_preferences_storage.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

struct AccountConfig;

// Values of an account configuration to store; a value left empty keeps what is stored.
struct AccountConfigUpdate {
    std::optional<qint64> accountIdValue;
    std::optional<QString> accountNo;
    std::optional<qint64> locationId;
    std::optional<QString> locationName;
    std::optional<std::vector<Location>> locations;
    std::optional<SystemParameters> systemParameters;
    std::optional<QString> userType;

    // Sets the given values, leaving the others as they are.
    void mergeInto(Json& stored) const;
    void mergeInto(AccountConfig& config) const;
};

struct RememberedLoginCredentials {
    QString username;
    QString password;
    bool operator==(const RememberedLoginCredentials&) const = default;
};

// Everything the device remembers about signed-in accounts between runs. The account
// list and the per-account configurations live in the preferences; tokens and the
// remembered password only ever in the secure store. A configuration is decoded once per
// stored text (a change of the text, also by another writer, is read afresh). Failures are CacheException (the remembered-credential operations
// never fail).
class AccountStorage {
public:
    static constexpr const char* accountsKey = "user_accounts";
    static constexpr const char* activeAccountKey = "active_account_id";
    static constexpr const char* useOfflineDataKey = "use_offline_data";
    static constexpr const char* rememberedUsernameKey = "remembered_login_username";
    static constexpr const char* rememberedPasswordKey = "remembered_login_password";

    AccountStorage(std::shared_ptr<SharedPreferencesStorage> preferences,
                   std::shared_ptr<SecureStorage> secureStorage);

    static QString configKey(const QString& accountKey);       // "account_<key>_config"
    static QString tokenKey(const QString& accountKey);        // secure store
    static QString refreshTokenKey(const QString& accountKey);  // secure store

    // Account list and active account. Accounts whose two tokens are not both in the
    // secure store are left out.
    QCoro::Task<std::vector<UserAccount>> getAllAccounts() const;
    // Writes the tokens, forgets those of accounts no longer listed, then the list.
    QCoro::Task<> saveAccounts(std::vector<UserAccount> accounts);
    QCoro::Task<bool> accountExists(QString accountKey) const;
    std::optional<QString> getActiveAccountId() const;
    bool setActiveAccountId(const QString& accountKey);
    bool clearActiveAccountId();
    // Removes the list, the active key and the tokens of every listed account; the
    // per-account configurations stay.
    QCoro::Task<> clearAll();

    // Configuration getters; none when the account has no configuration or no such key.
    std::optional<QString> getAccountDomain(const QString& accountKey) const;
    std::optional<QString> getAccountEnv(const QString& accountKey) const;
    std::optional<QString> getLocationName(const QString& accountKey) const;
    std::optional<QString> getUserType(const QString& accountKey) const;
    std::optional<qint64> getAccountIdValue(const QString& accountKey) const;
    std::optional<qint64> getLocationId(const QString& accountKey) const;
    // Text or number, as trimmed text; none when empty.
    std::optional<QString> getAccountNo(const QString& accountKey) const;
    std::optional<SystemParameters> getSystemParameters(const QString& accountKey) const;
    std::vector<Location> getAccountLocations(const QString& accountKey) const;

    // Merges the given values into the stored configuration; never removes a key.
    void saveAccountConfig(const QString& accountKey, const AccountConfigUpdate& values,
                           const std::optional<QString>& domain = std::nullopt,
                           const std::optional<QString>& env = std::nullopt);
    void saveAccountDomainEnv(const QString& accountKey, const QString& domain, const QString& env);
    // Stores the account id only; no store value is written.
    void saveAccountIdAndLocationId(const QString& accountKey, qint64 accountIdValue);
    void removeAccountDomainEnv(const QString& accountKey);
    void removeAccountIdAndLocationId(const QString& accountKey);
    void clearAccountLocationData(const QString& accountKey);

    // Login form: both present and non-empty, else none; failures give none / are ignored.
    QCoro::Task<std::optional<RememberedLoginCredentials>> getRememberedLoginCredentials();
    QCoro::Task<> saveRememberedLoginCredentials(QString username, QString password);
    QCoro::Task<> clearRememberedLoginCredentials();

    // Device-wide offline-data switch, true when never set.
    bool getUseOfflineData() const;
    bool setUseOfflineData(bool value);

    const std::shared_ptr<SharedPreferencesStorage>& preferences() const { return m_preferences; }

private:
    struct CachedConfig {
        QString text;
        std::shared_ptr<const Json> config;
    };
    // The decoded configuration; null when there is none.
    std::shared_ptr<const Json> readConfig(const QString& accountKey) const;
    void writeConfig(const QString& accountKey, const Json& config);
    void removeConfigKeys(const QString& accountKey, std::initializer_list<const char*> keys);
    QStringList storedAccountIds() const;

    std::shared_ptr<SharedPreferencesStorage> m_preferences;
    std::shared_ptr<SecureStorage> m_secure;
    mutable QHash<QString, CachedConfig> m_configCache;
};

}  // namespace brix
