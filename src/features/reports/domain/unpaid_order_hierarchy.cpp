/*
 * Groups a flat list of orders into areas and tables in one pass, then sorts both levels by name.
 * For each order the grouping key and the display name are worked out separately: keys decide
 * which node an order joins, names only what that node is called. Names come from the order
 * itself, then the catalogue, then a label made up here. Hash indexes hold list positions while
 * the nodes are being filled, so the sorting has to come after the last order.
 */
#include "features/reports/domain/unpaid_order_hierarchy.h"

#include <QHash>

#include <algorithm>

namespace brix {

namespace {

// The area of a table in the catalogue, "" when unknown.
QString unpaidTableArea(const UnpaidOrderCatalog& catalog, const QString& tableId)
{
    // An empty id is answered here, without asking the catalogue.
    return tableId.isEmpty() ? QString() : catalog.tableAreaId(tableId);
}

}  // namespace

// Tries in turn the name sent with the order, the catalogue's name for its area id, the
// catalogue's name for its table's area, a label made from the raw area id, and last `otherLabel`.
// An order with area id "7" that the catalogue can't name, and whose table gives no named area
// either, becomes "Khu vực 7".
QString resolveUnpaidAreaName(const UnpaidOrderRow& order, const UnpaidOrderCatalog& catalog, const QString& otherLabel)
{
    const QString sent = order.areaName.trimmed();
    if (!sent.isEmpty())
        return sent;
    const QString areaId = order.areaId.trimmed();
    if (!areaId.isEmpty()) {
        const QString known = catalog.areaName(areaId);
        if (!known.isEmpty())
            return known;
    }
    const QString tableArea = unpaidTableArea(catalog, order.tableId.trimmed());
    if (!tableArea.isEmpty()) {
        const QString known = catalog.areaName(tableArea);
        if (!known.isEmpty())
            return known;
    }
    if (!areaId.isEmpty())
        return QStringLiteral("Khu vực ") + areaId;
    return otherLabel;
}

// Prefers the name sent with the order, then the catalogue's, then the raw id: table "12" without
// a known name becomes "Bàn 12". The result is never empty, as even an order without a table id
// gets a text.
QString resolveUnpaidTableName(const UnpaidOrderRow& order, const UnpaidOrderCatalog& catalog)
{
    const QString sent = order.tableName.trimmed();
    if (!sent.isEmpty())
        return sent;
    const QString tableId = order.tableId.trimmed();
    if (tableId.isEmpty())
        return QStringLiteral("Không có bàn");
    const QString known = catalog.tableName(tableId);
    if (!known.isEmpty())
        return known;
    return QStringLiteral("Bàn ") + tableId;
}

QList<UnpaidAreaNode> buildUnpaidOrderHierarchy(const QList<UnpaidOrderRow>& orders, const UnpaidOrderCatalog& catalog,
                                                const QString& otherLabel)
{
    QList<UnpaidAreaNode> areas;  // in the order their keys first came
    // Nodes found by key, not by a walk over those made so far: open orders spread over tens
    // of thousands of tables would make that quadratic.
    QHash<QString, qsizetype> areaAt;
    // Runs parallel to `areas`: tableAt[i] indexes the tables of areas[i], so an append to one
    // needs an append to the other.
    QList<QHash<QString, qsizetype>> tableAt;
    for (const UnpaidOrderRow& order : orders) {
        const QString tableId = order.tableId.trimmed();
        // The order's own area id wins; without one the table's area is used, and "other" when
        // that is unknown too. So an order that sends just a table and one that also sends that
        // table's area id land in the same node.
        QString areaKey = order.areaId.trimmed();
        if (areaKey.isEmpty() && !tableId.isEmpty())
            areaKey = unpaidTableArea(catalog, tableId);
        if (areaKey.isEmpty())
            areaKey = QStringLiteral("other");
        const QString areaName = resolveUnpaidAreaName(order, catalog, otherLabel);
        // Orders without a table each get a table of their own; those without an id share "no-table-null".
        const QString tableKey = !tableId.isEmpty() ? tableId
                                                     : QStringLiteral("no-table-") + (order.hasOrderId ? order.orderId : QStringLiteral("null"));
        const QString tableName = resolveUnpaidTableName(order, catalog);

        auto areaIndex = areaAt.constFind(areaKey);
        if (areaIndex == areaAt.cend()) {
            // The size before the append is the position the new node is about to take.
            areaIndex = areaAt.insert(areaKey, areas.size());
            areas.append(UnpaidAreaNode{areaKey, areaName, 0, 0, {}});
            tableAt.append(QHash<QString, qsizetype>());
        }
        // Taken after the append, since a growing list may move its nodes. The pointer is good for
        // this order only.
        UnpaidAreaNode* area = &areas[*areaIndex];
        // A later order's name replaces an earlier one, but the fallback label doesn't, so an area
        // first seen without a name still gets one once an order brings it.
        if (!areaName.isEmpty() && areaName != otherLabel)
            area->name = areaName;
        QHash<QString, qsizetype>& tablesOfArea = tableAt[*areaIndex];
        auto tableIndex = tablesOfArea.constFind(tableKey);
        if (tableIndex == tablesOfArea.cend()) {
            tableIndex = tablesOfArea.insert(tableKey, area->tables.size());
            area->tables.append(UnpaidTableNode{tableKey, tableName, 0, 0, {}});
        }
        UnpaidTableNode* table = &area->tables[*tableIndex];
        if (!tableName.isEmpty())
            table->name = tableName;
        // Each order is counted once in its table and once in its area, so an area's count and
        // amount are the sums over its tables.
        table->orders.append(order);
        table->orderCount += 1;
        table->amount += order.amount;
        area->orderCount += 1;
        area->amount += order.amount;
    }
    // Code unit order, as QString's operator< compares.
    std::stable_sort(areas.begin(), areas.end(), [](const UnpaidAreaNode& a, const UnpaidAreaNode& b) { return a.name < b.name; });
    // Tables are sorted inside each area on its own; those with equal names stay in the order they
    // were first seen.
    for (UnpaidAreaNode& area : areas) {
        std::stable_sort(area.tables.begin(), area.tables.end(),
                         [](const UnpaidTableNode& a, const UnpaidTableNode& b) { return a.name < b.name; });
    }
    return areas;
}

}  // namespace brix
