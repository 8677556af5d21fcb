/*
 * Applies one pulled server record to the local document store. mergeRecord finds the id, gets the
 * local copy through stored(), and then decides in a fixed order: deletion, insertion, conflict
 * with unsent changes, staleness, overwrite. prefetch can fill a one-use cache for a batch of ids
 * of one entity, which stored() consults before it reads the store. A server time of 0 stands for
 * none.
 */
#include "core/sync/pull_merger.h"

#include "core/offline/document_store.h"

#include <stdexcept>

namespace brix {

namespace {

// A missing key and a null both give an empty result; a value of another kind, such as 12.5 or
// "12", throws instead of passing for no value.
std::optional<qint64> optionalInteger(const Json& record, const char* key)
{
    const auto it = record.find(key);
    if (it == record.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
    return it->get<qint64>();
}

}  // namespace

PullMerger::PullMerger(std::shared_ptr<DocumentStore> documents, const Clock& clock)
    : m_documents(std::move(documents)), m_clock(clock)
{
}

void PullMerger::prefetch(const QString& entity, const QStringList& ids)
{
    m_prefetched.clear();
    m_prefetchedEntity = entity;
    try {
        auto values = m_documents->getStored(entity, ids);
        for (qsizetype i = 0; i < ids.size(); ++i)
            m_prefetched.insert(ids[i], std::move(values[size_t(i)]));
    } catch (const std::exception&) {
        // A damaged record fails the merge that meets it, not the ones before it.
        m_prefetched.clear();
    }
}

std::optional<OfflineDocument> PullMerger::stored(const QString& entity, const QString& id)
{
    if (entity == m_prefetchedEntity) {
        const auto it = m_prefetched.find(id);
        if (it != m_prefetched.end()) {
            // Taken out on first use, so that a second record with the same id reads the store and
            // sees what the first merge wrote. An entry without a value means the document is
            // known to be absent, which saves a read.
            const std::optional<Json> value = std::move(*it);
            m_prefetched.erase(it);
            if (!value)
                return std::nullopt;
            return OfflineDocument::fromJson(*value);
        }
    }
    return m_documents->get(entity, id);
}

MergeResult PullMerger::mergeRecord(const QString& accountId, const QString& entity, Json record)
{
    QString id;
    if (const auto it = record.find("id"); it != record.end() && !it->is_null()) {
        if (!it->is_string())
            throw std::invalid_argument("\"id\" is not text");
        id = toQString(it->get<std::string>());
    }
    if (id.isEmpty())
        return MergeResult::skip(QStringLiteral("Missing ID in server data"));

    auto existing = stored(entity, id);

    if (const auto it = record.find("deleted"); it != record.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw std::invalid_argument("\"deleted\" is not a boolean");
        // Decided before times and local state are looked at, so a deletion also applies to a
        // document with unsent changes. With no stored copy nothing is written and the record
        // still counts as accepted.
        if (it->get<bool>()) {
            if (existing)
                m_documents->softDelete(entity, id);
            return MergeResult::accept();
        }
    }

    const qint64 serverTime = optionalInteger(record, "updatedAt").value_or(0);
    const qint64 now = m_clock.epochSeconds();

    if (!existing) {
        OfflineDocument document;
        document.id = id;
        document.entity = entity;
        document.meta.accountId = accountId;
        // Has to be read before the record is moved into the document below.
        document.meta.createdAt = optionalInteger(record, "createdAt").value_or(now);
        document.data = std::move(record);
        document.meta.updatedAt = now;
        document.sync = OfflineSync{SyncState::synced, serverTime, now, std::nullopt};
        m_documents->upsert(std::move(document));
        return MergeResult::accept();
    }

    const qint64 storedTime = existing->sync.serverUpdatedAt.value_or(0);
    if (existing->sync.state == SyncState::dirty) {
        // With a stored time of 100, a server time of 100 is skipped and 120 is a conflict; either
        // way the local data is not overwritten here.
        if (serverTime == 0 || storedTime >= serverTime)
            return MergeResult::skip(QStringLiteral("Local changes take precedence"));
        m_documents->markConflict(entity, id, QStringLiteral("Server updated while local changes pending"));
        return MergeResult::conflict();
    }

    // With a stored time of 100, a server time of 100 is skipped and 101 goes on to the overwrite.
    // When neither side has a time, both checks let the record through.
    if (serverTime > 0 && storedTime >= serverTime)
        return MergeResult::skip(QStringLiteral("Server data is not newer"));
    if (serverTime == 0 && storedTime > 0)
        return MergeResult::skip(QStringLiteral("Server data has null updatedAt, local has timestamp"));

    // The data is replaced whole, not merged field by field, while the stored account and creation
    // time are kept.
    existing->data = std::move(record);
    existing->meta.updatedAt = now;
    existing->sync = OfflineSync{SyncState::synced, serverTime, now, std::nullopt};
    m_documents->upsert(std::move(*existing));
    return MergeResult::accept();
}

}  // namespace brix
