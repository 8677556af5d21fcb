#pragma once

#include "core/theme/app_theme_config.h"
#include "core/theme/controller/theme_service.h"
#include "platform/state/state.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brix {

// Holds the current theme and notifies (`changed`) on every change. The operations that
// change the theme never fail: a refused change keeps the current theme. Preferences are
// read from memory, so every operation has finished when it returns.
class ThemeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(std::unique_ptr<ThemeService> service, QObject* parent = nullptr);

    const QString& currentThemeId() const { return m_currentThemeId; }
    // Nothing until the initial load has set it.
    const std::optional<AppThemeConfig>& currentThemeConfig() const { return m_currentThemeConfig; }
    bool isLoading() const { return m_isLoading; }

    // The saved theme, or "light"; notifies once. Throws only when even "light" is not
    // registered (after notifying).
    void initialize();
    // Nothing happens for the current id.
    void changeTheme(const QString& id);
    // Clears the saved choice and makes "light" current, even when it already is.
    void resetToDefault();
    void applySystemTheme(bool platformIsDark);

    QList<AppThemeConfig> availableThemes() const { return m_service->getAllAvailableThemes(); }
    QString getRecommendedTheme() const { return m_service->getRecommendedTheme(); }
    QList<AppThemeConfig> getDarkThemes() const { return m_service->getDarkThemes(); }
    QList<AppThemeConfig> getLightThemes() const { return m_service->getLightThemes(); }

signals:
    void changed();

private:
    void setTheme(const QString& id, bool notify = true);
    void setLoading(bool loading, bool notify);

    std::unique_ptr<ThemeService> m_service;
    QString m_currentThemeId = QStringLiteral("light");
    std::optional<AppThemeConfig> m_currentThemeConfig;
    bool m_isLoading = false;
};

// Builds the chain (preferences, repository, service, controller), runs the initial load and
// from then on makes every change of the controller a change of the provider (whose value
// stays the same controller).
class AppThemeController : public Notifier<std::shared_ptr<ThemeController>> {
public:
    explicit AppThemeController(const Clock& clock = SystemClock::instance()) : m_clock(clock) {}

    std::shared_ptr<ThemeController> build(Ref& ref) override;

private:
    const Clock& m_clock;
};

extern const NotifierProvider<AppThemeController> appThemeControllerProvider;

}  // namespace brix
