#include "sales/data/queue/invoice_outbox_service.h"

#include "core/diagnostics/crash_point.h"
#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/offline/ulid_generator.h"
#include "core/sync/retry_policy.h"
#include "core/sync/sale_answer.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "sales/data/invoice_api_readers.h"
#include "platform/async/detach.h"

#include <QDebug>

namespace brix {

namespace {

bool isSuccessStatus(const std::optional<int>& status)
{
    return status && *status >= 200 && *status < 300;
}

// A failed send with a 2xx status is the back office refusing the invoice in its envelope
// (the send answers an unreadable body without a status).
bool refusedByServer(const SyncApiResponse& response)
{
    return !response.success && isSuccessStatus(response.statusCode);
}

// More sales under one reference than any order is paid again.
constexpr int kMaxSalesPerReference = 50;

// Two payloads are one sale when they sell the same lines for the same amount; the date,
// the method and the money handed over may differ between attempts.
bool sameSale(const std::optional<Json>& recorded, const Json& payload)
{
    const Json stored = recorded.value_or(Json::object());
    for (const char* key : {"details", "amount"}) {
        if (record_json::member(stored, key) != record_json::member(payload, key))
            return false;
    }
    return true;
}

// When a sale whose send may have been stored goes again: the sync's own back-off after
// its first failure. At once, it would go twice within a moment whatever the answer was.
qint64 nextTryAfter(const OutboxEvent& event, qint64 now)
{
    static const UnitRandom random = defaultUnitRandom();
    return nextSaleRetryAt(RetryPolicy{}, event.retryCount, now, random());
}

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

PaidByAnotherSale::PaidByAnotherSale(QString eventId, QString referenceCode)
    : StateError(QStringLiteral("Another sale is stored under the reference ") + referenceCode),
      m_eventId(std::move(eventId)),
      m_referenceCode(std::move(referenceCode))
{
}

OrderPaidAlready::OrderPaidAlready(QString orderId, QString eventId)
    : StateError(QStringLiteral("The order ") + orderId + QStringLiteral(" is paid already")),
      m_orderId(std::move(orderId)),
      m_eventId(std::move(eventId))
{
}

InvoiceOutboxService::InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncModule> sync,
                                           std::shared_ptr<BrixSyncApi> syncApi, const Clock& clock)
    : m_parts{std::move(offline), std::move(sync), std::move(syncApi)}, m_clock(clock)
{
}

void InvoiceOutboxService::ensureOfflineReady(const Parts& parts, const QString& accountKey)
{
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
        parts.syncApi->setAccountId(accountKey);
    } catch (...) {
    }
}

QString InvoiceOutboxService::idempotencyKeyFor(const QString& accountKey, const Json& payload,
                                                const QString& referenceCode)
{
    Json location = record_json::member(payload, "locationId");
    if (location.is_null())
        location = record_json::member(payload, "location_id");
    const QString store = location.is_null() ? QString() : record_json::valueText(location);
    return QStringLiteral("invoice|create|%1|%2|%3").arg(accountKey, store, referenceCode);
}

QString InvoiceOutboxService::idempotencyKeyFor(const QString& accountKey, qint64 locationId,
                                                const QString& referenceCode)
{
    return idempotencyKeyFor(accountKey, Json{{"locationId", locationId}}, referenceCode);
}

qint64 InvoiceOutboxService::storeOf(const std::optional<Json>& payload)
{
    const Json object = payload.value_or(Json::object());
    Json location = record_json::member(object, "locationId");
    if (location.is_null())
        location = record_json::member(object, "location_id");
    return location.is_null() ? 0 : record_json::valueText(location).toLongLong();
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
    event.idempotencyKey = idempotencyKeyFor(accountKey, payload, referenceCode);
    return event;
}

