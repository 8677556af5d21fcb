#pragma once

#include <QColor>

namespace brix {

enum class Brightness { light, dark };

// The Material 3 colour roles. Generated from a seed colour, they fill what the design
// tokens leave open (menus, dialogs, tooltips, surface levels, outlines).
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    // Tonal-spot scheme: the seed's hue at moderate chroma for the primary roles, a calmer
    // secondary, a tertiary 60 degrees round the hue wheel and near-neutral surfaces.
    static ColorScheme fromSeed(const QColor& seed, Brightness brightness);

    bool operator==(const ColorScheme&) const = default;
};

}  // namespace brix
