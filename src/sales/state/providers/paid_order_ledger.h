#pragma once

#include "sales/domain/models/sales_order_results.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace brix {

class PreferencesStore;

// The server sales orders paid on this device whose deletion the back office has not
// confirmed yet, kept in the preferences per account. Such an order is paid: no screen
// of this device shows it as open or lets it be paid again. An order stays until its
// deletion is confirmed, however many wait (a long outage); there is no cap. Every ledger
// over the same preferences sees the same orders (nothing is cached), so a payment whose
// screen closed meanwhile still marks its order.
class PaidOrderLedger {
public:
    // `preferences` null: kept in memory only.
    explicit PaidOrderLedger(std::shared_ptr<PreferencesStore> preferences);

    bool contains(const QString& accountKey, const QString& orderId) const;
    // The account's paid orders, as (store, order) pairs, oldest first.
    QList<QPair<qint64, QString>> ordersOf(const QString& accountKey) const;
    // `saleEventId`: the outbox event of a sale still waiting to be stored by the back
    // office; the order may be deleted only once it is. Empty: stored.
    void remember(const QString& accountKey, qint64 locationId, const QString& orderId,
                  const QString& saleEventId = {});
    // The outbox event the order's deletion still waits for; empty when none.
    QString pendingSale(const QString& accountKey, const QString& orderId) const;
    // Whether a paid order's deletion waits on this outbox event: a rebuilt database must
    // keep it, stored or not.
    bool awaitsSale(const QString& accountKey, const QString& saleEventId) const;
    void forget(const QString& accountKey, const QString& orderId);

    // The store's open orders as this device knows them, for every road that lists or opens
    // one (the floor plan, the unpaid-orders hub and report, merging and moving tables): the
    // orders paid here that the back office still holds are left out, and the count and the
    // totals go without them.
    void passOver(const QString& accountKey, PendingOrdersSearchResult& result) const;
    QList<Json> withoutPaid(const QString& accountKey, QList<Json> orders) const;

private:
    QStringList entries() const;  // "account|store|order", then "|sale event" while it waits
    void save(const QStringList& entries);

    std::shared_ptr<PreferencesStore> m_preferences;
    QStringList m_memory;
};

}  // namespace brix
