/*
 * Answers which server orders were paid on this device by passing each question to one
 * PaidOrderLedger, built here from the two stores or handed in ready-made and then shared with its
 * other holders.
 */
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"

#include "platform/storage/preferences_store.h"

namespace brix {

PaidOrdersView::PaidOrdersView(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<OfflineModule> offline)
    : m_ledger(std::make_shared<PaidOrderLedger>(std::move(preferences), std::move(offline)))
{
}

PaidOrdersView::PaidOrdersView(std::shared_ptr<const PaidOrderLedger> ledger) : m_ledger(std::move(ledger)) {}

bool PaidOrdersView::isAwaitingDeletion(const QString& accountKey, const QString& orderId) const
{
    return m_ledger->contains(accountKey, orderId);
}

bool PaidOrdersView::isPaid(const QString& accountKey, const QString& orderId) const
{
    return m_ledger->paidHere(accountKey, orderId);
}

QStringList PaidOrdersView::awaitingDeletion(const QString& accountKey) const
{
    QStringList ids;
    // The ledger lists pairs; only the second half, the order id, is kept.
    for (const auto& order : m_ledger->ordersOf(accountKey))
        ids.append(order.second);
    return ids;
}

}  // namespace brix
