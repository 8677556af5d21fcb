#pragma once

#include "sales/domain/models/sales_order_results.h"
#include "platform/state/state.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace brix {

class OfflineModule;
class OutboxStore;
class PreferencesStore;

// The server sales orders paid on this device whose deletion the back office has not
// confirmed yet. Such an order is paid: no screen of this device shows it as open or lets
// it be paid again. An order stays until its deletion is confirmed, however many wait (a
// long outage); there is no cap.
//
// It is a view of the account's outbox: a table sale's record holds the order it pays and
// whether that order is deleted, written in the sale's own transaction, so the paid mark
// can neither be lost beside a recorded sale nor outlive a refused one. The paid orders an
// older version kept in the preferences are moved into the outbox when the account's
// database is open; until then, and without an offline module, the preferences serve.
// Nothing is cached: every ledger over the same files sees the same orders.
class PaidOrderLedger {
public:
    // `preferences` null: kept in memory only. `offline` null: the preferences only.
    explicit PaidOrderLedger(std::shared_ptr<PreferencesStore> preferences,
                             std::shared_ptr<OfflineModule> offline = nullptr);

    bool contains(const QString& accountKey, const QString& orderId) const;
    // Paid on this device, its deletion done or not: a sale's record here pays it. Such an
    // order is never sold again, nor its kept copy shown as open lines.
    bool paidHere(const QString& accountKey, const QString& orderId) const;
    // The account's paid orders, as (store, order) pairs, oldest first.
    QList<QPair<qint64, QString>> ordersOf(const QString& accountKey) const;
    // `saleEventId`: the outbox event of a sale still waiting to be stored by the back
    // office; the order may be deleted only once it is. Empty: stored. Over the outbox the
    // sale's record is the mark (a sale no longer there was refused: nothing is marked); a
    // stored sale without a record here gets one of its own.
    void remember(const QString& accountKey, qint64 locationId, const QString& orderId,
                  const QString& saleEventId = {});
    // The outbox event the order's deletion still waits for; empty when none.
    QString pendingSale(const QString& accountKey, const QString& orderId) const;
    // Whether a paid order's deletion waits on this outbox event: a rebuilt database must
    // keep it, stored or not.
    bool awaitsSale(const QString& accountKey, const QString& saleEventId) const;
    // The order is deleted on the server.
    void forget(const QString& accountKey, const QString& orderId);

    // The store's open orders as this device knows them, for every road that lists or opens
    // one (the floor plan, the unpaid-orders hub and report, merging and moving tables): the
    // orders paid here that the back office still holds are left out, and the count and the
    // totals go without them.
    void passOver(const QString& accountKey, PendingOrdersSearchResult& result) const;
    QList<Json> withoutPaid(const QString& accountKey, QList<Json> orders) const;

private:
    // The account's open outbox with the preferences' entries moved in; null when the
    // account's database is not the open one.
    std::shared_ptr<OutboxStore> outboxOf(const QString& accountKey) const;
    void moveIntoOutbox(const QString& accountKey, OutboxStore& outbox) const;
    QStringList entries() const;  // "account|store|order", then "|sale event" while it waits
    void save(const QStringList& entries) const;

    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<OfflineModule> m_offline;
    mutable QStringList m_memory;
};

// The ledger over the application's preferences and offline module.
extern const Provider<std::shared_ptr<PaidOrderLedger>> paidOrderLedgerProvider;

}  // namespace brix
