/*
 * Implements the blending rules beneath the design tokens, from single numbers up to shadows and
 * text styles. Larger values are blended by passing their parts to lerpDouble and lerpColor. The
 * factor t is not limited to 0..1; limits are applied to the results that need them, such as
 * colour channels, blur and font weight.
 */
#include "core/theme/tokens/theme_values.h"

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

int lerpChannel(int a, int b, double t)
{
    // The clamp matters when t overshoots: 200 to 255 at t = 1.5 gives 283, which becomes 255.
    return std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255);
}

std::optional<double> lerpOptional(const std::optional<double>& a, const std::optional<double>& b, double t)
{
    // Unset on both sides stays unset, so the text goes on inheriting the value.
    if (!a && !b)
        return std::nullopt;
    return lerpDouble(a.value_or(*b), b.value_or(*a), t);
}

}  // namespace

QColor withOpacity(const QColor& color, double opacity)
{
    QColor c = QColor::fromRgba(color.rgba());
    // Replaces the old alpha rather than multiplying it: an opacity of 0.20 gives 51.
    c.setAlpha(std::clamp(static_cast<int>(std::lround(opacity * 255.0)), 0, 255));
    return c;
}

QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgba(qRgba(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t)));
}

double lerpDouble(double a, double b, double t)
{
    return a + (b - a) * t;
}

EdgeInsets EdgeInsets::lerp(const EdgeInsets& other, double t) const
{
    return {lerpDouble(left, other.left, t), lerpDouble(top, other.top, t), lerpDouble(right, other.right, t),
            lerpDouble(bottom, other.bottom, t)};
}

BoxShadow BoxShadow::scaled(double factor) const
{
    // The colour keeps its alpha; the shadow fades by shrinking towards no offset, blur or spread.
    return {color, offsetX * factor, offsetY * factor, blurRadius * factor, spreadRadius * factor};
}

BoxShadow BoxShadow::lerp(const BoxShadow& other, double t) const
{
    // Only the blur is kept from going negative: 2 to 10 at t = -0.5 would give -2. Offsets and
    // spread may be below zero.
    return {lerpColor(color, other.color, t), lerpDouble(offsetX, other.offsetX, t),
            lerpDouble(offsetY, other.offsetY, t), std::max(0.0, lerpDouble(blurRadius, other.blurRadius, t)),
            lerpDouble(spreadRadius, other.spreadRadius, t)};
}

ShadowList lerpShadows(const ShadowList& a, const ShadowList& b, double t)
{
    ShadowList result;
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        result.push_back(a[i].lerp(b[i], t));
    // At most one of these two loops runs. From two shadows to three at t = 0.25, the third
    // appears at a quarter of its size, a blur of 5 showing as 1.25.
    for (size_t i = common; i < a.size(); ++i)
        result.push_back(a[i].scaled(1.0 - t));
    for (size_t i = common; i < b.size(); ++i)
        result.push_back(b[i].scaled(t));
    return result;
}

TextStyle TextStyle::lerp(const TextStyle& other, double t) const
{
    TextStyle s;
    // At exactly 0.5 the other style already wins.
    const TextStyle& nearer = t < 0.5 ? *this : other;
    s.fontFamily = nearer.fontFamily;
    s.italic = nearer.italic;
    s.fontSize = lerpOptional(fontSize, other.fontSize, t);
    s.letterSpacing = lerpOptional(letterSpacing, other.letterSpacing, t);
    s.height = lerpOptional(height, other.height, t);
    if (fontWeight || other.fontWeight) {
        // Weights step through the nine standard weights.
        const double a = fontWeight.value_or(*other.fontWeight) / 100.0;
        const double b = other.fontWeight.value_or(*fontWeight) / 100.0;
        // Worked in hundreds: 400 to 700 at t = 0.5 is 5.5, which rounds to 6 and gives 600.
        s.fontWeight = std::clamp(static_cast<int>(std::lround(lerpDouble(a, b, t))), 1, 9) * 100;
    }
    // A colour set on one side only fades through its own alpha: 200 fading out at t = 0.25
    // becomes 150.
    if (color && other.color)
        s.color = lerpColor(*color, *other.color, t);
    else if (color)
        s.color = withOpacity(*color, color->alphaF() * (1.0 - t));
    else if (other.color)
        s.color = withOpacity(*other.color, other.color->alphaF() * t);
    return s;
}

}  // namespace brix
