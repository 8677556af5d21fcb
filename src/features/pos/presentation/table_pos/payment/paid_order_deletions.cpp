/*
 * Deletes sales orders that are already paid from the back office, and keeps trying when that
 * fails. An order goes into the ledger before its delete request and leaves it only after a
 * successful delete, so an interrupted deletion can be taken up again from there. A deletion
 * either runs at once with background retries behind it, or first polls until the order's sale is
 * stored. Background runs share a set of order ids that stops a second run from starting for an
 * order already in one. Their success is announced by signals, while a direct deletion reports
 * through its result.
 */
#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"

#include "sales/data/queue/sale_worker.h"
#include "sales/domain/repositories/order_repository.h"
#include "platform/async/detach.h"
#include "platform/storage/preferences_store.h"
#include "platform/time/timer_factory.h"

#include <QDebug>
#include <QPointer>

namespace brix {

PaidOrderDeletions::PaidOrderDeletions(std::shared_ptr<PreferencesStore> preferences, QObject* parent,
                                       std::shared_ptr<OfflineModule> offline)
    : QObject(parent), m_ledger(std::make_shared<PaidOrderLedger>(std::move(preferences), std::move(offline)))
{
    setObjectName(QStringLiteral("paidOrderDeletions"));
}

// Already true before the delete request goes out, and also while the order's sale is still waited
// for.
bool PaidOrderDeletions::isAwaitingDeletion(const QString& accountKey, const QString& orderId) const
{
    return m_ledger->contains(accountKey, orderId);
}

QCoro::Task<bool> PaidOrderDeletions::attempt(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                              qint64 locationId, QString orderId)
{
    auto deleting = deletePaidServerOrder(std::move(repository), std::move(accountKey), locationId, std::move(orderId));
    co_return co_await deleting;
}

QCoro::Task<bool> PaidOrderDeletions::deletePaidOrder(std::shared_ptr<OrderRepository> repository,
                                                      TimerFactory* timers, QString accountKey, qint64 locationId,
                                                      QString orderId)
{
    // The object may be destroyed while a request is awaited; the pointer then turns null, and no
    // member may be touched after that.
    QPointer<PaidOrderDeletions> guard(this);
    // Written before the request (if the payment has not done so already): a crash
    // meanwhile must not bring the paid order back.
    m_ledger->remember(accountKey, locationId, orderId);
    bool deleted = false;
    // Without a repository nothing is sent and startRetries turns the call away too, so only the
    // ledger entry remains for a later run.
    if (repository) {
        auto attempting = attempt(repository, accountKey, locationId, orderId);
        deleted = co_await attempting;
    }
    if (!guard)
        co_return deleted;
    if (deleted) {
        m_ledger->forget(accountKey, orderId);
        co_return true;
    }
    // False means not deleted yet: the retries go on detached after this returns, and a later
    // success is told by orderDeleted.
    startRetries(repository, timers, accountKey, locationId, orderId, kRetryDelays);
    co_return false;
}

void PaidOrderDeletions::retryInBackground(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                           qint64 locationId, QString orderId)
{
    // One attempt with no wait before it; if it fails, the order stays in the ledger until another
    // call takes it up.
    startRetries(std::move(repository), nullptr, accountKey, locationId, orderId, {std::chrono::milliseconds(0)});
}

void PaidOrderDeletions::retryAllInBackground(const std::shared_ptr<OrderRepository>& repository,
                                              const QString& accountKey)
{
    for (const auto& [locationId, orderId] : m_ledger->ordersOf(accountKey)) {
        // An order with a pending sale must not be deleted before that sale is stored, so it goes
        // through the waiting path. When no m_saleStored check is set, such an order is skipped
        // and stays in the ledger.
        const QString sale = m_ledger->pendingSale(accountKey, orderId);
        if (sale.isEmpty())
            retryInBackground(repository, accountKey, locationId, orderId);
        else if (m_saleStored)
            deleteAfterSale(repository, nullptr, accountKey, locationId, orderId, sale, m_saleStored);
    }
}

void PaidOrderDeletions::deleteAfterSale(std::shared_ptr<OrderRepository> repository, TimerFactory* timers,
                                         QString accountKey, qint64 locationId, QString orderId,
                                         QString saleEventId, SaleStored stored)
{
    // An order already in a background run is left to that run, and its ledger entry is not
    // rewritten.
    if (!repository || !stored || m_inRetry.contains(orderId))
        return;
    m_ledger->remember(accountKey, locationId, orderId, saleEventId);
    async::detach(waitForSale(std::move(repository), timers, accountKey, locationId, orderId, saleEventId,
                              std::move(stored)),
                  QStringLiteral("PaidOrderDeletions: paid order deletion after its sale"));
}

QCoro::Task<> PaidOrderDeletions::waitForSale(std::shared_ptr<OrderRepository> repository, TimerFactory* timers,
                                              QString accountKey, qint64 locationId, QString orderId,
                                              QString saleEventId, SaleStored stored)
{
    QPointer<PaidOrderDeletions> guard(this);
    // This reference is used across suspensions, so a factory passed in must outlive the whole
    // wait.
    TimerFactory& clock = timers ? *timers : QtTimerFactory::instance();
    // The id and the counter are undone together on every way out, except when the object itself
    // is gone; an id left behind would block later runs for this order.
    m_inRetry.insert(orderId);
    ++m_retrying;
    // The back office holds the order or its invoice, never neither.
    while (!stored(accountKey, saleEventId)) {
        // Refused and forgotten: the order is open again and nothing is owed.
        if (!m_ledger->contains(accountKey, orderId)) {
            m_inRetry.remove(orderId);
            --m_retrying;
            co_return;
        }
        // The polling has no limit of its own: it ends when the sale is stored, when the ledger no
        // longer holds the order, or when this object is destroyed.
        auto sleeping = clock.sleep(kSaleCheckInterval);
        co_await sleeping;
        if (!guard)
            co_return;
    }
    // Taken out before the attempt, because startRetries below refuses an order that is still in
    // the set.
    m_inRetry.remove(orderId);
    --m_retrying;
    m_ledger->remember(accountKey, locationId, orderId);
    auto attempting = attempt(repository, accountKey, locationId, orderId);
    const bool deleted = co_await attempting;
    if (!guard)
        co_return;
    if (!deleted) {
        // The retry run does its own counting and emits retryFinished itself, so nothing is
        // emitted here.
        startRetries(repository, timers, accountKey, locationId, orderId, kRetryDelays);
        co_return;
    }
    m_ledger->forget(accountKey, orderId);
    emit orderDeleted(orderId);
    emit retryFinished(true);
}

QStringList PaidOrderDeletions::awaitingDeletion(const QString& accountKey) const
{
    QStringList ids;
    for (const auto& order : m_ledger->ordersOf(accountKey))
        ids.append(order.second);
    return ids;
}

void PaidOrderDeletions::startRetries(std::shared_ptr<OrderRepository> repository, TimerFactory* timers,
                                      const QString& accountKey, qint64 locationId, const QString& orderId,
                                      std::vector<std::chrono::milliseconds> delays)
{
    if (!repository || m_inRetry.contains(orderId))
        return;
    async::detach(retry(std::move(repository), timers, accountKey, locationId, orderId, std::move(delays)),
                  QStringLiteral("PaidOrderDeletions: paid order deletion"));
}

QCoro::Task<> PaidOrderDeletions::retry(std::shared_ptr<OrderRepository> repository, TimerFactory* timers,
                                        QString accountKey, qint64 locationId, QString orderId,
                                        std::vector<std::chrono::milliseconds> delays)
{
    QPointer<PaidOrderDeletions> guard(this);
    TimerFactory& clock = timers ? *timers : QtTimerFactory::instance();
    // A QCoro task runs at the call up to its first suspension, so the id is in the set before
    // startRetries returns and a second call right after it is refused.
    m_inRetry.insert(orderId);
    ++m_retrying;
    bool deleted = false;
    // Each delay is waited before its attempt, and the first success ends the loop. When every
    // attempt fails, the ledger entry stays, so retryAllInBackground can pick the order up again.
    for (const auto delay : delays) {
        auto sleeping = clock.sleep(delay);
        co_await sleeping;
        if (!guard)
            co_return;
        auto attempting = attempt(repository, accountKey, locationId, orderId);
        deleted = co_await attempting;
        if (!guard)
            co_return;
        if (deleted)
            break;
    }
    // Cleared before the signals, so that a directly connected slot can start a new run for the
    // same order.
    m_inRetry.remove(orderId);
    --m_retrying;
    if (deleted) {
        // Forgotten before orderDeleted is emitted, so a slot that asks about the order finds the
        // ledger up to date.
        m_ledger->forget(accountKey, orderId);
        emit orderDeleted(orderId);
    }
    emit retryFinished(deleted);
}

}  // namespace brix
