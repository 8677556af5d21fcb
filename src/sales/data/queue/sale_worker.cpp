#include "sales/data/queue/sale_worker.h"

#include "core/diagnostics/crash_point.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/domain/repositories/order_repository.h"
#include "platform/async/detach.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace brix {

QCoro::Task<bool> deletePaidServerOrder(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                        qint64 locationId, QString orderId)
{
    try {
        auto deleting = repository->deletePaidOrder(accountKey, locationId, orderId);
        co_await deleting;
        co_return true;
    } catch (const NotFoundException&) {
        // The back office says it has no such order: gone already (an earlier attempt whose
        // answer was lost). Any other 404 (a proxy's page) says nothing of it.
        co_return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << "SaleWorker: paid order" << orderId << "not deleted:" << exceptionText(error);
    }
    co_return false;
}

SaleWorker* saleWorkerOf(const SyncModule* sync)
{
    return sync ? dynamic_cast<SaleWorker*>(sync->accountWorker().get()) : nullptr;
}

SaleWorker::SaleWorker(std::shared_ptr<OfflineModule> offline, Orders orders, Push push, const Clock& clock,
                       TimerFactory& timers, QObject* parent)
    : QObject(parent),
      m_offline(std::move(offline)),
      m_orders(std::move(orders)),
      m_push(std::move(push)),
      m_clock(clock),
      m_timers(timers)
{
    setObjectName(QStringLiteral("saleWorker"));
}

SaleWorker::~SaleWorker() = default;

void SaleWorker::start(const QString& accountId)
{
    if (m_accountId == accountId && m_ticker)
        return;
    stop();
    m_accountId = accountId;
    QPointer<SaleWorker> self(this);
    m_ticker = m_timers.periodic(kCheckInterval, [self] {
        if (self)
            self->checkNow();
    });
    checkNow();
}

void SaleWorker::stop()
{
    // A look under way ends at its next step without writing anything.
    ++m_generation;
    m_ticker.reset();
    m_accountId.reset();
    m_backoff.clear();
    m_busy = false;
    m_lookAgain = false;
}

bool SaleWorker::stillFor(const QString& accountId, quint64 generation) const
{
    return generation == m_generation && m_accountId == accountId && m_offline->isOpen()
           && m_offline->currentAccountId() == accountId;
}

void SaleWorker::checkNow()
{
    if (!m_accountId)
        return;
    if (m_busy) {
        m_lookAgain = true;
        return;
    }
    async::detach(look(*m_accountId, m_generation), QStringLiteral("SaleWorker: a look at the sales"));
}

QCoro::Task<> SaleWorker::look(QString accountId, quint64 generation)
{
    QPointer<SaleWorker> self(this);
    if (!stillFor(accountId, generation))
        co_return;
    m_busy = true;
    std::vector<OutboxEvent> owed;
    try {
        const std::shared_ptr<OutboxStore> outbox = m_offline->outboxStore();
        if (m_push && outbox->countDue(accountId, QStringLiteral("invoice")) > 0)
            m_push(accountId);
        owed = outbox->paidOrdersAwaitingDeletion(accountId);
    } catch (const std::exception& error) {
        qDebug().noquote() << "SaleWorker: outbox not read:" << exceptionText(error);
    }
    std::shared_ptr<OrderRepository> orders;
    try {
        orders = m_orders ? m_orders() : nullptr;
    } catch (const std::exception& error) {
        qDebug().noquote() << "SaleWorker: no orders to delete with:" << exceptionText(error);
    }
    QSet<QString> tried;
    for (const OutboxEvent& record : owed) {
        const QString orderId = *record.paidOrderId;
        // Deleted only once the back office holds the invoice (this sale's, or another
        // till's of the same order that superseded it): until then the order is the sale's
        // only trace there. A refused sale waits for a person.
        const bool invoiced = record.status == OutboxStatus::succeeded || record.status == OutboxStatus::superseded;
        if (!orders || !invoiced || tried.contains(orderId))
            continue;
        const auto backoff = m_backoff.constFind(orderId);
        if (backoff != m_backoff.cend() && backoff->dueAtMs > m_clock.epochMilliseconds())
            continue;
        tried.insert(orderId);
        auto deleting = deletePaidServerOrder(orders, accountId, InvoiceOutboxService::storeOf(record.payload), orderId);
        const bool deleted = co_await deleting;
        if (!self)
            co_return;
        if (!stillFor(accountId, generation))
            break;
        if (!deleted) {
            Backoff& next = m_backoff[orderId];
            const auto wait = kRetryDelays[std::min<size_t>(next.failures, kRetryDelays.size() - 1)];
            ++next.failures;
            next.dueAtMs = m_clock.epochMilliseconds() + wait.count();
            continue;
        }
        crashPoint("order.deleted");
        m_backoff.remove(orderId);
        try {
            m_offline->outboxStore()->markPaidOrderDeleted(accountId, orderId);
        } catch (const std::exception& error) {
            // Asked again at the next look; the back office answers that it is gone.
            qDebug().noquote() << "SaleWorker: deletion of" << orderId << "not written:" << exceptionText(error);
            continue;
        }
        // A listener that fails neither keeps the worker busy nor stops the other orders.
        try {
            emit paidOrderDeleted(accountId, orderId);
        } catch (const std::exception& error) {
            qDebug().noquote() << "SaleWorker: a listener of" << orderId << "failed:" << exceptionText(error);
        } catch (...) {
            qDebug().noquote() << "SaleWorker: a listener of" << orderId << "failed";
        }
        if (!self)
            co_return;
        if (!stillFor(accountId, generation))
            break;
    }
    // A stop meanwhile has freed the worker for the looks of its next start already.
    if (generation != m_generation)
        co_return;
    m_busy = false;
    if (m_lookAgain) {
        m_lookAgain = false;
        checkNow();
    }
}

}  // namespace brix
