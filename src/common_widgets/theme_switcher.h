#pragma once

#include "common_widgets/theme_switcher_model.h"
#include "platform/state/state.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>


namespace brix {

class ProgressRing;

// The theme control of the top bar: a round button showing the current theme's colours that
// opens a menu of the JSON themes (light, then dark) and a last entry for the theme
// settings page. English only.
class ThemeSwitcher : public QToolButton {
    Q_OBJECT
public:
    ThemeSwitcher(ProviderContainer& container, std::function<void()> openThemeSettings, QWidget* parent = nullptr);

    // Builds the menu from the last render and shows it below the button.
    QMenu* openMenu();
    QMenu* menu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    std::function<void()> m_openThemeSettings;
    ProviderConsumer m_consumer;
    std::unique_ptr<ThemeSwitcherModel> m_model;
    QList<ThemeMenuEntry> m_entries;
    bool m_isLoading = false;
    std::optional<AppThemeConfig> m_current;
    ProgressRing* m_ring;
    QPointer<QMenu> m_menu;
};

}  // namespace brix
