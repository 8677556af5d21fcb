/*
 * Checks the start-up sequence, first with steps that merely write down their names, then with the
 * launcher's own steps and replaced stores. recordingSteps() fills a BootstrapSteps whose
 * functions append to one list, so a test can compare the exact order, make one step throw or hold
 * the window step back. AppBootstrap runs the steps and ends in either runApp or showStartupError.
 * init() puts a recording channel into the process-wide CrashLog before each test, and the log
 * folder that the error output is expected to name comes from there.
 */
#include "../../core/diagnostics/recording_crash_log_channel.h"
#include "app/brix_app.h"
#include "app/startup/app_bootstrap.h"
#include "app/startup/app_launcher.h"
#include "app/startup/bootstrap_error_screen.h"
#include "core/constants/environment.h"
#include "core/diagnostics/crash_log.h"
#include "core/exceptions/app_exception.h"
#include "core/storage/storage_providers.h"
#include "localization/app_localizations.h"
#include "platform/routing/router.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "platform/time/fake_clock.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;

namespace {

// Steps that record their order; `failAt` names the one that throws.
BootstrapSteps recordingSteps(QStringList& order, const QString& failAt = {},
                              std::function<QCoro::Task<>()> window = {})
{
    // The name is recorded before the throw, so a failing step still appears in the list. The list
    // is held by reference and must outlive the steps.
    auto mark = [&order, failAt](const QString& name) {
        order << name;
        if (name == failAt)
            throw std::runtime_error(("cannot " + name).toStdString());
    };
    BootstrapSteps steps;
    steps.breadcrumb = [&order](const QString& text) { order << text; };
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so the
    // step must stay alive until the task it returned has finished.
    steps.loadVersion = [mark]() -> QCoro::Task<> {
        mark(QStringLiteral("version"));
        co_return;
    };
    // A plain function among coroutines: an exception leaves this call directly, while a coroutine
    // step hands it over when its task is awaited. The sequence has to cope with both.
    steps.loadEnvironment = [mark] { mark(QStringLiteral("env")); };
    steps.initializeWindowManager = [mark, window]() -> QCoro::Task<> {
        // Recorded before the optional wait, so "window" is in the list even when that wait does
        // not end.
        mark(QStringLiteral("window"));
        if (window) {
            auto w = window();
            co_await w;
        }
    };
    steps.initializeBoxStore = [mark]() -> QCoro::Task<> {
        mark(QStringLiteral("box"));
        co_return;
    };
    steps.obtainStores = [mark]() -> QCoro::Task<StartupStores> {
        mark(QStringLiteral("stores"));
        co_return StartupStores{std::make_shared<PreferencesStore>(), std::make_shared<InMemorySecureStore>()};
    };
    steps.initializeThemeSystem = [mark]() -> QCoro::Task<> {
        mark(QStringLiteral("theme"));
        co_return;
    };
    steps.runApp = [&order](StartupStores) { order << QStringLiteral("run"); };
    // Puts both arguments into one entry, for example "error: cannot stores | /var/log/brix", with
    // "none" in place of a missing folder.
    steps.showStartupError = [&order](const std::exception_ptr& error, const std::optional<QString>& directory) {
        order << QStringLiteral("error: ") + exceptionText(error) + QStringLiteral(" | ") + directory.value_or("none");
    };
    return steps;
}

}  // namespace

class AppBootstrapTest : public QObject {
    Q_OBJECT

    std::shared_ptr<testing::RecordingChannel> channel;

private slots:
    void init()
    {
        // CrashLog keeps its channel in static state. Resetting it here and in cleanup() stops one
        // test's errors from reaching the next test's channel.
        CrashLog::resetForTesting();
        channel = std::make_shared<testing::RecordingChannel>();
        channel->directory = QStringLiteral("/var/log/brix");
        CrashLog::setChannel(channel);
    }
    void cleanup() { CrashLog::resetForTesting(); }

    void theStepsRunInTheirOrder()
    {
        QStringList order;
        AppBootstrap bootstrap(recordingSteps(order));
        testing::wait(bootstrap.bootstrap());
        // The two breadcrumbs land in this list because the breadcrumb step is replaced as well.
        // They frame the sequence: one before the version is loaded, one right before the
        // application runs.
        QCOMPARE(order, (QStringList{AppBootstrap::startBreadcrumb, "version", "env", "window", "box", "stores",
                                     "theme", AppBootstrap::runBreadcrumb, "run"}));
        QVERIFY(channel->errors.isEmpty());
    }

