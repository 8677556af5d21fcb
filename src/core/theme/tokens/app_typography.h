#pragma once

#include "core/theme/tokens/theme_values.h"

namespace brix {

// The type scale: fifteen styles in the family "Inter", without colours of their own.
struct AppTypography {
    TextStyle displayLarge;
    TextStyle displayMedium;
    TextStyle displaySmall;
    TextStyle headlineLarge;
    TextStyle headlineMedium;
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;

    static const AppTypography& defaults();
    static inline const QString fontFamily = QStringLiteral("Inter");

    AppTypography lerp(const AppTypography* other, double t) const;
    bool operator==(const AppTypography&) const = default;
};

}  // namespace brix
