/*
 * Turns a captured exception into text by rethrowing it to reach its type; a null pointer gives an
 * empty string.
 */
#include "platform/state/async_value.h"

namespace brix {

QString exceptionMessage(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace brix
