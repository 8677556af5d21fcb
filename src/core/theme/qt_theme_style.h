#pragma once

#include "core/theme/theme_data.h"

#include <QFont>
#include <QPalette>
#include <QString>

namespace brix {

// What Qt needs to draw a theme: a palette, a base font and one application style sheet.
// The style sheet gives every standard widget the look of the theme:
//  - QPushButton: "variant" property "primary", "secondary", "outline", "text", "success",
//    "warning" or "danger" (none: a tonal button), "size" property "small" or "large";
//  - QFrame with "role" "card", "appBar", "snackBar" or "dialog";
//  - inputs (QLineEdit, spin boxes, combo boxes, text edits; "error" property true),
//    menus, tooltips, tabs, scroll bars, progress bars.
// Widgets that set their own font keep it: the sheet sets fonts on buttons only.
class QtThemeStyle {
public:
    static QPalette palette(const ThemeData& theme);
    static QString styleSheet(const ThemeData& theme);
    static QFont baseFont(const ThemeData& theme);

    // The colour tokens the drawing uses: the theme's own, or for a theme without tokens
    // (the fallback themes) colours taken from its colour roles.
    static AppColors drawingColors(const ThemeData& theme);

    // A text style as a font: unset members come from `base`. Line heights are not kept.
    static QFont font(const TextStyle& style, const QFont& base = QFont());
    // "rgba(r, g, b, a)" for style sheets.
    static QString css(const QColor& color);
    // `overlay` laid over `base`.
    static QColor over(const QColor& base, const QColor& overlay);
};

}  // namespace brix
