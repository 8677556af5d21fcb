#pragma once

#include "core/theme/color/color_scheme.h"
#include "core/theme/components/app_button_theme.h"
#include "core/theme/components/app_card_theme.h"
#include "core/theme/components/app_input_theme.h"
#include "core/theme/tokens/app_button_tokens.h"
#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/app_elevation.h"
#include "core/theme/tokens/app_input_tokens.h"
#include "core/theme/tokens/app_radius.h"
#include "core/theme/tokens/app_spacing.h"
#include "core/theme/tokens/app_typography.h"

#include <QPalette>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace brix {

// A token group or component theme carried by a theme.
using ThemeExtension = std::variant<AppColors, AppTypography, AppSpacing, AppRadius, AppElevation, AppButtonTokens,
                                    AppInputTokens, AppButtonTheme, AppCardTheme, AppInputTheme>;

// Absent or of another kind: `self` unchanged.
ThemeExtension lerpExtension(const ThemeExtension& self, const ThemeExtension* other, double t);

struct AppBarThemeData {
    QColor backgroundColor;
    QColor foregroundColor;
    std::optional<double> toolbarHeight;  // none: the standard height
    double elevation = 0;
    bool centerTitle = false;
    TextStyle titleTextStyle;
    QColor iconColor;
    QColor actionsIconColor;
};

struct CardThemeData {
    double elevation = 1;
    double cornerRadius = 12;
    std::optional<QColor> color;
};

struct InputDecorationThemeData {
    double cornerRadius = 4;
    EdgeInsets contentPadding = EdgeInsets::symmetric(12, 16);
    bool filled = false;
};

// One complete theme as the application runs with it: Material 3 colour roles, the token
// extensions screens read, what a few components use, and what Qt needs to draw it (a
// palette and one application style sheet, made once when the theme is made).
struct ThemeData {
    Brightness brightness = Brightness::light;
    ColorScheme colorScheme;
    std::optional<QColor> primaryColor;
    std::optional<QColor> scaffoldBackgroundColor;
    std::optional<QString> fontFamily;
    std::optional<AppTypography> textTheme;  // coloured styles, fallback themes only
    std::optional<AppBarThemeData> appBarTheme;
    std::optional<CardThemeData> cardTheme;
    std::optional<InputDecorationThemeData> inputDecorationTheme;
    std::optional<QColor> iconColor;
    // Every route is shown at once, without a transition.
    bool pageTransitions = false;
    std::vector<ThemeExtension> extensions;

    QPalette palette;
    QString styleSheet;

    template <class T>
    const T* extension() const
    {
        for (const auto& e : extensions) {
            if (const T* found = std::get_if<T>(&e))
                return found;
        }
        return nullptr;
    }

    bool isDark() const { return brightness == Brightness::dark; }
};

}  // namespace brix
