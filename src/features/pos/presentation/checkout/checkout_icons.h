#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace brix {

// The line icons of the checkout screen, drawn on a 24 x 24 grid.
enum class CheckoutIcon {
    cart,
    scanner,
    search,
    minus,
    plus,
    note,
    noteOutline,
    remove,
    info,
    personAdd,
    close,
    pause,
    cancel,
    checkCircle,
    print,
    addToCart,
};

void paintCheckoutIcon(QPainter& painter, CheckoutIcon icon, const QColor& color, const QRectF& box);
QPixmap checkoutIconPixmap(CheckoutIcon icon, const QColor& color, int size = 20);
QIcon checkoutIcon(CheckoutIcon icon, const QColor& color, int size = 20);

}  // namespace brix
