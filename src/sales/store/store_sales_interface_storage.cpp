/*
 * Decides which of two sales interfaces a store uses and remembers the device's own choice per
 * account. The store's parameter is read as text first, and the saved preference is asked only
 * when that text is missing or empty. The text then becomes a type through fromRaw, and both types
 * currently lead to the same route. Nothing is cached, so each load reads its sources again.
 */
#include "sales/store/store_sales_interface_storage.h"

#include "core/model/record_json.h"
#include "platform/storage/preferences_store.h"

namespace brix {

QString storeSalesInterfaceTypeName(StoreSalesInterfaceType type)
{
    // save writes these names and fromRaw reads them back; changing "fashionRetail" here alone
    // would make saved choices load as restaurantCafe.
    return type == StoreSalesInterfaceType::fashionRetail ? QStringLiteral("fashionRetail")
                                                          : QStringLiteral("restaurantCafe");
}

QString storeSalesInterfaceTypeText(StoreSalesInterfaceType type)
{
    return QStringLiteral("StoreSalesInterfaceType.") + storeSalesInterfaceTypeName(type);
}

std::optional<QString> storeParameterText(const std::optional<SystemParameters>& parameters, const char* name)
{
    if (!parameters || !parameters->is_object())
        return std::nullopt;
    const auto it = parameters->find(name);
    if (it == parameters->end())
        return std::nullopt;
    // An empty text is returned as it is, not as none, so callers that treat empty as unset test
    // for it themselves.
    if (it->is_string())
        return toQString(it->get<std::string>());
    if (it->is_object()) {
        const Json& value = record_json::member(*it, "param_value");
        if (!value.is_null())
            return record_json::valueText(value);
    }
    return std::nullopt;
}

QString StoreSalesInterfaceStorage::accountPart(const std::optional<QString>& accountKey)
{
    if (!accountKey || accountKey->isEmpty())
        return QStringLiteral("default");
    QString part = *accountKey;
    // Runs over UTF-16 units, so a character stored as two units, such as an emoji, becomes "__".
    // The caller's key is not changed.
    for (QChar& c : part) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                          || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!keep)
            c = u'_';
    }
    return part;
}

QString StoreSalesInterfaceStorage::preferenceKey(const std::optional<QString>& accountKey)
{
    return QStringLiteral("store_sales_interface_") + accountPart(accountKey);
}

StoreSalesInterfaceType StoreSalesInterfaceStorage::fromRaw(const std::optional<QString>& raw)
{
    return raw && *raw == QStringLiteral("fashionRetail") ? StoreSalesInterfaceType::fashionRetail
                                                          : StoreSalesInterfaceType::restaurantCafe;
}

StoreSalesInterfaceType StoreSalesInterfaceStorage::load(const PreferencesStore& preferences,
                                                         const std::optional<QString>& accountKey,
                                                         const std::optional<SystemParameters>& systemParameters)
{
    std::optional<QString> raw = storeParameterText(systemParameters, kParameterName);
    // Only a missing or empty parameter falls back to the device. An unknown text such as "other"
    // does not: it gives restaurantCafe even if the device saved "fashionRetail".
    if (!raw || raw->isEmpty())
        raw = preferences.getString(preferenceKey(accountKey));
    return fromRaw(raw);
}

bool StoreSalesInterfaceStorage::save(PreferencesStore& preferences, const std::optional<QString>& accountKey,
                                      StoreSalesInterfaceType type)
{
    return preferences.setString(preferenceKey(accountKey), storeSalesInterfaceTypeName(type));
}

StoreSalesInterfaceType StoreSalesInterfaceStorage::typeFromConfig(const std::optional<SystemParameters>& systemParameters)
{
    // The device value is not consulted, so this can differ from load: with no parameter and a
    // saved "fashionRetail", load gives fashionRetail and this gives restaurantCafe.
    const std::optional<QString> raw = storeParameterText(systemParameters, kParameterName);
    return fromRaw(raw && !raw->isEmpty() ? raw : std::nullopt);
}

QString StoreSalesInterfaceStorage::routeFromConfig(const std::optional<SystemParameters>& systemParameters)
{
    return routeFor(typeFromConfig(systemParameters));
}

QString StoreSalesInterfaceStorage::routeFor(StoreSalesInterfaceType type)
{
    // Without a default case, compilers that check enum switches can point out a newly added type
    // here.
    switch (type) {
    case StoreSalesInterfaceType::fashionRetail:
    case StoreSalesInterfaceType::restaurantCafe:
        break;
    }
    return QStringLiteral("/table-pos");
}

}  // namespace brix
