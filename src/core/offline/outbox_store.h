#pragma once

#include "core/offline/outbox_event.h"
#include "platform/storage/record_store.h"
#include "platform/time/clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brix {

class DocumentDatabase;

// The "outbox" store of an account's offline database: OutboxEvent records under their
// id. Succeeded ones stay until the database is rebuilt, dead ones until they are stored
// (sent again, or a later try under their key stored); only a sale's write-ahead record
// that the server refused at once is removed (the cashier was told).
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
    // Makes the account's events waiting for a retry time still to come due now (someone
    // asked for them, or the back office answers again); how many.
    int bringForward(const QString& accountId);
    // Puts the account's "inflight" events back to "pending"; the events put back.
    std::vector<OutboxEvent> resetInflight(const QString& accountId);
    // Seconds until the account's next event waiting for a retry time still to come
    // ("pending" or "failed" with nextRetryAt after now) is due; none when no event waits.
    std::optional<qint64> secondsUntilNextRetry(const QString& accountId) const;
    // The account's "pending" events (failed ones waiting for their retry not included).
    int countPending(const QString& accountId) const;
    // The account's events not yet acknowledged nor given up ("pending", "inflight",
    // "failed"), oldest first.
    std::vector<OutboxEvent> unsent(const QString& accountId) const;
    // What a rebuilt database must keep, oldest first: every event the server has not
    // stored (unsent, or refused and waiting for a person), and the stored ones
    // `stillNeeded` asks for.
    std::vector<OutboxEvent> notToForget(const QString& accountId,
                                         const std::function<bool(const OutboxEvent&)>& stillNeeded = {}) const;
    // The event stored under the id, whatever its status.
    std::optional<OutboxEvent> find(const QString& eventId) const { return read(eventId); }
    // The account's newest event sent under the idempotency key that the server did not
    // refuse, else its newest refused one.
    std::optional<OutboxEvent> findByKey(const QString& accountId, const QString& idempotencyKey) const;
    // The account's events of the entity (e.g. "invoice") not yet acknowledged nor refused.
    int countUnsent(const QString& accountId, const QString& entity) const;
    // The account's "dead" events of the entity, oldest first: for invoices, the sales the
    // server refused, each with its message, until they are sent again.
    std::vector<OutboxEvent> refused(const QString& accountId, const QString& entity) const;

    // The following do nothing when there is no such event. An error text that is not
    // given keeps the previous one.
    // A refused try of the same write (the same key) is stored with it.
    void ackSuccess(const QString& eventId);
    // "failed", one more retry, sent again from nextRetryAt (epoch seconds).
    void failRetry(const QString& eventId, const std::optional<QString>& errorCode,
                   const std::optional<QString>& errorMessage, qint64 nextRetryAt);
    // "dead": never sent again; retry count and next retry time kept.
    void markDead(const QString& eventId, const std::optional<QString>& errorCode,
                  const std::optional<QString>& errorMessage);
    // A "dead" event back to "pending", due now, its retries counted from 0 (after what the
    // server refused was put right). False when there is no such dead event.
    bool sendAgain(const QString& eventId);
    // Forgets the event; false when there was none.
    bool remove(const QString& eventId);

private:
    std::optional<OutboxEvent> read(const QString& eventId) const;
    // The account's events under the key, newest try first.
    std::vector<OutboxEvent> sentUnderKey(const QString& accountId, const QString& idempotencyKey) const;
    void write(const OutboxEvent& event);

    std::shared_ptr<DocumentDatabase> m_database;
    RecordStore m_outbox;
    const Clock& m_clock;
};

}  // namespace brix
