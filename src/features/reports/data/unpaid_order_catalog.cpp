/*
 * Keeps names by id as a list in insertion order beside a hash from id to list position. The lists
 * are filled first, then moved behind a shared pointer to const, so copies of a catalog share one
 * set of names. The last copy to go frees them, on a worker when there are many.
 */
#include "features/reports/data/unpaid_order_catalog.h"

#include "platform/async/off_the_loop.h"

#include <QThreadPool>

namespace brix {

namespace {

// Names from which the catalogue is freed off the loop.
constexpr size_t kLargeCatalogue = 2000;

}  // namespace

UnpaidOrderCatalog::IndexedNames::IndexedNames(NameMap from)
{
    entries.reserve(from.size());
    // Going through put() builds the index and merges repeated keys: a=X, b=Y, a=Z becomes a=Z,
    // b=Y.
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
    // The size before the append is the new entry's position, so the index must be written first.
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

UnpaidOrderCatalog::UnpaidOrderCatalog(Names names)
    : m_names(new Names(std::move(names)), [](const Names* held) {
          // Freeing a hostile back office's hundred thousand names costs the loop about what
          // indexing them cost (45 ms at 200,000): wherever the last copy goes, a large
          // catalogue is freed on a worker.
          const bool large = held->areas.entries.size() + held->tables.entries.size() >= kLargeCatalogue;
          // Without a global thread pool there is no worker to hand the names to, so they are
          // freed right here.
          if (large && QThreadPool::globalInstance())
              async::releaseOffTheLoopIf(true, std::shared_ptr<const Names>(held));
          else
              delete held;
      })
{
}

const UnpaidOrderCatalog::Names& UnpaidOrderCatalog::names() const
{
    // A default-constructed catalog holds no names; this empty set lets the accessors return
    // references all the same.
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
        // If a table id is repeated, a later row without an area replaces the name but leaves the
        // earlier area id.
        if (row.areaId.isEmpty())
            continue;
        names.tableAreaIds.put(row.table.tableId, row.areaId);
        // add() rather than put(): a name from the area list, read before, wins, and a table row
        // only supplies areas which that list lacks.
        names.areas.add(row.areaId, row.areaName);
    }
    return UnpaidOrderCatalog(std::move(names));
}

}  // namespace brix
