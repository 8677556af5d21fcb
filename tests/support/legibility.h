#pragma once

// What a screen shows, measured on its drawing: the texts of its labels and whether each can
// be read against what lies behind it, and how dark its background is.
//
//   shownTexts(top)            the texts of the visible labels, in widget order
//   illegibleTexts(top)        those whose ink stands out too little from their background
//   inkOf(widget)              the colour its text is drawn in
//   inkContrastOf(widget)      how much that ink stands out (for widgets painting their text)
//   isDarkAt(top, point)       whether the drawing is dark there

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace brix::testing {

namespace legibility_detail {

inline double luminance(QRgb rgb)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of the area (the background) and the pixel that contrasts most
// with it (the ink).
inline std::pair<QRgb, QRgb> backgroundAndInk(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0xff000000u;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QRgb ink = background;
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (const double c = contrast(background, it.key()); c > best) {
            best = c;
            ink = it.key();
        }
    }
    return {background, ink};
}

inline double inkContrast(const QImage& image)
{
    const auto [background, ink] = backgroundAndInk(image);
    return contrast(background, ink);
}

inline bool shown(const QLabel* label, const QWidget* top)
{
    return label->isVisibleTo(top) && label->isVisible() && !label->text().trimmed().isEmpty()
           && label->width() > 0 && label->height() > 0;
}

}  // namespace legibility_detail

// The texts of the visible labels under `top`, in widget order.
inline QStringList shownTexts(QWidget* top)
{
    QStringList texts;
    for (const QLabel* label : top->findChildren<QLabel*>()) {
        if (legibility_detail::shown(label, top))
            texts << label->text();
    }
    return texts;
}

// The texts of the visible labels whose ink contrasts less than `minimum` with the colour
// behind them, measured on `top` as it is drawn.
inline QStringList illegibleTexts(QWidget* top, double minimum = 3.0)
{
    const QImage drawing = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = drawing.width() / qreal(std::max(1, top->width()));
    QStringList unreadable;
    for (const QLabel* label : top->findChildren<QLabel*>()) {
        if (!legibility_detail::shown(label, top))
            continue;
        const QRect area(label->mapTo(top, QPoint(0, 0)) * scale, label->size() * scale);
        const QImage part = drawing.copy(area.intersected(drawing.rect()));
        if (part.isNull())
            continue;
        const double measured = legibility_detail::inkContrast(part);
        if (measured < minimum)
            unreadable << QStringLiteral("%1 (%2)").arg(label->text()).arg(measured, 0, 'f', 2);
    }
    return unreadable;
}

namespace legibility_detail {

// The area of `widget` as its window draws it.
inline QImage drawnArea(QWidget* widget)
{
    QWidget* top = widget->window();
    const QImage drawing = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = drawing.width() / qreal(std::max(1, top->width()));
    const QRect area(widget->mapTo(top, QPoint(0, 0)) * scale, widget->size() * scale);
    return drawing.copy(area.intersected(drawing.rect()));
}

}  // namespace legibility_detail

// The colour of the text (or lines) drawn on `widget`: the one that stands out most from its
// background, as the window draws it.
inline QColor inkOf(QWidget* widget)
{
    return QColor(legibility_detail::backgroundAndInk(legibility_detail::drawnArea(widget)).second);
}

// How much the ink drawn on `widget` stands out from its background (1: not at all, 21:
// black on white), for widgets that paint their own text (rows, buttons).
inline double inkContrastOf(QWidget* widget)
{
    return legibility_detail::inkContrast(legibility_detail::drawnArea(widget));
}

// Whether the drawing of `top` is dark at `point` (a point of `top`).
inline bool isDarkAt(QWidget* top, QPoint point)
{
    const QImage drawing = top->grab().toImage();
    const qreal scale = drawing.width() / qreal(std::max(1, top->width()));
    return QColor(drawing.pixel(point * scale)).lightness() < 110;
}

}  // namespace brix::testing
