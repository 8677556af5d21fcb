/*
 * Holds the parked orders and the last pending-orders search in memory. A change to the drafts
 * copies the map, edits the copy and hands it to setState, so listeners see whole states. Two
 * outside events also drop drafts: a change of scope and the payment of an order.
 */
#include "sales/state/providers/pos_table_drafts_store.h"

#include "core/offline/offline_providers.h"
#include "sales/state/providers/pos_session_scope.h"

namespace brix {

PosTableDrafts PosTableDraftsStore::build(Ref& ref)
{
    // Listened, not watched: a rebuild would lose the drafts on the first computation too.
    ref.listen(posSessionScopeProvider,
               [this](const std::optional<std::optional<QString>>& previous, const std::optional<QString>& next) {
                   // "shop:1" to "shop:2" or to none clears the drafts; none to "shop:1" and an
                   // equal key leave them.
                   if (!previous || !previous->has_value() || *previous == next)
                       return;
                   if (mounted())
                       setState(PosTableDrafts());
               });
    // A paid order's kept lines go with the write of its sale, not when some screen looks.
    if (const std::shared_ptr<OfflineModule> offline = ref.read(offlineModuleProvider)) {
        // Weak, so the callback does not keep this store alive; once the store is gone, lock()
        // gives null and the paid order is passed over.
        const std::weak_ptr<NotifierBase> self = weak_from_this();
        std::shared_ptr<void> listening =
            offline->listenToPaidOrders([self](const QString&, const QString& orderId) {
                const auto store = std::static_pointer_cast<PosTableDraftsStore>(self.lock());
                if (store && store->mounted())
                    store->removeOrder(orderId);
            });
        ref.onDispose([listening]() mutable { listening.reset(); });
    }
    return PosTableDrafts();
}

void PosTableDraftsStore::removeOrder(const QString& orderId)
{
    // Keys are gathered first, so nothing is erased from a map being walked, and an order without
    // drafts notifies nobody.
    QStringList keys;
    for (const auto& [key, draft] : state()) {
        if (draft.orderId == std::optional<QString>(orderId))
            keys << key;
    }
    if (keys.isEmpty())
        return;
    PosTableDrafts next = state();
    for (const QString& key : keys)
        next.erase(key);
    setState(std::move(next));
}

void PosTableDraftsStore::upsert(const QString& key, PosTableOrderDraft draft)
{
    PosTableDrafts next = state();
    next.set(key, std::move(draft));
    setState(std::move(next));
}

void PosTableDraftsStore::remove(const QString& key)
{
    if (!state().contains(key))
        return;
    PosTableDrafts next = state();
    next.erase(key);
    setState(std::move(next));
}

const NotifierProvider<PosTableDraftsStore> posTableDraftsStoreProvider{QStringLiteral("posTableDraftsStoreProvider")};

std::optional<PendingOrdersSearchResult> PendingOrdersStore::build(Ref&)
{
    return std::nullopt;
}

const NotifierProvider<PendingOrdersStore> pendingOrdersStoreProvider{QStringLiteral("pendingOrdersStoreProvider")};

}  // namespace brix
