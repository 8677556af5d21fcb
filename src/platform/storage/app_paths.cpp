/*
 * The folder getters go through pick(), which takes a subfolder of the override root when one is
 * set and the standard location otherwise, then has the folder created. The override is one string
 * for the whole process, and an empty one counts as none.
 */
#include "platform/storage/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace brix {

namespace {

QString& overrideRoot()
{
    static QString root;
    return root;
}

QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

QString pick(const char* overrideName, QStandardPaths::StandardLocation location)
{
    if (!overrideRoot().isEmpty())
        return ensured(QDir(overrideRoot()).filePath(QLatin1String(overrideName)));
    return ensured(QStandardPaths::writableLocation(location));
}

}  // namespace

QString AppPaths::applicationSupport()
{
    return pick("application_support", QStandardPaths::AppDataLocation);
}

QString AppPaths::documents() { return pick("documents", QStandardPaths::DocumentsLocation); }

QString AppPaths::temporary() { return pick("temporary", QStandardPaths::TempLocation); }

void AppPaths::setOverrideRoot(const QString& root) { overrideRoot() = root; }

void AppPaths::clearOverrideRoot() { overrideRoot().clear(); }

}  // namespace brix