bool InvoiceOutboxService::isLikelyNetworkIssue(const SyncApiResponse& response)
{
    if (!response.statusCode)
        return true;
    const QString text =
        (response.errorCode.value_or(QString()) + QLatin1Char(' ') + response.errorMessage.value_or(QString()))
            .toLower();
    for (const char* word : {"network", "connection", "timeout", "socket"}) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

bool InvoiceOutboxService::mayHaveBeenStored(const SyncApiResponse& response)
{
    if (isLikelyNetworkIssue(response))
        return true;
    const int status = *response.statusCode;
    return status == 408 || status == 429 || (status >= 500 && status <= 599);
}

void InvoiceOutboxService::enqueueEvent(const Parts& parts, const QString& accountKey, const OutboxEvent& event)
{
    outboxOf(parts, accountKey)->enqueue(event);
}

std::shared_ptr<OutboxStore> InvoiceOutboxService::outboxOf(const Parts& parts, const QString& accountKey)
{
    ensureOfflineReady(parts, accountKey);
    return parts.offline->outboxStore();
}

std::optional<OutboxEvent> InvoiceOutboxService::recordedSale(const QString& accountKey, const Json& payload,
                                                             const QString& referenceCode) const
{
    const auto& offline = m_parts.offline;
    if (!offline->isOpen() || offline->currentAccountId() != accountKey)
        return std::nullopt;
    return offline->outboxStore()->findByKey(accountKey, idempotencyKeyFor(accountKey, payload, referenceCode));
}

bool InvoiceOutboxService::saleStored(const QString& accountKey, const QString& eventId) const
{
    const auto& offline = m_parts.offline;
    if (!offline->isOpen() || offline->currentAccountId() != accountKey)
        return false;
    // A missing event is no stored sale: a rebuilt database keeps every sale not stored,
    // and the stored ones a paid order still waits on.
    const auto event = offline->outboxStore()->find(eventId);
    return event && event->status == OutboxStatus::succeeded;
}

std::optional<InvoiceCreateOutcome> InvoiceOutboxService::alreadyRecorded(const Parts& parts,
                                                                          const QString& accountKey, Json& payload,
                                                                          QString& referenceCode,
                                                                          const std::optional<QString>& paidOrderId)
{
    const auto outbox = outboxOf(parts, accountKey);
    const QString base = referenceCode;
    for (int attempt = 1; attempt <= kMaxSalesPerReference; ++attempt) {
        const QString reference = attempt == 1 ? base : base + QStringLiteral("-") + QString::number(attempt);
        const auto recorded = outbox->findByKey(accountKey, idempotencyKeyFor(accountKey, payload, reference));
        if (recorded && (!sameSale(recorded->payload, payload) || (paidOrderId && recorded->paidOrderId != paidOrderId)))
            continue;  // another sale holds this reference, stored, waiting or refused
        if (reference != referenceCode) {
            referenceCode = reference;
            for (const char* field : {"refTransactionCode", "ref_transaction_code"}) {
                if (payload.is_object() && payload.contains(field))
                    payload[field] = reference.toStdString();
            }
        }
        if (!recorded)
            return std::nullopt;
        switch (recorded->status) {
        case OutboxStatus::succeeded:
            return InvoiceCreateOutcome{InvoiceCreateDispatchResult::createdImmediately, std::nullopt, recorded->id};
        case OutboxStatus::pending:
        case OutboxStatus::inflight:
        case OutboxStatus::failed:
            return InvoiceCreateOutcome{InvoiceCreateDispatchResult::queuedForSync, std::nullopt, recorded->id};
        case OutboxStatus::dead:
            // Refused after it was queued: a new try of the same sale under its own event.
            // The refused one stays listed until a try is stored (OutboxStore::ackSuccess).
            return std::nullopt;
        case OutboxStatus::superseded:
            // Asked again, it ends as it ended: another sale holds its key.
            throw PaidByAnotherSale(recorded->id, reference);
        }
        return std::nullopt;
    }
    throw StateError(QStringLiteral("Too many sales under the reference ") + base);
}

QCoro::Task<> InvoiceOutboxService::awaitPushOnlyKick(QCoro::Task<SyncResult> push)
{
    try {
        co_await push;
    } catch (const std::exception& e) {
        qDebug().noquote() << "InvoiceOutboxService: pushOnly kick failed -" << exceptionText(e);
    }
}

void InvoiceOutboxService::startPushOnlyKick(const Parts& parts, const QString& accountKey)
{
    try {
        ensureOfflineReady(parts, accountKey);
        bindSyncApiAccountIfSupported(parts, accountKey);
    } catch (const std::exception& e) {
        qDebug().noquote() << "InvoiceOutboxService: pushOnly kick failed -" << exceptionText(e);
        return;
    }
    // The run holds what it needs; the kick holds nothing of the services.
    auto push = parts.sync->pushOnly(accountKey);
    async::detach(awaitPushOnlyKick(std::move(push)), QStringLiteral("InvoiceOutboxService push-only kick"));
}

QCoro::Task<InvoiceCreateOutcome> InvoiceOutboxService::createInvoiceNowOrEnqueue(QString accountKey, Json payload,
                                                                                  QString referenceCode)
{
    RecordedInvoiceSale sale = recordInvoiceCreate(accountKey, std::move(payload), std::move(referenceCode));
    auto sending = sendRecordedInvoice(std::move(accountKey), std::move(sale));
    co_return co_await sending;
}

RecordedInvoiceSale InvoiceOutboxService::recordInvoiceCreate(const QString& accountKey, Json payload,
                                                              QString referenceCode,
                                                              std::optional<QString> paidOrderId)
{
    ensureOfflineReady(m_parts, accountKey);
    bindSyncApiAccountIfSupported(m_parts, accountKey);
    if (paidOrderId && !paidOrderId->isEmpty()) {
        // The order is paid from its sale's write on, however that sale ended since (waiting,
        // stored, the order deleted); only a refused one waits for a person to send it again.
        const std::optional<OutboxEvent> paying = outboxOf(m_parts, accountKey)->saleOfOrder(accountKey, *paidOrderId);
        if (paying && paying->status != OutboxStatus::dead)
            throw OrderPaidAlready(*paidOrderId, paying->id);
    }
    auto recorded = alreadyRecorded(m_parts, accountKey, payload, referenceCode, paidOrderId);
    OutboxEvent event = buildCreateEvent(accountKey, payload, referenceCode);
    event.paidOrderId = std::move(paidOrderId);
    if (recorded) {
        if (recorded->result == InvoiceCreateDispatchResult::queuedForSync)
            startPushOnlyKick(m_parts, accountKey);
        recorded->referenceCode = referenceCode;
        return RecordedInvoiceSale{event, referenceCode, recorded};
    }
    // Written ahead of the send: a crash from here on neither loses the sale nor lets it be
    // rung up again under another key. "inflight" keeps the push from claiming it meanwhile.
    event = event.withStatus(OutboxStatus::inflight, event.updatedAt);
    enqueueEvent(m_parts, accountKey, event);
    crashPoint("sale.recorded");
    // With its record on the disk the order is paid: its kept copies go at once.
    if (event.paidOrderId && !event.paidOrderId->isEmpty())
        m_parts.offline->tellOrderPaid(accountKey, *event.paidOrderId);
    return RecordedInvoiceSale{event, referenceCode, std::nullopt};
}

QCoro::Task<InvoiceCreateOutcome> InvoiceOutboxService::sendRecordedInvoice(QString accountKey,
                                                                            RecordedInvoiceSale sale,
                                                                            std::shared_ptr<SaleWait> wait)
{
    if (sale.earlier) {
        if (wait)
            wait->answer();
        co_return *sale.earlier;
    }
    const OutboxEvent event = sale.event;
    const QString referenceCode = sale.referenceCode;
    const InvoiceCreateOutcome queued{InvoiceCreateDispatchResult::queuedForSync, std::nullopt, event.id,
                                      referenceCode};

    // The answer goes to the outbox the sale was written to, whichever account is open by
    // then; nothing of the services is owned across the wait, and nothing is opened after it.
    const OfflineModule::HeldOutbox held = m_parts.offline->holdOutbox(accountKey);
    const std::weak_ptr<SyncModule> weakSync = m_parts.sync;
    // Until its outcome is written no sync run puts the sale back to be sent once more.
    const OutboxStore::SendHold sending(event.id);
    auto send = m_parts.syncApi->sendOutbox(event);
    SyncApiResponse response = co_await send;
    // Taken in this very step: a deadline that fires later no longer changes what the
    // cashier is told, and one that fired before keeps the sale whatever the answer.
    const bool awaited = !wait || wait->answer();

    // Rebuilt meanwhile, the outbox keeps the event under its id.
    const std::shared_ptr<OutboxStore> outbox = held.outbox();
    if (!outbox) {
        // The services are gone (the application closing): the sale stays written ahead and
        // its account's next opening sends it again under its key.
        qDebug().noquote() << "InvoiceOutboxService: answer for" << event.id << "came after its outbox closed";
        co_return queued;
    }
    const bool refused = refusedByServer(response);
    if (response.success && !refused && answerHoldsAnotherSale(event.payload.value_or(Json::object()), response.data)) {
        // Another till's sale of the order, stored first under the key: nothing of this one
        // is stored, and it is never sent again.
        outbox->markSuperseded(event.id);
        if (!awaited)
            co_return queued;
        throw PaidByAnotherSale(event.id, referenceCode);
    }
    if (response.success && !refused) {
        outbox->ackSuccess(event.id);
        // Taken out of the answer, not copied: a large one would be copied (and freed) on the loop.
        co_return InvoiceCreateOutcome{InvoiceCreateDispatchResult::createdImmediately,
                                       extractInvoiceFromApiResponse(std::move(response.data).value_or(Json())),
                                       event.id, referenceCode};
    }
    if (!refused && mayHaveBeenStored(response)) {
        outbox->failRetry(event.id, response.errorCode, response.errorMessage, nextTryAfter(event, outbox->now()));
        // The push checks the back office (a whole outage is then found) and wakes the sale
        // at its retry time; it sends the others that are due. Pushed while its account is
        // the open one; else its account's next opening sends it.
        const std::shared_ptr<SyncModule> sync = weakSync.lock();
        if (sync && held.isOpen()) {
            auto push = sync->pushOnly(accountKey);
            async::detach(awaitPushOnlyKick(std::move(push)), QStringLiteral("InvoiceOutboxService push-only kick"));
        }
        co_return queued;
    }
    const QString message = refused ? refusalMessage(response) : response.errorMessage.value_or(QString());
    if (!awaited) {
        // The cashier has been told the sale is recorded: it must not vanish. It is listed
        // as refused, with the back office's words, until a person sends it again.
        outbox->markDead(event.id, response.statusCode ? std::optional(QString::number(*response.statusCode))
                                                       : response.errorCode,
                         message.isEmpty() ? std::optional(QStringLiteral("Failed to create invoice"))
                                           : std::optional(message));
        co_return queued;
    }
    // A refusal: the server stored nothing, and the cashier is told the payment failed. The
    // record goes with the order's paid mark in it: the order is open again at once.
    crashPoint("sale.refused");
    outbox->remove(event.id);
    crashPoint("sale.forgotten");
    throw ServerException(message.isEmpty() ? QStringLiteral("Failed to create invoice") : message,
                          response.statusCode);
}

std::vector<PaidOrderAwaitingSale> InvoiceOutboxService::paidOrdersAwaitingSale(const QString& accountKey) const
{
    std::vector<PaidOrderAwaitingSale> orders;
    const auto& offline = m_parts.offline;
    if (!offline->isOpen() || offline->currentAccountId() != accountKey)
        return orders;
    const auto outbox = offline->outboxStore();
    const auto add = [&](const OutboxEvent& event, bool refused) {
        if (!event.paidOrderId || event.paidOrderId->isEmpty() || event.entity != QLatin1String("invoice"))
            return;
        const Json payload = event.payload.value_or(Json::object());
        const Json& table = record_json::member(payload, "tableId");
        orders.push_back({*event.paidOrderId, storeOf(event.payload),
                          table.is_null() ? QString() : record_json::valueText(table), event.id, refused});
    };
    for (const OutboxEvent& event : outbox->unsent(accountKey))
        add(event, false);
    for (const OutboxEvent& event : outbox->refused(accountKey, QStringLiteral("invoice")))
        add(event, true);
    return orders;
}

QCoro::Task<QString> InvoiceOutboxService::enqueueInvoiceCreate(QString accountKey, Json payload,
                                                                QString referenceCode)
{
    ensureOfflineReady(m_parts, accountKey);
    bindSyncApiAccountIfSupported(m_parts, accountKey);
    const auto recorded = alreadyRecorded(m_parts, accountKey, payload, referenceCode);
    const OutboxEvent event = buildCreateEvent(accountKey, payload, referenceCode);
    if (recorded) {
        if (recorded->result == InvoiceCreateDispatchResult::queuedForSync)
            startPushOnlyKick(m_parts, accountKey);
        co_return recorded->eventId;
    }
    enqueueEvent(m_parts, accountKey, event);
    startPushOnlyKick(m_parts, accountKey);
    co_return event.id;
}

}  // namespace brix
