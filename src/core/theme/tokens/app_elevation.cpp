/*
 * Builds the shadow lists of three elevation levels from stacked layers of translucent black.
 */
#include "core/theme/tokens/app_elevation.h"

namespace brix {

namespace {

BoxShadow black(double opacity, double dx, double dy, double blur, double spread = 0)
{
    // Opacity becomes an 8-bit alpha: 0.20 gives 51, 0.14 gives 36 and 0.12 gives 31.
    return {withOpacity(argb(0xFF000000), opacity), dx, dy, blur, spread};
}

}  // namespace

ShadowList AppElevation::level1Shadow()
{
    return {black(0.20, 0, 1, 2)};
}

ShadowList AppElevation::level2Shadow()
{
    return {black(0.20, 0, 1, 3, 1), black(0.14, 0, 2, 2)};
}

ShadowList AppElevation::level3Shadow()
{
    return {black(0.20, 0, 3, 4), black(0.14, 0, 1, 10), black(0.12, 0, 4, 5)};
}

}  // namespace brix
