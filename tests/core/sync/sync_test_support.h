/*
 * Stands in for the server and the local database so that a test can drive the sync engine without
 * a network or real time. ScriptedSyncApi logs each request and then answers through callbacks the
 * test can replace, while its online check can be parked or delayed. OpenOffline opens a fresh
 * database and hands its stores to the engine, with timestamps for queued events read from the
 * fake clock it owns. A test usually queues events, runs the engine, then compares the recorded
 * requests with the stored events.
 */
#pragma once

// A scripted sync API and an opened offline database for the sync engine's tests.

#include "core/offline/document_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/offline/index_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_engine.h"
#include "platform/time/fake_clock.h"

#include <QCoroTask>

#include <coroutine>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace brix::testing {

// Answers as the test says; records what it was asked. isOnline can take fake time.
class ScriptedSyncApi final : public SyncApi {
public:
    bool online = true;
    std::chrono::milliseconds onlineDelay{0};  // on the fake clock
    TimerFactory* timers = nullptr;
    std::function<SyncApiResponse(const OutboxEvent&)> onSend = [](const OutboxEvent&) {
        return SyncApiResponse::ok(Json::object(), 201);
    };
    std::function<PullPageResponse(const QString& entity, qint64 since, int page)> onPull =
        [](const QString&, qint64, int) { return PullPageResponse::ok(false, {}); };

    // Set: isOnline waits until releaseOnline(), as a back office that has not answered yet.
    bool holdOnline = false;
    // The flag drops first, so checks made from now on pass straight through. The list is swapped
    // out before resuming because a resumed coroutine may set holdOnline and park again, which
    // would otherwise change the vector being walked.
    void releaseOnline()
    {
        holdOnline = false;
        for (std::coroutine_handle<> held : std::exchange(m_heldOnline, {}))
            held.resume();
    }
    int heldOnline() const { return int(m_heldOnline.size()); }

    std::vector<OutboxEvent> sent;
    std::vector<std::tuple<QString, qint64, int>> pulls;
    int onlineChecks = 0;

    QCoro::Task<SyncApiResponse> sendOutbox(OutboxEvent event) override
    {
        // Recorded before the callback runs, so onSend can use sent.size() to answer differently
        // on the first and second attempt.
        sent.push_back(event);
        co_return onSend(event);
    }
    QCoro::Task<PullPageResponse> pullUpdatedSince(QString entity, qint64 since, int page, int) override
    {
        pulls.emplace_back(entity, since, page);
        co_return onPull(entity, since, page);
    }
    QCoro::Task<bool> isOnline() override
    {
        // Counted before any waiting, so a parked check already shows here.
        ++onlineChecks;
        if (holdOnline) {
            struct Held {
                ScriptedSyncApi& api;
                bool await_ready() const noexcept { return !api.holdOnline; }
                // Stores the handle without owning it; this object must outlive the parked calls.
                void await_suspend(std::coroutine_handle<> handle) { api.m_heldOnline.push_back(handle); }
                void await_resume() const noexcept {}
            };
            co_await Held{*this};
        }
        if (timers && onlineDelay.count() > 0) {
            auto pause = timers->sleep(onlineDelay);
            co_await pause;
        }
        // Read after the hold and the delay, so a test can change the answer while a check is
        // pending.
        co_return online;
    }

private:
    std::vector<std::coroutine_handle<>> m_heldOnline;
};

// An offline database of its own, opened for `accountId`, on a fake clock.
struct OpenOffline {
    explicit OpenOffline(const QString& account = QStringLiteral("sync-test"))
        : accountId(account), module(std::make_shared<OfflineModule>(clock))
    {
        // Removes what an aborted run may have left under the same account.
        module->deleteDatabase(accountId);
        module->openForAccount(accountId);
    }
    ~OpenOffline()
    {
        module->closeCurrent();
        module->deleteDatabase(accountId);
    }

    SyncStores stores() const
    {
        return {module->outboxStore(), module->documentStore(), module->syncStateStore(), module->indexStore()};
    }

    OutboxEvent queue(const QString& id, int retryCount = 0, const QString& entity = QStringLiteral("invoice"),
                      OutboxOp op = OutboxOp::create)
    {
        OutboxEvent event;
        event.id = id;
        event.accountId = accountId;
        event.entity = entity;
        event.entityId = id;
        event.op = op;
        event.payload = Json{{"location_id", 1}, {"total_amount", 45000}};
        event.createdAt = clock.epochSeconds();
        event.updatedAt = event.createdAt;
        // Due at the current fake time, with no need to advance the clock.
        event.nextRetryAt = event.createdAt;
        event.retryCount = retryCount;
        event.idempotencyKey = QStringLiteral("invoice|create|") + id;
        module->outboxStore()->enqueue(event);
        return event;
    }

    OutboxEvent event(const QString& id) const
    {
        // An unknown id gives a default-constructed event, not a failure.
        return module->outboxStore()->find(id).value_or(OutboxEvent{});
    }

    // Declared before module, whose initializer takes it: members are built in declaration order
    // and destroyed in reverse.
    FakeClock clock;
    QString accountId;
    std::shared_ptr<OfflineModule> module;
};

inline Json productRecord(const QString& id, const QString& name, const QString& updated)
{
    return Json{{"product_id", toStd(id)}, {"product_name", toStd(name)}, {"price", 25000},
                {"upd_dttm", toStd(updated)}};
}

}  // namespace brix::testing
