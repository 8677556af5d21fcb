#pragma once

#include "platform/time/timer_factory.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace brix {

class PreferencesStore;
class SecureStore;

// The stores the running application is started with.
struct StartupStores {
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<SecureStore> secureStore;
};

// The steps of the start, each replaceable (tests record their order or make one fail).
struct BootstrapSteps {
    std::function<void(const QString&)> breadcrumb;
    std::function<QCoro::Task<>()> loadVersion;
    std::function<void()> loadEnvironment;
    // Never fails outward; the start waits for it at most windowWait.
    std::function<QCoro::Task<>()> initializeWindowManager;
    std::function<QCoro::Task<>()> initializeBoxStore;
    std::function<QCoro::Task<StartupStores>()> obtainStores;
    // Failures are ignored.
    std::function<QCoro::Task<>()> initializeThemeSystem;
    std::function<void(StartupStores)> runApp;
    std::function<void(const std::exception_ptr&, const std::optional<QString>& logDirectory)> showStartupError;
};

// The ordered start: start breadcrumb, version, ".env", window set-up (not awaited), box
// store folder, preferences and secure store, theme system, the window set-up awaited at
// most 5 s, run breadcrumb, the application. A failure on the way is recorded as
// "bootstrap failed" and shows the start-up error screen instead.
class AppBootstrap {
public:
    static constexpr std::chrono::milliseconds windowWait{5000};
    static inline const QString startBreadcrumb = QStringLiteral("ui: bootstrap start");
    static inline const QString runBreadcrumb = QStringLiteral("ui: run app");

    explicit AppBootstrap(BootstrapSteps steps, TimerFactory& timers = QtTimerFactory::instance());

    // Never throws.
    QCoro::Task<> bootstrap();
    QCoro::Task<> initializeAndRunApp();

    // The ".env" asset; a missing, empty or unreadable file leaves the environment empty
    // with a warning.
    static void loadEnvironment(const std::optional<QString>& path = std::nullopt);
    // The theme registry, then the JSON theme definitions; failures ignored.
    static QCoro::Task<> initializeThemeSystem();

private:
    BootstrapSteps m_steps;
    TimerFactory& m_timers;
};

}  // namespace brix
