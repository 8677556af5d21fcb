// The per-account configurations of AccountStorage ("account_<key>_config").
#include "core/storage/account_storage.h"

#include "core/exceptions/app_exception.h"
#include "core/model/account_config.h"
#include "core/model/record_json.h"

#include <QDebug>

#include <stdexcept>

namespace brix {

namespace {

// Lets a missing configuration read like a missing key: both give a null value. The static gives
// the reference something lasting to point to. Otherwise the result can refer into the
// configuration, which the caller must keep alive while using it.
const Json& configMember(const Json* config, const char* key)
{
    static const Json none;
    return config ? record_json::member(*config, key) : none;
}

// Getters read through these so a wrongly typed value fails like a damaged config.
template <class F>
auto readTyped(F&& read) -> decltype(read())
{
    // Only std::invalid_argument is turned into CacheException; other exceptions pass through
    // unchanged.
    try {
        return read();
    } catch (const std::invalid_argument& e) {
        throw CacheException(QStringLiteral("Failed to load account config: ") + QString::fromUtf8(e.what()));
    }
}

std::optional<QString> textIn(const Json* config, const char* key)
{
    return config ? readTyped([&] { return record_json::optionalText(*config, key); }) : std::nullopt;
}

std::optional<qint64> intIn(const Json* config, const char* key)
{
    return config ? readTyped([&] { return record_json::optionalInt(*config, key); }) : std::nullopt;
}

// Each value of an update with its stored key and its field in AccountConfig, in the
// order the keys are stored.
template <class Visit>
void forEachValue(const AccountConfigUpdate& u, Visit&& visit)
{
    // Both mergeInto overloads run over this list, so a new field of AccountConfigUpdate needs one
    // line here to reach the stored JSON as well as AccountConfig. A field of a new type also
    // needs a storedForm overload.
    visit("accountId", u.accountIdValue, &AccountConfig::accountId);
    visit("accountNo", u.accountNo, &AccountConfig::accountNo);
    visit("locationId", u.locationId, &AccountConfig::locationId);
    visit("locationName", u.locationName, &AccountConfig::locationName);
    visit("locations", u.locations, &AccountConfig::locations);
    visit("systemParameters", u.systemParameters, &AccountConfig::systemParameters);
    visit("userType", u.userType, &AccountConfig::userType);
}

// The overload is chosen by the type of the field, which lets one generic visitor in mergeInto
// store them all.
Json storedForm(qint64 value) { return value; }
Json storedForm(const QString& value) { return value.toStdString(); }
Json storedForm(const SystemParameters& value) { return value; }
Json storedForm(const std::vector<Location>& locations)
{
    Json list = Json::array();
    for (const Location& location : locations)
        list.push_back(location.toJson());
    return list;
}

}  // namespace

// Empty values are skipped, so they neither erase a key nor write null. With only accountIdValue =
// 7 set, {"accountId": 5, "userType": "2"} becomes {"accountId": 7, "userType": "2"}. A given
// value replaces the old one whole: a new location list is not joined with the stored one.
void AccountConfigUpdate::mergeInto(Json& stored) const
{
    forEachValue(*this, [&](const char* key, const auto& value, auto) {
        if (value)
            stored[key] = storedForm(*value);
    });
}

// Same walk as for the JSON, but here the member pointer picks the target and the key is ignored.
void AccountConfigUpdate::mergeInto(AccountConfig& config) const
{
    forEachValue(*this, [&](const char*, const auto& value, auto field) {
        if (value)
            config.*field = *value;
    });
}

QString AccountStorage::configKey(const QString& accountKey)
{
    return QStringLiteral("account_") + accountKey + QStringLiteral("_config");
}

// Fetches the text from the preferences on every call; the cache saves only the decoding. Missing
// or empty text gives null, while text that is not a JSON object throws. The result is shared with
// the cache and therefore const: a caller that wants to change it has to copy it first.
std::shared_ptr<const Json> AccountStorage::readConfig(const QString& accountKey) const
{
    const std::optional<QString> text = m_preferences->getString(configKey(accountKey));
    if (!text || text->isEmpty()) {
        // Drops the decoded form of a text that is no longer stored.
        m_configCache.remove(accountKey);
        return nullptr;
    }
    // Decoded once per stored text: a session build reads nine values in a row.
    if (const auto cached = m_configCache.constFind(accountKey);
        cached != m_configCache.constEnd() && cached->text == *text)
        return cached->config;
    // Reached when nothing is cached or the text has changed. If decoding fails, an older cache
    // entry may remain, but its text differs from the stored one, so it is not returned for it.
    std::optional<Json> config = tryParseJson(*text);
    if (!config)
        throw CacheException(QStringLiteral("Failed to load account config: the stored text is not valid JSON"));
    if (!config->is_object())
        throw CacheException(QStringLiteral("Failed to load account config: expected an object, got ")
                             + QString::fromLatin1(config->type_name()));
    auto decoded = std::make_shared<const Json>(std::move(*config));
    m_configCache.insert(accountKey, CachedConfig{*text, decoded});
    return decoded;
}

// A refused write is only logged: the callers get no sign of it and the earlier text stays in
// force. The cache needs no update here, because the next readConfig compares texts and decodes
// the new one.
void AccountStorage::writeConfig(const QString& accountKey, const Json& config)
{
    if (!m_preferences->setString(configKey(accountKey), jsonToQString(config)))
        qDebug() << "AccountStorage: the preferences store refused the configuration of" << accountKey;
}

std::optional<QString> AccountStorage::getAccountDomain(const QString& accountKey) const
{
    // The temporary shared pointer lives until the end of this statement, and textIn returns a
    // value of its own, so the raw pointer is not used after the configuration is released. The
    // other one-line getters rely on the same.
    return textIn(readConfig(accountKey).get(), "domain");
}

std::optional<QString> AccountStorage::getAccountEnv(const QString& accountKey) const
{
    return textIn(readConfig(accountKey).get(), "env");
}

std::optional<QString> AccountStorage::getLocationName(const QString& accountKey) const
{
    return textIn(readConfig(accountKey).get(), "locationName");
}

std::optional<QString> AccountStorage::getUserType(const QString& accountKey) const
{
    return textIn(readConfig(accountKey).get(), "userType");
}

std::optional<qint64> AccountStorage::getAccountIdValue(const QString& accountKey) const
{
    return intIn(readConfig(accountKey).get(), "accountId");
}

std::optional<qint64> AccountStorage::getLocationId(const QString& accountKey) const
{
    return intIn(readConfig(accountKey).get(), "locationId");
}

std::optional<QString> AccountStorage::getAccountNo(const QString& accountKey) const
{
    // Held in a named variable because the value below refers into it.
    const auto config = readConfig(accountKey);
    const Json& value = configMember(config.get(), "accountNo");
    if (value.is_null())
        return std::nullopt;
    // A text of blanks only is trimmed to nothing and so gives none, like a missing key.
    const QString text = record_json::valueText(value).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// An absent key and a stored null both mean no parameters; any other value that is not an object
// throws, so a damaged entry is not mistaken for a missing one.
std::optional<SystemParameters> AccountStorage::getSystemParameters(const QString& accountKey) const
{
    const auto config = readConfig(accountKey);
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

// No configuration, no key and a null value all give an empty list. One element that cannot be
// decoded fails the whole call; no partial list is returned.
std::vector<Location> AccountStorage::getAccountLocations(const QString& accountKey) const
{
    std::vector<Location> locations;
    try {
        const auto config = readConfig(accountKey);
        const Json& list = configMember(config.get(), "locations");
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
    // Read, change, write back: keys not named in this call survive. Damaged stored text throws
    // here, before anything is written, and so is not overwritten.
    const auto stored = readConfig(accountKey);
    // A copy, because the stored object is shared with the cache; changing that one would leave it
    // at odds with the text it is cached under.
    Json config = stored ? *stored : Json::object();
    if (domain)
        config["domain"] = domain->toStdString();
    if (env)
        config["env"] = env->toStdString();
    values.mergeInto(config);
    writeConfig(accountKey, config);
}

void AccountStorage::saveAccountDomainEnv(const QString& accountKey, const QString& domain, const QString& env)
{
    // The empty update adds nothing, so only these two keys change.
    saveAccountConfig(accountKey, {}, domain, env);
}

void AccountStorage::saveAccountIdAndLocationId(const QString& accountKey, qint64 accountIdValue)
{
    // The location fields stay empty, so location keys already stored are kept.
    AccountConfigUpdate values;
    values.accountIdValue = accountIdValue;
    saveAccountConfig(accountKey, values);
}

void AccountStorage::removeConfigKeys(const QString& accountKey, std::initializer_list<const char*> keys)
{
    const auto stored = readConfig(accountKey);
    // With nothing stored there is nothing to remove, and no empty configuration is created.
    if (!stored)
        return;
    Json config = *stored;
    // Erasing an absent key does nothing. If the last key goes, "{}" is stored; the preferences
    // entry itself stays.
    for (const char* key : keys)
        config.erase(key);
    writeConfig(accountKey, config);
}

void AccountStorage::removeAccountDomainEnv(const QString& accountKey)
{
    removeConfigKeys(accountKey, {"domain", "env"});
}

void AccountStorage::removeAccountIdAndLocationId(const QString& accountKey)
{
    // Also drops the account id, which clearAccountLocationData keeps. The account number, user
    // type, system parameters, domain and environment stay in both cases.
    removeConfigKeys(accountKey, {"accountId", "locationId", "locationName", "locations"});
}

void AccountStorage::clearAccountLocationData(const QString& accountKey)
{
    removeConfigKeys(accountKey, {"locationId", "locationName", "locations"});
}

}  // namespace brix
