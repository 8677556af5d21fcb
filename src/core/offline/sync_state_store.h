#pragma once

#include "platform/storage/record_store.h"

#include <memory>

namespace brix {

class DocumentDatabase;

// The "sync_state" store: one pull cursor (SyncStateCursor) per account and entity.
class SyncStateStore {
public:
    explicit SyncStateStore(std::shared_ptr<DocumentDatabase> database);

    // The newest server update time (epoch seconds) already pulled; 0 when never pulled.
    qint64 getLastPulledAt(const QString& accountId, const QString& entity) const;
    void setLastPulledAt(const QString& accountId, const QString& entity, qint64 seconds);

private:
    RecordStore m_cursors;
};

}  // namespace brix
