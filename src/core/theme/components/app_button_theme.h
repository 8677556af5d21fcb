/*
 * Holds the colours for each kind of button as plain values that can be compared, blended and
 * built from the colour tokens.
 */
#pragma once

#include "core/theme/tokens/app_colors.h"

namespace brix {

// Colours of one kind of button; hover, focus and pressed are overlays laid over it.
struct AppButtonVariantTheme {
    // The builders and lerp list these eight colours by position, so a field added or moved here
    // needs the same change in each of those lists.
    QColor backgroundColor;
    QColor foregroundColor;
    QColor borderColor;
    QColor disabledBackgroundColor;
    QColor disabledForegroundColor;
    QColor hoverColor;
    QColor focusColor;
    QColor pressedColor;

    static AppButtonVariantTheme lerp(const AppButtonVariantTheme& a, const AppButtonVariantTheme& b, double t);
    bool operator==(const AppButtonVariantTheme&) const = default;
};

struct AppButtonTheme {
    AppButtonVariantTheme primaryButton;
    AppButtonVariantTheme secondaryButton;
    AppButtonVariantTheme outlineButton;
    AppButtonVariantTheme textButton;
    AppButtonVariantTheme successButton;
    AppButtonVariantTheme warningButton;
    AppButtonVariantTheme dangerButton;

    static AppButtonTheme fromColors(const AppColors& colors);

    // `other` may be null, which gives a copy of this theme.
    AppButtonTheme lerp(const AppButtonTheme* other, double t) const;
    bool operator==(const AppButtonTheme&) const = default;
};

}  // namespace brix
