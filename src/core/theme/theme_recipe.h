#pragma once

#include "core/theme/theme_data.h"

#include <memory>

namespace brix {

// The token set a theme is made from.
struct ThemeTokens {
    AppColors colors = AppColors::light();
    AppTypography typography = AppTypography::defaults();
    AppSpacing spacing;
    AppRadius radius;
    AppElevation elevation;
    AppButtonTokens buttonTokens;
    AppInputTokens inputTokens;
};

// How a token set becomes a theme: the component themes derived from the tokens, the colour
// roles generated from the colours' primary as seed, no page transitions, and the ten
// extensions in this order: colours, typography, spacing, radius, elevation, button tokens,
// input tokens, button theme, card theme, input theme.
class ThemeRecipe {
public:
    static ThemeData assemble(const ThemeTokens& tokens, Brightness brightness);

    // Fills in the palette and style sheet; call once the theme is complete.
    static std::shared_ptr<const ThemeData> finish(ThemeData theme);
};

}  // namespace brix
