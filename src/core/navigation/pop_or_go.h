#pragma once

#include <QString>

namespace brix {

// Goes back when the router can, else navigates to `location` (replacing the stack).
// Router: anything with canPop(), pop() and go(QString).
template <typename Router>
void popOrGo(Router& router, const QString& location)
{
    if (router.canPop())
        router.pop();
    else
        router.go(location);
}

}  // namespace brix
