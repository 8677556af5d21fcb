/*
 * Carries out what the theme page asks for by calling the shared theme controller, then emits
 * changed() so that listeners can read the new state. Picking a theme has no effect while the
 * follow-system flag is set, and that flag is kept here, not in the theme controller. The reset is
 * a coroutine that waits for the view's answer; it and the recommendation also report through the
 * view's snack bar.
 */
#include "features/settings/presentation/controllers/theme_settings_controller.h"

#include "core/theme/app_theme_data.h"
#include "features/settings/presentation/theme_settings_texts.h"

#include <QPointer>

namespace brix {

namespace texts = theme_settings_texts;

ThemeSettingsController::ThemeSettingsController(std::shared_ptr<ThemeController> themes, ThemeSettingsView& view,
                                                 std::function<bool()> platformIsDark)
    : m_themes(std::move(themes)), m_view(view), m_platformIsDark(std::move(platformIsDark))
{
}

void ThemeSettingsController::setThemeController(std::shared_ptr<ThemeController> themes)
{
    m_themes = std::move(themes);
}

void ThemeSettingsController::setFollowSystem(bool on)
{
    if (on == m_followSystem)
        return;
    m_followSystem = on;
    // Without a platform callback the system counts as not dark: the && stops before an empty
    // std::function is called, which would throw. Switching off leaves the applied theme in place.
    if (on)
        m_themes->applySystemTheme(m_platformIsDark && m_platformIsDark());
    emit changed();
}

void ThemeSettingsController::selectTheme(const QString& id)
{
    if (m_followSystem)
        return;
    m_themes->changeTheme(id);
    emit changed();
}

QCoro::Task<> ThemeSettingsController::resetToDefault()
{
    // The controller can be destroyed while the dialog is open, so this pointer is tested after
    // the wait, before any member is touched.
    QPointer<ThemeSettingsController> self(this);
    auto asking = m_view.confirmReset();
    const bool confirmed = co_await asking;
    if (!self || !confirmed)
        co_return;
    m_themes->resetToDefault();
    const AppColors colors = AppThemeData::current().colors();
    m_view.showSnackBar(AppLocalizations::of()(texts::themeResetDone), colors.success, colors.onSuccess);
    emit changed();
}

void ThemeSettingsController::applyRecommendation()
{
    const QString id = m_themes->getRecommendedTheme();
    m_themes->changeTheme(id);
    const AppColors colors = AppThemeData::current().colors();
    m_view.showSnackBar(AppLocalizations::of()(texts::recommendationApplied).arg(themeName(id)), colors.info,
                        colors.onInfo);
    emit changed();
}

QString ThemeSettingsController::themeName(const QString& id) const
{
    const auto& current = m_themes->currentThemeConfig();
    if (current && current->id() == id)
        return current->displayName();
    for (const auto& theme : m_themes->availableThemes()) {
        if (theme.id() == id)
            return theme.displayName();
    }
    switch (app_theme_id::fromString(id)) {
    case AppThemeId::dark:
        return QStringLiteral("Dark");
    case AppThemeId::blue:
        return QStringLiteral("Blue Ocean");
    case AppThemeId::highContrast:
        return QStringLiteral("High Contrast");
    case AppThemeId::brandA:
        return QStringLiteral("Brand A");
    case AppThemeId::brandB:
        return QStringLiteral("Brand B");
    // Leaves the switch to share the final return with values that match no case.
    case AppThemeId::light:
        break;
    }
    return QStringLiteral("Light");
}

}  // namespace brix
