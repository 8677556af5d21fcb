/*
 * Keeps the selectable themes in one list and looks them up by string id with a linear scan.
 * Built-in themes are made by passing colour variants through ThemeRecipe, then entered through
 * the same registration path as other themes, which keeps ids unique. Lookups find nothing until
 * something has been registered. There is no locking, and callers receive copies of the configs
 * rather than references into the list.
 */
#include "core/theme/theme_registry.h"

#include "core/theme/theme_recipe.h"

namespace brix {

namespace {

// The list is a function-local static, so it is constructed on first use and does not depend on
// the initialization order of other globals.
QList<AppThemeConfig>& table()
{
    static QList<AppThemeConfig> themes;
    return themes;
}

// Tokens other than the colours keep their defaults, so themes made here differ only in colours
// and brightness.
std::shared_ptr<const ThemeData> themeFrom(const AppColors& colors, Brightness brightness)
{
    ThemeTokens tokens;
    tokens.colors = colors;
    return ThemeRecipe::finish(ThemeRecipe::assemble(tokens, brightness));
}

}  // namespace

QList<AppThemeConfig> ThemeRegistry::builtInThemes()
{
    const AppColors& light = AppColors::light();
    // Made once: assembling a theme generates its colour roles and style sheet.
    static const QList<AppThemeConfig> themes = [&] {
        QList<AppThemeConfig> list;
        list.append(AppThemeConfig(QStringLiteral("light"), QStringLiteral("Light"),
                                   QStringLiteral("Clean and bright theme"), themeFrom(light, Brightness::light)));
        list.append(AppThemeConfig(QStringLiteral("dark"), QStringLiteral("Dark"),
                                   QStringLiteral("Easy on the eyes dark theme"),
                                   themeFrom(AppColors::dark(), Brightness::dark), true));
        // Colours not named in copyWith stay those of the light set. The new primary also seeds
        // the colour scheme in assemble, so changing it here shifts the generated roles too.
        list.append(AppThemeConfig(
            QStringLiteral("blue"), QStringLiteral("Blue Ocean"), QStringLiteral("Professional blue theme"),
            themeFrom(light.copyWith({.primary = argb(0xFF1565C0), .primaryContainer = argb(0xFFBBDEFB)}),
                      Brightness::light)));
        list.append(AppThemeConfig(QStringLiteral("high_contrast"), QStringLiteral("High Contrast"),
                                   QStringLiteral("Maximum contrast for accessibility"),
                                   themeFrom(light.copyWith({.primary = argb(0xFF000000),
                                                             .onPrimary = argb(0xFFFFFFFF),
                                                             .surface = argb(0xFFFFFFFF),
                                                             .onSurface = argb(0xFF000000),
                                                             .textPrimary = argb(0xFF000000),
                                                             .border = argb(0xFF000000)}),
                                             Brightness::light)));
        list.append(AppThemeConfig(
            QStringLiteral("brand_a"), QStringLiteral("Brand A"), QStringLiteral("Energetic pink brand theme"),
            themeFrom(light.copyWith({.primary = argb(0xFFE91E63), .primaryContainer = argb(0xFFF8BBD9)}),
                      Brightness::light)));
        list.append(AppThemeConfig::fromEnumId(
            AppThemeId::brandB, QStringLiteral("Brand B"), QStringLiteral("Fresh green nature theme"),
            themeFrom(light.copyWith({.primary = argb(0xFF4CAF50), .primaryContainer = argb(0xFFC8E6C9)}),
                      Brightness::light)));
        return list;
    }();
    return themes;
}

void ThemeRegistry::initialize()
{
    // Running this again puts the built-in configs back over those registered under the same ids
    // and leaves other entries alone.
    for (const AppThemeConfig& config : builtInThemes())
        registerTheme(config);
}

void ThemeRegistry::registerTheme(const AppThemeConfig& config)
{
    auto& themes = table();
    for (auto& existing : themes) {
        if (existing.id() == config.id()) {
            // Overwriting in place preserves the order: with light, dark, blue in the table,
            // registering dark again leaves it at index 1.
            existing = config;
            return;
        }
    }
    themes.append(config);
}

std::optional<AppThemeConfig> ThemeRegistry::getThemeByStringId(const QString& id)
{
    for (const auto& config : table()) {
        if (config.id() == id)
            return config;
    }
    return std::nullopt;
}

bool ThemeRegistry::hasThemeByStringId(const QString& id)
{
    return getThemeByStringId(id).has_value();
}

bool ThemeRegistry::hasTheme(AppThemeId id)
{
    return hasThemeByStringId(app_theme_id::id(id));
}

QList<AppThemeConfig> ThemeRegistry::getAllThemes()
{
    return table();
}

void ThemeRegistry::resetForTesting()
{
    // The static list inside builtInThemes is not cleared, so a later initialize refills the table
    // without assembling the built-in themes again.
    table().clear();
}

}  // namespace brix
