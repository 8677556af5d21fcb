#pragma once

#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_event.h"
#include "core/sync/sync_context.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class BrixSyncApi;
class OfflineModule;
class OutboxStore;
class SyncModule;
struct SyncApiResponse;

enum class InvoiceCreateDispatchResult { createdImmediately, queuedForSync };

// How an invoice creation ended. Both results mean the sale is recorded: created at once
// (with the server's invoice, when the reply held one) or kept in the account's outbox,
// which the sync engine sends until the server takes it.
struct InvoiceCreateOutcome {
    InvoiceCreateDispatchResult result = InvoiceCreateDispatchResult::createdImmediately;
    std::optional<Json> invoice;
    QString eventId;  // the sale's outbox event
    // The reference the sale went under: the caller's, or it with a suffix ("-2") when
    // another sale already held it. Receipts show this one.
    QString referenceCode;

    bool operator==(const InvoiceCreateOutcome&) const = default;
};

// A sale written to the outbox and not sent yet, or found there already.
struct RecordedInvoiceSale {
    OutboxEvent event;      // as written ("inflight"); its payload carries the reference used
    QString referenceCode;  // the reference the sale goes under
    // Set when the sale was recorded before: nothing is to be sent, this is how it ended.
    std::optional<InvoiceCreateOutcome> earlier;
};

// An attempt to pay a server order that a sale recorded on this device pays already (its
// sale waiting, stored, or stored and the order deleted): nothing is recorded or sent.
class OrderPaidAlready : public StateError {
public:
    OrderPaidAlready(QString orderId, QString eventId);
    const QString& orderId() const { return m_orderId; }
    const QString& eventId() const { return m_eventId; }  // the sale that pays it

private:
    QString m_orderId;
    QString m_eventId;
};

// A sale the back office did not store because it answered with another sale it holds
// under the same key (account, store, reference): another till paid the order first.
// Nothing of this sale counts as collected; its record stays, superseded, never sent again,
// and the order it pays stays paid here.
class PaidByAnotherSale : public StateError {
public:
    PaidByAnotherSale(QString eventId, QString referenceCode);
    const QString& eventId() const { return m_eventId; }
    const QString& referenceCode() const { return m_referenceCode; }

private:
    QString m_eventId;
    QString m_referenceCode;
};

// A table sale's order, paid by a sale the back office has not stored yet.
struct PaidOrderAwaitingSale {
    QString orderId;
    qint64 locationId = 0;
    QString tableId;  // the sale's "tableId"; empty without a table
    QString eventId;
    bool refused = false;  // the back office refused the sale; it waits for a person

    bool operator==(const PaidOrderAwaitingSale&) const = default;
};

// A sale sent while the cashier waits ends in one of two ways, decided once: by the
// cashier's deadline (told the sale is queued) or by the back office's answer, whichever
// comes first. Each side decides in the step it runs in, so that neither acts on a sale the
// other has already settled.
class SaleWait {
public:
    // The deadline: true when the cashier is now told the sale is queued, false when the
    // answer came first.
    bool stopWaiting()
    {
        if (m_decided == Decided::open)
            m_decided = Decided::stoppedWaiting;
        return m_decided == Decided::stoppedWaiting;
    }
    // The answer (or the end of a send without one): true when the cashier still hears of
    // it, false when they were told the sale is queued.
    bool answer()
    {
        if (m_decided == Decided::open)
            m_decided = Decided::answered;
        return m_decided == Decided::answered;
    }
    bool stoppedWaiting() const { return m_decided == Decided::stoppedWaiting; }

private:
    enum class Decided { open, stoppedWaiting, answered };
    Decided m_decided = Decided::open;
};

