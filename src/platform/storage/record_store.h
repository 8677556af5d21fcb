#pragma once

#include "platform/storage/document_record.h"
#include "platform/storage/record_query.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

class DocumentDatabase;

// A named store of a DocumentDatabase: JSON records keyed by text. A light handle; it keeps
// its database object alive, and every operation on a closed database throws StorageError.
class RecordStore {
public:
    RecordStore(std::shared_ptr<DocumentDatabase> database, QString name);

    const QString& name() const { return m_name; }

    std::optional<Json> get(const QString& key) const;
    // The records under the keys, in one read, in the order of the keys; nothing for a
    // missing key.
    std::vector<std::optional<Json>> getMany(const QStringList& keys) const;
    bool contains(const QString& key) const;
    // Writes value under key, replacing any record there.
    void put(const QString& key, const Json& value);
    // Writes every record in one transaction.
    void putMany(const std::vector<DocumentRecord>& records);
    // Whether a record was there.
    bool remove(const QString& key);
    // Removes every record of this store; gives how many there were.
    int clear();

    std::vector<DocumentRecord> find(const RecordQuery& query = {}) const;
    std::optional<DocumentRecord> findFirst(RecordQuery query = {}) const;
    int count(const std::optional<RecordFilter>& filter = std::nullopt) const;

    // How SQLite would run find(query): one line per step of its plan (which index, which
    // scan), for tests and diagnostics.
    QStringList queryPlan(const RecordQuery& query) const;

private:
    std::shared_ptr<DocumentDatabase> m_db;
    QString m_name;
};

}  // namespace brix
