#include "features/reports/data/unpaid_order_catalog.h"

namespace brix {

UnpaidOrderCatalog::IndexedNames::IndexedNames(NameMap from)
{
    entries.reserve(from.size());
    for (auto& [key, value] : from)
        put(key, value);
}

QString UnpaidOrderCatalog::IndexedNames::value(const QString& key) const
{
    const auto found = index.constFind(key);
    return found == index.cend() ? QString() : entries[*found].second;
}

void UnpaidOrderCatalog::IndexedNames::put(const QString& key, const QString& value)
{
    const auto found = index.constFind(key);
    if (found != index.cend()) {
        entries[*found].second = value;
        return;
    }
    index.insert(key, entries.size());
    entries.emplace_back(key, value);
}

void UnpaidOrderCatalog::IndexedNames::add(const QString& key, const QString& value)
{
    if (!index.contains(key))
        put(key, value);
}

UnpaidOrderCatalog::UnpaidOrderCatalog(NameMap areaNameById, NameMap tableNameById, NameMap tableAreaIdById)
    : m_areaNames(std::move(areaNameById)), m_tableNames(std::move(tableNameById)),
      m_tableAreaIds(std::move(tableAreaIdById))
{
}

UnpaidOrderCatalog UnpaidOrderCatalog::fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables)
{
    UnpaidOrderCatalog catalog;
    for (const PosArea& area : areas) {
        if (!area.areaId.isEmpty())
            catalog.m_areaNames.put(area.areaId, area.areaName);
    }
    for (const PosTableWithArea& row : tables) {
        if (row.table.tableId.isEmpty())
            continue;
        catalog.m_tableNames.put(row.table.tableId, row.table.tableName);
        if (row.areaId.isEmpty())
            continue;
        catalog.m_tableAreaIds.put(row.table.tableId, row.areaId);
        catalog.m_areaNames.add(row.areaId, row.areaName);
    }
    return catalog;
}

}  // namespace brix
