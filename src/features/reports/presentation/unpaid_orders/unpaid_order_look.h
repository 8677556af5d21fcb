#pragma once

// Small drawings and text helpers shared by the unpaid-order lists and screens.

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace brix {

enum class UnpaidGlyph { chevronRight, chevronDown, receipt, filterList };

// Paints the glyph centred in `box` (drawn on a 24 x 24 grid).
void paintUnpaidGlyph(QPainter& painter, UnpaidGlyph glyph, const QColor& color, const QRectF& box);
QIcon unpaidGlyphIcon(UnpaidGlyph glyph, const QColor& color, int size);

// Money and counts in the Vietnamese grouping ("1.250.000").
QString unpaidMoneyText(double value);

}  // namespace brix
