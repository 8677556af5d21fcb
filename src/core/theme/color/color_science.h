#pragma once

// Conversions between sRGB, CIE XYZ (D65, Y in 0..100) and CIE L*.

#include <QRgb>

#include <array>

namespace brix::color_science {

using Vec3 = std::array<double, 3>;

// sRGB channel 0..255 to linear 0..100, and back (rounded, clamped).
double linearized(int channel);
int delinearized(double linear);

Vec3 xyzFromRgb(QRgb rgb);
// Linear RGB (0..100) of an XYZ colour; may lie outside 0..100 when out of gamut.
Vec3 linearRgbFromXyz(const Vec3& xyz);
QRgb rgbFromLinear(const Vec3& linearRgb);

double lstarFromY(double y);
double yFromLstar(double lstar);
double lstarFromRgb(QRgb rgb);
QRgb rgbFromLstar(double lstar);  // the grey of that lightness

double sanitizeDegrees(double degrees);

}  // namespace brix::color_science
