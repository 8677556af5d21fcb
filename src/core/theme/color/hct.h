#pragma once

#include <QRgb>

namespace brix {

// Hue and chroma of CAM16 with the tone (CIE L*) of CIE Lab: a colour space in which equal
// tone differences look alike whatever the hue, used to build tonal palettes.
class Hct {
public:
    // The sRGB colour of that hue and tone whose chroma comes closest to `chroma` (less when
    // the requested chroma lies outside the sRGB gamut at that hue and tone).
    static Hct from(double hue, double chroma, double tone);
    static Hct fromRgb(QRgb rgb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toRgb() const { return m_rgb; }

private:
    explicit Hct(QRgb rgb);

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    QRgb m_rgb = 0;
};

}  // namespace brix
