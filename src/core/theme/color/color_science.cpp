/*
 * Converts sRGB to linear light and XYZ and back, and luminance to perceived lightness L* and
 * back. Colours pass from channel to linear RGB to XYZ, and L* depends on Y alone. Linear RGB and
 * XYZ are scaled to 100 rather than 1, so the curves divide by 100 on entry and multiply on exit.
 */
#include "core/theme/color/color_science.h"

#include <algorithm>
#include <cmath>

namespace brix::color_science {

namespace {

// The linear and cube-root parts of the L* curve meet at this threshold: kKappa * kEpsilon is 8,
// and (8 + 16) / 116 equals the cube root, about 0.207.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    const double ft3 = ft * ft * ft;
    return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

}  // namespace

double linearized(int channel)
{
    const double normalized = channel / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    // Negative input from an out-of-gamut colour takes the linear branch, so pow never sees a
    // negative base; the clamp below then brings it to 0.
    double delinear = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(delinear * 255.0)), 0, 255);
}

Vec3 xyzFromRgb(QRgb rgb)
{
    const double r = linearized(qRed(rgb));
    const double g = linearized(qGreen(rgb));
    const double b = linearized(qBlue(rgb));
    return {0.41233895 * r + 0.35762064 * g + 0.18051042 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
            0.01932141 * r + 0.11916382 * g + 0.95034478 * b};
}

Vec3 linearRgbFromXyz(const Vec3& xyz)
{
    const auto [x, y, z] = xyz;
    return {3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z,
            -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z,
            0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z};
}

QRgb rgbFromLinear(const Vec3& linearRgb)
{
    return qRgb(delinearized(linearRgb[0]), delinearized(linearRgb[1]), delinearized(linearRgb[2]));
}

double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

double yFromLstar(double lstar)
{
    // For L* 50 the argument is 66 / 116, about 0.569, whose cube gives Y of about 18.42.
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromRgb(QRgb rgb)
{
    return lstarFromY(xyzFromRgb(rgb)[1]);
}

QRgb rgbFromLstar(double lstar)
{
    const int c = delinearized(yFromLstar(lstar));
    return qRgb(c, c, c);
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330;
    // 360 becomes 0.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

}  // namespace brix::color_science
