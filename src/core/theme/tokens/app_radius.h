/*
 * Holds a scale of corner radii that can be blended, and turns three of its steps into four-corner
 * values.
 */
#pragma once

#include "core/theme/tokens/theme_values.h"

namespace brix {

// The same circular radius on all four corners.
struct CornerRadius {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    static CornerRadius circular(double r) { return {r, r, r, r}; }
    bool operator==(const CornerRadius&) const = default;
};

struct AppRadius {
    double none = 0;
    double sm = 4;
    double md = 8;
    double lg = 12;
    double xl = 16;
    double full = 9999;  // a pill or a circle at any practical size

    // Reads the record's current number, so a blended record gives blended corners: sm going from
    // 4 to 8 at t = 0.25 gives 5.
    CornerRadius smRadius() const { return CornerRadius::circular(sm); }
    CornerRadius mdRadius() const { return CornerRadius::circular(md); }
    CornerRadius lgRadius() const { return CornerRadius::circular(lg); }

    AppRadius lerp(const AppRadius* other, double t) const
    {
        if (!other)
            return *this;
        // Positional, in member order. full blends like the others: from 9999 to 0 it is still
        // 4999.5 at the midpoint.
        return {lerpDouble(none, other->none, t), lerpDouble(sm, other->sm, t), lerpDouble(md, other->md, t),
                lerpDouble(lg, other->lg, t), lerpDouble(xl, other->xl, t), lerpDouble(full, other->full, t)};
    }
    bool operator==(const AppRadius&) const = default;
};

}  // namespace brix
