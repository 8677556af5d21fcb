#pragma once

#include "core/theme/theme_data.h"

#include <QObject>

#include <memory>

namespace brix {

// The theme the application is drawn with. Qt palettes and style sheets are application
// wide, so there is one: `apply` installs a theme's palette, font and style sheet on the
// application and tells the screens, which read their tokens through AppThemeData.
class ActiveTheme : public QObject {
    Q_OBJECT
public:
    static ActiveTheme& instance();

    // Nothing until a theme was applied; screens then use the token defaults.
    std::shared_ptr<const ThemeData> data() const { return m_data; }

    // Re-applying the theme already active does nothing.
    void apply(std::shared_ptr<const ThemeData> theme);

    // Whether the operating system is in dark mode right now.
    static bool platformIsDark();

signals:
    void changed();

private:
    ActiveTheme() = default;
    std::shared_ptr<const ThemeData> m_data;
    // The platform's own palette, taken before the first theme replaced it.
    std::optional<QPalette> m_systemPalette;
};

}  // namespace brix
