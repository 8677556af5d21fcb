/*
 * Keeps pull cursors as JSON records keyed by account and entity together; nothing is cached here,
 * so each read parses the stored record.
 */
#include "core/offline/sync_state_store.h"

#include "core/offline/sync_state_cursor.h"
#include "platform/storage/document_database.h"

namespace brix {

SyncStateStore::SyncStateStore(std::shared_ptr<DocumentDatabase> database)
    : m_cursors(database->store(QStringLiteral("sync_state")))
{
}

qint64 SyncStateStore::getLastPulledAt(const QString& accountId, const QString& entity) const
{
    const auto value = m_cursors.get(SyncStateCursor::keyFor(accountId, entity));
    // Only an absent record counts as 0; a malformed one throws.
    return value ? SyncStateCursor::fromJson(*value).lastPulledAt : 0;
}

void SyncStateStore::setLastPulledAt(const QString& accountId, const QString& entity, qint64 seconds)
{
    // The stored time is not compared first, so a lower one is written too.
    m_cursors.put(SyncStateCursor::keyFor(accountId, entity), SyncStateCursor{accountId, entity, seconds}.toJson());
}

}  // namespace brix
