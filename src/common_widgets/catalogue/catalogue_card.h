#pragma once

#include <QFont>
#include <QStringList>

class QPainter;
class QRect;
class QRectF;
class QStyleOptionViewItem;

namespace brix {

class AppThemeData;

// The row cards of the catalogue lists (products, toppings, discounts): their fonts, the
// title on at most two lines, the card, the tinted square of its picture and the value
// over the chevron at its end.
struct CatalogueCardFonts {
    QFont title;
    QFont chip;
    QFont value;
};
CatalogueCardFonts catalogueCardFonts(const AppThemeData& theme);

// The title broken at the last blank that fits (else inside the word), at most two lines,
// the second elided.
QStringList catalogueCardTitleLines(const QFont& font, const QString& text, int width);

// The rounded card in the surface colour (tinted under the mouse or when selected), its
// border, and a ring when it has the focus.
void paintCatalogueCard(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& card, double radius);
// The rounded square, tinted with the primary colour, behind a card's picture.
void paintCatalogueCardIconSquare(QPainter& painter, const QRect& box);
// `value` in the primary colour with the chevron under it, centred in `column`.
void paintCatalogueCardValue(QPainter& painter, const QRect& column, const QFont& font, const QString& value);

}  // namespace brix
