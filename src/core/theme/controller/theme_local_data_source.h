#pragma once

#include "platform/storage/preferences_store.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

// The stored theme choice: the preference "selected_theme".
class ThemeLocalDataSource {
public:
    static inline const QString key = QStringLiteral("selected_theme");

    virtual ~ThemeLocalDataSource() = default;
    // Nothing when absent, of another type, or unreadable.
    virtual std::optional<QString> getSavedThemeString() = 0;
    // Failures are printed and not passed on.
    virtual void saveThemeString(const QString& id) = 0;
    virtual void clearTheme() = 0;
};

class ThemeLocalDataSourceImpl final : public ThemeLocalDataSource {
public:
    // `preferences` is asked for the store on every operation; it may throw.
    using StoreGetter = std::function<std::shared_ptr<PreferencesStore>()>;
    explicit ThemeLocalDataSourceImpl(StoreGetter preferences);

    std::optional<QString> getSavedThemeString() override;
    void saveThemeString(const QString& id) override;
    void clearTheme() override;

private:
    StoreGetter m_preferences;
};

}  // namespace brix
