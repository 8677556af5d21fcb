/*
 * Builds theme configs by moving the caller's strings and theme pointer into place, with one path
 * taking a ready text id and the other an enum member.
 */
#include "core/theme/app_theme_config.h"

namespace brix {

AppThemeConfig::AppThemeConfig(QString id, QString displayName, QString description,
                               std::shared_ptr<const ThemeData> themeData, bool isDark)
    : m_id(std::move(id)),
      m_displayName(std::move(displayName)),
      m_description(std::move(description)),
      m_themeData(std::move(themeData)),
      m_isDark(isDark)
{
}

AppThemeConfig AppThemeConfig::fromEnumId(AppThemeId id, QString displayName, QString description,
                                          std::shared_ptr<const ThemeData> themeData, bool isDark)
{
    // The enum becomes its text id here, so this config equals one built from the same text
    // directly.
    return AppThemeConfig(app_theme_id::id(id), std::move(displayName), std::move(description),
                          std::move(themeData), isDark);
}

}  // namespace brix
