/*
 * Derives new input field sizes by override or by blending, leaving the source record unchanged.
 * Overriding is handed to the button tokens' template, since both records share one Changes type.
 */
#include "core/theme/tokens/app_input_tokens.h"

namespace brix {

AppInputTokens AppInputTokens::copyWith(const Changes& changes) const
{
    // Tokens is deduced as AppInputTokens, so the whole record is copied in, and members outside
    // Changes, such as the border widths, come back as they were.
    return AppButtonTokens::withSizes(*this, changes);
}

AppInputTokens AppInputTokens::lerp(const AppInputTokens* o, double t) const
{
    if (!o)
        return *this;
    // The result starts from the default sizes, so a new member without a line below would fall
    // back to its default instead of blending.
    AppInputTokens r;
    r.smallHeight = lerpDouble(smallHeight, o->smallHeight, t);
    r.mediumHeight = lerpDouble(mediumHeight, o->mediumHeight, t);
    r.largeHeight = lerpDouble(largeHeight, o->largeHeight, t);
    r.smallInsets = smallInsets.lerp(o->smallInsets, t);
    r.mediumInsets = mediumInsets.lerp(o->mediumInsets, t);
    r.largeInsets = largeInsets.lerp(o->largeInsets, t);
    r.borderWidth = lerpDouble(borderWidth, o->borderWidth, t);
    // t is not limited here: going from 2 to 4 at t = 1.5 gives 5.
    r.focusedBorderWidth = lerpDouble(focusedBorderWidth, o->focusedBorderWidth, t);
    r.borderRadius = lerpDouble(borderRadius, o->borderRadius, t);
    r.smallIconSize = lerpDouble(smallIconSize, o->smallIconSize, t);
    r.mediumIconSize = lerpDouble(mediumIconSize, o->mediumIconSize, t);
    r.largeIconSize = lerpDouble(largeIconSize, o->largeIconSize, t);
    r.smallTextStyle = smallTextStyle.lerp(o->smallTextStyle, t);
    r.mediumTextStyle = mediumTextStyle.lerp(o->mediumTextStyle, t);
    r.largeTextStyle = largeTextStyle.lerp(o->largeTextStyle, t);
    r.labelTextStyle = labelTextStyle.lerp(o->labelTextStyle, t);
    r.hintTextStyle = hintTextStyle.lerp(o->hintTextStyle, t);
    r.helperTextStyle = helperTextStyle.lerp(o->helperTextStyle, t);
    r.errorTextStyle = errorTextStyle.lerp(o->errorTextStyle, t);
    r.labelGap = lerpDouble(labelGap, o->labelGap, t);
    r.helperGap = lerpDouble(helperGap, o->helperGap, t);
    return r;
}

}  // namespace brix
