#pragma once

#include "core/offline/outbox_event.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class BrixSyncApi;
class OfflineModule;
class SyncModule;
struct SyncApiResponse;

enum class InvoiceCreateDispatchResult { createdImmediately, queuedForSync };

// How an invoice creation ended: created at once (with the server's invoice, when the
// reply held one) or queued in the account's outbox for the sync engine.
struct InvoiceCreateOutcome {
    InvoiceCreateDispatchResult result = InvoiceCreateDispatchResult::createdImmediately;
    std::optional<Json> invoice;

    bool operator==(const InvoiceCreateOutcome&) const = default;
};

// Turns a paid sale into a server invoice: sent at once through the sync API and, only when
// the failure looks like a network problem, kept in the account's outbox and pushed by a
// push-only sync. The payload is the caller's and travels unchanged; it should carry the
// store id under "locationId".
class InvoiceOutboxService {
public:
    // The clock stamps the queued events and must outlive the service.
    InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncModule> sync,
                         std::shared_ptr<BrixSyncApi> syncApi, const Clock& clock = SystemClock::instance());

    // Throws ServerException (the status as code) when the server refuses the invoice, a 2xx
    // answer whose "success" is not true included; failures to open the database propagate.
    QCoro::Task<InvoiceCreateOutcome> createInvoiceNowOrEnqueue(QString accountKey, Json payload,
                                                                QString referenceCode);
    // Always queues; gives the outbox event's id without waiting for the push.
    QCoro::Task<QString> enqueueInvoiceCreate(QString accountKey, Json payload, QString referenceCode);

    // No HTTP status, or an error code or message speaking of the network, a connection,
    // a time-out or a socket (any case).
    static bool isLikelyNetworkIssue(const SyncApiResponse& response);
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
    static QCoro::Task<> kickPushOnly(Parts parts, QString accountKey);
    static void startPushOnlyKick(const Parts& parts, const QString& accountKey);

    Parts m_parts;
    const Clock& m_clock;
};

}  // namespace brix
