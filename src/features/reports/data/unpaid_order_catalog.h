#pragma once

// The names of the store's areas and tables, by which the open orders are placed.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace brix {

// Area and table names of the current store, in insertion order. Found by id through an
// index: a store of a hostile back office may list a hundred thousand areas.
class UnpaidOrderCatalog {
public:
    using NameMap = std::vector<std::pair<QString, QString>>;

    UnpaidOrderCatalog() = default;
    UnpaidOrderCatalog(NameMap areaNameById, NameMap tableNameById, NameMap tableAreaIdById);

    static UnpaidOrderCatalog fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables);

    const NameMap& areaNameById() const { return m_areaNames.entries; }
    const NameMap& tableNameById() const { return m_tableNames.entries; }
    const NameMap& tableAreaIdById() const { return m_tableAreaIds.entries; }

    // The value under the id, or an empty text.
    QString areaName(const QString& areaId) const { return m_areaNames.value(areaId); }
    QString tableName(const QString& tableId) const { return m_tableNames.value(tableId); }
    QString tableAreaId(const QString& tableId) const { return m_tableAreaIds.value(tableId); }

    bool operator==(const UnpaidOrderCatalog& other) const
    {
        return areaNameById() == other.areaNameById() && tableNameById() == other.tableNameById()
               && tableAreaIdById() == other.tableAreaIdById();
    }

private:
    // Entries in insertion order, one per key (a later put replaces the value in place).
    struct IndexedNames {
        NameMap entries;
        QHash<QString, size_t> index;

        explicit IndexedNames(NameMap from = {});
        QString value(const QString& key) const;
        void put(const QString& key, const QString& value);
        // Adds the key only when it is not there yet.
        void add(const QString& key, const QString& value);
    };

    IndexedNames m_areaNames;
    IndexedNames m_tableNames;
    IndexedNames m_tableAreaIds;
};

}  // namespace brix
