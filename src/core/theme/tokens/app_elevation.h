/*
 * Holds a scale of elevation numbers that can be blended with another, next to fixed shadow lists
 * for three of the levels.
 */
#pragma once

#include "core/theme/tokens/theme_values.h"

namespace brix {

struct AppElevation {
    double none = 0;
    double level1 = 1;
    double level2 = 3;
    double level3 = 6;
    double level4 = 8;
    double level5 = 12;

    // Fixed shadow lists; they do not follow the record's own numbers.
    static ShadowList level1Shadow();
    static ShadowList level2Shadow();
    static ShadowList level3Shadow();

    AppElevation lerp(const AppElevation* other, double t) const
    {
        if (!other)
            return *this;
        // The braces fill the members in declaration order, so these calls must keep it. A level2
        // of 3 blended with 6 at t = 0.5 gives 4.5.
        return {lerpDouble(none, other->none, t),     lerpDouble(level1, other->level1, t),
                lerpDouble(level2, other->level2, t), lerpDouble(level3, other->level3, t),
                lerpDouble(level4, other->level4, t), lerpDouble(level5, other->level5, t)};
    }
    bool operator==(const AppElevation&) const = default;
};

}  // namespace brix
