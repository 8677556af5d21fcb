/*
 * Derives the colours of seven kinds of button from the application's colour tokens and blends two
 * such sets. fromColors uses one recipe for buttons with a fill and another for those without, so
 * a change to a recipe reaches all its kinds. Blending works colour by colour within each kind.
 */
#include "core/theme/components/app_button_theme.h"

namespace brix {

namespace {

// A filled button of one colour: its overlays are that colour at 8, 12 and 16 %.
AppButtonVariantTheme filled(const QColor& color, const QColor& onColor, const AppColors& c)
{
    // Positional, in the order of the struct's fields. The border takes the fill colour and so
    // does not stand out; disabled text comes from onSurface rather than onColor.
    return {color,
            onColor,
            color,
            withOpacity(color, 0.12),
            withOpacity(c.onSurface, 0.38),
            withOpacity(color, 0.08),
            withOpacity(color, 0.12),
            withOpacity(color, 0.16)};
}

// Outline and text buttons differ only in `border`; text, hover, focus and pressed colours come
// from primary for both.
AppButtonVariantTheme unfilled(const QColor& border, const AppColors& c)
{
    const QColor transparent = argb(0x00000000);
    return {transparent,
            c.primary,
            border,
            transparent,
            withOpacity(c.onSurface, 0.38),
            withOpacity(c.primary, 0.04),
            withOpacity(c.primary, 0.08),
            withOpacity(c.primary, 0.12)};
}

}  // namespace

AppButtonVariantTheme AppButtonVariantTheme::lerp(const AppButtonVariantTheme& a, const AppButtonVariantTheme& b,
                                                  double t)
{
    return {lerpColor(a.backgroundColor, b.backgroundColor, t),
            lerpColor(a.foregroundColor, b.foregroundColor, t),
            lerpColor(a.borderColor, b.borderColor, t),
            lerpColor(a.disabledBackgroundColor, b.disabledBackgroundColor, t),
            lerpColor(a.disabledForegroundColor, b.disabledForegroundColor, t),
            lerpColor(a.hoverColor, b.hoverColor, t),
            lerpColor(a.focusColor, b.focusColor, t),
            lerpColor(a.pressedColor, b.pressedColor, t)};
}

AppButtonTheme AppButtonTheme::fromColors(const AppColors& c)
{
    // The order has to match the members of AppButtonTheme: all have one type, so a swap would
    // compile and colour the wrong buttons.
    return {filled(c.primary, c.onPrimary, c),
            filled(c.secondary, c.onSecondary, c),
            unfilled(c.border, c),
            unfilled(argb(0x00000000), c),
            filled(c.success, c.onSuccess, c),
            filled(c.warning, c.onWarning, c),
            filled(c.error, c.onError, c)};
}

AppButtonTheme AppButtonTheme::lerp(const AppButtonTheme* o, double t) const
{
    // With no theme to blend towards, the result is this one unchanged, whatever t is.
    if (!o)
        return *this;
    using V = AppButtonVariantTheme;
    return {V::lerp(primaryButton, o->primaryButton, t), V::lerp(secondaryButton, o->secondaryButton, t),
            V::lerp(outlineButton, o->outlineButton, t), V::lerp(textButton, o->textButton, t),
            V::lerp(successButton, o->successButton, t), V::lerp(warningButton, o->warningButton, t),
            V::lerp(dangerButton, o->dangerButton, t)};
}

}  // namespace brix
