#pragma once

#include "platform/desktop/window_chrome_channel.h"
#include "platform/desktop/window_manager.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The main window's manager; the start-up overrides it with the real window's. Without one
// the chrome does nothing.
extern const Provider<std::shared_ptr<WindowManager>> windowManagerProvider;

// The native channel "com.tolva/window_chrome"; does nothing until the start-up overrides it.
extern const Provider<std::shared_ptr<WindowChromeChannel>> windowChromeChannelProvider;

}  // namespace brix
