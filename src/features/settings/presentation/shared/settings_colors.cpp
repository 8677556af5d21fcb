/*
 * Builds the settings palette afresh on each call, mixing the theme's colour tokens with roles of
 * its colour scheme.
 */
#include "features/settings/presentation/shared/settings_colors.h"

#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

namespace brix {

SettingsColors SettingsColors::current()
{
    const AppThemeData theme = AppThemeData::current();
    // Themes without colour tokens draw with colours taken from their colour roles.
    const AppColors c = theme.themeData() ? QtThemeStyle::drawingColors(*theme.themeData()) : theme.colors();
    const ColorScheme scheme = theme.colorScheme();
    SettingsColors s;
    s.page = scheme.surfaceContainer;
    s.card = c.surface;
    s.band = scheme.surfaceContainerHigh;
    s.divider = c.borderVariant;
    s.border = c.borderVariant;
    s.text = c.textPrimary;
    s.textSecondary = c.textSecondary;
    s.textDisabled = c.textDisabled;
    s.primary = c.primary;
    s.onPrimary = c.onPrimary;
    s.selectedFill = c.primary;
    // The copied primary colour is opaque, so the alpha has to be set after the copy.
    s.selectedFill.setAlphaF(0.12f);
    // Needs the alpha set above; with an opaque fill the chosen card would lose its tint of the
    // surface.
    s.selectedCard = QtThemeStyle::over(c.surface, s.selectedFill);
    return s;
}

}  // namespace brix
