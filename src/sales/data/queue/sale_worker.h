#pragma once

#include "core/sync/sync_module.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brix {

class Clock;
class OfflineModule;
class OrderRepository;
class Timer;
class TimerFactory;

// Deletes a paid server order; true when it is gone (deleted now, or missing already on the
// back office's own word: its envelope saying it has no such order). Anything else (no
// answer, a refusal, a page or an empty answer, a 404 that is not its envelope) is false:
// the order is then still owed.
QCoro::Task<bool> deletePaidServerOrder(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                        qint64 locationId, QString orderId);

class SaleWorker;

// The sale worker the sync drives for its account; null when it has none.
SaleWorker* saleWorkerOf(const SyncModule* sync);

// The one worker of the signed-in account that drives every sale to its end, whether a
// selling screen is open or not. Every kCheckInterval it looks at the account's outbox: a
// sale due for sending is pushed (through the sync, one sender per sale), and the order a
// table sale paid is deleted once the back office has stored the sale, again after each
// failure (kRetryDelays, then every last delay) until the back office says it is gone.
// Only then does the sale's record say so, and the order is no longer passed over.
class SaleWorker : public QObject, public AccountWorker {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kCheckInterval{5};
    // The waits between the deletions of one paid order.
    static inline const std::vector<std::chrono::milliseconds> kRetryDelays{
        std::chrono::seconds(5), std::chrono::seconds(15), std::chrono::seconds(30), std::chrono::seconds(60),
        std::chrono::seconds(120)};

    using Orders = std::function<std::shared_ptr<OrderRepository>()>;
    using Push = std::function<void(const QString& accountId)>;

    // The clock and the timers must outlive the worker.
    SaleWorker(std::shared_ptr<OfflineModule> offline, Orders orders, Push push, const Clock& clock,
               TimerFactory& timers, QObject* parent = nullptr);
    ~SaleWorker() override;

    void start(const QString& accountId) override;
    void stop() override;
    const std::optional<QString>& accountId() const { return m_accountId; }
    // A look at the outbox now rather than at the next interval (a sale was just stored);
    // asked during a look, another one follows it, as the one under way may have read the
    // outbox before the sale was written.
    void checkNow();
    // Whether a look is under way (a deletion waiting for its answer).
    bool isBusy() const { return m_busy; }

signals:
    // The back office confirmed the paid order gone: tables with open orders should reload.
    void paidOrderDeleted(const QString& accountId, const QString& orderId);

private:
    struct Backoff {
        int failures = 0;
        qint64 dueAtMs = 0;
    };

    QCoro::Task<> look(QString accountId, quint64 generation);
    bool stillFor(const QString& accountId, quint64 generation) const;

    std::shared_ptr<OfflineModule> m_offline;
    Orders m_orders;
    Push m_push;
    const Clock& m_clock;
    TimerFactory& m_timers;
    std::optional<QString> m_accountId;
    std::unique_ptr<Timer> m_ticker;
    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_lookAgain = false;
    QHash<QString, Backoff> m_backoff;  // by order id
};

}  // namespace brix
