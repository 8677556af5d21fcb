#include "features/reports/data/unpaid_order_catalog.h"

namespace brix {

UnpaidOrderCatalog::UnpaidOrderCatalog(NameMap areaNameById, NameMap tableNameById, NameMap tableAreaIdById)
    : m_areaNameById(std::move(areaNameById)), m_tableNameById(std::move(tableNameById)),
      m_tableAreaIdById(std::move(tableAreaIdById))
{
}

QString UnpaidOrderCatalog::lookup(const NameMap& map, const QString& key)
{
    for (const auto& [k, v] : map) {
        if (k == key)
            return v;
    }
    return {};
}

void UnpaidOrderCatalog::put(NameMap& map, const QString& key, const QString& value)
{
    for (auto& entry : map) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    map.emplace_back(key, value);
}

UnpaidOrderCatalog UnpaidOrderCatalog::fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables)
{
    UnpaidOrderCatalog catalog;
    for (const PosArea& area : areas) {
        if (!area.areaId.isEmpty())
            put(catalog.m_areaNameById, area.areaId, area.areaName);
    }
    for (const PosTableWithArea& row : tables) {
        if (row.table.tableId.isEmpty())
            continue;
        put(catalog.m_tableNameById, row.table.tableId, row.table.tableName);
        if (row.areaId.isEmpty())
            continue;
        put(catalog.m_tableAreaIdById, row.table.tableId, row.areaId);
        bool known = false;
        for (const auto& entry : catalog.m_areaNameById)
            known = known || entry.first == row.areaId;
        if (!known)
            catalog.m_areaNameById.emplace_back(row.areaId, row.areaName);
    }
    return catalog;
}

}  // namespace brix
