/*
 * Generates a full set of Material colour roles from one seed colour. The seed gives only a hue;
 * six tonal palettes are set up from it or from fixed values, and each role takes one palette at
 * one tone for light and another for dark. Finished schemes stay in a cache shared by all callers,
 * which has no lock, so calls need to stay on one thread.
 */
#include "core/theme/color/color_scheme.h"

#include "core/theme/color/color_science.h"
#include "core/theme/color/hct.h"
#include "core/theme/color/tonal_palette.h"

#include <QHash>

namespace brix {

namespace {

ColorScheme build(QRgb seed, Brightness brightness)
{
    const Hct source = Hct::fromRgb(seed);
    // The seed's own chroma and tone are dropped, so the primary role need not equal the seed.
    const double hue = source.hue();
    const TonalPalette primary(hue, 36.0);
    const TonalPalette secondary(hue, 16.0);
    // Wrapped back into one turn: a hue of 330 gives 390, then 30.
    const TonalPalette tertiary(color_science::sanitizeDegrees(hue + 60.0), 24.0);
    const TonalPalette neutral(hue, 6.0);
    const TonalPalette neutralVariant(hue, 8.0);
    // Fixed hue and chroma, so error roles are the same for every seed.
    const TonalPalette error(25.0, 84.0);

    const bool dark = brightness == Brightness::dark;
    // Tone for light, tone for dark.
    auto pick = [dark](const TonalPalette& palette, int lightTone, int darkTone) {
        return QColor::fromRgb(palette.tone(dark ? darkTone : lightTone));
    };

    ColorScheme s;
    s.brightness = brightness;
    // A role and its "on" partner sit far apart in tone to keep text readable: 40 against 100 in
    // light, 80 against 20 in dark. Changing one tone means checking its partner.
    s.primary = pick(primary, 40, 80);
    s.onPrimary = pick(primary, 100, 20);
    s.primaryContainer = pick(primary, 90, 30);
    s.onPrimaryContainer = pick(primary, 10, 90);
    s.secondary = pick(secondary, 40, 80);
    s.onSecondary = pick(secondary, 100, 20);
    s.secondaryContainer = pick(secondary, 90, 30);
    s.onSecondaryContainer = pick(secondary, 10, 90);
    s.tertiary = pick(tertiary, 40, 80);
    s.onTertiary = pick(tertiary, 100, 20);
    s.tertiaryContainer = pick(tertiary, 90, 30);
    s.onTertiaryContainer = pick(tertiary, 10, 90);
    s.error = pick(error, 40, 80);
    s.onError = pick(error, 100, 20);
    s.errorContainer = pick(error, 90, 30);
    s.onErrorContainer = pick(error, 10, 90);
    s.surface = pick(neutral, 98, 6);
    s.onSurface = pick(neutral, 10, 90);
    s.surfaceVariant = pick(neutralVariant, 90, 30);
    s.onSurfaceVariant = pick(neutralVariant, 30, 80);
    s.surfaceDim = pick(neutral, 87, 6);
    s.surfaceBright = pick(neutral, 98, 24);
    s.surfaceContainerLowest = pick(neutral, 100, 4);
    s.surfaceContainerLow = pick(neutral, 96, 10);
    s.surfaceContainer = pick(neutral, 94, 12);
    s.surfaceContainerHigh = pick(neutral, 92, 17);
    s.surfaceContainerHighest = pick(neutral, 90, 22);
    s.outline = pick(neutralVariant, 50, 60);
    s.outlineVariant = pick(neutralVariant, 80, 30);
    s.shadow = pick(neutral, 0, 0);
    s.scrim = pick(neutral, 0, 0);
    s.inverseSurface = pick(neutral, 20, 90);
    s.onInverseSurface = pick(neutral, 95, 20);
    // The primary tones swapped, since this role is drawn on inverseSurface, which is dark in a
    // light theme and light in a dark one.
    s.inversePrimary = pick(primary, 80, 40);
    // Copies a role, so it has to follow the assignment of primary.
    s.surfaceTint = s.primary;
    return s;
}

}  // namespace

ColorScheme ColorScheme::fromSeed(const QColor& seed, Brightness brightness)
{
    // Several themes share a seed and every theme is assembled at start-up; solving the
    // palettes is the costly part.
    static QHash<QPair<QRgb, int>, ColorScheme> cache;
    // rgb() leaves out the seed's alpha, so seeds that differ only in opacity share one cache
    // entry.
    const QRgb rgb = seed.rgb();
    const auto key = qMakePair(rgb, static_cast<int>(brightness));
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    ColorScheme scheme = build(rgb, brightness);
    cache.insert(key, scheme);
    return scheme;
}

}  // namespace brix
