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
    : UnpaidOrderCatalog(Names{IndexedNames(std::move(areaNameById)), IndexedNames(std::move(tableNameById)),
                               IndexedNames(std::move(tableAreaIdById))})
{
}

UnpaidOrderCatalog::UnpaidOrderCatalog(Names names) : m_names(std::make_shared<const Names>(std::move(names))) {}

const UnpaidOrderCatalog::Names& UnpaidOrderCatalog::names() const
{
    static const Names none;
    return m_names ? *m_names : none;
}

UnpaidOrderCatalog UnpaidOrderCatalog::fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables)
{
    Names names;
    for (const PosArea& area : areas) {
        if (!area.areaId.isEmpty())
            names.areas.put(area.areaId, area.areaName);
    }
    for (const PosTableWithArea& row : tables) {
        if (row.table.tableId.isEmpty())
            continue;
        names.tables.put(row.table.tableId, row.table.tableName);
        if (row.areaId.isEmpty())
            continue;
        names.tableAreaIds.put(row.table.tableId, row.areaId);
        names.areas.add(row.areaId, row.areaName);
    }
    return UnpaidOrderCatalog(std::move(names));
}

}  // namespace brix
