/*
 * Owns the main window and supplies the real steps for the start sequence. start runs them through
 * a local AppBootstrap; several steps call back into this object, so it must outlive the start.
 * The window exists from construction, and its content is filled either by runApp, which builds
 * the provider container and the application, or by showStartupError.
 */
#include "app/startup/app_launcher.h"

#include "app/brix_app.h"
#include "app/routing/app_router.h"
#include "app/startup/bootstrap_error_screen.h"
#include "common_widgets/desktop_window_chrome.h"
#include "core/desktop/desktop_window_providers.h"
#include "core/diagnostics/app_version.h"
#include "core/diagnostics/crash_log.h"
#include "core/exceptions/app_exception.h"
#include "core/storage/storage_providers.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "platform/async/detach.h"
#include "platform/desktop/widget_desktop_window.h"
#include "platform/desktop/widget_window_manager.h"
#include "platform/desktop/window_chrome_channel.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

namespace brix {

AppLauncher::AppLauncher() : AppLauncher(Options{}) {}

// The window comes first, because the window manager, the chrome channel and the desktop window
// are each built on its raw pointer.
AppLauncher::AppLauncher(Options options) : m_options(std::move(options)), m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("mainWindow"));
    m_window->setWindowTitle(BrixApp::title());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_windowManager = std::make_shared<WidgetWindowManager>(m_window.get());
    m_channel = std::make_shared<NativeWindowChromeChannel>(m_window.get());
    m_desktopWindow = std::make_unique<WidgetDesktopWindow>(m_window.get());
}

AppLauncher::~AppLauncher()
{
    // The application's widgets read the container until they are gone.
    delete m_content.data();
    // The rest goes in reverse of its dependence: the desktop window before the window whose raw
    // pointer it was given.
    m_container.reset();
    m_desktopWindow.reset();
    m_window.reset();
}

BrixApp* AppLauncher::app() const
{
    return m_app;
}

BootstrapSteps AppLauncher::defaultSteps()
{
    BootstrapSteps steps;
    steps.breadcrumb = [](const QString& text) { CrashLog::breadcrumb(text); };
    steps.loadVersion = [] { return AppVersion::load(); };
    steps.loadEnvironment = [envPath = m_options.envPath] { AppBootstrap::loadEnvironment(envPath); };
    steps.initializeWindowManager = [this] { return initializeWindowManager(); };
    steps.initializeBoxStore = []() -> QCoro::Task<> {
        // The response cache keeps its box in the documents folder.
        AppPaths::documents();
        co_return;
    };
    steps.obtainStores = []() -> QCoro::Task<StartupStores> {
        StartupStores stores;
        stores.preferences = std::make_shared<PreferencesStore>(PreferencesStore::defaultFilePath());
        auto secure = SecureStore::createDefault();
        stores.secureStore = co_await secure;
        co_return stores;
    };
    steps.initializeThemeSystem = [] { return AppBootstrap::initializeThemeSystem(); };
    steps.runApp = [this](StartupStores stores) { runApp(std::move(stores)); };
    steps.showStartupError = [this](const std::exception_ptr& error, const std::optional<QString>& directory) {
        showStartupError(error, directory);
    };
    return steps;
}

QCoro::Task<> AppLauncher::start()
{
    // Lives in this coroutine's frame until the awaited run ends, as the steps and the coroutines
    // using them belong to it.
    AppBootstrap bootstrap(defaultSteps());
    auto run = bootstrap.bootstrap();
    co_await run;
}

QCoro::Task<> AppLauncher::initializeWindowManager()
{
    try {
        QWidget* window = m_window.get();
        window->resize(1200, 800);
        window->setMinimumSize(800, 600);
        // Centres the window: on an available area of 1920 by 1040 at the origin the two centres
        // are (959, 519) and (599, 399), so the window moves to (360, 120).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        m_windowManager->setBackgroundColor(Qt::white);
        m_windowManager->setTitleBarStyleHidden(false);
        if (!m_options.showWindow)
            co_return;
        window->show();
        m_windowManager->maximize();
        applyHiddenDesktopTitleBar(*m_windowManager, *m_channel);
        window->activateWindow();
        window->raise();
    } catch (...) {
        // The exception ends here as a printed note, so the start goes on with whatever was set up
        // by then.
        const QString text = QStringLiteral("Window manager initialization note: ") + exceptionText(std::current_exception());
        std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    }
}

void AppLauncher::setContent(QWidget* content)
{
    // The old content goes before the new one is added, so the two never share the layout;
    // deleting null does nothing on the first call. addWidget makes the window the parent of the
    // content.
    delete m_content.data();
    m_content = content;
    m_window->layout()->addWidget(content);
}

void AppLauncher::runApp(StartupStores stores)
{
    // The root container is given as a closure because m_container is not yet assigned here; the
    // closure looks it up when the provider is asked, which must come after the assignment below.
    // Taking the pointer now would miss the new container.
    std::vector<Override> overrides{
        sharedPreferencesProvider.overrideWithValue(stores.preferences),
        rootContainerProvider.overrideWith([this](Ref&) { return m_container.get(); }),
        windowManagerProvider.overrideWithValue(m_windowManager),
        windowChromeChannelProvider.overrideWithValue(m_channel),
        // The selling screens' customer picker creates customers with the customers screens' form.
        posCustomerCreateFormProvider.overrideWithValue(customerCreateFormForSelling()),
    };
    // Without a secure store the provider is left as it is declared.
    if (stores.secureStore)
        overrides.push_back(secureStorageProvider.overrideWithValue(stores.secureStore));
    m_container = std::make_unique<ProviderContainer>(std::move(overrides));
    // The application takes the container by reference, so the container has to be in place first.
    m_app = new BrixApp(*m_container, m_desktopWindow.get());
    setContent(m_app);
}

void AppLauncher::showStartupError(const std::exception_ptr& error, const std::optional<QString>& logDirectory)
{
    setContent(new BootstrapErrorScreen(error, logDirectory));
    // The failure may come before the window was shown; a run that asked for no window stays
    // hidden.
    if (m_options.showWindow && !m_window->isVisible())
        m_window->show();
}

}  // namespace brix
