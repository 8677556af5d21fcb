#include "features/reports/domain/unpaid_order_hierarchy.h"

#include "sales/domain/models/sales_order_results.h"
#include "features/reports/presentation/providers/report_providers.h"

#include <algorithm>

namespace brix {

namespace {

QString unpaidTrimmed(const Json& order, const char* key)
{
    return unpaidTextOrEmpty(order, key).trimmed();
}

// The area of a table in the catalogue, "" when unknown.
QString unpaidTableArea(const UnpaidOrderCatalog& catalog, const QString& tableId)
{
    return tableId.isEmpty() ? QString() : catalog.tableAreaId(tableId);
}

}  // namespace

QString resolveUnpaidAreaName(const Json& order, const UnpaidOrderCatalog& catalog, const QString& otherLabel)
{
    const QString sent = unpaidTrimmed(order, "area_name");
    if (!sent.isEmpty())
        return sent;
    const QString areaId = unpaidTrimmed(order, "area_id");
    if (!areaId.isEmpty()) {
        const QString known = catalog.areaName(areaId);
        if (!known.isEmpty())
            return known;
    }
    const QString tableArea = unpaidTableArea(catalog, unpaidTrimmed(order, "table_id"));
    if (!tableArea.isEmpty()) {
        const QString known = catalog.areaName(tableArea);
        if (!known.isEmpty())
            return known;
    }
    if (!areaId.isEmpty())
        return QStringLiteral("Khu vực ") + areaId;
    return otherLabel;
}

QString resolveUnpaidTableName(const Json& order, const UnpaidOrderCatalog& catalog)
{
    const QString sent = unpaidTrimmed(order, "table_name");
    if (!sent.isEmpty())
        return sent;
    const QString tableId = unpaidTrimmed(order, "table_id");
    if (tableId.isEmpty())
        return QStringLiteral("Không có bàn");
    const QString known = catalog.tableName(tableId);
    if (!known.isEmpty())
        return known;
    return QStringLiteral("Bàn ") + tableId;
}

QList<UnpaidAreaNode> buildUnpaidOrderHierarchy(const QList<Json>& orders, const UnpaidOrderCatalog& catalog,
                                                const QString& otherLabel)
{
    QList<UnpaidAreaNode> areas;  // in the order their keys first came
    for (const Json& order : orders) {
        const QString tableId = unpaidTrimmed(order, "table_id");
        QString areaKey = unpaidTrimmed(order, "area_id");
        if (areaKey.isEmpty() && !tableId.isEmpty())
            areaKey = unpaidTableArea(catalog, tableId);
        if (areaKey.isEmpty())
            areaKey = QStringLiteral("other");
        const QString areaName = resolveUnpaidAreaName(order, catalog, otherLabel);
        // Orders without a table each get a table of their own; those without an id share "no-table-null".
        const QString tableKey = !tableId.isEmpty() ? tableId
                                                     : QStringLiteral("no-table-") + unpaidText(order, "order_id").value_or(QStringLiteral("null"));
        const QString tableName = resolveUnpaidTableName(order, catalog);
        const double amount = parseUnpaidAmount(order.is_object() && order.contains("amount") ? order["amount"] : Json());

        auto area = std::find_if(areas.begin(), areas.end(), [&](const UnpaidAreaNode& node) { return node.areaId == areaKey; });
        if (area == areas.end()) {
            areas.append(UnpaidAreaNode{areaKey, areaName, 0, 0, {}});
            area = areas.end() - 1;
        }
        if (!areaName.isEmpty() && areaName != otherLabel)
            area->name = areaName;
        auto table = std::find_if(area->tables.begin(), area->tables.end(),
                                  [&](const UnpaidTableNode& node) { return node.tableId == tableKey; });
        if (table == area->tables.end()) {
            area->tables.append(UnpaidTableNode{tableKey, tableName, 0, 0, {}});
            table = area->tables.end() - 1;
        }
        if (!tableName.isEmpty())
            table->name = tableName;
        table->orders.append(toUnpaidOrderRow(order));
        table->orderCount += 1;
        table->amount += amount;
        area->orderCount += 1;
        area->amount += amount;
    }
    // Code unit order, as QString's operator< compares.
    std::stable_sort(areas.begin(), areas.end(), [](const UnpaidAreaNode& a, const UnpaidAreaNode& b) { return a.name < b.name; });
    for (UnpaidAreaNode& area : areas) {
        std::stable_sort(area.tables.begin(), area.tables.end(),
                         [](const UnpaidTableNode& a, const UnpaidTableNode& b) { return a.name < b.name; });
    }
    return areas;
}

ReportApiResult buildUnpaidOrdersReportFromPending(const PendingOrdersSearchResult& result)
{
    const double amount = result.subTotalAmount;
    const double tax = result.subTotalTaxAmount;
    double reduction = 0;
    for (const Json& order : result.orders)
        reduction += parseUnpaidAmount(order.is_object() && order.contains("reduction_amount") ? order["reduction_amount"] : Json());
    const int count = result.count >= 1 ? result.count : int(result.orders.size());
    ReportApiResult report;
    report.rows = result.orders;
    report.subTotals = Json::object();
    report.subTotals["invoice_count"] = count;
    report.subTotals["product_amount"] = std::max(0.0, amount - tax);
    report.subTotals["reduction_amount"] = reduction;
    report.subTotals["tax_amount"] = tax;
    report.subTotals["final_amount"] = amount;
    report.subTotals["amount"] = amount;
    report.subTotals["total_amount"] = amount;
    return report;
}

}  // namespace brix
