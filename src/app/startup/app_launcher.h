#pragma once

#include "app/startup/app_bootstrap.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace brix {

class BrixApp;
class NativeWindowChromeChannel;
class WidgetDesktopWindow;
class WidgetWindowManager;

// The process's one main window and what runs in it: the start sequence with the real
// steps, then the root provider container around BrixApp, or the start-up error screen.
class AppLauncher {
public:
    struct Options {
        std::optional<QString> envPath;  // the ".env" beside the executable by default
        bool showWindow = true;
    };

    AppLauncher();
    explicit AppLauncher(Options options);
    ~AppLauncher();
    AppLauncher(const AppLauncher&) = delete;
    AppLauncher& operator=(const AppLauncher&) = delete;

    // The start sequence; never throws.
    QCoro::Task<> start();
    // The real steps, for start() and for tests that replace some of them.
    BootstrapSteps defaultSteps();

    QWidget* window() const { return m_window.get(); }
    BrixApp* app() const;
    ProviderContainer* container() const { return m_container.get(); }

private:
    QCoro::Task<> initializeWindowManager();
    void runApp(StartupStores stores);
    void showStartupError(const std::exception_ptr& error, const std::optional<QString>& logDirectory);
    void setContent(QWidget* content);

    Options m_options;
    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<WidgetWindowManager> m_windowManager;
    std::shared_ptr<NativeWindowChromeChannel> m_channel;
    std::unique_ptr<WidgetDesktopWindow> m_desktopWindow;
    std::unique_ptr<ProviderContainer> m_container;
    QPointer<BrixApp> m_app;
    QPointer<QWidget> m_content;
};

}  // namespace brix
