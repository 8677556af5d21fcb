#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace brix {

// The few line icons the shell draws itself, painted in any colour and size.
enum class Glyph {
    palette,
    settings,
    lightMode,
    darkMode,
    refresh,
    lightbulb,
    chevronRight,
    check,
    radioChecked,
    radioUnchecked,
    arrowBack,
    menu,
    calendar,
    dashboard,
    storefront,
    barChart,
    inventory,
    people,
    search,
    close,
    percent,
    calculator,
    tableSeat,
    info,
    wallet,
    banknotes,
    creditCard,
    gift,
    stars,
    edit,
    print,
    share,
};

class GlyphIcon {
public:
    // Paints the glyph centred in `box` (designed on a 24 x 24 grid).
    static void paint(QPainter& painter, Glyph glyph, const QColor& color, const QRectF& box);
    static QPixmap pixmap(Glyph glyph, const QColor& color, int size, qreal devicePixelRatio = 0);
    static QIcon icon(Glyph glyph, const QColor& color, int size);
};

}  // namespace brix
