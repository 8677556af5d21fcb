#include "core/storage/shared_preferences_storage.h"

namespace brix {

SharedPreferencesStorage::SharedPreferencesStorage(std::shared_ptr<PreferencesStore> store)
    : store_(std::move(store))
{
}

std::optional<QString> SharedPreferencesStorage::getString(const QString& key) const
{
    return store_->getString(key);
}

bool SharedPreferencesStorage::setString(const QString& key, const QString& value)
{
    return store_->setString(key, value);
}

bool SharedPreferencesStorage::remove(const QString& key)
{
    return store_->remove(key);
}

std::optional<bool> SharedPreferencesStorage::getBool(const QString& key) const
{
    return store_->getBool(key);
}

bool SharedPreferencesStorage::setBool(const QString& key, bool value)
{
    return store_->setBool(key, value);
}

}  // namespace brix
