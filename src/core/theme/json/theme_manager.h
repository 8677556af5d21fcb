#pragma once

#include "core/theme/json/theme_json_loader.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace brix {

// Finds the JSON theme definitions among the assets and registers every one that loads.
// Never fails: a bad file is reported on the debug console and skipped.
class ThemeManager {
public:
    ThemeManager(std::unique_ptr<ThemeJsonLoader> loader, std::shared_ptr<const AssetBundle> assets);

    // Loaded when the assets list no theme (or cannot be listed).
    static const QStringList& fallbackThemePaths();

    QCoro::Task<> initialize();
    QCoro::Task<> loadAllThemes();
    // One after another, in list order; later files replace earlier ones of the same id.
    QCoro::Task<> loadThemesFromAssets(QStringList assetPaths);

    // "assets/themes/**.json" outside any "previews" folder, sorted by character code.
    QStringList discoverThemeFiles() const;

private:
    std::shared_ptr<ThemeJsonLoader> m_loader;  // shared with the loads in progress
    std::shared_ptr<const AssetBundle> m_assets;
};

// A manager over a new ThemeJsonLoaderImpl; by default over the assets beside the executable.
std::unique_ptr<ThemeManager> createThemeManager(std::shared_ptr<const AssetBundle> assets = nullptr);

}  // namespace brix
