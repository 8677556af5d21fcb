#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brix {

// The running application's version, read once at start from what the build set: the
// project version and the cache options BRIX_BUILD_NUMBER, BRIX_COMMIT_ID and
// BRIX_CLIENT_TAG (each empty unless the build sets it).
class AppVersion {
public:
    struct PackageInfo {
        QString version;
        QString buildNumber;
    };

    // Keeps the build's package information. A failure is only printed to the console.
    static QCoro::Task<> load();
    // Whether package information is held: false before load() and after a failed read.
    static bool hasInfo();

    // Trimmed stored version; "0.0.0" when absent or empty.
    static QString version();
    // Trimmed stored build number; empty when absent.
    static QString buildNumber();
    // "<version>+<build>" or "<version>".
    static QString display();
    // "<text> · <commit>" when the build set a commit identifier, else the text.
    static QString withSha(const QString& text);
    static QString displayWithSha();

    // Build-time texts (trimmed); empty unless the build sets them.
    static QString commitId();
    static QString clientTag();

    // Tests only.
    static void setForTesting(const std::optional<PackageInfo>& info);
    static void setBuildTextsForTesting(const std::optional<QString>& commitId,
                                        const std::optional<QString>& clientTag);
};

}  // namespace brix
