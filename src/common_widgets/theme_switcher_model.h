#pragma once

#include "core/theme/app_theme_config.h"
#include "core/theme/controller/theme_controller.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

// One entry of the theme switcher's menu.
struct ThemeMenuEntry {
    enum class Kind { loading, empty, heading, theme, divider, settings };

    Kind kind;
    // The selection value: a theme id, "settings", "loading" or "empty"; empty for headings
    // and dividers.
    QString value;
    QString text;
    bool enabled = false;
    std::optional<AppThemeConfig> theme;
    bool isCurrent = false;
};

// The theme switcher's screen logic: what its button and menu show, and what a choice does.
class ThemeSwitcherModel {
public:
    static inline const QString settingsValue = QStringLiteral("settings");
    static inline const QString loadingValue = QStringLiteral("loading");
    static inline const QString emptyValue = QStringLiteral("empty");

    // `openThemeSettings` shows the theme settings page.
    ThemeSwitcherModel(std::shared_ptr<ThemeController> controller, std::function<void()> openThemeSettings);

    // The themes that came from JSON definitions: those whose id is not a built-in one.
    static QList<AppThemeConfig> filterJsonThemes(const QList<AppThemeConfig>& themes);
    static QList<ThemeMenuEntry> menuEntries(const QList<AppThemeConfig>& themes, const QString& currentId,
                                             bool isLoading);
    // "Switch Theme (<name>)", "Loading..." in place of the name while there is no theme.
    static QString tooltip(const std::optional<AppThemeConfig>& current);

    QList<ThemeMenuEntry> menuEntries() const;
    QString tooltip() const;
    // The button's name, which follows the current theme: "theme_switcher_<id>".
    QString key() const;

    void select(const QString& value);

    const std::shared_ptr<ThemeController>& controller() const { return m_controller; }

private:
    std::shared_ptr<ThemeController> m_controller;
    std::function<void()> m_openThemeSettings;
};

}  // namespace brix
