/*
 * Builds the look of a card from the design tokens and blends two card looks, field by field.
 */
#include "core/theme/components/app_card_theme.h"

namespace brix {

AppCardTheme AppCardTheme::fromTokens(const AppColors& colors, const AppElevation& elevation,
                                      const AppSpacing& spacing, const AppRadius& radius)
{
    Q_UNUSED(elevation);  // the card shadow is the fixed level-1 list
    // The border is 1 wide, corners use the md radius, and the normal and compact paddings are the
    // md and sm spacings on all sides.
    return {colors.surface,     colors.borderVariant,          1, radius.md, AppElevation::level1Shadow(),
            EdgeInsets::all(spacing.md), EdgeInsets::all(spacing.sm)};
}

AppCardTheme AppCardTheme::lerp(const AppCardTheme* o, double t) const
{
    // A null target leaves nothing to blend with, so a copy of this card theme is returned.
    if (!o)
        return *this;
    return {lerpColor(backgroundColor, o->backgroundColor, t),
            lerpColor(borderColor, o->borderColor, t),
            lerpDouble(borderWidth, o->borderWidth, t),
            lerpDouble(cornerRadius, o->cornerRadius, t),
            lerpShadows(shadows, o->shadows, t),
            contentPadding.lerp(o->contentPadding, t),
            compactPadding.lerp(o->compactPadding, t)};
}

}  // namespace brix
