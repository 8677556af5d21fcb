#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QStyledItemDelegate>

class QPainter;
class QRectF;

namespace brix {

// Leading pictures and chip icons of the topping and discount rows.
enum class CatalogueCardIcon { none, menu, tag, money, percent };

// One row of the topping, discount or linked-product list.
struct CatalogueCardRow {
    QString title;
    CatalogueCardIcon leading = CatalogueCardIcon::none;
    QString chip;  // none when empty
    CatalogueCardIcon chipIcon = CatalogueCardIcon::none;
    QString trailing;  // none when empty
    bool chevron = true;

    bool operator==(const CatalogueCardRow&) const = default;
};

// The rows of a list; the display role is the title, the other roles what a card shows.
class CatalogueCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ChipRole = Qt::UserRole + 1, TrailingRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<CatalogueCardRow> rows);
    const QList<CatalogueCardRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CatalogueCardRow> m_rows;
};

// Paints a row as a rounded card (a gap below it) or, plain, as a line with a divider.
class CatalogueCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Look { card, plain };

    CatalogueCardDelegate(Look look, QObject* parent);

    // Gap between cards and their corner radius (by device class).
    void setSpacing(int gap, int radius);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Look m_look;
    int m_gap = 12;
    int m_radius = 16;
};

// A small line icon of these lists, painted in `color` inside `box`.
void paintCatalogueCardIcon(QPainter& painter, CatalogueCardIcon icon, const QColor& color, const QRectF& box);

}  // namespace brix
