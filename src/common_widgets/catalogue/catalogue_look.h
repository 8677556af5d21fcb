#pragma once

// The look shared by the catalogue and customer pages: their fixed page colour, the ink
// that stays legible on it in every theme, and their few line icons.

#include "core/theme/tokens/app_colors.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace brix {

// The catalogue and customer pages keep this light grey whatever the theme.
inline const QColor kCataloguePageBackground = QColor::fromRgba(0xFFF2F2F7u);

// Text drawn straight on `background`: the theme's text colour when it reads there (4.5:1),
// else the first colour of the theme that does (dark themes draw light text).
QColor catalogueInkOn(const QColor& background, const AppColors& colors);
QColor catalogueSecondaryInkOn(const QColor& background, const AppColors& colors);
double contrastRatio(const QColor& a, const QColor& b);

enum class CatalogueGlyph { add, addCircle, search, code, ruler, product, error, photo, chevronRight, arrowBack };

void paintCatalogueGlyph(QPainter& painter, CatalogueGlyph glyph, const QColor& color, const QRectF& box);
QPixmap catalogueGlyphPixmap(CatalogueGlyph glyph, const QColor& color, int size);
QIcon catalogueGlyphIcon(CatalogueGlyph glyph, const QColor& color, int size);

}  // namespace brix
