#pragma once

#include "core/offline/outbox_event.h"
#include "platform/storage/record_store.h"
#include "platform/time/clock.h"

#include <memory>
#include <optional>
#include <vector>

namespace brix {

class DocumentDatabase;

// The "outbox" store of an account's offline database: OutboxEvent records under their
// id. Nothing removes events; succeeded and dead ones stay until the database is deleted.
//
// enqueue returns only once the event is on the disk itself (it survives a power cut).
// claimBatch and resetInflight are one transaction each. The other status changes read
// and then write; the sync engine's per-account lock keeps them apart. A record that
// cannot be read (an unknown "op" or "status") fails the call that meets it; database
// errors reach the caller unchanged.
class OutboxStore {
public:
    static constexpr int claimBatchSize = 50;

    // The clock gives "now" (epoch seconds) and must outlive the store.
    explicit OutboxStore(std::shared_ptr<DocumentDatabase> database,
                         const Clock& clock = SystemClock::instance());

    // Writes the event under its id, replacing any record with that id.
    void enqueue(const OutboxEvent& event);

    // The account's next due events ("pending" or "failed" with nextRetryAt at most now),
    // oldest nextRetryAt first (then by id), at most 50, now marked "inflight".
    std::vector<OutboxEvent> claimBatch(const QString& accountId);
    // Puts the account's "inflight" events back to "pending"; how many there were.
    int resetInflight(const QString& accountId);
    // The account's "pending" events (failed ones waiting for their retry not included).
    int countPending(const QString& accountId) const;
    // The account's events not yet acknowledged nor given up ("pending", "inflight",
    // "failed"), oldest first: what a rebuilt database must keep.
    std::vector<OutboxEvent> unsent(const QString& accountId) const;
    // The event stored under the id, whatever its status.
    std::optional<OutboxEvent> find(const QString& eventId) const { return read(eventId); }

    // The following do nothing when there is no such event. An error text that is not
    // given keeps the previous one.
    void ackSuccess(const QString& eventId);
    // "failed", one more retry, sent again from nextRetryAt (epoch seconds).
    void failRetry(const QString& eventId, const std::optional<QString>& errorCode,
                   const std::optional<QString>& errorMessage, qint64 nextRetryAt);
    // "dead": never sent again; retry count and next retry time kept.
    void markDead(const QString& eventId, const std::optional<QString>& errorCode,
                  const std::optional<QString>& errorMessage);

private:
    std::optional<OutboxEvent> read(const QString& eventId) const;
    void write(const OutboxEvent& event);

    std::shared_ptr<DocumentDatabase> m_database;
    RecordStore m_outbox;
    const Clock& m_clock;
};

}  // namespace brix
