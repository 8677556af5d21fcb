#pragma once

// Small value types the design tokens are made of (insets, shadows, text styles) and the
// interpolation rules the tokens use when one theme blends into another.

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace brix {

// 0xAARRGGBB as a colour.
inline QColor argb(quint32 value) { return QColor::fromRgba(value); }

// The colour with its opacity set to `opacity` (0..1).
QColor withOpacity(const QColor& color, double opacity);

// Channel by channel, a + (b - a) * t, rounded.
QColor lerpColor(const QColor& a, const QColor& b, double t);
double lerpDouble(double a, double b, double t);

struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static EdgeInsets all(double value) { return {value, value, value, value}; }
    static EdgeInsets symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }

    EdgeInsets lerp(const EdgeInsets& other, double t) const;
    bool operator==(const EdgeInsets&) const = default;
};

struct BoxShadow {
    QColor color = argb(0xFF000000);
    double offsetX = 0;
    double offsetY = 0;
    double blurRadius = 0;
    double spreadRadius = 0;

    BoxShadow scaled(double factor) const;
    BoxShadow lerp(const BoxShadow& other, double t) const;
    bool operator==(const BoxShadow&) const = default;
};

using ShadowList = std::vector<BoxShadow>;

// Pairs the shadows by position; the extra ones of the longer list fade in or out.
ShadowList lerpShadows(const ShadowList& a, const ShadowList& b, double t);

// A text style; an unset member inherits from the surrounding text.
struct TextStyle {
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;  // 100..900
    std::optional<double> letterSpacing;
    std::optional<double> height;  // line height as a multiple of the font size
    std::optional<QColor> color;
    bool italic = false;

    TextStyle withColor(const QColor& c) const
    {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    TextStyle withSize(double size) const
    {
        TextStyle s = *this;
        s.fontSize = size;
        return s;
    }
    TextStyle withWeight(int weight) const
    {
        TextStyle s = *this;
        s.fontWeight = weight;
        return s;
    }
    TextStyle withFamily(const QString& family) const
    {
        TextStyle s = *this;
        s.fontFamily = family;
        return s;
    }

    // Family and italics switch at the midpoint; numbers and colours blend.
    TextStyle lerp(const TextStyle& other, double t) const;
    bool operator==(const TextStyle&) const = default;

    // A style without family or colour (both inherited).
    static TextStyle sized(double size, int weight, double height)
    {
        TextStyle s;
        s.fontSize = size;
        s.fontWeight = weight;
        s.height = height;
        return s;
    }
};

}  // namespace brix
