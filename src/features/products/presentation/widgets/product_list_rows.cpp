/*
 * Feeds a list view with products and draws each one as a card. The model keeps the product list
 * and makes a row's texts on request, through roles; the delegate reads those roles and never
 * touches the products themselves. sizeHint decides how tall a row is and paint lays the card out
 * in that height, so both work from the same fonts, paddings and price width. A change to the
 * layout in one of them has to be made in the other.
 */
#include "features/products/presentation/widgets/product_list_rows.h"

#include "common_widgets/catalogue/catalogue_card.h"
#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/bounded_text.h"
#include "core/utils/number_formatter.h"
#include "platform/async/off_the_loop.h"

#include <QPainter>
#include <QPainterPath>

namespace brix {

namespace {

constexpr int kRowGap = 8;       // between cards
constexpr int kCardPadding = 14;
constexpr int kIconBox = 44;
constexpr int kChipHeight = 22;
// Rows from which the old list is freed off the loop.
constexpr qsizetype kLargeRowCount = 5000;

// Measures the price but keeps room for at least 64 pixels of text, so short prices still line up.
// A price 50 wide gives a column of 72, one 90 wide gives 98.
int priceColumnWidth(const CatalogueCardFonts& fonts, const QString& price)
{
    return std::max(64, QFontMetrics(fonts.value).horizontalAdvance(price)) + 8;
}

}  // namespace

void ProductListModel::setProducts(const QList<ProductDto>& products)
{
    // Shared, not copied: a row's texts are made when a view asks for them, so a reply of
    // 100,000 products costs the loop nothing here.
    beginResetModel();
    // The old list stays alive in a local until the reset has ended, so that freeing it is no part
    // of the reset and can be moved off the loop when it is large.
    QList<ProductDto> shown = std::exchange(m_products, products);
    endResetModel();
    async::releaseOffTheLoopIf(shown.size() >= kLargeRowCount, std::move(shown));
}

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a product row, and those have no children.
    return parent.isValid() ? 0 : int(m_products.size());
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    // A view may ask with an index from before a shorter list was set; such a row gets an empty
    // value instead of a read past the end.
    if (!index.isValid() || index.row() >= m_products.size())
        return {};
    const ProductDto& product = m_products.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return boundedText(shownName(product));
    case CodeRole:
        // A missing code and a blank one both end as an empty text, which the delegate takes as
        // "no chip". The unit works the same way.
        return boundedText(product.code.value_or(QString()).trimmed());
    case UnitRole:
        return boundedText(product.unit.value_or(QString()).trimmed());
    case PriceRole:
        return shownPrice(product.price);
    default:
        return {};
    }
}

QString ProductListModel::shownName(const ProductDto& product)
{
    const QString name = product.name.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

QString ProductListModel::shownPrice(double price)
{
    return NumberFormatter::formatCompactDecimal(price) + QStringLiteral(" đ");
}

// Adds up the height from the wrapped name. With 600 pixels and a price column of 72, the name
// gets 600 - 28 - 44 - 12 - 72 - 12 = 432. Two lines of 20 with chips make 40 + 28 = 68, so the
// row is 68 + 28 + 8 = 104 high; one line without chips falls back to the icon's 44 and gives 80.
QSize ProductRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const CatalogueCardFonts fonts = catalogueCardFonts(theme);
    // An option without a width yet would leave nothing to wrap the name in, so 600 stands in for
    // it.
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    const int textWidth = width - 2 * kCardPadding - kIconBox - 12
                          - priceColumnWidth(fonts, index.data(ProductListModel::PriceRole).toString()) - 12;
    const int lines =
        int(catalogueCardTitleLines(fonts.title, index.data().toString(), std::max(40, textWidth)).size());
    const bool chips = !index.data(ProductListModel::CodeRole).toString().isEmpty()
                       || !index.data(ProductListModel::UnitRole).toString().isEmpty();
    const int textHeight = lines * QFontMetrics(fonts.title).lineSpacing() + (chips ? 6 + kChipHeight : 0);
    return {width, std::max(kIconBox, textHeight) + 2 * kCardPadding + kRowGap};
}

void ProductRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const CatalogueCardFonts fonts = catalogueCardFonts(theme);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    // The half pixels keep an antialiased outline sharp. The gap between cards is part of the row:
    // one of 80 leaves a card 71 high.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kRowGap - 0.5);
    paintCatalogueCard(*p, option, card, theme.radius().lg);

    const QRect inner = card.toRect().adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    // Product icon in a tinted square.
    const QRect iconBox(inner.left(), inner.top() + (inner.height() - kIconBox) / 2, kIconBox, kIconBox);
    paintCatalogueCardIconSquare(*p, iconBox);
    paintCatalogueGlyph(*p, CatalogueGlyph::product, colors.primary, QRectF(iconBox).adjusted(10, 10, -10, -10));

    // Price and chevron.
    const QString price = index.data(ProductListModel::PriceRole).toString();
    const int priceWidth = priceColumnWidth(fonts, price);
    // QRect's right edge is left + width - 1, hence the + 1 that makes the column end exactly at
    // the inner edge.
    const QRect priceColumn(inner.right() - priceWidth + 1, inner.top(), priceWidth, inner.height());
    paintCatalogueCardValue(*p, priceColumn, fonts.value, price);

    // Name and chips.
    const int textLeft = iconBox.right() + 1 + 12;
    const int textWidth = priceColumn.left() - 12 - textLeft;
    const QStringList lines = catalogueCardTitleLines(fonts.title, index.data().toString(), std::max(40, textWidth));
    const QString code = index.data(ProductListModel::CodeRole).toString();
    const QString unit = index.data(ProductListModel::UnitRole).toString();
    const bool chips = !code.isEmpty() || !unit.isEmpty();
    const int lineSpacing = QFontMetrics(fonts.title).lineSpacing();
    const int blockHeight = int(lines.size()) * lineSpacing + (chips ? 6 + kChipHeight : 0);
    int y = inner.top() + (inner.height() - blockHeight) / 2;
    p->setFont(fonts.title);
    p->setPen(colors.textPrimary);
    for (const QString& line : lines) {
        p->drawText(QRect(textLeft, y, textWidth, lineSpacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineSpacing;
    }
    if (chips) {
        y += 6;
        int x = textLeft;
        const QFontMetrics chipMetrics(fonts.chip);
        p->setFont(fonts.chip);
        for (const auto& [text, glyph] : {std::pair{code, CatalogueGlyph::code}, std::pair{unit, CatalogueGlyph::ruler}}) {
            if (text.isEmpty())
                continue;
            // Glyph, text and margins, cut to the room left in the line: a text 40 wide wants 8 +
            // 14 + 4 + 40 + 10 = 76.
            const int chipWidth = std::min(textLeft + textWidth - x, 8 + 14 + 4 + chipMetrics.horizontalAdvance(text) + 10);
            // Too little room ends the row of chips. With 120 pixels for the text block, a code
            // chip of 100 moves x on by 106, and the 14 left over drop the unit.
            if (chipWidth < 30)
                break;
            const QRectF chip(x, y, chipWidth, kChipHeight);
            QPainterPath chipShape;
            chipShape.addRoundedRect(chip, kChipHeight / 2.0, kChipHeight / 2.0);
            p->fillPath(chipShape, colors.surfaceVariant);
            paintCatalogueGlyph(*p, glyph, colors.onSurfaceVariant, QRectF(x + 8, y + 4, 14, 14));
            p->setPen(colors.onSurfaceVariant);
            p->drawText(QRectF(x + 8 + 14 + 4, y, chipWidth - 8 - 14 - 4 - 8, kChipHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        chipMetrics.elidedText(text, Qt::ElideRight, chipWidth - 8 - 14 - 4 - 8));
            x += chipWidth + 6;
        }
    }
    // Pairs with the save above; the font, pen and render hint would otherwise carry over into the
    // next row.
    p->restore();
}

}  // namespace brix
