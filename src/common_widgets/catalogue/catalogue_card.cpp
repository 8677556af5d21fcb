/*
 * Supplies the fonts, title breaking and painting shared by catalogue row cards. The functions
 * keep no state: the painting ones read the current theme on each call, so a repaint picks up a
 * theme change. They set the painter's pen or font without restoring it, so a caller sets its own
 * before drawing more.
 */
#include "common_widgets/catalogue/catalogue_card.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

namespace brix {

CatalogueCardFonts catalogueCardFonts(const AppThemeData& theme)
{
    CatalogueCardFonts fonts{QtThemeStyle::font(theme.typo().bodyLarge), QtThemeStyle::font(theme.typo().labelSmall),
                             QtThemeStyle::font(theme.typo().titleSmall)};
    fonts.title.setWeight(QFont::DemiBold);
    fonts.value.setWeight(QFont::Bold);
    return fonts;
}

QStringList catalogueCardTitleLines(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    int cut = 0;
    for (int i = 1; i <= text.size(); ++i) {
        if (metrics.horizontalAdvance(text.left(i)) > width)
            break;
        cut = i;
    }
    // Looks one character past the fitting part, so a blank right after it counts: if "Iced milk"
    // just fits from "Iced milk tea", the break comes after "milk", not after "Iced".
    const int blank = text.left(cut + 1).lastIndexOf(QLatin1Char(' '));
    // A leading blank does not count as a break, and at least one character is taken even when the
    // width holds none.
    const int take = blank > 0 ? blank : std::max(1, cut);
    return {text.left(take).trimmed(), metrics.elidedText(text.mid(take).trimmed(), Qt::ElideRight, width)};
}

void paintCatalogueCard(QPainter& p, const QStyleOptionViewItem& option, const QRectF& card, double radius)
{
    const AppColors colors = AppThemeData::current().colors();
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    QColor fill = colors.surface;
    // The tint is the primary colour at alpha 20 of 255, about 8 percent.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        fill = QtThemeStyle::over(fill, QColor(colors.primary.red(), colors.primary.green(), colors.primary.blue(), 20));
    p.fillPath(shape, fill);
    p.setPen(QPen(colors.border, 1));
    p.drawPath(shape);
    if (option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(colors.primary, 2));
        p.drawPath(shape);
    }
}

void paintCatalogueCardIconSquare(QPainter& p, const QRect& box)
{
    const AppThemeData theme = AppThemeData::current();
    QColor tint = theme.colors().primary;
    tint.setAlphaF(0.12);
    QPainterPath shape;
    shape.addRoundedRect(box, theme.radius().md, theme.radius().md);
    p.fillPath(shape, tint);
}

void paintCatalogueCardValue(QPainter& p, const QRect& column, const QFont& font, const QString& value)
{
    const AppColors colors = AppThemeData::current().colors();
    const int valueHeight = QFontMetrics(font).height();
    // Centres value, gap of 4 and chevron of 18 as one block: in a column 60 high with a value 16
    // high, 11 pixels stay free above and below.
    const int top = column.top() + (column.height() - valueHeight - 4 - 18) / 2;
    p.setFont(font);
    p.setPen(colors.primary);
    p.drawText(QRect(column.left(), top, column.width(), valueHeight), Qt::AlignRight | Qt::AlignVCenter, value);
    // QRect::right() is left + width - 1, so the added 1 puts the chevron's end on the column's
    // edge: for left 0 and width 50 it spans 32 to 50.
    paintCatalogueGlyph(p, CatalogueGlyph::chevronRight, colors.textSecondary,
                        QRectF(column.right() - 18 + 1, top + valueHeight + 4, 18, 18));
}

}  // namespace brix
