// The account list, tokens, remembered sign-in and the offline switch of AccountStorage;
// the per-account configurations are in account_storage_config.cpp.
#include "core/storage/account_storage.h"

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"

#include <QDebug>

#include <stdexcept>

namespace brix {

AccountStorage::AccountStorage(std::shared_ptr<SharedPreferencesStorage> preferences,
                               std::shared_ptr<SecureStorage> secureStorage)
    : m_preferences(std::move(preferences)), m_secure(std::move(secureStorage))
{
}

// Account "7" gives "account_7_token". Loading, saving and clearing all build the key here; with a
// changed pattern, tokens already stored would not be found and getAllAccounts would leave their
// accounts out.
QString AccountStorage::tokenKey(const QString& accountKey)
{
    return QStringLiteral("account_") + accountKey + QStringLiteral("_token");
}

QString AccountStorage::refreshTokenKey(const QString& accountKey)
{
    return QStringLiteral("account_") + accountKey + QStringLiteral("_refresh_token");
}

// Reads the list from the preferences, then the two tokens of each entry from the secure store,
// and joins them into one account. Missing or empty text gives an empty result. A malformed entry
// fails the whole load, whereas an entry lacking a token is merely skipped.
QCoro::Task<std::vector<UserAccount>> AccountStorage::getAllAccounts() const
{
    // Local copies keep both stores alive across the suspensions below; after the first one the
    // body no longer touches a member of this object.
    auto preferences = m_preferences;
    auto secure = m_secure;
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
            // Only presence counts here: a token stored as empty text still lets the account
            // through.
            if (!token || !refreshToken)
                continue;
            // Decoded after the token check, so the remaining fields of a skipped entry are not
            // examined. The tokens are then set from the secure store.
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

// Finds the ids whose tokens saveAccounts and clearAll may have to remove. Unlike getAllAccounts
// it never looks at the tokens, so accounts lacking one are included, and it tolerates damage: an
// unreadable list gives no ids, and an entry without a text id is passed over.
QStringList AccountStorage::storedAccountIds() const
{
    QStringList ids;
    const std::optional<QString> text = m_preferences->getString(QString::fromLatin1(accountsKey));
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

// Takes the accounts by value, so the coroutine owns them while it is suspended. The list is
// written last: a new account is not listed before both of its tokens have been stored.
QCoro::Task<> AccountStorage::saveAccounts(std::vector<UserAccount> accounts)
{
    auto preferences = m_preferences;
    auto secure = m_secure;
    try {
        // Must come before the new list is written, as the old ids are lost with the old text, and
        // before the first suspension, as it uses this object.
        const QStringList before = storedAccountIds();
        QStringList kept;
        Json list = Json::array();
        for (const UserAccount& account : accounts) {
            co_await secure->write(tokenKey(account.id), account.token);
            co_await secure->write(refreshTokenKey(account.id), account.refreshToken);
            kept << account.id;
            list.push_back(account.toJson());
        }
        // With A and B stored and only B passed in, the tokens of A are removed here. An empty
        // argument removes the tokens of every stored id and leaves "[]" as the list.
        for (const QString& id : before) {
            if (kept.contains(id))
                continue;
            co_await secure->remove(tokenKey(id));
            co_await secure->remove(refreshTokenKey(id));
        }
        // A refused write is reported by a false result, not by an exception; throwing here sends
        // it through the same handler as the secure-store failures.
        if (!preferences->setString(QString::fromLatin1(accountsKey), jsonToQString(list)))
            throw std::runtime_error("the preferences store refused the account list");
    } catch (const std::exception& e) {
        throw CacheException(QStringLiteral("Failed to save accounts: ") + exceptionText(e));
    }
}

// Goes through getAllAccounts, so an account with a missing token counts as absent, and a damaged
// list throws instead of giving false.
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
    return m_preferences->getString(QString::fromLatin1(activeAccountKey));
}

// The key is stored as given, without a check that the list holds such an account.
bool AccountStorage::setActiveAccountId(const QString& accountKey)
{
    return m_preferences->setString(QString::fromLatin1(activeAccountKey), accountKey);
}

bool AccountStorage::clearActiveAccountId()
{
    return m_preferences->remove(QString::fromLatin1(activeAccountKey));
}

QCoro::Task<> AccountStorage::clearAll()
{
    auto preferences = m_preferences;
    auto secure = m_secure;
    // Collected before the list is removed, since the secure-store keys can only be built from
    // these ids.
    const QStringList ids = storedAccountIds();
    // The list goes first: with it gone no account is signed in any more, even when the
    // secure store then fails or hangs.
    preferences->remove(QString::fromLatin1(accountsKey));
    preferences->remove(QString::fromLatin1(activeAccountKey));
    for (const QString& id : ids) {
        co_await secure->remove(tokenKey(id));
        co_await secure->remove(refreshTokenKey(id));
    }
}

QCoro::Task<std::optional<RememberedLoginCredentials>> AccountStorage::getRememberedLoginCredentials()
{
    auto secure = m_secure;
    try {
        const std::optional<QString> username = co_await secure->read(QString::fromLatin1(rememberedUsernameKey));
        const std::optional<QString> password = co_await secure->read(QString::fromLatin1(rememberedPasswordKey));
        // A half-saved pair, with one entry missing or empty, counts as none, so the caller never
        // gets a name without a password or the reverse.
        if (username && password && !username->isEmpty() && !password->isEmpty())
            co_return RememberedLoginCredentials{*username, *password};
    } catch (const std::exception& e) {
        qDebug() << "AccountStorage: remembered credentials unreadable:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> AccountStorage::saveRememberedLoginCredentials(QString username, QString password)
{
    auto secure = m_secure;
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
    // Keeps the secure store alive until both removals are done. Each has its own try block, so a
    // failure on the name still lets the password be removed; with either entry gone,
    // getRememberedLoginCredentials gives none.
    auto secure = m_secure;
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
    // The default applies only when the preferences hold no value; a stored false stays false.
    return m_preferences->getBool(QString::fromLatin1(useOfflineDataKey)).value_or(true);
}

bool AccountStorage::setUseOfflineData(bool value)
{
    return m_preferences->setBool(QString::fromLatin1(useOfflineDataKey), value);
}

}  // namespace brix
