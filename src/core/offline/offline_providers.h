#pragma once

#include "core/offline/offline_module.h"
#include "core/offline/outbox_event.h"
#include "platform/state/state.h"

#include <memory>
#include <vector>

namespace brix {

// What the account settings show of the open offline database.
struct OfflineDataStats {
    int productCount = 0;   // not-deleted "product" documents
    int customerCount = 0;  // not-deleted "customer" documents
    int unsentSaleCount = 0;               // queued sales the server has not taken yet
    std::vector<OutboxEvent> refusedSales;  // sales the server refused, with its message

    bool operator==(const OfflineDataStats&) const = default;
};

// The one offline module of the application; disposing the provider disposes the module.
// It is not rebuilt when the account changes: switching goes through openForAccount.
extern const Provider<std::shared_ptr<OfflineModule>> offlineModuleProvider;

// Counts of the open database (sales of its account); nothing when none is open or counting
// fails. Invalidate it to count again.
extern const FutureProvider<OfflineDataStats> offlineDataStatsProvider;

}  // namespace brix
