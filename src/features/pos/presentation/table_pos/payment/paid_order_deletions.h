#pragma once

// The server sales orders of paid sales that still wait for their deletion. A paid order
// that the back office did not delete stays open there and would load again with its
// table: its id is kept (on disk, per account) until a deletion succeeds, the table's
// open-order load passes over it, and its deletion is tried again in the background.
//
// It belongs to the selling controller, not to a panel: a phone order sheet that closes
// while the sale is being recorded does not stop the deletion or its retries.

#include "sales/data/queue/sale_worker.h"
#include "sales/state/providers/paid_order_ledger.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace brix {

class OfflineModule;
class OrderRepository;
class PreferencesStore;
class TimerFactory;

class PaidOrderDeletions : public QObject {
    Q_OBJECT
public:
    // The waits between the background deletions of a paid server order.
    static inline const std::vector<std::chrono::milliseconds>& kRetryDelays = SaleWorker::kRetryDelays;

    // `preferences` null: kept in memory only. `offline`: the paid orders are read from the
    // account's outbox while its database is open (PaidOrderLedger).
    explicit PaidOrderDeletions(std::shared_ptr<PreferencesStore> preferences, QObject* parent = nullptr,
                                std::shared_ptr<OfflineModule> offline = nullptr);

    // Paid on this device and not yet deleted on the server.
    bool isAwaitingDeletion(const QString& accountKey, const QString& orderId) const;
    // Where a payment marks its order as paid the moment its sale is recorded.
    std::shared_ptr<PaidOrderLedger> ledger() const { return m_ledger; }

    // Records the paid order and deletes it; on failure the retries start. True when the
    // order is gone (deleted now, or already missing).
    QCoro::Task<bool> deletePaidOrder(std::shared_ptr<OrderRepository> repository, TimerFactory* timers,
                                      QString accountKey, qint64 locationId, QString orderId);
    // One more attempt, in the background, for a paid order met again (its retries may have
    // run out, or the application was closed meanwhile).
    void retryInBackground(std::shared_ptr<OrderRepository> repository, QString accountKey, qint64 locationId,
                           QString orderId);
    // Whether the back office has stored the sale of an outbox event (account, event id).
    using SaleStored = std::function<bool(const QString& accountKey, const QString& saleEventId)>;
    // How orders met again (at start-up, on a table) learn whether their sale is stored.
    void setSaleStoredCheck(SaleStored check) { m_saleStored = std::move(check); }
    // The order of a sale still in the outbox: it stays on the back office (paid and passed
    // over here) until the sale is stored, then it is deleted as above. Checked every
    // kSaleCheckInterval while this object lives, until the order is no longer paid (its
    // sale refused and forgotten).
    void deleteAfterSale(std::shared_ptr<OrderRepository> repository, TimerFactory* timers, QString accountKey,
                         qint64 locationId, QString orderId, QString saleEventId, SaleStored stored);
    static constexpr std::chrono::seconds kSaleCheckInterval{5};

    // The same for every paid order of the account still awaiting deletion.
    void retryAllInBackground(const std::shared_ptr<OrderRepository>& repository, const QString& accountKey);
    // The ids of the account's paid orders awaiting deletion.
    QStringList awaitingDeletion(const QString& accountKey) const;

    int pendingRetries() const { return m_retrying; }

signals:
    // A background deletion ended (deleted or given up for now).
    void retryFinished(bool deleted);
    // A paid order is gone from the server: the tables with open orders should reload.
    void orderDeleted(const QString& orderId);

private:
    void startRetries(std::shared_ptr<OrderRepository> repository, TimerFactory* timers, const QString& accountKey,
                      qint64 locationId, const QString& orderId, std::vector<std::chrono::milliseconds> delays);
    static QCoro::Task<bool> attempt(std::shared_ptr<OrderRepository> repository, QString accountKey,
                                     qint64 locationId, QString orderId);
    QCoro::Task<> waitForSale(std::shared_ptr<OrderRepository> repository, TimerFactory* timers, QString accountKey,
                              qint64 locationId, QString orderId, QString saleEventId, SaleStored stored);
    QCoro::Task<> retry(std::shared_ptr<OrderRepository> repository, TimerFactory* timers, QString accountKey,
                        qint64 locationId, QString orderId, std::vector<std::chrono::milliseconds> delays);

    std::shared_ptr<PaidOrderLedger> m_ledger;
    SaleStored m_saleStored;
    QSet<QString> m_inRetry;
    int m_retrying = 0;
};

}  // namespace brix
