#pragma once

#include "platform/json/json.h"
#include "platform/routing/router.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace brix {

// Pushes a staff page, with the user's list row as the navigation's extra value when
// given; the page's result is not read.
QCoro::Task<> pushStaffPage(QPointer<Router> router, QString location, std::optional<Json> extra);

// Back to the staff list: pops when there is a page below, else goes to the list.
void closeStaffPage(Router* router);

}  // namespace brix
