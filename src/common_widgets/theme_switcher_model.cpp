/*
 * Turns the theme controller's state into menu entries and a tooltip, and carries out the choice
 * made in the menu. The static overloads work only on their arguments and the current
 * localization; the member versions feed them from the controller. Each selectable entry carries a
 * value that select() later receives, either a theme id or the settings value.
 */
#include "common_widgets/theme_switcher_model.h"

#include "common_widgets/theme_switcher_texts.h"

namespace brix {

namespace texts = theme_switcher_texts;

ThemeSwitcherModel::ThemeSwitcherModel(std::shared_ptr<ThemeController> controller,
                                       std::function<void()> openThemeSettings)
    : m_controller(std::move(controller)), m_openThemeSettings(std::move(openThemeSettings))
{
}

// Keeps the order of the input, and so does the split into light and dark in menuEntries().
QList<AppThemeConfig> ThemeSwitcherModel::filterJsonThemes(const QList<AppThemeConfig>& themes)
{
    QList<AppThemeConfig> json;
    for (const auto& theme : themes) {
        if (!app_theme_id::isBuiltInId(theme.id()))
            json.append(theme);
    }
    return json;
}

namespace {

ThemeMenuEntry entry(ThemeMenuEntry::Kind kind, const QString& value, const QString& text, bool enabled = false)
{
    ThemeMenuEntry e{kind, value, text, enabled, std::nullopt, false};
    return e;
}

}  // namespace

// Two light themes and one dark give: heading, two themes, divider, heading, one theme, divider,
// settings. With no JSON themes the list is a status line, a divider and settings.
QList<ThemeMenuEntry> ThemeSwitcherModel::menuEntries(const QList<AppThemeConfig>& themes, const QString& currentId,
                                                      bool isLoading)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QList<AppThemeConfig> json = filterJsonThemes(themes);
    QList<AppThemeConfig> light;
    QList<AppThemeConfig> dark;
    for (const auto& theme : json)
        (theme.isDark() ? dark : light).append(theme);

    QList<ThemeMenuEntry> entries;
    auto addThemes = [&](const QList<AppThemeConfig>& group) {
        for (const auto& theme : group)
            entries.append({ThemeMenuEntry::Kind::theme, theme.id(), theme.displayName(), true, theme,
                            theme.id() == currentId});
    };
    // The loading line appears only while there is nothing to list; themes already known stay
    // selectable during a reload.
    if (isLoading && json.isEmpty())
        entries.append(entry(ThemeMenuEntry::Kind::loading, loadingValue, l10n(texts::loadingJsonThemes)));
    else if (json.isEmpty())
        entries.append(entry(ThemeMenuEntry::Kind::empty, emptyValue, l10n(texts::noJsonThemes)));
    if (!light.isEmpty()) {
        entries.append(entry(ThemeMenuEntry::Kind::heading, {}, l10n(texts::lightThemes).arg(light.size())));
        addThemes(light);
    }
    if (!dark.isEmpty()) {
        // A divider separates the two groups, so it is left out when there is no light group
        // above.
        if (!light.isEmpty())
            entries.append(entry(ThemeMenuEntry::Kind::divider, {}, {}));
        entries.append(entry(ThemeMenuEntry::Kind::heading, {}, l10n(texts::darkThemes).arg(dark.size())));
        addThemes(dark);
    }
    entries.append(entry(ThemeMenuEntry::Kind::divider, {}, {}));
    // The only entry built through entry() that is enabled; the helper's default leaves headings,
    // dividers and status lines disabled.
    entries.append(entry(ThemeMenuEntry::Kind::settings, settingsValue, l10n(texts::themeSettings), true));
    return entries;
}

QString ThemeSwitcherModel::tooltip(const std::optional<AppThemeConfig>& current)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return l10n(texts::switchTheme).arg(current ? current->displayName() : l10n(texts::loading));
}

QList<ThemeMenuEntry> ThemeSwitcherModel::menuEntries() const
{
    return menuEntries(m_controller->availableThemes(), m_controller->currentThemeId(), m_controller->isLoading());
}

QString ThemeSwitcherModel::tooltip() const
{
    return tooltip(m_controller->currentThemeConfig());
}

QString ThemeSwitcherModel::key() const
{
    return QStringLiteral("theme_switcher_") + m_controller->currentThemeId();
}

// The reserved values are tested before the rest is taken as a theme id, so a theme must not use
// one of them as its id. The settings callback may be empty, in which case that choice does
// nothing.
void ThemeSwitcherModel::select(const QString& value)
{
    if (value == settingsValue) {
        if (m_openThemeSettings)
            m_openThemeSettings();
        return;
    }
    if (value == loadingValue || value == emptyValue)
        return;
    m_controller->changeTheme(value);
}

}  // namespace brix
