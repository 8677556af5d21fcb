#pragma once

#include "platform/state/state.h"

namespace brix {

// The dashboard's figures for the current account's store and period (none yet: every
// count and sum is 0).
struct OverviewSnapshot {
    bool operator==(const OverviewSnapshot&) const = default;
};

// Watches the active account, the dashboard's period and the session manager; empty
// without a current session or without a chosen store. The sign-in and the store choice
// invalidate it before they open "/home".
extern const FutureProvider<OverviewSnapshot> overviewControllerProvider;

}  // namespace brix
