#pragma once

// The order panel's lines: a list model over the order's lines and a view that paints each
// row (name, details, quantity badge, total and a remove button), so that a long order
// stays one widget. Click or Enter / Space edits a line; the remove button or Delete
// removes it.

#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_viewport.h"

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>

#include <functional>
#include <optional>

namespace brix {

class OrderSummaryLinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    const PosOrderItem& line(int row) const { return m_lines.at(row); }

    // Inserts the appended lines and updates the changed ones; resets only when lines were
    // removed or reordered.
    void setLines(const QList<PosOrderItem>& lines);

    // Row heights measured for a text width, kept until the row changes: a long order's
    // layout after one added line then measures that line only.
    std::optional<int> cachedHeight(int row, int width) const;
    void cacheHeight(int row, int width, int height) const;
    void forgetHeights() const;

private:
    struct CachedHeight {
        int width = -1;
        int height = 0;
    };
    QList<PosOrderItem> m_lines;
    mutable QList<CachedHeight> m_heights;
};

class OrderSummaryLinesView : public QListView {
public:
    explicit OrderSummaryLinesView(QWidget* parent = nullptr);

    void setLines(const QList<PosOrderItem>& lines);
    void setInset(int inset);
    void applyTheme(PosDeviceType device);
    // Tablet: as tall as its rows, scrolled by the panel together with the totals.
    void setShrinkWrapped(bool shrinkWrapped);
    // Phone rows: the name on up to two lines, the badge in the primary colour, the total
    // without "đ" and no remove button (lines are removed from the line edit dialog).
    void setPhoneRows(bool phone);
    bool phoneRows() const { return m_phoneRows; }

    // The remove button's area of a row's rectangle.
    QRect removeButtonRect(const QRect& rowRect) const;

    std::function<void(int)> onEdit;
    std::function<void(int)> onRemove;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class OrderSummaryLineDelegate;
    void updateShrinkWrappedHeight();
    void request(const std::function<void(int)>& action, int row);

    OrderSummaryLinesModel* m_model = nullptr;
    bool m_shrinkWrapped = false;
    bool m_phoneRows = false;
    int m_inset = 18;
};

// "Chưa có sản phẩm" with a cart; smaller below 120 pixels of height.
class OrderSummaryEmptyState : public QWidget {
public:
    explicit OrderSummaryEmptyState(QWidget* parent = nullptr);
    void setInset(int inset);
    // The phone sheet adds where the products come from.
    void setPhoneHint(bool shown);
    void applyTheme();
    bool isCompact() const { return height() < 120; }
    QSize sizeHint() const override { return {200, 160}; }
    QSize minimumSizeHint() const override { return {0, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_inset = 18;
    bool m_phoneHint = false;
};

}  // namespace brix
