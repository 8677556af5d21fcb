/*
 * Builds the client header from a version, a platform name and an optional tag; the short overload
 * fills in the running platform and the build's tag.
 */
#include "core/diagnostics/client_platform.h"

#include "core/diagnostics/app_version.h"
#include "core/utils/platform_helper.h"

namespace brix {

QString ClientPlatform::clientHeaderFor(const QString& version)
{
    return clientHeaderFor(version, PlatformHelper::platformName(), AppVersion::clientTag());
}

QString ClientPlatform::clientHeaderFor(const QString& version, const QString& platformName,
                                        const QString& clientTag)
{
    // "2.1.0", "Windows" and " Shop " give "brix-app/2.1.0 (windows; Shop)": the tag keeps its
    // case.
    QString inside = platformName.toLower();
    const QString tag = clientTag.trimmed();
    if (!tag.isEmpty())
        inside += QStringLiteral("; ") + tag;
    return QStringLiteral("brix-app/") + version + QStringLiteral(" (") + inside
           + QLatin1Char(')');
}

}  // namespace brix
