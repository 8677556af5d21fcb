/*
 * Picks the colours of text inputs from the colour tokens and blends two such sets, a null partner
 * giving back the set unchanged.
 */
#include "core/theme/components/app_input_theme.h"

namespace brix {

AppInputTheme AppInputTheme::fromColors(const AppColors& c)
{
    // Listed in the order lerp uses below. Hovering doubles the fill's opacity from 4 to 8 %.
    // Focused border, focused label and cursor share primary, while error border, label and text
    // share error, so each state shows in one colour. Selection is primary at 40 %.
    return {withOpacity(c.surfaceVariant, 0.04),
            withOpacity(c.surfaceVariant, 0.08),
            c.border,
            c.primary,
            c.error,
            c.onSurfaceVariant,
            c.primary,
            c.error,
            withOpacity(c.onSurfaceVariant, 0.60),
            withOpacity(c.onSurfaceVariant, 0.60),
            c.error,
            c.primary,
            withOpacity(c.primary, 0.40)};
}

AppInputTheme AppInputTheme::lerp(const AppInputTheme* o, double t) const
{
    if (!o)
        return *this;
    // Built by position like fromColors, so a new field has to be added to both lists at the same
    // place.
    return {lerpColor(fillColor, o->fillColor, t),
            lerpColor(hoverFillColor, o->hoverFillColor, t),
            lerpColor(borderColor, o->borderColor, t),
            lerpColor(focusedBorderColor, o->focusedBorderColor, t),
            lerpColor(errorBorderColor, o->errorBorderColor, t),
            lerpColor(labelColor, o->labelColor, t),
            lerpColor(focusedLabelColor, o->focusedLabelColor, t),
            lerpColor(errorLabelColor, o->errorLabelColor, t),
            lerpColor(hintColor, o->hintColor, t),
            lerpColor(helperColor, o->helperColor, t),
            lerpColor(errorTextColor, o->errorTextColor, t),
            lerpColor(cursorColor, o->cursorColor, t),
            lerpColor(selectionColor, o->selectionColor, t)};
}

}  // namespace brix
