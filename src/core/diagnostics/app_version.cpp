/*
 * Holds the package version and number in one process-wide slot and builds the display texts from
 * it. load() fills the slot; until then the getters fall back to "0.0.0" or an empty text. The
 * commit and tag come from build macros unless a test override is set.
 */
#include "core/diagnostics/app_version.h"

#include <build_info.h>

#include <QDebug>

namespace brix {

namespace {

// Function-local statics are built on first use, so these slots work whatever the order in which
// other files' statics start.
std::optional<AppVersion::PackageInfo>& stored()
{
    static std::optional<AppVersion::PackageInfo> info;
    return info;
}

std::optional<QString>& commitOverride()
{
    static std::optional<QString> value;
    return value;
}

std::optional<QString>& tagOverride()
{
    static std::optional<QString> value;
    return value;
}

}  // namespace

QCoro::Task<> AppVersion::load()
{
    try {
        stored() = PackageInfo{QStringLiteral(BRIX_VERSION), QStringLiteral(BRIX_BUILD_NUMBER)};
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("AppVersion.load: không đọc được phiên bản gói: ")
                                  + QString::fromUtf8(e.what());
    }
    co_return;
}

bool AppVersion::hasInfo()
{
    return stored().has_value();
}

QString AppVersion::version()
{
    const QString v = stored() ? stored()->version.trimmed() : QString();
    return v.isEmpty() ? QStringLiteral("0.0.0") : v;
}

QString AppVersion::buildNumber()
{
    return stored() ? stored()->buildNumber.trimmed() : QString();
}

QString AppVersion::display()
{
    // With version "1.4.0" and number "7" this gives "1.4.0+7"; withSha() then appends " · " and
    // the commit, if there is one.
    const QString build = buildNumber();
    return build.isEmpty() ? version() : version() + QLatin1Char('+') + build;
}

QString AppVersion::withSha(const QString& text)
{
    const QString sha = commitId();
    return sha.isEmpty() ? text : text + QStringLiteral(" · ") + sha;
}

QString AppVersion::displayWithSha()
{
    return withSha(display());
}

QString AppVersion::commitId()
{
    // An override holding an empty text still counts as set and hides the build's value; only
    // nullopt falls back to the macro.
    return commitOverride().value_or(QStringLiteral(BRIX_COMMIT_ID)).trimmed();
}

QString AppVersion::clientTag()
{
    return tagOverride().value_or(QStringLiteral(BRIX_CLIENT_TAG)).trimmed();
}

void AppVersion::setForTesting(const std::optional<PackageInfo>& info)
{
    stored() = info;
}

void AppVersion::setBuildTextsForTesting(const std::optional<QString>& commitId,
                                         const std::optional<QString>& clientTag)
{
    commitOverride() = commitId;
    tagOverride() = clientTag;
}

}  // namespace brix
