/*
 * Builds the default type scale and blends two scales style by style. The styles are made by one
 * helper that sets the shared family and leaves the colour unset, so text takes its colour from
 * its surroundings. Both the defaults and the blend fill the record by position.
 */
#include "core/theme/tokens/app_typography.h"

namespace brix {

namespace {

TextStyle style(double size, int weight, std::optional<double> letterSpacing, double height)
{
    TextStyle s;
    s.fontFamily = AppTypography::fontFamily;
    s.fontSize = size;
    s.fontWeight = weight;
    // nullopt leaves the spacing to be inherited, whereas 0 would set it.
    s.letterSpacing = letterSpacing;
    s.height = height;
    return s;
}

}  // namespace

const AppTypography& AppTypography::defaults()
{
    // Runs from displayLarge to labelSmall in declaration order, and is built once on the first
    // call. The first style has lines of 57 * 1.12 = 63.84.
    static const AppTypography typography{
        style(57, 400, -0.25, 1.12), style(45, 400, std::nullopt, 1.16), style(36, 400, std::nullopt, 1.22),
        style(32, 400, std::nullopt, 1.25), style(28, 400, std::nullopt, 1.29), style(24, 400, std::nullopt, 1.33),
        style(22, 400, std::nullopt, 1.27), style(16, 500, 0.15, 1.5), style(14, 500, 0.1, 1.43),
        style(16, 400, 0.15, 1.5), style(14, 400, 0.25, 1.43), style(12, 400, 0.4, 1.33),
        style(14, 500, 0.1, 1.43), style(12, 500, 0.5, 1.33), style(11, 500, 0.5, 1.45)};
    return typography;
}

AppTypography AppTypography::lerp(const AppTypography* o, double t) const
{
    if (!o)
        return *this;
    // A style put out of order would compile and blend into the wrong member, since all have the
    // same type.
    return {displayLarge.lerp(o->displayLarge, t),   displayMedium.lerp(o->displayMedium, t),
            displaySmall.lerp(o->displaySmall, t),   headlineLarge.lerp(o->headlineLarge, t),
            headlineMedium.lerp(o->headlineMedium, t), headlineSmall.lerp(o->headlineSmall, t),
            titleLarge.lerp(o->titleLarge, t),       titleMedium.lerp(o->titleMedium, t),
            titleSmall.lerp(o->titleSmall, t),       bodyLarge.lerp(o->bodyLarge, t),
            bodyMedium.lerp(o->bodyMedium, t),       bodySmall.lerp(o->bodySmall, t),
            labelLarge.lerp(o->labelLarge, t),       labelMedium.lerp(o->labelMedium, t),
            labelSmall.lerp(o->labelSmall, t)};
}

}  // namespace brix
