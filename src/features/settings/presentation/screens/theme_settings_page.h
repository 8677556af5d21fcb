#pragma once

#include "features/settings/presentation/controllers/theme_settings_controller.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace brix {

class AppThemeData;

// The page on which the user picks the application's theme, follows the system's
// brightness, previews the current theme, resets it or applies the one recommended for the
// hour. It has no route: it is shown over the current page and its back arrow asks to close
// it (`closeRequested`). English only.
class ThemeSettingsPage : public QWidget, private ThemeSettingsView {
    Q_OBJECT
public:
    ThemeSettingsPage(ProviderContainer& container, QWidget* parent = nullptr,
                      std::function<bool()> platformIsDark = {}, TimerFactory& timers = QtTimerFactory::instance());
    ~ThemeSettingsPage() override;

    ThemeSettingsController& controller() { return *m_controller; }

signals:
    void closeRequested();

private:
    QCoro::Task<bool> confirmReset() override;
    void showSnackBar(const QString& text, const QColor& background, const QColor& foreground) override;

    void render();
    QWidget* buildContent(const AppThemeData& theme);
    QWidget* systemThemeSection(const AppThemeData& theme);
    QWidget* themeSelectionSection(const AppThemeData& theme);
    QWidget* previewSection(const AppThemeData& theme);
    QWidget* demoSection(const AppThemeData& theme);
    QWidget* actionsSection(const AppThemeData& theme);

    TimerFactory& m_timers;
    ProviderConsumer m_consumer;
    std::unique_ptr<ThemeSettingsController> m_controller;
    QWidget* m_appBar = nullptr;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace brix