    void aFailingStepShowsTheStartUpErrorWithTheLogFolder_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("version") << "version";
        QTest::newRow("stores") << "stores";
        QTest::newRow("theme") << "theme";
    }
    void aFailingStepShowsTheStartUpErrorWithTheLogFolder()
    {
        QFETCH(QString, step);
        QStringList order;
        AppBootstrap bootstrap(recordingSteps(order, step));
        testing::wait(bootstrap.bootstrap());
        // For "stores" the list holds the steps up to "stores" and then "error: cannot stores |
        // /var/log/brix". Being last, the error entry also shows that no later step ran.
        QCOMPARE(order.last(), QStringLiteral("error: cannot ") + step + QStringLiteral(" | /var/log/brix"));
        QVERIFY(!order.contains(QStringLiteral("run")));
        QCOMPARE(channel->errors.size(), 1);
        QVERIFY(channel->errors.front().startsWith(QStringLiteral("bootstrap failed: ")));
    }

    void aWindowThatNeverGetsReadyDelaysTheStartByFiveSeconds()
    {
        FakeClock clock;
        QStringList order;
        async::Completion<> never;
        auto steps = recordingSteps(order, {}, [never]() -> QCoro::Task<> {
            auto wait = never;
            co_await wait;
        });
        AppBootstrap bootstrap(std::move(steps), clock);
        // QCoro starts a task at once, so this call runs up to the window wait and returns.
        // Waiting for the task here would hang, since the clock moves only further down.
        auto running = bootstrap.bootstrap();
        testing::settle();
        QVERIFY(!order.contains(QStringLiteral("run")));
        // Tests the limit from both sides: at 4999 ms the application must not run yet, at 5000 ms
        // it must.
        clock.advance(std::chrono::milliseconds(4999));
        testing::settle();
        QVERIFY(!order.contains(QStringLiteral("run")));
        clock.advance(std::chrono::milliseconds(1));
        testing::settle();
        QCOMPARE(order.last(), QStringLiteral("run"));
        // Ends the window wait that the start gave up on and then collects the task, so nothing
        // stays suspended on this test's locals.
        never.complete();
        testing::wait(std::move(running));
    }

    void theStartUpErrorScreenShowsTheErrorAndTheFolder()
    {
        QTemporaryDir dir;
        // The override is global. The inner block destroys the launcher before the override is
        // lifted and the temporary folder removed.
        AppPaths::setOverrideRoot(dir.path());
        {
            AppLauncher launcher(AppLauncher::Options{std::nullopt, false});
            BootstrapSteps steps = launcher.defaultSteps();
            steps.obtainStores = []() -> QCoro::Task<StartupStores> {
                // The unreachable co_return below makes this lambda a coroutine, so the exception
                // travels in the task as it would from a real asynchronous step.
                throw std::runtime_error("preferences unreadable");
                co_return StartupStores{};
            };
            AppBootstrap bootstrap(std::move(steps));
            testing::wait(bootstrap.bootstrap());
            auto* text = launcher.window()->findChild<QLabel*>(QStringLiteral("bootstrapErrorText"));
            QVERIFY(text);
            // The failure's own text goes to the crash log, not on the screen.
            QCOMPARE(text->text(), QStringLiteral("Lỗi: Không mở được dữ liệu của ứng dụng trên máy này."));
            QCOMPARE(launcher.window()->findChild<QLabel*>(QStringLiteral("bootstrapErrorLogDirectory"))->text(),
                     QStringLiteral("Thư mục log: /var/log/brix"));
            QCOMPARE(launcher.window()->findChild<QLabel*>(QStringLiteral("bootstrapErrorTitle"))->text(),
                     QStringLiteral("Không khởi động được BRIX"));
            QVERIFY(!launcher.app());
        }
        AppPaths::clearOverrideRoot();
    }

    // Under English the start-up error screen speaks English.
    void theStartUpErrorScreenSpeaksTheActiveLanguage()
    {
        AppLocalizations::activate(Locale{QStringLiteral("en"), {}});
        BootstrapErrorScreen screen(nullptr, QStringLiteral("/var/log/brix"));
        // The language is set back before the first check, because a failing check returns at once
        // and would leave English on for later tests. The labels must therefore take their texts
        // while the screen is built.
        AppLocalizations::activate(Locale{QStringLiteral("vi"), {}});
        const auto text = [&screen](const char* name) {
            auto* label = screen.findChild<QLabel*>(QString::fromLatin1(name));
            // A missing label gives a readable mismatch instead of a null pointer.
            return label ? label->text() : QStringLiteral("<missing>");
        };
        QCOMPARE(text("bootstrapErrorTitle"), QStringLiteral("BRIX could not start"));
        QCOMPARE(text("bootstrapErrorText"), QStringLiteral("Error: The application's data on this computer could not be opened."));
        QCOMPARE(text("bootstrapErrorLogDirectory"), QStringLiteral("Log folder: /var/log/brix"));
        QVERIFY(text("bootstrapErrorHint").startsWith(QStringLiteral("The application's local data may be damaged.")));
    }

    void theRealStartReachesTheLoginScreen()
    {
        QTemporaryDir dir;
        AppPaths::setOverrideRoot(dir.path());
        {
            // This path names a file the test does not create, so the start has to reach the login
            // screen without it.
            AppLauncher launcher(AppLauncher::Options{dir.filePath(QStringLiteral("missing.env")), false});
            BootstrapSteps steps = launcher.defaultSteps();
            // No keychain probe in tests.
            steps.obtainStores = [&dir]() -> QCoro::Task<StartupStores> {
                co_return StartupStores{std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("p.json"))),
                                        std::make_shared<InMemorySecureStore>()};
            };
            AppBootstrap bootstrap(std::move(steps));
            testing::wait(bootstrap.bootstrap());
            QVERIFY(launcher.app());
            QCOMPARE(launcher.app()->router()->location(), QStringLiteral("/login"));
            QCOMPARE(launcher.window()->size(), QSize(1200, 800));
            QCOMPARE(launcher.window()->minimumSize(), QSize(800, 600));
            // The launcher's default breadcrumb step is in use here, so the breadcrumbs show up in
            // the crash log channel.
            QVERIFY(channel->breadcrumbs.contains(AppBootstrap::startBreadcrumb));
            QVERIFY(channel->breadcrumbs.contains(AppBootstrap::runBreadcrumb));
        }
        AppPaths::clearOverrideRoot();
        // The start's environment step works on process-wide values. They are emptied for the
        // tests that follow.
        Environment::setValuesForTesting({});
    }
};

BRIX_TEST_CLASS(AppBootstrapTest)
#include "app_bootstrap_test.moc"
