#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace brix {

// The application's assets, named by paths such as "assets/themes/ocean.json".
class AssetBundle {
public:
    virtual ~AssetBundle() = default;

    // The asset's text; throws std::runtime_error when it cannot be read.
    virtual QString loadString(const QString& path) const = 0;
    // Every asset path; throws std::runtime_error when there is no listing.
    virtual QStringList manifest() const = 0;
};

// Assets as files under a folder: "assets/x" is "<baseDir>/assets/x". The build copies the
// assets beside the executable, so a shop can add or edit files without a rebuild.
class DirectoryAssetBundle final : public AssetBundle {
public:
    // By default the executable's folder.
    explicit DirectoryAssetBundle(QString baseDir = {});

    QString loadString(const QString& path) const override;
    QStringList manifest() const override;

    const QString& baseDir() const { return m_baseDir; }

private:
    QString m_baseDir;
};

}  // namespace brix
