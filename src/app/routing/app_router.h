#pragma once

#include "app/routing/app_redirect.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <functional>
#include <memory>
#include <vector>

namespace brix {

class SessionManager;

// The container the routed screens are built with; the root application overrides it with
// its own container. Reading it without an override throws std::logic_error.
extern const Provider<ProviderContainer*> rootContainerProvider;

// The application's router. Made anew whenever the active account or the session manager
// changes; a new router starts at "/" and passes through the redirect.
extern const Provider<std::shared_ptr<Router>> routerProvider;

// The route table: login and store choice outside the shell, every other screen inside the
// main layout.
std::vector<RouteNode> appRoutes(ProviderContainer& container);

// The router's settings: initial location "/", the global redirect over the captured
// account and the manager's current session, at most 5 redirects, the error page.
RouterOptions appRouterOptions(std::optional<UserAccount> activeAccount, std::shared_ptr<SessionManager> manager);

// That the page does not exist, centred, in the active language; the router's error text
// goes to the log.
QWidget* buildRouterErrorPage(const RouterState& state);

}  // namespace brix
