/*
 * Passes each boundary failure on twice: place "sync" with error "x" is logged as "sync failed: x"
 * and recorded as "sync: x".
 */
#include "core/error_handling/unhandled_error_reporter.h"

#include "core/diagnostics/crash_log.h"
#include "core/logging/logger_service.h"
#include "platform/async/error_boundary.h"

namespace brix {

void installUnhandledErrorReporter()
{
    async::setErrorReporter([](const QString& where, const QString& error) {
        logger().error(where + QStringLiteral(" failed: ") + error, QStringLiteral("unhandled"));
        CrashLog::recordError(error, where);
    });
}

}  // namespace brix
