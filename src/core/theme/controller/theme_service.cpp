/*
 * Applies the theme rules on top of two sources: ThemeRegistry, which knows the registered themes,
 * and the repository, which keeps the user's choice. Changing or resetting here touches only the
 * stored choice; the caller makes the theme current.
 */
#include "core/theme/controller/theme_service.h"

#include "core/theme/theme_registry.h"

#include <stdexcept>

namespace brix {

namespace {

// Returns copies of the matching configs in the order the registry lists them; no match gives an
// empty list.
QList<AppThemeConfig> themesWhere(bool dark)
{
    QList<AppThemeConfig> result;
    for (const auto& config : ThemeRegistry::getAllThemes()) {
        if (config.isDark() == dark)
            result.append(config);
    }
    return result;
}

QString darkIfRegistered()
{
    return ThemeRegistry::hasThemeByStringId(QStringLiteral("dark")) ? QStringLiteral("dark") : QStringLiteral("light");
}

}  // namespace

ThemeService::ThemeService(std::unique_ptr<IThemeRepository> repository, const Clock& clock)
    : m_repository(std::move(repository)), m_clock(clock)
{
}

std::optional<AppThemeConfig> ThemeService::getThemeConfig(const QString& id) const
{
    return ThemeRegistry::getThemeByStringId(id);
}

void ThemeService::changeTheme(const QString& id)
{
    // Checked before saving, so an id that is not registered never replaces the stored choice.
    if (!ThemeRegistry::hasThemeByStringId(id))
        throw std::runtime_error("Theme " + id.toStdString() + " is not available");
    m_repository->saveThemeByStringId(id);
}

void ThemeService::resetToDefault()
{
    m_repository->clearSavedTheme();
}

QString ThemeService::getInitialTheme()
{
    return m_repository->getSavedThemeOrDefaultString();
}

QString ThemeService::getSystemTheme(bool platformIsDark) const
{
    return platformIsDark ? darkIfRegistered() : QStringLiteral("light");
}

QString ThemeService::getRecommendedTheme() const
{
    // The clock's time is moved to the local zone before the hour is taken. Only the hour is
    // compared: 17:59 has hour 17 and gives "light", 18:00 has hour 18 and does not.
    const int hour = m_clock.now().toTimeZone(m_clock.localTimeZone()).time().hour();
    if (hour >= 7 && hour <= 17)
        return QStringLiteral("light");
    return darkIfRegistered();
}

QList<AppThemeConfig> ThemeService::getAllAvailableThemes() const
{
    return ThemeRegistry::getAllThemes();
}

QList<AppThemeConfig> ThemeService::getDarkThemes() const
{
    return themesWhere(true);
}

QList<AppThemeConfig> ThemeService::getLightThemes() const
{
    return themesWhere(false);
}

}  // namespace brix
