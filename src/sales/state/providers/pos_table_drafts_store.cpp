#include "sales/state/providers/pos_table_drafts_store.h"

#include "sales/state/providers/pos_session_scope.h"

namespace brix {

PosTableDrafts PosTableDraftsStore::build(Ref& ref)
{
    // Listened, not watched: a rebuild would lose the drafts on the first computation too.
    ref.listen(posSessionScopeProvider,
               [this](const std::optional<std::optional<QString>>& previous, const std::optional<QString>& next) {
                   if (!previous || !previous->has_value() || *previous == next)
                       return;
                   if (mounted())
                       setState(PosTableDrafts());
               });
    return PosTableDrafts();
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
