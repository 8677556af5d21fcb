#pragma once

#include "core/account/session_manager.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// The account the screens work for: the current session's, else the active stored
// account's (its session ensured first); none when nobody is signed in. Initialises the
// manager first.
QCoro::Task<std::optional<QString>> resolveActiveAccountKey(std::shared_ptr<SessionManager> manager);

}  // namespace brix
