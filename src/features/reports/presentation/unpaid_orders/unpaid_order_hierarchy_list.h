#pragma once

// The area / table / order list of the open orders: area rows, under an expanded area its
// table rows, under an expanded table its orders. Everything starts expanded, and again
// whenever the owner hands over a new hierarchy.

#include "features/reports/domain/unpaid_order_hierarchy.h"

#include <QAbstractListModel>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace brix {

// The rows shown now, one per visible area, table or order. Holds the expansion flags:
// areas by area id, tables by "<area id>:<table id>"; a missing flag is collapsed.
class UnpaidHierarchyModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { area, table, order };
    enum Role { KindRole = Qt::UserRole + 1, ExpandedRole, CountRole, AmountRole, SubtitleRole, TimeRole };

    using QAbstractListModel::QAbstractListModel;

    // Shows `nodes` with every area and table expanded.
    void setNodes(QList<UnpaidAreaNode> nodes);
    const QList<UnpaidAreaNode>& nodes() const { return m_nodes; }

    void toggleArea(const QString& areaId);
    void toggleTable(const QString& tableKey);
    bool isAreaExpanded(const QString& areaId) const { return m_areaExpanded.value(areaId, false); }
    bool isTableExpanded(const QString& tableKey) const { return m_tableExpanded.value(tableKey, false); }
    static QString tableKey(const QString& areaId, const QString& tableId) { return areaId + QLatin1Char(':') + tableId; }

    Kind kindAt(int row) const;
    // What a tap on the row does: toggles an area or table; for an order, hands it over
    // with the area it is listed under.
    void trigger(int row, const std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)>& onOpenOrder);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // "HH:mm" text, count and subtitle of an order line as the list shows them.
    static QString orderSubtitle(const UnpaidOrderRow& order);

private:
    struct Visible {
        Kind kind;
        int area;
        int table = -1;
        int order = -1;
    };
    void expandAll();
    void rebuild();

    QList<UnpaidAreaNode> m_nodes;
    QHash<QString, bool> m_areaExpanded;
    QHash<QString, bool> m_tableExpanded;
    QList<Visible> m_rows;
};

// Paints area and table rows (arrow, title, count, amount) and order rows (amount, the
// code · customer · name line, time and an arrow).
class UnpaidHierarchyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A list view as tall as its rows (it sits in its owner's scrolling page); a click, Enter
// or Space triggers the current row.
class UnpaidAutoHeightListView : public QListView {
    Q_OBJECT
public:
    explicit UnpaidAutoHeightListView(QWidget* parent = nullptr);
    // Matches the height to the rows.
    void fitToRows();

signals:
    void rowTriggered(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The owner's empty text when there is no area, the list otherwise.
// Object names: the list "<name>" as given, its rows view "<name>View", the empty text
// "<name>Empty".
class UnpaidOrderHierarchyList : public QWidget {
    Q_OBJECT
public:
    using OpenOrder = std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)>;

    UnpaidOrderHierarchyList(const QString& objectName, QWidget* parent = nullptr);

    void setNodes(QList<UnpaidAreaNode> nodes);
    void setEmptyText(const QString& text);
    void setOnOpenOrder(OpenOrder onOpenOrder) { m_onOpenOrder = std::move(onOpenOrder); }
    UnpaidHierarchyModel* model() const { return m_model; }
    UnpaidAutoHeightListView* view() const { return m_view; }
    void applyTheme();

private:
    UnpaidHierarchyModel* m_model;
    UnpaidAutoHeightListView* m_view;
    QLabel* m_empty;
    OpenOrder m_onOpenOrder;
};

// "Khu vực - Bàn" in bold accent colour, above the report's list.
class UnpaidOrderHierarchySectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit UnpaidOrderHierarchySectionHeader(QWidget* parent = nullptr);
    void applyTheme();
};

}  // namespace brix
