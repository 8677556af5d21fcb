#pragma once

#include "sales/data/dtos/product_dto.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace brix {

// The products of the list, one row each. Display role: the shown name; the other roles
// carry what a row card shows.
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CodeRole = Qt::UserRole + 1, UnitRole, PriceRole };

    using QAbstractListModel::QAbstractListModel;

    void setProducts(const QList<ProductDto>& products);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The name trimmed, "-" when blank.
    static QString shownName(const ProductDto& product);
    // 25000 -> "25.000 đ", 12.5 -> "12,5 đ".
    static QString shownPrice(double price);

private:
    QList<ProductDto> m_products;
};

// Paints one product as a card: a product icon, the name on at most two lines, chips for
// the code and the unit (each only when not blank), the price and a chevron at the end.
class ProductRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace brix
