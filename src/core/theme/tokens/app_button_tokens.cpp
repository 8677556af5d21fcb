/*
 * Produces changed or blended copies of the button tokens, leaving the source object untouched.
 * Overrides go through withSizes, while blending treats each member separately, using lerpDouble
 * for numbers and the member's own lerp for insets and text styles.
 */
#include "core/theme/tokens/app_button_tokens.h"

namespace brix {

AppButtonTokens AppButtonTokens::copyWith(const Changes& changes) const
{
    return withSizes(*this, changes);
}

AppButtonTokens AppButtonTokens::lerp(const AppButtonTokens* o, double t) const
{
    // With no target the tokens come back unchanged, whatever t is.
    if (!o)
        return *this;
    // This starts from default values, so a member added to the class needs its own line below, or
    // blending would reset it to its default.
    AppButtonTokens r;
    r.smallHeight = lerpDouble(smallHeight, o->smallHeight, t);
    r.mediumHeight = lerpDouble(mediumHeight, o->mediumHeight, t);
    r.largeHeight = lerpDouble(largeHeight, o->largeHeight, t);
    r.smallInsets = smallInsets.lerp(o->smallInsets, t);
    r.mediumInsets = mediumInsets.lerp(o->mediumInsets, t);
    r.largeInsets = largeInsets.lerp(o->largeInsets, t);
    r.borderRadius = lerpDouble(borderRadius, o->borderRadius, t);
    r.iconSize = lerpDouble(iconSize, o->iconSize, t);
    r.smallIconSize = lerpDouble(smallIconSize, o->smallIconSize, t);
    r.mediumIconSize = lerpDouble(mediumIconSize, o->mediumIconSize, t);
    r.largeIconSize = lerpDouble(largeIconSize, o->largeIconSize, t);
    r.smallTextStyle = smallTextStyle.lerp(o->smallTextStyle, t);
    r.mediumTextStyle = mediumTextStyle.lerp(o->mediumTextStyle, t);
    r.largeTextStyle = largeTextStyle.lerp(o->largeTextStyle, t);
    r.minWidth = lerpDouble(minWidth, o->minWidth, t);
    r.iconButtonSize = lerpDouble(iconButtonSize, o->iconButtonSize, t);
    return r;
}

}  // namespace brix
