/*
 * Reads and lists asset files under a base folder that is fixed at construction. manifest() gives
 * paths relative to that folder, so they start with "assets/", the form loadString() expects.
 * Failures are thrown as std::runtime_error.
 */
#include "core/utils/asset_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <stdexcept>

namespace brix {

// With an empty baseDir the application object must already exist, as applicationDirPath() depends
// on it.
DirectoryAssetBundle::DirectoryAssetBundle(QString baseDir)
    : m_baseDir(baseDir.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(baseDir))
{
}

QString DirectoryAssetBundle::loadString(const QString& path) const
{
    // Assets are named by relative paths under "assets/"; nothing outside that folder.
    const QString clean = QDir::cleanPath(path);
    // Cleaning comes first, so "assets/../x" is tested as "x" and refused, while "assets/a/../b"
    // passes as "assets/b".
    if (!clean.startsWith(QStringLiteral("assets/")) || clean.contains(QStringLiteral("..")))
        throw std::runtime_error("Unable to load asset: \"" + path.toStdString() + "\".");
    QFile file(m_baseDir + QLatin1Char('/') + clean);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to load asset: \"" + path.toStdString() + "\".");
    return QString::fromUtf8(file.readAll());
}

QStringList DirectoryAssetBundle::manifest() const
{
    const QDir root(m_baseDir);
    // Tells a missing folder, which throws, from an empty one, which gives an empty list.
    if (!root.exists(QStringLiteral("assets")))
        throw std::runtime_error("No asset folder in " + m_baseDir.toStdString());
    QStringList paths;
    QDirIterator it(m_baseDir + QStringLiteral("/assets"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(root.relativeFilePath(it.next()));
    return paths;
}

}  // namespace brix
