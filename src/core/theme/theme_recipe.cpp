/*
 * Turns a token set into a finished theme in two steps. The first sets the colour roles and
 * extensions; the second derives the Qt palette and style sheet from them and shares the result as
 * const.
 */
#include "core/theme/theme_recipe.h"

#include "core/theme/qt_theme_style.h"

namespace brix {

ThemeData ThemeRecipe::assemble(const ThemeTokens& t, Brightness brightness)
{
    ThemeData theme;
    theme.brightness = brightness;
    theme.colorScheme = ColorScheme::fromSeed(t.colors.primary, brightness);
    theme.pageTransitions = false;
    theme.extensions = {t.colors,
                        t.typography,
                        t.spacing,
                        t.radius,
                        t.elevation,
                        t.buttonTokens,
                        t.inputTokens,
                        AppButtonTheme::fromColors(t.colors),
                        AppCardTheme::fromTokens(t.colors, t.elevation, t.spacing, t.radius),
                        AppInputTheme::fromColors(t.colors)};
    return theme;
}

std::shared_ptr<const ThemeData> ThemeRecipe::finish(ThemeData theme)
{
    // Both results reflect the theme as it stands here, so changing a copy's colours later leaves
    // them stale.
    theme.palette = QtThemeStyle::palette(theme);
    theme.styleSheet = QtThemeStyle::styleSheet(theme);
    return std::make_shared<const ThemeData>(std::move(theme));
}

}  // namespace brix
