#pragma once

#include "platform/state/state.h"

namespace brix {

// Whether orders belong to tables: the current session's store parameter (on without a
// session or parameter). Recomputed when the session manager provider is rebuilt, the
// active account changes or the selling scope (account and store) changes.
extern const Provider<bool> tableManagementEnabledProvider;

}  // namespace brix
