#pragma once

#include "core/theme/color/color_science.h"

#include <QRgb>

namespace brix {

// The CAM16 colour appearance model under one set of viewing conditions.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
    color_science::Vec3 rgbD;

    // sRGB white (D65), a mid-grey background of L* 50, adapting luminance of a dim room.
    static const ViewingConditions& standard();
};

struct Cam16 {
    double hue = 0;     // degrees, 0..360
    double chroma = 0;
    double j = 0;       // lightness

    static Cam16 fromXyz(const color_science::Vec3& xyz,
                         const ViewingConditions& vc = ViewingConditions::standard());
    static Cam16 fromRgb(QRgb rgb) { return fromXyz(color_science::xyzFromRgb(rgb)); }

    // The XYZ colour with lightness j, chroma and hue.
    static color_science::Vec3 xyzFromJch(double j, double chroma, double hue,
                                          const ViewingConditions& vc = ViewingConditions::standard());
};

}  // namespace brix
