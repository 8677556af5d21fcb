#pragma once

#include "core/theme/app_theme_config.h"

#include <QList>

#include <optional>

namespace brix {

// The one process-wide table of selectable themes, in the order ids were first entered.
// Filled at start-up (built-in themes, then JSON themes) and only read afterwards; only the
// UI thread touches it. Unknown ids are never replaced by a default here.
class ThemeRegistry {
public:
    // Builds and enters the six built-in themes, in place when already present.
    static void initialize();
    // A present id keeps its place and gets the new config.
    static void registerTheme(const AppThemeConfig& config);

    static std::optional<AppThemeConfig> getThemeByStringId(const QString& id);
    static bool hasThemeByStringId(const QString& id);
    static bool hasTheme(AppThemeId id);
    // A copy in table order.
    static QList<AppThemeConfig> getAllThemes();

    // Tests only: an empty table.
    static void resetForTesting();

    // The built-in configs, as `initialize` registers them.
    static QList<AppThemeConfig> builtInThemes();
};

}  // namespace brix
