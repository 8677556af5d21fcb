#pragma once

#include "platform/state/state.h"

#include <QString>

namespace brix {

// The home layout configuration of one account.
struct HomeConfig {
    QString accountKey;

    bool operator==(const HomeConfig&) const = default;
};

// The active account's home configuration: the current session's account, else the active
// account (its session ensured first). Fails with PlainException "No active account".
// The sign-in invalidates it.
extern const FutureProvider<HomeConfig> homeConfigProvider;

}  // namespace brix
