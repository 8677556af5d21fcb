#pragma once

#include "core/theme/controller/theme_controller.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace brix {

// What the theme settings page shows for its controller.
class ThemeSettingsView {
public:
    virtual ~ThemeSettingsView() = default;
    // The reset dialog: true when the user confirms, false on cancel or dismissal.
    virtual QCoro::Task<bool> confirmReset() = 0;
    virtual void showSnackBar(const QString& text, const QColor& background, const QColor& foreground) = 0;
};

// The theme settings page's logic. The follow-system flag lives as long as the page; every
// change goes through the theme controller, so it reaches the whole application.
class ThemeSettingsController : public QObject {
    Q_OBJECT
public:
    ThemeSettingsController(std::shared_ptr<ThemeController> themes, ThemeSettingsView& view,
                            std::function<bool()> platformIsDark);

    void setThemeController(std::shared_ptr<ThemeController> themes);
    const std::shared_ptr<ThemeController>& themes() const { return m_themes; }

    bool followSystem() const { return m_followSystem; }
    // On: applies the platform's brightness once. Off: only clears the flag.
    void setFollowSystem(bool on);

    // Ignored while following the system.
    void selectTheme(const QString& id);
    // Asks first; on yes resets to "light" and confirms with a snack bar.
    QCoro::Task<> resetToDefault();
    // Applies the theme recommended for the hour and names it in a snack bar.
    void applyRecommendation();

    // The name shown for an id: the current theme's, a registered theme's, else the
    // built-in name ("Light" for an unknown id).
    QString themeName(const QString& id) const;

signals:
    void changed();

private:
    std::shared_ptr<ThemeController> m_themes;
    ThemeSettingsView& m_view;
    std::function<bool()> m_platformIsDark;
    bool m_followSystem = false;
};

}  // namespace brix
