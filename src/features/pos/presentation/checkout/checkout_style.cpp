/*
 * Builds the labels, text styles, money text and frame style sheets of the checkout. Colours are
 * read from the theme at each call, so a TextStyle taken before a theme change keeps the old ones.
 */
#include "features/pos/presentation/checkout/checkout_style.h"

#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"

#include <QLabel>

namespace brix {

AppColors checkoutColors()
{
    // Without theme data the light colours stand in, so callers get a full set of tokens.
    const auto theme = ActiveTheme::instance().data();
    return theme ? QtThemeStyle::drawingColors(*theme) : AppColors::light();
}

QLabel* checkoutLabel(const QString& text, const QString& name, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text stops QLabel from reading a name such as "<b>Tea</b>" as markup.
    label->setTextFormat(Qt::PlainText);
    applyTextStyle(label, style);
    return label;
}

TextStyle checkoutText(double size, int weight)
{
    TextStyle style = AppThemeData::current().typo().bodyMedium;
    style.fontSize = size;
    style.fontWeight = weight;
    style.letterSpacing.reset();
    style.color = checkoutColors().textPrimary;
    return style;
}

QString checkoutMoney(double amount)
{
    return NumberFormatter::formatCurrency(amount);
}

QString checkoutFrameStyle(const QString& name, const QColor& background, const QColor& border,
                           const QString& borderSides, double radius)
{
    QString css = QStringLiteral("#%1 { background: %2; border: none; border-radius: %3px; ")
                      .arg(name, QtThemeStyle::css(background))
                      .arg(radius);
    // "top bottom" adds two lines, which override the earlier `border: none` on those sides; an
    // empty string adds none.
    for (const QString& side : borderSides.split(u' ', Qt::SkipEmptyParts))
        css += QStringLiteral("border-%1: 1px solid %2; ").arg(side, QtThemeStyle::css(border));
    return css + u'}';
}

}  // namespace brix
