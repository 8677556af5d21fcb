/*
 * Feeds JSON theme files into ThemeRegistry: it lists the candidates, has the loader parse them
 * one at a time and registers those that give a config. If the listing yields nothing, a fixed
 * list of paths is tried instead.
 */
#include "core/theme/json/theme_manager.h"

#include "core/theme/theme_registry.h"

#include <algorithm>

namespace brix {

ThemeManager::ThemeManager(std::unique_ptr<ThemeJsonLoader> loader, std::shared_ptr<const AssetBundle> assets)
    : m_loader(std::move(loader)), m_assets(std::move(assets))
{
}

const QStringList& ThemeManager::fallbackThemePaths()
{
    static const QStringList paths{QStringLiteral("assets/themes/aurora_modern_theme.json"),
                                   QStringLiteral("assets/themes/aurora_modern_dark_theme.json"),
                                   QStringLiteral("assets/themes/cosmic_purple_theme.json"),
                                   QStringLiteral("assets/themes/cosmic_purple_dark_theme.json")};
    return paths;
}

QCoro::Task<> ThemeManager::initialize()
{
    auto loading = loadAllThemes();
    co_await loading;
}

QStringList ThemeManager::discoverThemeFiles() const
{
    QStringList found;
    try {
        const QStringList all = m_assets->manifest();
        for (const QString& path : all) {
            // Subfolders count: "assets/themes/a/b.json" is taken, "assets/themes/previews/b.json"
            // is not.
            if (path.startsWith(QStringLiteral("assets/themes/")) && path.endsWith(QStringLiteral(".json")) &&
                !path.contains(QStringLiteral("/previews/")))
                found.append(path);
        }
    } catch (const std::exception&) {
        // Drops any paths gathered so far; the empty list makes loadAllThemes use the fallback
        // paths.
        return {};
    }
    // The order decides which file wins when two share an id, so it must not depend on how the
    // manifest happens to be ordered.
    std::sort(found.begin(), found.end());
    return found;
}

QCoro::Task<> ThemeManager::loadAllThemes()
{
    QStringList paths = discoverThemeFiles();
    if (paths.isEmpty())
        paths = fallbackThemePaths();
    auto loading = loadThemesFromAssets(paths);
    co_await loading;
}

QCoro::Task<> ThemeManager::loadThemesFromAssets(QStringList assetPaths)
{
    // The loads hold the loader, so the manager may go before they end.
    const std::shared_ptr<ThemeJsonLoader> loader = m_loader;
    for (const QString& path : assetPaths) {
        auto loading = loader->loadThemeFromAsset(path);
        const std::optional<AppThemeConfig> config = co_await loading;
        if (!config)
            continue;
        // A failed registration is dropped so that the remaining files still get their turn.
        try {
            ThemeRegistry::registerTheme(*config);
        } catch (...) {
        }
    }
}

std::unique_ptr<ThemeManager> createThemeManager(std::shared_ptr<const AssetBundle> assets)
{
    if (!assets)
        assets = std::make_shared<DirectoryAssetBundle>();
    // The loader and the manager share one bundle, so the files listed are the files read.
    return std::make_unique<ThemeManager>(std::make_unique<ThemeJsonLoaderImpl>(assets), assets);
}

}  // namespace brix
