/*
 * Picks the system's name at compile time through Qt's platform macros, so exactly one return is
 * built and an unlisted system gives "Unknown".
 */
#include "core/utils/platform_helper.h"

namespace brix {

QString PlatformHelper::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("Android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("iOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QStringLiteral("Unknown");
#endif
}

}  // namespace brix
