#include "core/offline/document_store.h"

#include "platform/storage/document_database.h"

namespace brix {

namespace {

std::vector<OfflineDocument> documentsOf(const std::vector<DocumentRecord>& records)
{
    std::vector<OfflineDocument> documents;
    documents.reserve(records.size());
    for (const auto& record : records)
        documents.push_back(OfflineDocument::fromJson(record.value));
    return documents;
}

// Lower-cased text form of data[key]; empty when missing or null.
QString lowerField(const Json& data, const char* key)
{
    return jsonString(data, key).toLower();
}

RecordFilter storeMatches(qint64 storeId)
{
    const Json number = storeId;
    const Json text = std::to_string(storeId);
    return RecordFilter::anyOf({RecordFilter::equals(QStringLiteral("data.location_id"), number),
                                RecordFilter::equals(QStringLiteral("data.location_id"), text),
                                RecordFilter::equals(QStringLiteral("data.locationId"), number),
                                RecordFilter::equals(QStringLiteral("data.locationId"), text)});
}

}  // namespace

DocumentStore::DocumentStore(std::shared_ptr<DocumentDatabase> database, const Clock& clock)
    : m_documents(database->store(QStringLiteral("documents"))), m_clock(clock)
{
}

std::optional<OfflineDocument> DocumentStore::get(const QString& entity, const QString& id) const
{
    const auto value = m_documents.get(OfflineDocument::keyFor(entity, id));
    if (!value)
        return std::nullopt;
    return OfflineDocument::fromJson(*value);
}

void DocumentStore::upsert(const OfflineDocument& document)
{
    m_documents.put(document.key(), document.toJson());
}

void DocumentStore::rewrite(const QString& entity, const QString& id,
                            const std::function<void(OfflineDocument&)>& change)
{
    auto document = get(entity, id);
    if (!document)
        return;
    change(*document);
    upsert(*document);
}

void DocumentStore::softDelete(const QString& entity, const QString& id)
{
    const qint64 now = m_clock.epochSeconds();
    rewrite(entity, id, [now](OfflineDocument& document) {
        document.meta = document.meta.withUpdate(now, true);
        document.sync = document.sync.withState(SyncState::pendingDelete);
    });
}

void DocumentStore::markConflict(const QString& entity, const QString& id, const QString& reason)
{
    rewrite(entity, id, [&reason](OfflineDocument& document) {
        document.sync = document.sync.withState(SyncState::conflict, std::nullopt, std::nullopt, reason);
    });
}

void DocumentStore::markSynced(const QString& entity, const QString& id, qint64 serverUpdatedAt)
{
    const qint64 now = m_clock.epochSeconds();
    rewrite(entity, id, [now, serverUpdatedAt](OfflineDocument& document) {
        document.sync = document.sync.withState(SyncState::synced, serverUpdatedAt, now);
    });
}

void DocumentStore::hardDelete(const QString& entity, const QString& id)
{
    m_documents.remove(OfflineDocument::keyFor(entity, id));
}

int DocumentStore::count(const QString& entity) const
{
    return m_documents.count(RecordFilter::equals(QStringLiteral("entity"), toStd(entity))
                             && RecordFilter::notEquals(QStringLiteral("meta.deleted"), true));
}

std::vector<OfflineDocument> DocumentStore::list(const QString& entityPattern, int maxCount) const
{
    const RecordQuery query = RecordQuery(RecordFilter::matches(QStringLiteral("entity"), entityPattern))
                                  .orderBy(RecordSort::desc(QStringLiteral("meta.updatedAt")))
                                  .limitTo(maxCount);
    return documentsOf(m_documents.find(query));
}

std::vector<OfflineDocument> DocumentStore::searchProducts(qint64 storeId, const QString& query) const
{
    const QString prefix = query.toLower();
    const RecordFilter nameMatches = RecordFilter::custom([prefix](const DocumentRecord& record) {
        const Json* data = jsonAtPath(record.value, QStringLiteral("data"));
        if (!data || !data->is_object())
            return false;
        return lowerField(*data, "name").startsWith(prefix)
               || lowerField(*data, "product_name").startsWith(prefix);
    });
    const RecordFilter filter = RecordFilter::allOf(
        {RecordFilter::equals(QStringLiteral("entity"), "product"),
         RecordFilter::notEquals(QStringLiteral("meta.deleted"), true), storeMatches(storeId), nameMatches});
    const RecordQuery search = RecordQuery(filter)
                                   .orderBy(RecordSort::asc(QStringLiteral("data.product_name")))
                                   .orderBy(RecordSort::asc(QStringLiteral("data.name")))
                                   .limitTo(maxSearchResults);
    return documentsOf(m_documents.find(search));
}

}  // namespace brix
