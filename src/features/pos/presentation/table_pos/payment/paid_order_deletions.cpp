#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"

#include "core/exceptions/app_exception.h"
#include "sales/domain/repositories/order_repository.h"
#include "platform/async/detach.h"
#include "platform/storage/preferences_store.h"
#include "platform/time/timer_factory.h"

#include <QDebug>
#include <QPointer>

namespace brix {

namespace {

const QString kPaidOrdersKey = QStringLiteral("pos.paidOrdersAwaitingDeletion");
// Far more than a store ever leaves undeleted; the oldest go first.
constexpr int kMaxKept = 500;

}  // namespace

PaidOrderDeletions::PaidOrderDeletions(std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
    setObjectName(QStringLiteral("paidOrderDeletions"));
    if (m_preferences)
        m_entries = m_preferences->getStringList(kPaidOrdersKey).value_or(QStringList());
}

QString PaidOrderDeletions::entry(const QString& accountKey, qint64 locationId, const QString& orderId)
{
    return accountKey + QLatin1Char('|') + QString::number(locationId) + QLatin1Char('|') + orderId;
}

bool PaidOrderDeletions::isAwaitingDeletion(const QString& accountKey, const QString& orderId) const
{
    for (const QString& kept : m_entries) {
        const QStringList parts = kept.split(QLatin1Char('|'));
        if (parts.size() == 3 && parts[0] == accountKey && parts[2] == orderId)
            return true;
    }
    return false;
}

void PaidOrderDeletions::remember(const QString& accountKey, qint64 locationId, const QString& orderId)
{
    const QString kept = entry(accountKey, locationId, orderId);
    if (m_entries.contains(kept))
        return;
    m_entries.append(kept);
    while (m_entries.size() > kMaxKept)
        m_entries.removeFirst();
    save();
}

void PaidOrderDeletions::forget(const QString& accountKey, const QString& orderId)
{
    const qsizetype before = m_entries.size();
    m_entries.removeIf([&](const QString& kept) {
        const QStringList parts = kept.split(QLatin1Char('|'));
        return parts.size() == 3 && parts[0] == accountKey && parts[2] == orderId;
    });
    if (m_entries.size() != before)
        save();
}

void PaidOrderDeletions::save() const
{
    if (m_preferences && !m_preferences->setStringList(kPaidOrdersKey, m_entries))
        qDebug() << "PaidOrderDeletions: the paid orders could not be written";
}

QCoro::Task<bool> PaidOrderDeletions::attempt(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                              qint64 locationId, QString orderId)
{
    try {
        auto deleting = repository->deleteOrder(accountKey, locationId, orderId);
        co_await deleting;
        co_return true;
    } catch (const NotFoundException&) {
        // Gone already (an earlier attempt whose answer was lost).
        co_return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << "PaidOrderDeletions: paid order" << orderId << "not deleted:" << exceptionText(error);
    }
    co_return false;
}

QCoro::Task<bool> PaidOrderDeletions::deletePaidOrder(std::shared_ptr<OrderRepository> repository,
                                                      TimerFactory* timers, QString accountKey, qint64 locationId,
                                                      QString orderId)
{
    QPointer<PaidOrderDeletions> guard(this);
    // Written before the request: a crash meanwhile must not bring the paid order back.
    remember(accountKey, locationId, orderId);
    bool deleted = false;
    if (repository) {
        auto attempting = attempt(repository, accountKey, locationId, orderId);
        deleted = co_await attempting;
    }
    if (!guard)
        co_return deleted;
    if (deleted) {
        forget(accountKey, orderId);
        co_return true;
    }
    startRetries(repository, timers, accountKey, locationId, orderId, kRetryDelays);
    co_return false;
}

void PaidOrderDeletions::retryInBackground(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                           qint64 locationId, QString orderId)
{
    startRetries(std::move(repository), nullptr, accountKey, locationId, orderId, {std::chrono::milliseconds(0)});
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
    m_inRetry.insert(orderId);
    ++m_retrying;
    bool deleted = false;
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
    m_inRetry.remove(orderId);
    --m_retrying;
    if (deleted) {
        forget(accountKey, orderId);
        emit orderDeleted(orderId);
    }
    emit retryFinished(deleted);
}

}  // namespace brix
