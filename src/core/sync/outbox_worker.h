#pragma once

#include "core/offline/outbox_event.h"
#include "core/sync/retry_policy.h"
#include "platform/time/clock.h"

#include <QCoroTask>

#include <memory>

namespace brix {

class DocumentStore;
class OutboxStore;
class SyncApi;
struct SyncApiResponse;

// The result of one push round.
struct OutboxProcessResult {
    int successCount = 0;
    int failedCount = 0;    // to be retried, or handled with an unexpected failure
    int deadCount = 0;
    int conflictCount = 0;
    bool hasPending = false;  // "pending" events remain after the round
    bool serverAway = false;  // the round's server check went unanswered: nothing was claimed

    bool operator==(const OutboxProcessResult&) const = default;
};

// Sends an account's due outbox events one after another and records each outcome in the
// outbox and in the event's stored document. Runs only inside an engine run holding the
// account's sync lock.
//
// A sale ("invoice" event) is never dropped: failures that are not a refusal (no answer,
// 401, 408, 429, 5xx) keep it retrying, past the policy's last step at that step's wait; a
// refusal (another 4xx, 409 included) leaves it "dead" with the server's message, listed
// among the refused sales until it is sent again (OutboxStore::refused / sendAgain). An
// answer handing back another sale held under its key (answerHoldsAnotherSale) leaves it
// "superseded", never sent again, and counts as a conflict.
class OutboxWorker {
public:
    // The clock and the random source must outlive the worker.
    OutboxWorker(std::shared_ptr<OutboxStore> outbox, std::shared_ptr<DocumentStore> documents,
                 std::shared_ptr<SyncApi> api, RetryPolicy policy, const Clock& clock,
                 UnitRandom random = defaultUnitRandom());

    // One round: nothing when the server does not answer (serverAway); else claims up to 50
    // due events and sends each in turn.
    QCoro::Task<OutboxProcessResult> runOnce(QString accountId);
    // A round under way ends at its next step and records nothing more: the stores and the
    // clock may be gone by then. An event it sent meanwhile stays in flight, to be sent again
    // under its key when its database next opens.
    void stop() { m_stopped = true; }

private:
    enum class EventResult { success, failed, dead, conflict };

    static bool isSale(const OutboxEvent& event);

    QCoro::Task<EventResult> processEvent(OutboxEvent event);
    EventResult handleSuccess(const OutboxEvent& event, const SyncApiResponse& response);
    EventResult handleError(const OutboxEvent& event, const SyncApiResponse& response);
    EventResult handleRetryableError(const OutboxEvent& event, const QString& errorCode,
                                     const QString& message);

    std::shared_ptr<OutboxStore> m_outbox;
    std::shared_ptr<DocumentStore> m_documents;
    std::shared_ptr<SyncApi> m_api;
    RetryPolicy m_policy;
    const Clock& m_clock;
    UnitRandom m_random;
    bool m_stopped = false;
};

}  // namespace brix
