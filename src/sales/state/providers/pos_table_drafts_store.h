#pragma once

// The in-memory stores of the selling scope: the parked order of every table, and the
// last pending-orders search. Nothing of them is written to disk.

#include "sales/domain/models/sales_order_results.h"
#include "sales/state/models/pos_table_order_draft.h"
#include "platform/state/state.h"

#include <optional>

namespace brix {

// The parked orders. Emptied when the selling scope changes from one value to another or
// to none (not on its first computation), and rebuilt empty by invalidatePosSessionCache.
// The drafts of a server order go as soon as a sale paying it is recorded on this device
// (OfflineModule::tellOrderPaid), whatever screen is open.
class PosTableDraftsStore : public Notifier<PosTableDrafts> {
public:
    PosTableDrafts build(Ref& ref) override;

    // Stores the draft under the key; always notifies, even for an equal draft.
    void upsert(const QString& key, PosTableOrderDraft draft);
    // Drops the key's draft; without one nothing changes and nobody is notified.
    void remove(const QString& key);
    // Drops every draft of the server order; without one nothing changes.
    void removeOrder(const QString& orderId);
};

extern const NotifierProvider<PosTableDraftsStore> posTableDraftsStoreProvider;

// The last pending-orders search of the selling scope, or none. Writers replace it whole
// with setState; a failed search leaves it as it was.
class PendingOrdersStore : public Notifier<std::optional<PendingOrdersSearchResult>> {
public:
    std::optional<PendingOrdersSearchResult> build(Ref& ref) override;

    void clear() { setState(std::nullopt); }
};

extern const NotifierProvider<PendingOrdersStore> pendingOrdersStoreProvider;

}  // namespace brix
