/*
 * Opens staff pages with a push that can be awaited and leaves them with a pop that falls back to
 * the staff list; without a router both do nothing.
 */
#include "features/settings/presentation/staff/staff_navigation.h"

#include "core/navigation/pop_or_go.h"
#include "features/settings/presentation/staff/staff_controllers.h"

#include <any>

namespace brix {

// The parameters are taken by value so that they live in the coroutine's frame and outlast the
// caller's own.
QCoro::Task<> pushStaffPage(QPointer<Router> router, QString location, std::optional<Json> extra)
{
    if (!router)
        co_return;
    // Stays empty without an extra; otherwise it holds a Json, the exact type an any_cast on the
    // receiving side must name.
    std::any value;
    if (extra)
        value = *extra;
    auto pushing = router->push(std::move(location), std::move(value));
    co_await pushing;
}

void closeStaffPage(Router* router)
{
    if (router)
        popOrGo(*router, QString::fromLatin1(kStaffListLocation));
}

}  // namespace brix
