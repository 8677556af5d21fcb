/*
 * Keeps the drawn theme in step with the theme controller and the fallback theme: a change in
 * either one recomputes the choice and hands it to ActiveTheme.
 */
#include "core/theme/app_theme_binding.h"

#include "core/theme/active_theme.h"
#include "core/theme/app_theme.h"
#include "core/theme/controller/theme_controller.h"

namespace brix {

AppThemeBinding::AppThemeBinding(ProviderContainer& container) : m_container(container)
{
    m_controller = container.listen(appThemeControllerProvider, [this](const auto&, const auto&) { apply(); });
    m_fallback = container.listen(themeProvider, [this](const auto&, const auto&) { apply(); });
    // The listeners report changes, so the initial theme is applied here.
    apply();
}

std::shared_ptr<const ThemeData> AppThemeBinding::themeToShow(ProviderContainer& container)
{
    const auto controller = container.read(appThemeControllerProvider);
    // A current configuration wins; the fallback mode matters only without one.
    if (const auto& config = controller->currentThemeConfig())
        return config->themeData();
    const AppTheme fallback = container.read(themeProvider);
    // The platform is asked only in system mode.
    const bool dark = fallback.themeMode == ThemeMode::dark ||
                      (fallback.themeMode == ThemeMode::system && ActiveTheme::platformIsDark());
    return dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
}

void AppThemeBinding::apply()
{
    ActiveTheme::instance().apply(themeToShow(m_container));
}

}  // namespace brix
