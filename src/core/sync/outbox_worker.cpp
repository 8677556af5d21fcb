/*
 * Pushes queued local changes to the server, one event at a time. runOnce claims a batch and hands
 * each event to processEvent, which sends it and passes the answer to handleSuccess or
 * handleError; thrown failures and retryable errors end in handleRetryableError, which sets a new
 * time or gives the event up. Each co_await is followed by a check of m_stopped before a store or
 * the clock is used, because stop() can come during the wait. The worker itself has to outlive the
 * round, as that flag is its member.
 */
#include "core/sync/outbox_worker.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/document_store.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sale_answer.h"
#include "core/sync/sync_api.h"

#include <QDebug>

namespace brix {

OutboxWorker::OutboxWorker(std::shared_ptr<OutboxStore> outbox, std::shared_ptr<DocumentStore> documents,
                           std::shared_ptr<SyncApi> api, RetryPolicy policy, const Clock& clock,
                           UnitRandom random)
    : m_outbox(std::move(outbox)),
      m_documents(std::move(documents)),
      m_api(std::move(api)),
      m_policy(policy),
      m_clock(clock),
      m_random(std::move(random))
{
}

QCoro::Task<OutboxProcessResult> OutboxWorker::runOnce(QString accountId)
{
    auto check = m_api->isOnline();
    const bool online = co_await check;
    if (m_stopped)
        co_return OutboxProcessResult{};
    if (!online) {
        OutboxProcessResult away;
        away.serverAway = true;
        co_return away;
    }
    const auto events = m_outbox->claimBatch(accountId);
    if (events.empty())
        co_return OutboxProcessResult{};

    OutboxProcessResult result;
    for (const auto& event : events) {
        // Claimed events not yet reached get no outcome recorded here, and hasPending stays false
        // because the count after the loop is skipped.
        if (m_stopped)
            co_return result;
        EventResult outcome = EventResult::failed;
        try {
            auto processing = processEvent(event);
            outcome = co_await processing;
            if (m_stopped)
                co_return result;
        } catch (const std::exception& e) {
            if (m_stopped)
                co_return result;
            // processEvent records a failed send itself, so an exception arriving here can mean
            // that the recording threw. It is tried once more, and a second failure is only logged
            // so that the remaining events still get their turn.
            try {
                handleRetryableError(event, QStringLiteral("UNEXPECTED_ERROR"), exceptionText(e));
            } catch (const std::exception& again) {
                qDebug().noquote() << "OutboxWorker: cannot record the failure of" << event.id << "-"
                                   << exceptionText(again);
            }
            outcome = EventResult::failed;
        }
        switch (outcome) {
        case EventResult::success: ++result.successCount; break;
        case EventResult::failed: ++result.failedCount; break;
        case EventResult::dead: ++result.deadCount; break;
        case EventResult::conflict: ++result.conflictCount; break;
        }
    }
    // Counted after the loop, so that events queued during the round's waits can be included.
    result.hasPending = m_outbox->countPending(accountId) > 0;
    co_return result;
}

QCoro::Task<OutboxWorker::EventResult> OutboxWorker::processEvent(OutboxEvent event)
{
    // Another sender of the event (a sale's own send) keeps it from being put back; this
    // one keeps it for as long as its answer is awaited.
    const OutboxStore::SendHold hold(event.id);
    try {
        auto sending = m_api->sendOutbox(event);
        const SyncApiResponse response = co_await sending;
        if (m_stopped)
            co_return EventResult::failed;
        co_return response.success ? handleSuccess(event, response) : handleError(event, response);
    } catch (const std::exception& e) {
        if (m_stopped)
            co_return EventResult::failed;
        handleRetryableError(event, QStringLiteral("NETWORK_ERROR"), exceptionText(e));
        co_return EventResult::failed;
    }
}

bool OutboxWorker::isSale(const OutboxEvent& event)
{
    return event.entity == QLatin1String("invoice");
}

OutboxWorker::EventResult OutboxWorker::handleSuccess(const OutboxEvent& event, const SyncApiResponse& response)
{
    // Another till's sale stored first under the same key: this one is not stored, and
    // sending it again would only get that one back.
    if (isSale(event) && answerHoldsAnotherSale(event.payload.value_or(Json::object()), response.data)) {
        // Neither ackSuccess nor markSynced is called on this path, so the stored document is not
        // marked as held by the server.
        m_outbox->markSuperseded(event.id);
        return EventResult::conflict;
    }
    m_outbox->ackSuccess(event.id);
    // The local clock stands in when the answer carries no usable time: an integer updatedAt of
    // 1700000000 is taken as it is, while a missing one, a null or the text "1700000000" leaves
    // the clock's seconds.
    qint64 serverTime = m_clock.epochSeconds();
    if (response.data && response.data->is_object()) {
        const auto it = response.data->find("updatedAt");
        if (it != response.data->end() && it->is_number_integer())
            serverTime = it->get<qint64>();
    }
    if (event.op == OutboxOp::remove)
        m_documents->hardDelete(event.entity, event.entityId);
    else
        m_documents->markSynced(event.entity, event.entityId, serverTime);
    return EventResult::success;
}

OutboxWorker::EventResult OutboxWorker::handleError(const OutboxEvent& event, const SyncApiResponse& response)
{
    // Without an error code the classifier sees UNKNOWN and a retry is recorded under it, while a
    // dead event is recorded as ERROR and a conflict as CONFLICT.
    const QString code = response.errorCode.value_or(QStringLiteral("UNKNOWN"));
    switch (ErrorClassifier::classify(code, response.statusCode)) {
    case ErrorClass::dead:
        m_outbox->markDead(event.id, response.errorCode.value_or(QStringLiteral("ERROR")),
                           response.errorMessage.value_or(QStringLiteral("Non-retryable error")));
        return EventResult::dead;
    case ErrorClass::conflict: {
        const QString message = response.errorMessage.value_or(QStringLiteral("Conflict detected"));
        // The conflict goes both on the document and on the event, which is marked dead with the
        // same message; the round still counts it as a conflict, not as dead.
        m_documents->markConflict(event.entity, event.entityId, message);
        m_outbox->markDead(event.id, response.errorCode.value_or(QStringLiteral("CONFLICT")), message);
        return EventResult::conflict;
    }
    case ErrorClass::retryable: break;
    }
    return handleRetryableError(event, code, response.errorMessage.value_or(QStringLiteral("Unknown error")));
}

OutboxWorker::EventResult OutboxWorker::handleRetryableError(const OutboxEvent& event, const QString& errorCode,
                                                             const QString& message)
{
    // A queued invoice may be the only record of a sale: it is never given up, and past the
    // last step it keeps that step's wait.
    if (isSale(event)) {
        m_outbox->failRetry(event.id, errorCode, message,
                            nextSaleRetryAt(m_policy, event.retryCount, m_clock.epochSeconds(), m_random()));
        return EventResult::failed;
    }
    // With maxRetries at 3, for example, retry counts 0, 1 and 2 get a new time and a count of 3
    // is marked dead.
    if (event.retryCount < m_policy.maxRetries) {
        const qint64 next = m_policy.calculateNextRetryAt(event.retryCount, m_clock.epochSeconds(), m_random());
        m_outbox->failRetry(event.id, errorCode, message, next);
        return EventResult::failed;
    }
    m_outbox->markDead(event.id, errorCode, QStringLiteral("Max retries exceeded: ") + message);
    return EventResult::dead;
}

}  // namespace brix
