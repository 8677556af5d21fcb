/*
 * Holds a scale of spacing distances that can be blended with another one.
 */
#pragma once

#include "core/theme/tokens/theme_values.h"

namespace brix {

struct AppSpacing {
    double xs = 4;
    double sm = 8;
    double md = 16;
    double lg = 24;
    double xl = 32;
    double xxl = 48;

    AppSpacing lerp(const AppSpacing* other, double t) const
    {
        if (!other)
            return *this;
        // Values are matched to members by position, so a new step must be added here at its
        // declared place.
        return {lerpDouble(xs, other->xs, t), lerpDouble(sm, other->sm, t), lerpDouble(md, other->md, t),
                lerpDouble(lg, other->lg, t), lerpDouble(xl, other->xl, t), lerpDouble(xxl, other->xxl, t)};
    }
    bool operator==(const AppSpacing&) const = default;
};

}  // namespace brix
