#pragma once

// The flat, searchable list of open orders, newest first: the lookup tab of the unpaid
// orders report and of the unpaid-orders hub. The query filters the loaded rows at every
// keystroke; a row with an order id opens the order on the selling screen.

#include "features/reports/data/unpaid_order_records.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;
class QStackedWidget;

namespace brix {

// How a row is drawn: the report's (code as title, amount at the right) or the hub's
// (receipt icon, amount as title, code and name · table under it).
enum class UnpaidLookupStyle { report, hub };

class UnpaidLookupModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, AmountRole, TimeRole, OpenableRole };

    UnpaidLookupModel(UnpaidLookupStyle style, QObject* parent = nullptr);

    // The rows left by the query, in their shown order.
    void setRows(QList<UnpaidOrderRow> rows);
    const UnpaidOrderRow& rowAt(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The texts of a row as shown.
    static QString titleOf(const UnpaidOrderRow& row, UnpaidLookupStyle style);
    static QString subtitleOf(const UnpaidOrderRow& row, UnpaidLookupStyle style);

private:
    UnpaidLookupStyle m_style;
    QList<UnpaidOrderRow> m_rows;
};

class UnpaidLookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    UnpaidLookupDelegate(UnpaidLookupStyle style, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    UnpaidLookupStyle m_style;
};

// The search field over the list (or the empty text). The field is handed in by the owner,
// which keeps the query across reloads. `onOpenRow` gets the order row of a tapped row
// with an order id. Object names: "<prefix>LookupSearch" (the field, set by the owner),
// "<prefix>LookupList", "<prefix>LookupEmpty".
class UnpaidLookupTab : public QWidget {
    Q_OBJECT
public:
    UnpaidLookupTab(UnpaidLookupStyle style, const QString& prefix, QLineEdit* search, QWidget* parent = nullptr);

    void setOrders(QList<UnpaidOrderRow> orders);
    void setTexts(const QString& hint, const QString& emptyText);
    void setOnOpenRow(std::function<void(const UnpaidOrderRow&)> onOpenRow) { m_onOpenRow = std::move(onOpenRow); }
    UnpaidLookupModel* model() const { return m_model; }
    void applyTheme();

private:
    void refilter();
    void open(int row);

    UnpaidLookupStyle m_style;
    QLineEdit* m_search;
    QAction* m_searchIcon = nullptr;
    QStackedWidget* m_pages;
    QListView* m_list;
    QLabel* m_empty;
    QWidget* m_divider;
    UnpaidLookupModel* m_model;
    QList<UnpaidOrderRow> m_orders;
    std::function<void(const UnpaidOrderRow&)> m_onOpenRow;
};

// The lookup tab of the unpaid orders report (texts in Vietnamese).
class ReportUnpaidLookupTab : public UnpaidLookupTab {
    Q_OBJECT
public:
    ReportUnpaidLookupTab(QLineEdit* search, QWidget* parent = nullptr);
};

}  // namespace brix