// Turns a paid sale into a server invoice, exactly once.
//
// The promise: money taken is never reported as failed, a queued sale is never lost, and no
// sale reaches the server twice. How it is kept:
// - Write-ahead: the sale is stored durably in the account's outbox ("inflight") before its
//   first send, so that a sale cut off by a crash is sent again on the next start (under
//   the same key) instead of being rung up anew. OfflineModule::takeInterruptedSales lists
//   such sales for the screen to tell the cashier.
// - One key per sale: "invoice|create|<account>|<store>|<reference>" (idempotencyKeyFor),
//   on which the server answers a repeat with the invoice it stored. The reference belongs
//   to the sale: the caller makes it once and passes the same one to every attempt.
// - Only the back office's envelope with "success" true is a stored sale
//   (ensureWriteAcknowledged).
// - Ambiguous answers count as recorded: no answer, a time-out, 408, 429 or 5xx, or a 2xx
//   that is not the envelope, may come after the server stored the invoice, so the sale
//   stays queued under its key and the outcome is queuedForSync. The caller treats the
//   payment as done and never reopens the order under that reference.
// - Only a refusal (another status, or a 2xx whose "success" is false) throws
//   ServerException: the server stored nothing, the write-ahead record is removed, and the
//   caller may let the cashier correct the order and pay again with the same reference.
// - The key is the account's, shared by its tills: an answer that hands back an invoice
//   other than the one sent (its date, amount or payments differ from the body, which every
//   resend carries unchanged; answerHoldsAnotherSale) is another till's sale of the same
//   order. The record is kept "superseded" (never sent again, its order paid) and the call
//   throws PaidByAnotherSale; a resend of this sale (after a kill, a lost answer) gets its
//   own invoice back and is stored as usual.
// - A second call for a reference already recorded with the same sale (the same lines and
//   amount) sends nothing: it answers as the first attempt ended (created, or queued while
//   unsent); when that one was refused after it was queued, the call is a new try under
//   its own event and the same key, and the refused one stays listed until a try is
//   stored. A reference already recorded with another sale (other lines, or another
//   server order) is a new sale: it goes under the reference with a suffix ("-2", "-3",
//   ...), written into the payload's "refTransactionCode" (or "ref_transaction_code"),
//   and keyed apart, so it is never answered with the first invoice.
// - A table sale names the server order it pays. An order paid here already is never paid
//   again, whatever its lines: every later attempt throws OrderPaidAlready. Whoever keeps a
//   copy of the order hears of the sale at its write (OfflineModule::tellOrderPaid).
//
// The payload is the caller's and travels unchanged; it should carry the store id under
// "locationId".
class InvoiceOutboxService {
public:
    // The clock stamps the queued events and must outlive the service.
    InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncModule> sync,
                         std::shared_ptr<BrixSyncApi> syncApi, const Clock& clock = SystemClock::instance());

    // Records the sale, then sends it at once (see above). Throws ServerException (the status
    // as code) for a refusal; failures to open the database or store the sale propagate
    // before anything is sent.
    QCoro::Task<InvoiceCreateOutcome> createInvoiceNowOrEnqueue(QString accountKey, Json payload,
                                                                QString referenceCode);
    // The first half of createInvoiceNowOrEnqueue, done before it returns: the sale written
    // durably to the outbox ("inflight"), with the server sales order it pays when given,
    // or found recorded already. Throws when the database cannot store it, and
    // OrderPaidAlready for an order a recorded sale pays already.
    RecordedInvoiceSale recordInvoiceCreate(const QString& accountKey, Json payload, QString referenceCode,
                                            std::optional<QString> paidOrderId = std::nullopt);
    // The second half: sends a recorded sale and answers as createInvoiceNowOrEnqueue does.
    // With `wait`, the answer is taken in the step it arrives in: when the cashier was told
    // the sale is queued before it (SaleWait::stopWaiting), a refusal no longer throws nor
    // forgets the sale: it stays listed as refused for a person to see, its order paid; nor
    // does another sale handed back, which leaves the record superseded.
    // The answer is written to the account's own outbox, held from the send on, even when
    // another account's database was opened meanwhile; the send opens no database and owns
    // none of the services. Once they are gone (the application closing) it writes nothing
    // and answers queued: the sale stays written ahead for its account's next opening.
    QCoro::Task<InvoiceCreateOutcome> sendRecordedInvoice(QString accountKey, RecordedInvoiceSale sale,
                                                          std::shared_ptr<SaleWait> wait = {});
    // The orders paid by table sales of the account that the back office has not stored
    // yet (waiting, being sent, or refused), from the open outbox; empty when the account's
    // database is not the open one.
    std::vector<PaidOrderAwaitingSale> paidOrdersAwaitingSale(const QString& accountKey) const;
    // Always queues (or finds the sale already recorded); gives the outbox event's id
    // without waiting for the push.
    QCoro::Task<QString> enqueueInvoiceCreate(QString accountKey, Json payload, QString referenceCode);

    // The key a sale is sent under: its account, its store (the payload's "locationId", else
    // "location_id") and its reference.
    static QString idempotencyKeyFor(const QString& accountKey, const Json& payload, const QString& referenceCode);
    static QString idempotencyKeyFor(const QString& accountKey, qint64 locationId, const QString& referenceCode);
    // The store a sale's payload (or a paid order's record) names: "locationId", else
    // "location_id"; 0 when it names none.
    static qint64 storeOf(const std::optional<Json>& payload);
    // Whether the back office has stored the sale of this outbox event (it, or a later try
    // of the same sale, was answered). False while it waits or was refused, when it is no
    // longer in the outbox, or when that outbox is not the open one.
    bool saleStored(const QString& accountKey, const QString& eventId) const;
    // The sale recorded under the reference in the open outbox of the account, whatever
    // its status; none when the account's database is not the open one.
    std::optional<OutboxEvent> recordedSale(const QString& accountKey, const Json& payload,
                                            const QString& referenceCode) const;

    // The offline module whose outbox holds the sales (and the orders they pay).
    const std::shared_ptr<OfflineModule>& offlineModule() const { return m_parts.offline; }
    // The synchronisation that sends them, and whose account worker follows them up.
    const std::shared_ptr<SyncModule>& syncModule() const { return m_parts.sync; }

    // No HTTP status, or an error code or message speaking of the network, a connection,
    // a time-out or a socket (any case).
    static bool isLikelyNetworkIssue(const SyncApiResponse& response);
    // An answer after which the server may hold the invoice: network-like, 408, 429 or 5xx.
    static bool mayHaveBeenStored(const SyncApiResponse& response);
    // The queued form of an invoice creation; its entity id is its own id.
    OutboxEvent buildCreateEvent(const QString& accountKey, const Json& payload,
                                 const QString& referenceCode) const;

