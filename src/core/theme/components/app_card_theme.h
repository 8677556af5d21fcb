/*
 * Describes a card's fill, border, corners, shadows and two paddings as one value that can be
 * compared and blended.
 */
#pragma once

#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/app_elevation.h"
#include "core/theme/tokens/app_radius.h"
#include "core/theme/tokens/app_spacing.h"

namespace brix {

struct AppCardTheme {
    QColor backgroundColor;
    QColor borderColor;
    double borderWidth = 1;
    // Applies to a default-constructed theme only; fromTokens replaces it with the md radius.
    double cornerRadius = 8;
    ShadowList shadows;
    EdgeInsets contentPadding;
    EdgeInsets compactPadding;

    static AppCardTheme fromTokens(const AppColors& colors, const AppElevation& elevation, const AppSpacing& spacing,
                                   const AppRadius& radius);

    AppCardTheme lerp(const AppCardTheme* other, double t) const;
    bool operator==(const AppCardTheme&) const = default;
};

}  // namespace brix
