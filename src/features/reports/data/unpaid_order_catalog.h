#pragma once

// The names of the store's areas and tables, by which the open orders are placed.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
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

    const NameMap& areaNameById() const { return names().areas.entries; }
    const NameMap& tableNameById() const { return names().tables.entries; }
    const NameMap& tableAreaIdById() const { return names().tableAreaIds.entries; }

    // The value under the id, or an empty text.
    QString areaName(const QString& areaId) const { return names().areas.value(areaId); }
    QString tableName(const QString& tableId) const { return names().tables.value(tableId); }
    QString tableAreaId(const QString& tableId) const { return names().tableAreaIds.value(tableId); }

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
    struct Names {
        IndexedNames areas;
        IndexedNames tables;
        IndexedNames tableAreaIds;
    };

    explicit UnpaidOrderCatalog(Names names);
    const Names& names() const;

    // Shared, never changed once built: the screens read the catalog by value at every
    // change, and a hostile back office's hundred thousand names are not copied each time.
    std::shared_ptr<const Names> m_names;
};

}  // namespace brix
