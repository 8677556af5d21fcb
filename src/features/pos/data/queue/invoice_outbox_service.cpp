/*
 * Delivers an invoice creation over two paths that share one event format. The direct path sends
 * the event, sorts the reply into created, refused or network trouble, and stores that same event
 * only in the last case; the queue path stores it without a send first. Both open the account's
 * database and try to bind the sync API to the account before building the event, and start a push
 * in the background once it is stored. What runs after the send is awaited uses a copied Parts and
 * static helpers, so it needs nothing from the service object.
 */
#include "features/pos/data/queue/invoice_outbox_service.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/offline/ulid_generator.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "features/pos/invoice_print/invoice_api_readers.h"
#include "platform/async/detach.h"

#include <QDebug>

namespace brix {

namespace {

// A missing status is no success; 200 to 299 pass, 300 does not.
bool isSuccessStatus(const std::optional<int>& status)
{
    return status && *status >= 200 && *status < 300;
}

// A 2xx answer that says "success" is not true is the server refusing the invoice.
bool refusedByServer(const SyncApiResponse& response)
{
    // Without a 2xx status this is not a refusal, so a failed reply with status 500 still reaches
    // the network check.
    if (!isSuccessStatus(response.statusCode))
        return false;
    if (!response.success)
        return true;
    const Json data = response.data.value_or(Json());
    const Json& success = record_json::member(data, "success");
    // A null "success" in the body is no refusal, but a value that is present must be the boolean
    // true: false and the string "true" both refuse.
    return !success.is_null() && success != Json(true);
}

// Takes the first non-empty text among the response's error message and the body's "message"
// string, then a fixed text, so the exception is never blank.
QString refusalMessage(const SyncApiResponse& response)
{
    if (response.errorMessage && !response.errorMessage->isEmpty())
        return *response.errorMessage;
    const Json data = response.data.value_or(Json());
    const Json& message = record_json::member(data, "message");
    return message.is_string() && !message.get_ref<const std::string&>().empty()
               ? toQString(message.get<std::string>())
               : QStringLiteral("Failed to create invoice");
}

}  // namespace

InvoiceOutboxService::InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncModule> sync,
                                           std::shared_ptr<BrixSyncApi> syncApi, const Clock& clock)
    : m_parts{std::move(offline), std::move(sync), std::move(syncApi)}, m_clock(clock)
{
}

// Failures to open the database or set up the engine reach the caller; a std::exception from the
// scheduler start is only logged, because the invoice can still be sent or stored without it.
void InvoiceOutboxService::ensureOfflineReady(const Parts& parts, const QString& accountKey)
{
    // A repeated call for the account already open skips both the reopening and the scheduler
    // start, which lets every step call this again.
    const bool switching = !parts.offline->isOpen() || parts.offline->currentAccountId() != accountKey;
    if (switching)
        parts.offline->openForAccount(accountKey);
    parts.sync->ensureEngineInitialized(switching);
    if (!switching)
        return;
    // Rebinding leaves the periodic sync stopped; without a restart a queued invoice whose
    // kick failed would wait for the next sign-in.
    try {
        parts.sync->startForAccount(accountKey);
    } catch (const std::exception& e) {
        qDebug().noquote() << "InvoiceOutboxService: scheduler start failed -" << exceptionText(e);
    }
}

void InvoiceOutboxService::bindSyncApiAccountIfSupported(const Parts& parts, const QString& accountKey)
{
    try {
        // A failed binding is swallowed so that it cannot stop the sale from being sent or queued.
        parts.syncApi->setAccountId(accountKey);
    } catch (...) {
    }
}

OutboxEvent InvoiceOutboxService::buildCreateEvent(const QString& accountKey, const Json& payload,
                                                   const QString& referenceCode) const
{
    OutboxEvent event;
    event.id = UlidGenerator::generate();
    event.accountId = accountKey;
    event.entity = QStringLiteral("invoice");
    event.entityId = event.id;
    event.op = OutboxOp::create;
    event.payload = payload;
    event.createdAt = m_clock.epochSeconds();
    event.updatedAt = event.createdAt;
    event.nextRetryAt = event.createdAt;
    event.status = OutboxStatus::pending;
    event.retryCount = 0;
    // Built from the reference alone, while the id is new on each call: two events for reference
    // "R1" have different ids but share the key "invoice|create|R1".
    event.idempotencyKey = QStringLiteral("invoice|create|") + referenceCode;
    return event;
}

