/*
 * Invalidates the scope provider and then each list and store bound to it, so the next read
 * computes from the session manager's current session.
 */
#include "sales/state/providers/pos_session_cache.h"

#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_session_scope.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"

namespace brix {

void invalidatePosSessionCache(ProviderContainer& container)
{
    container.invalidate(posSessionScopeProvider);
    container.invalidate(posProductsPagingProvider);
    container.invalidate(posProductsProvider);
    container.invalidate(posFavouritesProvider);
    container.invalidate(posFavouriteItemsProvider);
    container.invalidate(posAreasProvider);
    container.invalidate(posDiscountsProvider);
    container.invalidate(posPendingTablesProvider);
    container.invalidate(posTablesProvider);
    container.invalidate(posAllTablesFlatProvider);
    // Invalidated by name because this store clears itself just when the scope key differs:
    // signing in again to the same store would keep the old drafts.
    container.invalidate(posTableDraftsStoreProvider);
}

}  // namespace brix
