/*
 * Keeps the VAT percent of the current store in two stages: the session's value at once, then the
 * back office's when its reply arrives. The key of account and location ties the stages together,
 * since a reply counts only while its key is still the last one seen. Slots learn of a reply or a
 * failure through changed().
 */
#include "features/pos/presentation/table_pos/order_sell_vat.h"

#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "sales/store/initialization_remote_data_source.h"
#include "sales/store/store_sell_vat.h"

#include <QPointer>
#include <QTimer>

namespace brix {

OrderSellVat::OrderSellVat(ProviderContainer* container, QObject* parent) : QObject(parent), m_container(container)
{
}

bool OrderSellVat::isOn() const
{
    const auto session = m_container ? m_container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    return session && isSellVatOptionOn(session->config.systemParameters);
}

void OrderSellVat::refreshIfStoreChanged()
{
    if (!m_container)
        return;
    const auto session = m_container->read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return;
    const QString accountKey = session->config.id;
    const qint64 locationId = *session->config.locationId;
    const QString key = accountKey + QStringLiteral("_") + QString::number(locationId);
    // The key is stored before the fetch starts, so repeated calls for one store cost only this
    // comparison. A failed fetch is therefore not repeated here, only by retry().
    if (m_lastScopeKey == key)
        return;
    m_lastScopeKey = key;
    m_failure = nullptr;
    // No signal is emitted for this value; a caller reads percent() after the call returns.
    m_percent = store_sell_vat::fromSystemParameters(session->config.systemParameters);
    QPointer<OrderSellVat> guard(this);
    QTimer::singleShot(0, this, [guard, accountKey, locationId] {
        if (guard)
            async::detach(guard->fetch(accountKey, locationId), QStringLiteral("OrderSummaryPanel VAT"));
    });
}

// The last seen key is left alone and an earlier failure stays until the reply arrives. The reply
// is applied only if refreshIfStoreChanged() has already seen this store.
void OrderSellVat::retry()
{
    const auto session = m_container ? m_container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return;
    async::detach(fetch(session->config.id, *session->config.locationId), QStringLiteral("OrderSummaryPanel VAT retry"));
}

QCoro::Task<> OrderSellVat::fetch(QString accountKey, qint64 locationId)
{
    // The object may be destroyed while the reply is awaited, so members are touched afterwards
    // only behind this guard. The parameters are taken by value because the coroutine outlives its
    // caller.
    QPointer<OrderSellVat> guard(this);
    if (!m_container)
        co_return;
    const QString scopeKey = accountKey + QStringLiteral("_") + QString::number(locationId);
    try {
        auto source = m_container->read(initializationRemoteDataSourceProvider);
        auto request = source->getSellVatPercent(accountKey, locationId);
        const std::optional<double> percent = co_await request;
        // A reply for a store the cashier has left since is not this store's percent.
        if (!guard || m_lastScopeKey != scopeKey)
            co_return;
        // "success": false is the back office saying the store has no such parameter.
        m_failure = nullptr;
        if (percent)
            m_percent = *percent;
        emit changed();
    } catch (...) {
        // The percent read from the session stays, and the cashier is told it may be stale.
        if (guard && m_lastScopeKey == scopeKey) {
            m_failure = std::current_exception();
            emit changed();
        }
    }
    // Also reached from the catch block with the object gone, or after a slot of changed()
    // destroyed it, so the guard is tested again.
    if (guard)
        emit refreshed();
}

}  // namespace brix
