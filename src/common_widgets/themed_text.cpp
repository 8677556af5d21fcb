/*
 * Resolves a text style against the application's font and hands the result to a widget; a style
 * without a colour leaves the widget's style sheet as it was.
 */
#include "common_widgets/themed_text.h"

#include "core/theme/qt_theme_style.h"

#include <QApplication>
#include <QWidget>

namespace brix {

void applyTextStyle(QWidget* widget, const TextStyle& style)
{
    widget->setFont(QtThemeStyle::font(style, QApplication::font()));
    if (style.color)
        widget->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(*style.color)));
}

}  // namespace brix
