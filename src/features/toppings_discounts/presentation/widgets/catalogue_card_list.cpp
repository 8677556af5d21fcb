/*
 * Holds the rows of the topping and discount lists, measures them and paints them. The delegate
 * takes whole rows from the model through rows(), because the roles do not carry the icons; for a
 * different model, painting falls back to the display text. sizeHint and paint repeat the same
 * width and height sums, so a change to the layout in one has to be made in the other. Fonts and
 * colours are taken from the current theme on every call, so a repaint is enough to pick up new
 * colours.
 */
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"

#include "common_widgets/catalogue/catalogue_card.h"
#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace brix {

namespace {

// Padding, icon box and chip height are used by both sizeHint and paint, so a change here moves
// measuring and drawing together.
constexpr int kCardPaddingTd = 14;
constexpr int kIconBoxTd = 40;
constexpr int kChipHeightTd = 22;
constexpr int kPlainRowHeightTd = 48;

// Width kept free at the right edge. Without a value it is 20, enough for the 18 wide chevron; a
// value 30 wide gets the minimum, 48 + 4 = 52, and one 90 wide gets 94.
int trailingWidthTd(const CatalogueCardFonts& fonts, const QString& trailing)
{
    if (trailing.isEmpty())
        return 20;
    return std::max(48, QFontMetrics(fonts.value).horizontalAdvance(trailing)) + 4;
}

}  // namespace

void paintCatalogueCardIcon(QPainter& p, CatalogueCardIcon icon, const QColor& color, const QRectF& box)
{
    switch (icon) {
    case CatalogueCardIcon::none:
        return;
    case CatalogueCardIcon::menu:
        GlyphIcon::paint(p, Glyph::menu, color, box);
        return;
    case CatalogueCardIcon::percent:
        GlyphIcon::paint(p, Glyph::percent, color, box);
        return;
    case CatalogueCardIcon::money:
        GlyphIcon::paint(p, Glyph::banknotes, color, box);
        return;
    case CatalogueCardIcon::tag: {
        // A price tag: a pointed label with a hole, tilted.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // The tag is laid out on a grid of 24 units around its centre. A box of 24 gives a scale
        // of 1, the 14 wide chip icon about 0.58; taking the shorter side keeps the shape in
        // proportion.
        const double s = std::min(box.width(), box.height()) / 24.0;
        // Moving the origin to the centre has to come before the rotation, so that the tag turns
        // around the middle of its box. The save and restore around it keep both from reaching
        // later drawing.
        p.translate(box.center());
        p.rotate(-45);
        QPainterPath tag;
        tag.moveTo(-9 * s, -5 * s);
        tag.lineTo(5 * s, -5 * s);
        tag.lineTo(10 * s, 0);
        tag.lineTo(5 * s, 5 * s);
        tag.lineTo(-9 * s, 5 * s);
        tag.closeSubpath();
        p.setPen(QPen(color, 1.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tag);
        p.drawEllipse(QPointF(4 * s, 0), 1.4 * s, 1.4 * s);
        p.restore();
        return;
    }
    }
}

// Replaces the whole list as a model reset, even when the new rows equal the old. Indexes taken
// before the call are invalid afterwards, and attached views lose their current item and
// selection.
void CatalogueCardModel::setRows(QList<CatalogueCardRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Rows have no children, so a valid parent has none to report.
int CatalogueCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Gives the texts of a row only. Icons have no role and are read from rows(); an index past the
// end, or an unknown role, yields an empty value.
QVariant CatalogueCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CatalogueCardRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case ChipRole:
        return row.chip;
    case TrailingRole:
        return row.trailing;
    default:
        return {};
    }
}

CatalogueCardDelegate::CatalogueCardDelegate(Look look, QObject* parent) : QStyledItemDelegate(parent), m_look(look)
{
}

// Only stores the numbers. The gap is part of each card's height, so rows that are already laid
// out keep their old height until the view asks for size hints again.
void CatalogueCardDelegate::setSpacing(int gap, int radius)
{
    m_gap = gap;
    m_radius = radius;
}

QSize CatalogueCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const CatalogueCardFonts fonts = catalogueCardFonts(theme);
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // The width decides how a title wraps and so how high the row is. Without a usable width in
    // the option, that of the view is taken, which needs the view to be the delegate's parent; 600
    // is the last resort.
    const int width = option.rect.width() > 0 ? option.rect.width() : view ? view->viewport()->width() : 600;
    if (m_look == Look::plain) {
        const int lines =
            int(catalogueCardTitleLines(fonts.title, index.data().toString(), std::max(40, width - 32)).size());
        // With a line spacing of 20, one title line needs 44 and is raised to 48, while two lines
        // need 64.
        return {width, std::max(kPlainRowHeightTd, lines * QFontMetrics(fonts.title).lineSpacing() + 24)};
    }
    const auto* model = qobject_cast<const CatalogueCardModel*>(index.model());
    const CatalogueCardRow row = model ? model->rows().value(index.row()) : CatalogueCardRow{};
    // What remains for the title beside the icon, the trailing column and two spaces of 12: a
    // width of 360 with a trailing width of 52 leaves 360 - 28 - 40 - 12 - 52 - 12 = 216.
    const int textWidth = width - 2 * kCardPaddingTd - kIconBoxTd - 12 - trailingWidthTd(fonts, row.trailing) - 12;
    const int lines = int(catalogueCardTitleLines(fonts.title, row.title, std::max(40, textWidth)).size());
    const int textHeight = lines * QFontMetrics(fonts.title).lineSpacing() + (row.chip.isEmpty() ? 0 : 6 + kChipHeightTd);
    // The icon box sets the least height. With a spacing of 20 and a gap of 12, one title line
    // without a chip gives 40 + 28 + 12 = 80; with a chip the text needs 48 and the item 88.
    return {width, std::max(kIconBoxTd, textHeight) + 2 * kCardPaddingTd + m_gap};
}

void CatalogueCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const CatalogueCardFonts fonts = catalogueCardFonts(theme);
    const auto* model = qobject_cast<const CatalogueCardModel*>(index.model());
    const CatalogueCardRow row = model ? model->rows().value(index.row()) : CatalogueCardRow{index.data().toString()};
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    if (m_look == Look::plain) {
        // On the page's own grey: ink that reads there in every theme.
        const QColor ink = catalogueInkOn(kCataloguePageBackground, colors);
        const QRect line = option.rect.adjusted(16, 0, -16, 0);
        // The tint fills the full row, not just the inset text area, and is the only sign of
        // keyboard focus in this look.
        if (option.state & QStyle::State_HasFocus) {
            QColor focus = colors.primary;
            focus.setAlphaF(0.10);
            p->fillRect(option.rect, focus);
        }
        p->setFont(fonts.title);
        p->setPen(ink);
        const QStringList lines = catalogueCardTitleLines(fonts.title, row.title, std::max(40, line.width()));
        const int spacing = QFontMetrics(fonts.title).lineSpacing();
        // Centres the block of lines: two lines of 20 in a row of 64 leave 24, so the first starts
        // 12 below the top.
        int y = line.top() + (line.height() - int(lines.size()) * spacing) / 2;
        for (const QString& text : lines) {
            p->drawText(QRect(line.left(), y, line.width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, text);
            y += spacing;
        }
        p->setPen(QPen(catalogueSecondaryInkOn(kCataloguePageBackground, colors), 0.6));
        // bottom() is the last pixel row inside the item, so adding a half puts the line in the
        // middle of that row and not in the next item.
        p->drawLine(QPointF(line.left(), option.rect.bottom() + 0.5), QPointF(line.right(), option.rect.bottom() + 0.5));
        // This branch leaves early and so needs its own restore to match the save above.
        p->restore();
        return;
    }

    // The item's height includes the gap below the card, so the card stops short of it: an item 88
    // high with a gap of 12 holds a card 75 high after the half-pixel insets.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -m_gap - 0.5);
    paintCatalogueCard(*p, option, card, m_radius);

    const QRect inner = card.toRect().adjusted(kCardPaddingTd, kCardPaddingTd, -kCardPaddingTd, -kCardPaddingTd);
    const QRect iconBox(inner.left(), inner.top() + (inner.height() - kIconBoxTd) / 2, kIconBoxTd, kIconBoxTd);
    paintCatalogueCardIconSquare(*p, iconBox);
    paintCatalogueCardIcon(*p, row.leading, colors.primary, QRectF(iconBox).adjusted(9, 9, -9, -9));

    // The trailing value over the chevron, or the chevron alone.
    const int trailingWidth = trailingWidthTd(fonts, row.trailing);
    // The + 1 is needed because right() of a QRect is its last pixel, not the edge after it. The
    // column then ends exactly at the inner border.
    const QRect column(inner.right() - trailingWidth + 1, inner.top(), trailingWidth, inner.height());
    if (row.trailing.isEmpty()) {
        paintCatalogueGlyph(*p, CatalogueGlyph::chevronRight, colors.textSecondary,
                            QRectF(column.right() - 18 + 1, column.center().y() - 9, 18, 18));
    } else {
        paintCatalogueCardValue(*p, column, fonts.value, row.trailing);
    }

    const int textLeft = iconBox.right() + 1 + 12;
    const int textWidth = column.left() - 12 - textLeft;
    // Wrapping has to use the same font and width rule as sizeHint; more lines here than were
    // counted there would not fit the height that was reserved.
    const QStringList lines = catalogueCardTitleLines(fonts.title, row.title, std::max(40, textWidth));
    const int spacing = QFontMetrics(fonts.title).lineSpacing();
    const bool chip = !row.chip.isEmpty();
    int y = inner.top() + (inner.height() - (int(lines.size()) * spacing + (chip ? 6 + kChipHeightTd : 0))) / 2;
    p->setFont(fonts.title);
    p->setPen(colors.textPrimary);
    for (const QString& text : lines) {
        p->drawText(QRect(textLeft, y, textWidth, spacing), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += spacing;
    }
    if (chip) {
        y += 6;
        const QFontMetrics chipMetrics(fonts.chip);
        // Left inset 8, icon 14, space 4, text and 10 more: a text 50 wide makes a chip 86 wide,
        // unless the title column is narrower. The icon's room is kept even when the chip has no
        // icon.
        const int chipWidth = std::min(textWidth, 8 + 14 + 4 + chipMetrics.horizontalAdvance(row.chip) + 10);
        QPainterPath chipShape;
        chipShape.addRoundedRect(QRectF(textLeft, y, chipWidth, kChipHeightTd), kChipHeightTd / 2.0, kChipHeightTd / 2.0);
        p->fillPath(chipShape, colors.surfaceVariant);
        paintCatalogueCardIcon(*p, row.chipIcon, colors.onSurfaceVariant, QRectF(textLeft + 8, y + 4, 14, 14));
        p->setFont(fonts.chip);
        p->setPen(colors.onSurfaceVariant);
        p->drawText(QRectF(textLeft + 8 + 14 + 4, y, chipWidth - 8 - 14 - 4 - 6, kChipHeightTd),
                    Qt::AlignLeft | Qt::AlignVCenter, row.chip);
    }
    p->restore();
}

}  // namespace brix
