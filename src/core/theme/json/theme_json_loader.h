#pragma once

#include "core/theme/app_theme_config.h"
#include "core/utils/asset_bundle.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brix {

// Turns a JSON theme definition into a theme config. Nothing when the file cannot be read
// or is not a complete definition; the reason goes to the debug console.
class ThemeJsonLoader {
public:
    virtual ~ThemeJsonLoader() = default;

    virtual QCoro::Task<std::optional<AppThemeConfig>> loadThemeFromAsset(QString assetPath) = 0;
    virtual QCoro::Task<std::optional<AppThemeConfig>> loadThemeFromJson(QString jsonText) = 0;
};

class ThemeJsonLoaderImpl final : public ThemeJsonLoader {
public:
    explicit ThemeJsonLoaderImpl(std::shared_ptr<const AssetBundle> assets);

    QCoro::Task<std::optional<AppThemeConfig>> loadThemeFromAsset(QString assetPath) override;
    QCoro::Task<std::optional<AppThemeConfig>> loadThemeFromJson(QString jsonText) override;

    // Builds the theme of a definition object; throws with the reason when it is incomplete
    // or a value has the wrong JSON type.
    static AppThemeConfig parseTheme(const Json& definition);

    // "#abc", "#rrggbb" or "#aarrggbb" (the "#" optional, blanks around ignored). Any other
    // length, or a value that is not a string, gives nothing silently; a text of the right
    // length that is not hexadecimal gives nothing and prints why.
    static std::optional<QColor> parseColor(const Json& value);

private:
    std::shared_ptr<const AssetBundle> m_assets;
};

}  // namespace brix
