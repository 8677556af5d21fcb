#pragma once

#include "core/theme/app_theme_id.h"
#include "core/theme/theme_data.h"

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <memory>

namespace brix {

// One selectable theme. Built whole, never changed. Two configs are equal when their ids
// are, whatever their names, descriptions, data or brightness.
class AppThemeConfig {
public:
    AppThemeConfig(QString id, QString displayName, QString description,
                   std::shared_ptr<const ThemeData> themeData, bool isDark = false);

    static AppThemeConfig fromEnumId(AppThemeId id, QString displayName, QString description,
                                     std::shared_ptr<const ThemeData> themeData, bool isDark = false);

    const QString& id() const { return m_id; }
    const QString& displayName() const { return m_displayName; }
    // Empty: the settings page shows no second line.
    const QString& description() const { return m_description; }
    const std::shared_ptr<const ThemeData>& themeData() const { return m_themeData; }
    bool isDark() const { return m_isDark; }

    bool operator==(const AppThemeConfig& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_displayName;
    QString m_description;
    std::shared_ptr<const ThemeData> m_themeData;
    bool m_isDark;
};

inline size_t qHash(const AppThemeConfig& config, size_t seed = 0)
{
    return qHash(config.id(), seed);
}

}  // namespace brix

template <>
struct std::hash<brix::AppThemeConfig> {
    size_t operator()(const brix::AppThemeConfig& config) const noexcept { return qHash(config.id()); }
};
