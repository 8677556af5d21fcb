#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QListView;

namespace brix {

// One column of a history table: its share of the row's width and its alignment.
struct CustomerHistoryColumn {
    QString label;
    int flex = 1;
    Qt::Alignment align = Qt::AlignLeft;
};

class CustomerHistoryTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CellsRole = Qt::UserRole + 1, TappableRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<QStringList>& rows, bool tappable);
    const QList<QStringList>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QStringList> m_rows;
    bool m_tappable = false;
};

// Paints a row's cells by the columns' shares, 8 apart, each on at most two lines, the last
// one in medium weight, with a divider under every row but the last.
class CustomerHistoryTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CustomerHistoryTableDelegate(QList<CustomerHistoryColumn> columns, QObject* parent);
    void setColumns(QList<CustomerHistoryColumn> columns) { m_columns = std::move(columns); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cells' rectangles of a row inside `rect`.
    static QList<QRect> cellRects(const QList<CustomerHistoryColumn>& columns, const QRect& rect);

private:
    QList<CustomerHistoryColumn> m_columns;
};

// A card with the column labels and the rows under them; as tall as its rows (the page
// scrolls, not the table). A click, or Enter, on a tappable row runs `onRowTap`.
// Object names: "<name>" for the card, "<name>Rows" for the row view.
class CustomerHistoryTable : public QWidget {
    Q_OBJECT
public:
    CustomerHistoryTable(const QString& name, QWidget* parent = nullptr);

    void setTable(const QList<CustomerHistoryColumn>& columns, const QList<QStringList>& rows, bool tappable);
    std::function<void(int row)> onRowTap;
    QListView* rowView() const { return m_view; }
    CustomerHistoryTableModel* model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    QList<CustomerHistoryColumn> m_columns;
    QWidget* m_header = nullptr;
    QListView* m_view = nullptr;
    CustomerHistoryTableModel* m_model = nullptr;
    CustomerHistoryTableDelegate* m_delegate = nullptr;
};

}  // namespace brix
