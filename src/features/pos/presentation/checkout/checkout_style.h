#pragma once

#include "core/theme/app_theme_data.h"
#include "core/theme/tokens/app_colors.h"

#include <QString>

class QLabel;
class QWidget;

namespace brix {

// The colour tokens of the theme the application is drawn with (themes without colour
// tokens of their own get them from their colour scheme, so dark themes read dark).
AppColors checkoutColors();

// A label with a text style; `color` invalid keeps the style's own.
QLabel* checkoutLabel(const QString& text, const QString& name, TextStyle style, QWidget* parent);

// A style with a pixel size and weight of the theme's body text.
TextStyle checkoutText(double size, int weight = 400);

// An amount as money ("25.000 đ").
QString checkoutMoney(double amount);

// A background and border for a framed area, by object name.
QString checkoutFrameStyle(const QString& name, const QColor& background, const QColor& border,
                           const QString& borderSides, double radius = 0);

}  // namespace brix
