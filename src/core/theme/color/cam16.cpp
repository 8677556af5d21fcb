/*
 * Converts colours between CIE XYZ and CAM16 hue, chroma and lightness J. fromXyz takes a colour
 * through cone responses, white adaptation and a compressive curve, then reads the three values
 * from the result; xyzFromJch runs those steps backwards. Both draw their constants from a
 * ViewingConditions record, so a round trip holds only when the same record is used each way.
 */
#include "core/theme/color/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brix {

using color_science::Vec3;

namespace {

// CAT16: XYZ to cone responses and back.
Vec3 toCone(const Vec3& v)
{
    return {0.401288 * v[0] + 0.650173 * v[1] - 0.051461 * v[2],
            -0.250268 * v[0] + 1.204414 * v[1] + 0.045854 * v[2],
            -0.002079 * v[0] + 0.048952 * v[1] + 0.953127 * v[2]};
}

Vec3 fromCone(const Vec3& v)
{
    return {1.86206786 * v[0] - 1.01125463 * v[1] + 0.14918677 * v[2],
            0.38752654 * v[0] + 0.62144744 * v[1] - 0.00897398 * v[2],
            -0.01584150 * v[0] - 0.03412294 * v[1] + 1.04996444 * v[2]};
}

double adapt(double component, double fl)
{
    // The power is taken of the magnitude and the sign put back afterwards, because a cone
    // response can be negative and pow with a fractional exponent would give NaN.
    const double af = std::pow(fl * std::abs(component) / 100.0, 0.42);
    return std::copysign(400.0 * af / (af + 27.13), component);
}

double unadapt(double adapted, double fl)
{
    // Solves adapt's fraction for its power term. Adapted magnitudes approach 400 without reaching
    // it; past 400 the quotient turns negative and is held at 0 so that pow stays defined.
    const double base = std::max(0.0, 27.13 * std::abs(adapted) / (400.0 - std::abs(adapted)));
    return std::copysign(100.0 / fl * std::pow(base, 1.0 / 0.42), adapted);
}

double degreesToRadians(double d)
{
    return d * std::numbers::pi / 180.0;
}

}  // namespace

const ViewingConditions& ViewingConditions::standard()
{
    // Computed on the first call and shared by reference from then on.
    static const ViewingConditions vc = [] {
        const Vec3 white{95.047, 100.0, 108.883};
        // yFromLstar(50) is about 18.42, which makes the adapting luminance about 11.7.
        const double adaptingLuminance = 200.0 / std::numbers::pi * color_science::yFromLstar(50.0) / 100.0;
        const double backgroundY = color_science::yFromLstar(50.0);
        const double f = 1.0;  // average surround
        const double c = 0.69;
        // The degree of adaptation to the white: about 0.85 here, where 1 would discount the white
        // fully and 0 not at all.
        const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
        const Vec3 rgbW = toCone(white);
        const Vec3 rgbD{d * (100.0 / rgbW[0]) + 1.0 - d, d * (100.0 / rgbW[1]) + 1.0 - d,
                        d * (100.0 / rgbW[2]) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        const double n = backgroundY / white[1];
        const double z = 1.48 + std::sqrt(n);
        const double nbb = 0.725 / std::pow(n, 0.2);
        // White goes through the same steps as a colour does in fromXyz, so aw is white's own
        // achromatic response and white comes out with J = 100.
        const Vec3 rgbA{adapt(rgbD[0] * rgbW[0], fl), adapt(rgbD[1] * rgbW[1], fl), adapt(rgbD[2] * rgbW[2], fl)};
        const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        // Filled by position in the order of the struct's fields; nbb appears twice because it
        // also serves as ncb, and f serves as nc.
        return ViewingConditions{n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
    }();
    return vc;
}

Cam16 Cam16::fromXyz(const Vec3& xyz, const ViewingConditions& vc)
{
    const Vec3 cone = toCone(xyz);
    const double rA = adapt(vc.rgbD[0] * cone[0], vc.fl);
    const double gA = adapt(vc.rgbD[1] * cone[1], vc.fl);
    const double bA = adapt(vc.rgbD[2] * cone[2], vc.fl);

    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    // atan2 yields -180 to 180 degrees, so -90 becomes 270.
    const double hue = color_science::sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    const double ac = p2 * vc.nbb;
    // A slightly negative achromatic response would make pow return NaN, so it counts as black.
    const double j = 100.0 * std::pow(std::max(0.0, ac / vc.aw), vc.c * vc.z);

    // A whole turn leaves the cosine below unchanged, which is why xyzFromJch can use the hue as
    // given.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(degreesToRadians(huePrime) + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return {hue, alpha * std::sqrt(j / 100.0), j};
}

Vec3 Cam16::xyzFromJch(double j, double chroma, double hue, const ViewingConditions& vc)
{
    // Zero chroma means no colourfulness, and zero J would divide by zero; both give alpha 0,
    // which carries through t and gamma to a grey with a = b = 0.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = degreesToRadians(hue);
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // Solves fromXyz's equation for t, with the hue direction fixed, for the length of the (a, b)
    // vector.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    // These three lines invert the linear formulas for p2, a and b in fromXyz; a change to either
    // set needs the matching change in the other.
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    // The curve is undone before the white scaling, the reverse of the order in fromXyz.
    const Vec3 cone{unadapt(rA, vc.fl) / vc.rgbD[0], unadapt(gA, vc.fl) / vc.rgbD[1], unadapt(bA, vc.fl) / vc.rgbD[2]};
    return fromCone(cone);
}

}  // namespace brix
