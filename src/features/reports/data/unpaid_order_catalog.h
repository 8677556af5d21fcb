#pragma once

// The names of the store's areas and tables, by which the open orders are placed.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace brix {

// Area and table names of the current store, in insertion order.
class UnpaidOrderCatalog {
public:
    using NameMap = std::vector<std::pair<QString, QString>>;

    UnpaidOrderCatalog() = default;
    UnpaidOrderCatalog(NameMap areaNameById, NameMap tableNameById, NameMap tableAreaIdById);

    static UnpaidOrderCatalog fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables);

    const NameMap& areaNameById() const { return m_areaNameById; }
    const NameMap& tableNameById() const { return m_tableNameById; }
    const NameMap& tableAreaIdById() const { return m_tableAreaIdById; }

    // The value under `key`, or an empty text.
    static QString lookup(const NameMap& map, const QString& key);
    QString areaName(const QString& areaId) const { return lookup(m_areaNameById, areaId); }
    QString tableName(const QString& tableId) const { return lookup(m_tableNameById, tableId); }
    QString tableAreaId(const QString& tableId) const { return lookup(m_tableAreaIdById, tableId); }

    bool operator==(const UnpaidOrderCatalog&) const = default;

private:
    static void put(NameMap& map, const QString& key, const QString& value);

    NameMap m_areaNameById;
    NameMap m_tableNameById;
    NameMap m_tableAreaIdById;
};

}  // namespace brix
