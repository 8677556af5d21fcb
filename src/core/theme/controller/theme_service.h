#pragma once

#include "core/theme/app_theme_config.h"
#include "core/theme/controller/theme_repository.h"
#include "platform/time/clock.h"

#include <QList>

#include <memory>
#include <optional>

namespace brix {

// The rules for changing, resetting, recommending and grouping themes.
class ThemeService {
public:
    explicit ThemeService(std::unique_ptr<IThemeRepository> repository, const Clock& clock = SystemClock::instance());

    std::optional<AppThemeConfig> getThemeConfig(const QString& id) const;
    // Saves a registered id; throws std::runtime_error "Theme <id> is not available" otherwise.
    void changeTheme(const QString& id);
    void resetToDefault();
    QString getInitialTheme();
    // "dark" when the platform is dark and a "dark" theme is registered, else "light".
    QString getSystemTheme(bool platformIsDark) const;
    // "light" from 07:00 to 17:59 local time; otherwise "dark" when registered, else "light".
    QString getRecommendedTheme() const;

    QList<AppThemeConfig> getAllAvailableThemes() const;
    QList<AppThemeConfig> getDarkThemes() const;
    QList<AppThemeConfig> getLightThemes() const;

private:
    std::unique_ptr<IThemeRepository> m_repository;
    const Clock& m_clock;
};

}  // namespace brix
