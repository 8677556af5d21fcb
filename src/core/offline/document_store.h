#pragma once

#include "core/offline/offline_document.h"
#include "platform/storage/record_store.h"
#include "platform/time/clock.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brix {

class DocumentDatabase;

// Typed access to the "documents" store of an account's offline database: OfflineDocument
// records under "<entity>:<id>". Every call goes straight to the database (no cache); a
// record that cannot be read makes the call that reads it throw, and database errors
// (a closed database among them) reach the caller unchanged.
//
// The marking calls read and then write without a transaction: the sync engine's
// per-account lock keeps two runs of one account off the same records.
class DocumentStore {
public:
    static constexpr int maxSearchResults = 100;

    // The text a search of an entity's documents reads, worked out from a document's data.
    using SearchText = std::function<QString(const Json& data)>;

    // The clock gives "now" (epoch seconds) and must outlive the store.
    explicit DocumentStore(std::shared_ptr<DocumentDatabase> database,
                           const Clock& clock = SystemClock::instance());

    std::optional<OfflineDocument> get(const QString& entity, const QString& id) const;
    // The stored JSON of many documents of the entity in one read, in the order of the
    // ids; nothing for a missing one. Decoding is left to the caller.
    std::vector<std::optional<Json>> getStored(const QString& entity, const QStringList& ids) const;
    // Writes the whole document under its key, replacing any record there.
    void upsert(OfflineDocument document);
    // Existing documents only: meta.updatedAt now, meta.deleted true, state pendingDelete.
    void softDelete(const QString& entity, const QString& id);
    // Existing documents only: state conflict with the reason; meta unchanged.
    void markConflict(const QString& entity, const QString& id, const QString& reason);
    // Existing documents only: state synced, the server time, lastSyncAt now; the
    // conflict reason and meta are kept.
    void markSynced(const QString& entity, const QString& id, qint64 serverUpdatedAt);
    // Removes the record; a missing one is no error.
    void hardDelete(const QString& entity, const QString& id);

    // Documents of the entity not marked deleted (a missing flag is not deleted).
    int count(const QString& entity) const;
    // Documents whose entity matches the pattern (a regular expression, not anchored),
    // newest meta.updatedAt first, then by key; soft-deleted ones included.
    std::vector<OfflineDocument> list(const QString& entityPattern, int maxCount) const;
    // Not-deleted products of the store (location_id or locationId, as a number or as
    // decimal text) whose lower-cased "name" or "product_name" starts with the lower-cased
    // query (no trimming, no folding); by product_name, name, key; at most 100.
    std::vector<OfflineDocument> searchProducts(qint64 storeId, const QString& query) const;

    // From now on each live document of the entity is written with its search text beside
    // it (the record's "search_text") and its store as the search compares it
    // ("search_store": location_id, else locationId, as decimal text); a deleted one with
    // neither. Live documents written without theirs (by an older version, or before this
    // call) get them here, a few hundred to a transaction; the database remembers when
    // there are none, so a later opening reads nothing.
    void keepSearchText(const QString& entity, SearchText searchText);
    // Live products of the store, kept with their search text, whose lower-cased search
    // text contains the lower-cased part (an empty part matches all of them); by
    // product_name, name, key; at most 100.
    std::vector<OfflineDocument> searchProductsByText(qint64 storeId, const QString& part) const;

private:
    static void addSearchFields(Json& record, const SearchText& searchText);
    void rewrite(const QString& entity, const QString& id,
                 const std::function<void(OfflineDocument&)>& change);

    std::shared_ptr<DocumentDatabase> m_database;
    RecordStore m_documents;
    RecordStore m_searchTextsKept;
    const Clock& m_clock;
    QHash<QString, SearchText> m_searchTexts;
};

}  // namespace brix
