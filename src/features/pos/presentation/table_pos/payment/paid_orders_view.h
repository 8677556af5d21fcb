#pragma once

// The paid orders of this device as the selling screen sees them. A paid server order that
// the back office has not deleted yet stays open there and would load again with its table:
// the screen passes over it and refuses to pay it again. The sale's own record says so
// (PaidOrderLedger over the account's outbox); the account's SaleWorker deletes the order
// and marks the record, whether a selling screen is open or not. The screen only reads.

#include "sales/state/providers/paid_order_ledger.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace brix {

class OfflineModule;
class PreferencesStore;

class PaidOrdersView {
public:
    // `preferences` null: orders kept by an older version are not read. `offline`: the paid
    // orders are read from the account's outbox while its database is open.
    explicit PaidOrdersView(std::shared_ptr<PreferencesStore> preferences,
                            std::shared_ptr<OfflineModule> offline = nullptr);
    explicit PaidOrdersView(std::shared_ptr<const PaidOrderLedger> ledger);

    // Paid on this device and not yet deleted on the server.
    bool isAwaitingDeletion(const QString& accountKey, const QString& orderId) const;
    // Paid on this device, deleted on the server since or not (PaidOrderLedger::paidHere).
    bool isPaid(const QString& accountKey, const QString& orderId) const;
    // The ids of the account's paid orders awaiting deletion.
    QStringList awaitingDeletion(const QString& accountKey) const;
    std::shared_ptr<const PaidOrderLedger> ledger() const { return m_ledger; }

private:
    std::shared_ptr<const PaidOrderLedger> m_ledger;
};

}  // namespace brix
