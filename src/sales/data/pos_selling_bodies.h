#pragma once

// Pieces of the selling screens' requests: a line's topping as order and invoice bodies
// carry it, and the selling scope's account and store.

#include "sales/state/models/pos_order_item.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/json/json.h"

namespace brix {

// The option as order and invoice payloads carry it.
Json posToppingOptionToApiJson(const PosToppingOption& option);

// "accountId" as a JSON number, or the account key as text when there is no numeric id.
Json posScopeAccountIdJson(const PosScopeSession& scope);
// "accountId" and "locationId" as query parameters or body members.
Json posScopeIdentifiers(const PosScopeSession& scope);

}  // namespace brix
