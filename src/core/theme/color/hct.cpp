#include "core/theme/color/hct.h"

#include "core/theme/color/cam16.h"
#include "core/theme/color/color_science.h"

#include <cmath>

namespace brix {

using namespace color_science;

namespace {

constexpr double kGamutTolerance = 0.01;

bool inGamut(const Vec3& linear)
{
    for (double c : linear) {
        if (c < -kGamutTolerance || c > 100.0 + kGamutTolerance)
            return false;
    }
    return true;
}

// The linear RGB of the colour with this hue and chroma whose luminance is `targetY`:
// luminance grows with CAM16 lightness J at a fixed hue and chroma, so J is bisected.
Vec3 linearAtLuminance(double hue, double chroma, double targetY)
{
    double low = 0.0;
    double high = 150.0;
    Vec3 xyz{};
    for (int i = 0; i < 40; ++i) {
        const double j = (low + high) / 2.0;
        xyz = Cam16::xyzFromJch(j, chroma, hue);
        if (xyz[1] < targetY)
            low = j;
        else
            high = j;
        if (std::abs(xyz[1] - targetY) < 1e-4)
            break;
    }
    return linearRgbFromXyz(xyz);
}

QRgb solve(double hue, double chroma, double tone)
{
    if (chroma < 1e-4 || tone < 1e-4 || tone > 99.9999)
        return rgbFromLstar(tone);
    hue = sanitizeDegrees(hue);
    const double targetY = yFromLstar(tone);

    Vec3 best = linearAtLuminance(hue, chroma, targetY);
    if (!inGamut(best)) {
        // Lower the chroma until the colour fits: at one hue and tone the gamut holds every
        // chroma from zero up to its edge.
        double low = 0.0;
        double high = chroma;
        best = linearAtLuminance(hue, 0.0, targetY);
        for (int i = 0; i < 24 && high - low > 0.01; ++i) {
            const double mid = (low + high) / 2.0;
            const Vec3 candidate = linearAtLuminance(hue, mid, targetY);
            if (inGamut(candidate)) {
                low = mid;
                best = candidate;
            } else {
                high = mid;
            }
        }
    }
    return rgbFromLinear(best);
}

}  // namespace

Hct::Hct(QRgb rgb) : m_rgb(qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)))
{
    const Cam16 cam = Cam16::fromRgb(m_rgb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = lstarFromRgb(m_rgb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solve(hue, chroma, tone));
}

Hct Hct::fromRgb(QRgb rgb)
{
    return Hct(rgb);
}

}  // namespace brix
