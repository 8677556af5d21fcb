#pragma once

#include "core/offline/outbox_event.h"
#include "platform/storage/record_query.h"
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
// Every change is one transaction, and a status never goes back: a stored event stays
// stored whatever answer of an older send comes after, a superseded one stays superseded,
// and a refused one is only sent again (sendAgain) or stored under its key. A record that cannot be read (an unknown "op" or
// "status") fails the call that meets it; database errors reach the caller unchanged.
//
// A table sale's record also carries the server sales order it pays and whether that order
// is deleted yet: the order is paid on this device from the sale's write until the back
// office confirms its deletion, and nothing else has to agree with the record.
class OutboxStore {
public:
    static constexpr int claimBatchSize = 50;

    // The clock gives "now" (epoch seconds) and must outlive the store.
    explicit OutboxStore(std::shared_ptr<DocumentDatabase> database,
                         const Clock& clock = SystemClock::instance());

    // Writes the event under its id, replacing any record with that id.
    void enqueue(const OutboxEvent& event);

    // The account's next due events ("pending" or "failed" with nextRetryAt at most now),
    // oldest nextRetryAt first (then by id), at most 50, now marked "inflight". An event
    // whose send in this process has not ended (SendHold) is not taken.
    std::vector<OutboxEvent> claimBatch(const QString& accountId);
    // Makes the account's events waiting for a retry time still to come due now (someone
    // asked for them, or the back office answers again); how many.
    int bringForward(const QString& accountId);
    // Puts the account's "inflight" events back to "pending"; the events put back. An
    // event whose send in this process has not ended (SendHold) stays in flight: put back,
    // it would be sent a second time while the first send still waits for its answer.
    std::vector<OutboxEvent> resetInflight(const QString& accountId);

    // Held by whoever sends an event, from the request until its outcome is recorded. Only
    // in memory: once the process is gone, so are its holds.
    class SendHold {
    public:
        explicit SendHold(QString eventId);
        ~SendHold();
        SendHold(const SendHold&) = delete;
        SendHold& operator=(const SendHold&) = delete;
        static bool isHeld(const QString& eventId);

    private:
        QString m_eventId;
    };
    // Seconds until the account's next event waiting for a retry time still to come
    // ("pending" or "failed" with nextRetryAt after now) is due; none when no event waits.
    std::optional<qint64> secondsUntilNextRetry(const QString& accountId) const;
    // The account's "pending" events (failed ones waiting for their retry not included).
    int countPending(const QString& accountId) const;
    // The account's events of the entity that claimBatch would take now.
    int countDue(const QString& accountId, const QString& entity) const;
    // The account's events not yet acknowledged nor given up ("pending", "inflight",
    // "failed"), oldest first.
    std::vector<OutboxEvent> unsent(const QString& accountId) const;
    // What a rebuilt database must keep, oldest first: every event the server has not
    // stored (unsent, or refused and waiting for a person), every record whose paid order
    // is not deleted yet, and the stored ones `stillNeeded` asks for.
    std::vector<OutboxEvent> notToForget(const QString& accountId,
                                         const std::function<bool(const OutboxEvent&)>& stillNeeded = {}) const;
    // The store's "now" (epoch seconds).
    qint64 now() const;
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
    // "failed", one more retry, sent again from nextRetryAt (epoch seconds); nothing for an
    // event stored or refused meanwhile.
    void failRetry(const QString& eventId, const std::optional<QString>& errorCode,
                   const std::optional<QString>& errorMessage, qint64 nextRetryAt);
    // "dead": never sent again; retry count and next retry time kept. Nothing for an event
    // stored or superseded meanwhile.
    void markDead(const QString& eventId, const std::optional<QString>& errorCode,
                  const std::optional<QString>& errorMessage);
    // "superseded": the server answered with another write it holds under the event's key,
    // so this one is not stored and never sent again; nothing changes it afterwards.
    // Nothing for an event stored, refused or superseded already.
    void markSuperseded(const QString& eventId);
    // A "dead" event back to "pending", due now, its retries counted from 0 (after what the
    // server refused was put right). False when there is no such dead event.
    bool sendAgain(const QString& eventId);
    // Forgets the event; false when there was none.
    bool remove(const QString& eventId);

    // The account's records whose paid order is not deleted yet, oldest first: sales in any
    // state, and orders paid without a sale of theirs here (noted by notePaidOrder).
    std::vector<OutboxEvent> paidOrdersAwaitingDeletion(const QString& accountId) const;
    // The newest record of the order still awaiting its deletion; none when the order is
    // not paid here or is deleted.
    std::optional<OutboxEvent> paidOrderAwaitingDeletion(const QString& accountId, const QString& orderId) const;
    // The newest record paying the order, whether its deletion is done or not; none when no
    // sale here pays it (or the one that did was refused at once and forgotten).
    std::optional<OutboxEvent> saleOfOrder(const QString& accountId, const QString& orderId) const;
    // Notes an order paid here whose sale has no record (kept from an older version): a
    // stored record of its own, never sent. Nothing when the order is noted already.
    void notePaidOrder(const QString& accountId, qint64 locationId, const QString& orderId);
    // The back office confirmed the order gone: every record paying it says so. False when
    // none waited.
    bool markPaidOrderDeleted(const QString& accountId, const QString& orderId);
    // Records written before the deletion was kept in them count their order as not deleted
    // yet; its deletion is then asked for once more (gone already is done).
    void upgradePaidOrders(const QString& accountId);

    // Told, with the event's account, after a write above changed what a record says of its
    // sale: written (enqueue, sendAgain, notePaidOrder), stored, failed, refused, removed, or
    // its paid order deleted, whoever wrote it (a push, a sale's own send, the sale worker).
    // Told inside a caller's transaction too: a listener that reads the store does so later.
    using Changed = std::function<void(const QString& accountId)>;
    void setChangeListener(Changed changed) { m_changed = std::move(changed); }

private:
    std::optional<OutboxEvent> read(const QString& eventId) const;
    // The account's events under the key, newest try first.
    std::vector<OutboxEvent> sentUnderKey(const QString& accountId, const QString& idempotencyKey) const;
    void write(const OutboxEvent& event);
    std::vector<OutboxEvent> events(const RecordQuery& query) const;
    void tellChanged(const QString& accountId) const;

    std::shared_ptr<DocumentDatabase> m_database;
    RecordStore m_outbox;
    const Clock& m_clock;
    Changed m_changed;
};

}  // namespace brix
