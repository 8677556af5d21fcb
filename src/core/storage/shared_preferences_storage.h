#pragma once

#include "platform/storage/preferences_store.h"

#include <QString>

#include <memory>
#include <optional>

namespace brix {

// Thin wrapper over the preferences store loaded at start-up. Reads come from memory;
// writers report whether the store accepted the write.
class SharedPreferencesStorage {
public:
    explicit SharedPreferencesStorage(std::shared_ptr<PreferencesStore> store);

    std::optional<QString> getString(const QString& key) const;
    bool setString(const QString& key, const QString& value);
    bool remove(const QString& key);
    std::optional<bool> getBool(const QString& key) const;
    bool setBool(const QString& key, bool value);

    const std::shared_ptr<PreferencesStore>& store() const { return m_store; }

private:
    std::shared_ptr<PreferencesStore> m_store;
};

}  // namespace brix
