#pragma once

#include "core/sync/pull_merger.h"
#include "core/sync/sync_spec.h"
#include "platform/time/clock.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brix {

class IndexStore;
class SyncApi;
class SyncStateStore;

struct PullResult {
    int recordCount = 0;
    int mergedCount = 0;
    int skippedCount = 0;
    int conflictCount = 0;
    bool success = false;
    std::optional<QString> errorMessage;

    bool operator==(const PullResult&) const = default;

    static PullResult ok(int records, int merged, int skipped, int conflicts)
    {
        return {records, merged, skipped, conflicts, true, std::nullopt};
    }
    static PullResult error(QString message) { return {0, 0, 0, 0, false, std::move(message)}; }

    // {"success", "recordCount", "mergedCount", "skippedCount", "conflictCount", "errorMessage"}
    Json toJson() const;
};

// Pulls one entity page by page since its cursor into the document store and its indexes.
class PullRunner {
public:
    PullRunner(std::shared_ptr<SyncStateStore> cursors, std::shared_ptr<IndexStore> indexes,
               std::shared_ptr<SyncApi> api, std::shared_ptr<DocumentStore> documents, const Clock& clock);

    // Never throws. The cursor moves only when every page came in and was merged: a pull
    // that fails half-way keeps the previous cursor, because the server gives pages in no
    // particular order and a later page may hold older changes.
    QCoro::Task<PullResult> pullEntity(QString accountId, bool skipUpdatedSinceFilter, SyncSpec spec);
    // A pull under way ends at its next step, its cursor unmoved, and writes nothing more.
    void stop() { m_stopped = true; }

private:
    std::shared_ptr<SyncStateStore> m_cursors;
    std::shared_ptr<IndexStore> m_indexes;
    std::shared_ptr<SyncApi> m_api;
    PullMerger m_merger;
    const Clock& m_clock;
    bool m_stopped = false;
};

}  // namespace brix
