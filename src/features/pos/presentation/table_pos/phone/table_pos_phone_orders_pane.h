#pragma once

// The "Đơn hàng" tab on phones: the order's lines with a search over them, a quantity
// stepper and a remove button on every painted line, the order note button, the running
// subtotal and the button that opens the order sheet. The callbacks always get a line's
// index in the whole order, also while the search hides other lines.

#include "sales/state/models/pos_order_item.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brix {

class TablePosPhoneOrderLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The shown lines: `visible` holds their indexes in `lines`.
    void setLines(const QList<PosOrderItem>& lines, const QList<int>& visible);
    const PosOrderItem& line(int row) const { return m_lines.at(m_visible.at(row)); }
    int orderIndex(int row) const { return m_visible.at(row); }

private:
    QList<PosOrderItem> m_lines;
    QList<int> m_visible;
};

// Where the parts of a painted line are.
struct TablePosPhoneOrderLineGeometry {
    QRect remove;
    QRect minus;
    QRect plus;
    QRect quantity;
};

class TablePosPhoneOrderLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static TablePosPhoneOrderLineGeometry geometry(const QRect& rect);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

struct TablePosPhoneOrdersActions {
    std::function<void()> searchChanged;
    std::function<void()> editNote;
    std::function<void()> openOrder;
    std::function<void(int)> editItem;
    std::function<void(int)> increase;
    std::function<void(int)> decrease;
    std::function<void(int)> remove;
};

class TablePosPhoneOrdersPane : public QWidget {
    Q_OBJECT
public:
    TablePosPhoneOrdersPane(TablePosPhoneOrdersActions actions, QWidget* parent = nullptr);

    void setLines(const QList<PosOrderItem>& lines, double total);
    void setCanEditNote(bool can);
    QString searchText() const;
    // Text put in by the screen (the shared phone search); no change is reported.
    void setSearchText(const QString& text);

    QListView* listView() const { return m_list; }
    TablePosPhoneOrderLinesModel* linesModel() const { return m_model; }
    QLineEdit* searchField() const { return m_search; }

    // A tap at `pos` of the row's rectangle: its stepper, its remove button, or the line.
    void tapRow(int row, const QPoint& pos);

private:
    void applyLooks();
    void refresh();

    TablePosPhoneOrdersActions m_actions;
    QList<PosOrderItem> m_lines;
    double m_total = 0;

    QStackedWidget* m_stack;
    QLabel* m_empty;
    QWidget* m_header;
    QLineEdit* m_search;
    QToolButton* m_noteButton;
    QStackedWidget* m_body;
    QListView* m_list;
    QLabel* m_noMatch;
    TablePosPhoneOrderLinesModel* m_model;
    QWidget* m_footer;
    QLabel* m_subtotalLabel;
    QLabel* m_subtotalValue;
    QPushButton* m_openButton;
};

}  // namespace brix