bool InvoiceOutboxService::isLikelyNetworkIssue(const SyncApiResponse& response)
{
    if (!response.statusCode)
        return true;
    // The space keeps a word from forming across the two texts. "Gateway Timeout" is lowered to
    // "gateway timeout" and matches "timeout", even when a status such as 504 is present.
    const QString text =
        (response.errorCode.value_or(QString()) + QLatin1Char(' ') + response.errorMessage.value_or(QString()))
            .toLower();
    for (const char* word : {"network", "connection", "timeout", "socket"}) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

void InvoiceOutboxService::enqueueEvent(const Parts& parts, const QString& accountKey, const OutboxEvent& event)
{
    // Checked again because another account may have been opened while the send was awaited, and
    // the event must land in its own account's database.
    ensureOfflineReady(parts, accountKey);
    parts.offline->outboxStore()->enqueue(event);
}

// Takes its arguments by value: the detached coroutine outlives the caller's references, and its
// own Parts keeps the modules alive until the push ends.
QCoro::Task<> InvoiceOutboxService::kickPushOnly(Parts parts, QString accountKey)
{
    try {
        ensureOfflineReady(parts, accountKey);
        bindSyncApiAccountIfSupported(parts, accountKey);
        auto push = parts.sync->pushOnly(accountKey);
        co_await push;
    } catch (const std::exception& e) {
        qDebug().noquote() << "InvoiceOutboxService: pushOnly kick failed -" << exceptionText(e);
    }
}

void InvoiceOutboxService::startPushOnlyKick(const Parts& parts, const QString& accountKey)
{
    async::detach(kickPushOnly(parts, accountKey), QStringLiteral("InvoiceOutboxService push-only kick"));
}

QCoro::Task<InvoiceCreateOutcome> InvoiceOutboxService::createInvoiceNowOrEnqueue(QString accountKey, Json payload,
                                                                                  QString referenceCode)
{
    // Keeps the three modules alive across the await, even if the service is destroyed meanwhile.
    const Parts parts = m_parts;
    ensureOfflineReady(parts, accountKey);
    bindSyncApiAccountIfSupported(parts, accountKey);
    // Built before the send, so a queued copy has the same id, key and timestamps as the event the
    // server may already have received.
    const OutboxEvent event = buildCreateEvent(accountKey, payload, referenceCode);

    auto send = parts.syncApi->sendOutbox(event);
    const SyncApiResponse response = co_await send;

    if (response.success && !refusedByServer(response)) {
        co_return InvoiceCreateOutcome{InvoiceCreateDispatchResult::createdImmediately,
                                       extractInvoiceFromApiResponse(response.data.value_or(Json()))};
    }
    // The server answered and said no: nothing is queued, or the sale would be sent again.
    if (refusedByServer(response))
        throw ServerException(refusalMessage(response), response.statusCode);
    if (isLikelyNetworkIssue(response)) {
        // Stored before the kick so the push can find it; if the push fails, the event is already
        // in the outbox.
        enqueueEvent(parts, accountKey, event);
        startPushOnlyKick(parts, accountKey);
        co_return InvoiceCreateOutcome{InvoiceCreateDispatchResult::queuedForSync, std::nullopt};
    }
    const QString message = response.errorMessage.value_or(QString());
    throw ServerException(message.isEmpty() ? QStringLiteral("Failed to create invoice") : message,
                          response.statusCode);
}

QCoro::Task<QString> InvoiceOutboxService::enqueueInvoiceCreate(QString accountKey, Json payload,
                                                                QString referenceCode)
{
    ensureOfflineReady(m_parts, accountKey);
    bindSyncApiAccountIfSupported(m_parts, accountKey);
    const OutboxEvent event = buildCreateEvent(accountKey, payload, referenceCode);
    enqueueEvent(m_parts, accountKey, event);
    startPushOnlyKick(m_parts, accountKey);
    co_return event.id;
}

}  // namespace brix
