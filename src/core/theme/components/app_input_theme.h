/*
 * Holds the colours of an input field in its normal, hover, focused and error states as one plain
 * value; fromColors makes it from an AppColors, and the defaulted == compares it member by member.
 */
#pragma once

#include "core/theme/tokens/app_colors.h"

namespace brix {

struct AppInputTheme {
    QColor fillColor;
    QColor hoverFillColor;
    QColor borderColor;
    QColor focusedBorderColor;
    QColor errorBorderColor;
    QColor labelColor;
    QColor focusedLabelColor;
    QColor errorLabelColor;
    QColor hintColor;
    QColor helperColor;
    QColor errorTextColor;
    QColor cursorColor;
    QColor selectionColor;

    static AppInputTheme fromColors(const AppColors& colors);

    AppInputTheme lerp(const AppInputTheme* other, double t) const;
    bool operator==(const AppInputTheme&) const = default;
};

}  // namespace brix
