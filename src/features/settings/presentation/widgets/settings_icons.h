#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace brix {

// The line icons of the store set-up and sales interface cards, drawn on a 24 x 24 grid.
enum class SettingsIcon { table, menuBook, editNote, restaurant, shoppingBag };

// Paints the icon centred in `box`.
void paintSettingsIcon(QPainter& painter, SettingsIcon icon, const QColor& color, const QRectF& box);

}  // namespace brix
