/*
 * Reads design tokens from a held theme and supplies a default record of each kind when the theme
 * or its extension is absent.
 */
#include "core/theme/app_theme_data.h"

#include "core/theme/active_theme.h"

namespace brix {

AppThemeData AppThemeData::current()
{
    return AppThemeData(ActiveTheme::instance().data());
}

AppColors AppThemeData::colors() const
{
    return token(AppColors::light());
}

AppTypography AppThemeData::typo() const
{
    return token(AppTypography::defaults());
}

AppSpacing AppThemeData::spacing() const
{
    return token(AppSpacing{});
}

AppRadius AppThemeData::radius() const
{
    return token(AppRadius{});
}

AppElevation AppThemeData::elevation() const
{
    return token(AppElevation{});
}

ColorScheme AppThemeData::colorScheme() const
{
    // Only a missing theme leads to the seeded scheme; a theme without token extensions still
    // gives its own colour roles.
    if (m_theme)
        return m_theme->colorScheme;
    return ColorScheme::fromSeed(AppColors::light().primary, Brightness::light);
}

}  // namespace brix
