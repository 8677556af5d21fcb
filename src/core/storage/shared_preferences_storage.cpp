/*
 * Passes each call straight to the PreferencesStore it was given, adding no cache, key prefix or
 * error handling of its own; the pointer is used unchecked, so it must not be null when a method
 * runs.
 */
#include "core/storage/shared_preferences_storage.h"

namespace brix {

SharedPreferencesStorage::SharedPreferencesStorage(std::shared_ptr<PreferencesStore> store)
    : m_store(std::move(store))
{
}

std::optional<QString> SharedPreferencesStorage::getString(const QString& key) const
{
    return m_store->getString(key);
}

bool SharedPreferencesStorage::setString(const QString& key, const QString& value)
{
    return m_store->setString(key, value);
}

bool SharedPreferencesStorage::remove(const QString& key)
{
    return m_store->remove(key);
}

std::optional<bool> SharedPreferencesStorage::getBool(const QString& key) const
{
    return m_store->getBool(key);
}

bool SharedPreferencesStorage::setBool(const QString& key, bool value)
{
    return m_store->setBool(key, value);
}

}  // namespace brix
