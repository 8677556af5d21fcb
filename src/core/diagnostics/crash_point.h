#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace brix {

// A named step between two durable writes. When the process was started with
// BRIX_CRASH_POINT set to that name it ends there at once, as a kill would end it: the
// tests of what a restart finds on disk stop a till exactly between the writes.
inline void crashPoint(const char* name)
{
    // Read once: the steps are on the paths of every sale.
    static const QByteArray chosen = qgetenv("BRIX_CRASH_POINT");
    if (chosen.isEmpty() || chosen != name)
        return;
    std::fflush(nullptr);
    std::_Exit(86);
}

}  // namespace brix