private:
    struct Parts {
        std::shared_ptr<OfflineModule> offline;
        std::shared_ptr<SyncModule> sync;
        std::shared_ptr<BrixSyncApi> syncApi;
    };

    static void ensureOfflineReady(const Parts& parts, const QString& accountKey);
    static void bindSyncApiAccountIfSupported(const Parts& parts, const QString& accountKey);
    static void enqueueEvent(const Parts& parts, const QString& accountKey, const OutboxEvent& event);
    static std::shared_ptr<OutboxStore> outboxOf(const Parts& parts, const QString& accountKey);
    // Picks the reference the sale goes under (see above) and answers for it when it is
    // recorded already; `payload` and `referenceCode` are updated to the reference picked.
    // `paidOrderId`: a sale of another order under the reference is another sale.
    static std::optional<InvoiceCreateOutcome> alreadyRecorded(const Parts& parts, const QString& accountKey,
                                                               Json& payload, QString& referenceCode,
                                                               const std::optional<QString>& paidOrderId = {});
    // Opens the account's database when it is not the open one, then starts a push-only
    // run of the account that nobody waits for; failures are only logged.
    static void startPushOnlyKick(const Parts& parts, const QString& accountKey);
    static QCoro::Task<> awaitPushOnlyKick(QCoro::Task<SyncResult> push);

    Parts m_parts;
    const Clock& m_clock;
};

}  // namespace brix
