/*
 * Drives the store choice of a signed-in account against a fake back office and checks what is
 * saved once a store is picked. The usual path is a SignInBackOffice holding the server and
 * container, then signInOwnerWithoutStore for a session with no store, then a ScreenHost that puts
 * the screen on a real router. Scripted failures and provider overrides go in before the host is
 * built when the first load of the list should meet them, because building the host starts that
 * load. From there the tests click or type, wait for tiles, labels or a route change, and read the
 * session back from the account manager. Tile names count from 0 and store ids from 1, so
 * storeTile_1 stands for the store with id 2.
 */
#include "common_widgets/snack_bar.h"
#include "core/exceptions/app_exception.h"
#include "core/utils/bounded_text.h"
#include "core/sync/sync_providers.h"
#include "features/initialization/domain/services/location_initialization_service.h"
#include "features/initialization/presentation/providers/locations_provider.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "platform/desktop/widget_desktop_window.h"
#include "platform/routing/router.h"
#include "heartbeat.h"
#include "localization/app_localizations.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "ids_sharing.h"
#include "test_registry.h"
#include "typing.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

using namespace brix;
using brix::testing::SignInBackOffice;

namespace {

// A name is required but the default flag is not: a store is marked as default just where a test
// asks for the badge.
Location store(qint64 id, const QString& name, bool isDefault = false)
{
    Location location;
    location.locationId = id;
    location.locationName = name;
    location.isDefault = isDefault;
    return location;
}

// Ids run from 1 to count, so the store at list index i has id i + 1. A count of 0 gives an empty
// list.
std::vector<Location> stores(int count)
{
    std::vector<Location> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(store(i, QStringLiteral("Cửa hàng %1").arg(i)));
    return out;
}

// The owner of the demo shop with a session but no store yet.
void signInOwnerWithoutStore(SignInBackOffice& office)
{
    // No locationId is set on the configuration, which is what leaves the owner at the store
    // choice. The id "1" is the key the tests later pass to getSession.
    AccountConfig config;
    config.id = QStringLiteral("1");
    config.userType = QStringLiteral("1");
    config.env = QStringLiteral("pro");
    config.accountId = 1001;
    // The token comes from the fake server, so that its requests recognise the owner. The same
    // string serves as access and refresh token, both in the account and in the session.
    const QString token = office.server->tokenFor(SignInBackOffice::kOwner);
    UserAccount owner;
    owner.id = config.id;
    owner.name = QStringLiteral("Nguyễn Minh Chủ");
    owner.token = token;
    owner.refreshToken = token;
    // The account has to be stored before its session is set, so the asynchronous call is waited
    // for here instead of being left to run.
    testing::wait(office.manager()->addAccount(owner));
    office.manager()->setSession(AccountSession(config, token, token));
}

// The store choice on its own route, with "/home" as a page to land on.
struct ScreenHost {
    // Held by reference, so the SignInBackOffice that owns the container must be declared before
    // the host and outlive it. It is also declared ahead of the router, whose route builder reads
    // it.
    ProviderContainer& container;
    Router router;
    // The route builder captures this, so a host must stay where it was built: a copy or a move
    // would leave the router calling into the old object. The constructor returns after the events
    // have settled, with the window shown, but a test still has to wait for the tiles.
    explicit ScreenHost(ProviderContainer& c)
        : container(c),
          router({RouteDef{QStringLiteral("/initialization"),
                           [this](const RouterState& state) -> QWidget* {
                               return new InitializationScreen(container, state.router);
                           }},
                  RouteDef{QStringLiteral("/home"), [](const RouterState&) -> QWidget* { return new QWidget; }}},
                 RouterOptions{QStringLiteral("/initialization")})
    {
        router.widget()->resize(1280, 800);
        router.widget()->show();
        testing::settle();
    }
    // Looked up afresh on each call because the router owns the page. The result is null when no
    // such screen is under the router's widget, for instance once "/home" has replaced it.
    InitializationScreen* screen() const { return router.widget()->findChild<InitializationScreen*>(); }
    QString snackText() const
    {
        // A missing screen or a missing snack bar reads as empty text, so QTRY_COMPARE can keep
        // polling until the message appears instead of crashing on the first try.
        auto* bar = screen() ? screen()->findChild<SnackBar*>() : nullptr;
        return bar ? bar->text() : QString();
    }
};

}  // namespace

// Qt Test runs the private slots by itself. A slot whose name ends in _data fills a table, and the
// slot of the same name then runs once per row with QFETCH reading the columns.
class StoreChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and table row. The language is global to the process, and one test
    // switches it to English, so without this the Vietnamese texts expected elsewhere could fail
    // depending on the order of tests.
    void cleanup() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    void keyboardMovesStayOnThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selected");  // -1: none
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");  // -1: nothing happens
        // With nothing selected, Right and Down both enter the page at its first tile, while Up
        // and Left have nowhere to come from and do nothing.
        QTest::newRow("right from none") << int(Qt::Key_Right) << -1 << 6 << 0;
        QTest::newRow("down from none") << int(Qt::Key_Down) << -1 << 6 << 0;
        QTest::newRow("up from none") << int(Qt::Key_Up) << -1 << 6 << -1;
        QTest::newRow("left from none") << int(Qt::Key_Left) << -1 << 6 << -1;
        QTest::newRow("right") << int(Qt::Key_Right) << 2 << 6 << 3;
        QTest::newRow("right at the end") << int(Qt::Key_Right) << 5 << 6 << -1;
        QTest::newRow("left at the start") << int(Qt::Key_Left) << 0 << 6 << -1;
        // Up and Down move by a row of four tiles. From 3, Down would reach 7, past the last index
        // 5 of six stores, so the move is refused rather than clamped to the end. From 1 it
        // reaches 5, and Up from 5 returns to 1.
        QTest::newRow("down past the end") << int(Qt::Key_Down) << 3 << 6 << -1;
        QTest::newRow("down") << int(Qt::Key_Down) << 1 << 6 << 5;
        QTest::newRow("up below zero") << int(Qt::Key_Up) << 3 << 6 << -1;
        QTest::newRow("up") << int(Qt::Key_Up) << 5 << 6 << 1;
        QTest::newRow("other key") << int(Qt::Key_A) << 1 << 6 << -1;
    }
    void keyboardMovesStayOnThePage()
    {
        QFETCH(int, key);
        QFETCH(int, selected);
        QFETCH(int, count);
        QFETCH(int, expected);
        // The table writes "none" as -1 in both directions: a negative selection becomes an empty
        // optional on the way in, and an empty result becomes -1 again for the comparison.
        const auto result = moveStoreSelection(key, selected < 0 ? std::nullopt : std::optional(selected), count);
        QCOMPARE(result.value_or(-1), expected);
    }

    void pagesOfTwentyWithThePager()
    {
        // The list is replaced at the provider, so neither a session nor a server answer is
        // needed. 41 stores make pages of 20, 20 and 1, which gives a full first page and a last
        // page with a single tile.
        SignInBackOffice office({locationsProvider.overrideWith([](Ref&) -> QCoro::Task<std::vector<Location>> {
            co_return stores(41);
        })});
        ScreenHost host(*office.container);
        InitializationScreen* screen = host.screen();
        // Index 19 is the twentieth tile, so waiting for it shows that the first page is filled
        // before the pager is looked at.
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("storeTile_19")));
        QCOMPARE(screen->pageCount(), 3);
        auto* previous = screen->findChild<QPushButton*>(QStringLiteral("initializationPreviousPageButton"));
        QVERIFY(!previous->isEnabled());
        for (int i = 0; i < 2; ++i) {
            // The button is looked up again in each round, since changing the page may replace the
            // widgets, and a pointer kept from the round before could be dangling.
            QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("initializationNextPageButton")),
                              Qt::LeftButton);
            // The page that was shown goes once the click has unwound.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Pages count from 0 inside the screen and from 1 in the label, so page 2 is shown as 3 of
        // 3.
        QCOMPARE(screen->currentPage(), 2);
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("initializationPageLabel"))->text(),
                 QStringLiteral("Trang 3 / 3"));
        QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("initializationNextPageButton"))->isEnabled());
        // Tile names restart on each page: the forty-first store is storeTile_0 here. The absence
        // of storeTile_1 also proves that tiles of the page before are gone.
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("storeTile_0")));
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("storeTile_1")));
        // After the page change the first tile is selected and focused.
        QTRY_COMPARE(screen->selectedIndex(), std::optional<int>(0));
        QCOMPARE(screen->focusWidget(), screen->findChild<QWidget*>(QStringLiteral("storeTile_0")));
        // Enter with no selection does nothing; arrows never change the page.
        testing::typeKey(Qt::Key_Right);
        QCOMPARE(screen->currentPage(), 2);
    }

    void aFailedListOffersARetry()
    {
        SignInBackOffice office;
        signInOwnerWithoutStore(office);
        // Set before the host exists, so the first load of the list meets it. The test does not
        // clear it before the retry, so the failure has to be used up by that first load for the
        // stores to appear.
        office.server->fail(testing::Failure::status(500, QStringLiteral("Máy chủ bận")));
        ScreenHost host(*office.container);
        QTRY_VERIFY(host.screen()->findChild<QPushButton*>(QStringLiteral("initializationRetryButton")));
        // The screen shows its own localized sentence for a refused request and not the text the
        // server sent along with the 500.
        QCOMPARE(host.screen()->findChild<QLabel*>(QStringLiteral("initializationErrorText"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QTest::mouseClick(host.screen()->findChild<QPushButton*>(QStringLiteral("initializationRetryButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(host.screen()->findChild<QWidget*>(QStringLiteral("storeTile_1")));
    }

    // Two stores sharing an id are an answer that cannot be read: the store choice says so
    // with "Thử lại" and offers neither, so that picking one never opens the other's data;
    // "Thử lại" on a sound answer shows both, and the second opens as itself.
    void storesSharingAnIdAreSaidUnreadable()
    {
        SignInBackOffice office;
        signInOwnerWithoutStore(office);
        // The answer arrives intact but holds two entries with one location_id. It is set to stay,
        // so that a repeated load before the retry cannot bring a sound list by chance.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/my-locations"),
                            testing::sharingAnId("location_id", "location_name", QStringLiteral("Brix Coffee Lê Lợi"),
                                                 QStringLiteral("Brix Coffee Võ Văn Tần")),
                            testing::FakeBackOffice::Always);
        ScreenHost host(*office.container);
        QTRY_VERIFY(host.screen()->findChild<QPushButton*>(QStringLiteral("initializationRetryButton")));
        QCOMPARE(host.screen()->findChild<QLabel*>(QStringLiteral("initializationErrorText"))->text(),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        auto* retry = host.screen()->findChild<QPushButton*>(QStringLiteral("initializationRetryButton"));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QVERIFY(!host.screen()->findChild<QWidget*>(QStringLiteral("storeTile_0")));
        // No configuration was requested, which shows that the screen did not go on to open one of
        // the two stores by itself.
        QCOMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/config")).size(), 0);

        // The scripted answer stays until it is cleared, so this has to come before the click, or
        // the retry would read the same duplicate ids again.
        office.server->clearFailures();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(host.screen()->findChild<QWidget*>(QStringLiteral("storeTile_1")));
        QTest::mouseClick(host.screen()->findChild<QWidget*>(QStringLiteral("storeTile_1")), Qt::LeftButton);
        QTRY_COMPARE(host.router.location(), QStringLiteral("/home"));
        const auto session = office.manager()->getSession(QStringLiteral("1"));
        QCOMPARE(session->config.locationId, std::optional<qint64>(2));
        QCOMPARE(session->config.locationName, std::optional<QString>(QStringLiteral("Brix Coffee Võ Văn Tần")));
    }

    // Store names of megabytes from the back office: each tile shows at most two lines of
    // a name cut before layout, at desktop and phone widths, and the window keeps answering.
    void hugeNamesAreCutBeforeLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop") << QSize(1280, 800);
        QTest::newRow("phone") << QSize(390, 844);
    }
    void hugeNamesAreCutBeforeLayout()
    {
        QFETCH(QSize, size);
        SignInBackOffice office;
        signInOwnerWithoutStore(office);
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/my-locations"),
                            testing::Failure::longStrings(), testing::FakeBackOffice::Always);
        // The heartbeat starts before the screen is built and stops after the layout has settled,
        // so the load, the cutting of the names and the resize all fall inside the measured span.
        brix::testing::Heartbeat beat;
        beat.start();
        ScreenHost host(*office.container);
        host.router.widget()->resize(size);
        // Two minutes is a ceiling for a slow machine and not the expected time. The wait ends as
        // soon as the first name label exists.
        QVERIFY(QTest::qWaitFor([&] { return host.screen()->findChild<QLabel*>(QStringLiteral("storeTile_0Name")); },
                                120000));
        testing::settle();
        QTest::qWait(200);
        beat.stop();
        for (QLabel* name : host.screen()->findChildren<QLabel*>()) {
            if (!name->objectName().endsWith(QLatin1String("Name")))
                continue;
            // One character over the limit is accepted, so a cut text may carry a single mark at
            // its end.
            QVERIFY2(name->text().size() <= maxShownTextLength + 1, qPrintable(name->objectName()));
            const QFontMetrics metrics(name->font());
            // Lays the text out again with the label's own font and width. The rectangle is 100000
            // high so that its height does not bound the result, and a width below 40 is raised to
            // 40 so that a very narrow label still gives a usable measure.
            QVERIFY(metrics.boundingRect(QRect(0, 0, std::max(40, name->width()), 100000), Qt::TextWordWrap, name->text())
                        .height()
                    <= 2 * metrics.lineSpacing());
        }
        // Measured against the time the load took, so that a loaded machine's slowness is no stall.
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }

    void choosingAStoreRunsTheStartUpAndOpensHome()
    {
        SignInBackOffice office;
        signInOwnerWithoutStore(office);
        ScreenHost host(*office.container);
        InitializationScreen* screen = host.screen();
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("storeTile_1")));
        // By the keyboard alone: Tab into the stores, arrows, Enter.
        QVERIFY(testing::tabInto(screen->findChild<QWidget*>(QStringLiteral("storeTile_0"))));
        // With two stores, two presses end on index 1 from either start: from no selection they go
        // to 0 and then 1, and from 0 the first goes to 1 and the second finds no tile further
        // right.
        testing::typeKey(Qt::Key_Right);
        testing::typeKey(Qt::Key_Right);
        QCOMPARE(screen->selectedIndex(), std::optional<int>(1));
        testing::typeKey(Qt::Key_Return);
        QTRY_COMPARE(host.router.location(), QStringLiteral("/home"));

        const auto session = office.manager()->getSession(QStringLiteral("1"));
        QCOMPARE(session->config.locationId, std::optional<qint64>(2));
        QCOMPARE(session->config.locationName, std::optional<QString>(QStringLiteral("Brix Coffee Võ Văn Tần")));
        // The session keeps the whole list of stores beside the chosen one, so both are expected
        // here.
        QCOMPARE(session->config.locations->size(), std::size_t(2));
        QVERIFY(session->config.systemParameters.has_value());
        // Opening the store also has to bind the account to the offline module and to the sync
        // interface. Reaching "/home" alone would not show that.
        QCOMPARE(office.container->read(offlineModuleProvider)->currentAccountId(),
                 std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(office.container->read(syncApiProvider)->accountId(), std::optional<QString>(QStringLiteral("1")));
        // The configuration was read for the chosen store.
        QCOMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/config"))
                     .last()
                     .queryItems.value(QStringLiteral("locationId")),
                 QStringLiteral("2"));
    }

    // Alt+F4 while the chosen store loads goes to the progress dialog in front, which cannot
    // be dismissed: the application's close is asked at once, as its close button asks it,
    // not once the store's requests have ended.
    void aWindowCloseWhileTheStoreLoadsClosesTheApplication()
    {
        SignInBackOffice office;
        signInOwnerWithoutStore(office);
        ScreenHost host(*office.container);
        InitializationScreen* screen = host.screen();
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("storeTile_1")));
        WidgetDesktopWindow window(host.router.widget());
        // With closing prevented, a close request goes to the handler instead of ending the
        // window, so the test can count requests and carry on.
        window.setPreventClose(true);
        int closes = 0;
        window.setCloseRequestedHandler([&closes] { ++closes; });

        // The delay is set after the tiles have appeared, so the list loads at normal speed and
        // just the requests made for the chosen store are held back by three seconds.
        office.server->fail(testing::Failure::delay(3000), testing::FakeBackOffice::Always);
        QVERIFY(testing::tabInto(screen->findChild<QWidget*>(QStringLiteral("storeTile_0"))));
        testing::typeKey(Qt::Key_Return);
        QDialog* progress = nullptr;
        // The dialog is searched for on each try and assigned inside the condition, because it
        // does not exist until the key press has been handled.
        QTRY_VERIFY((progress = screen->findChild<QDialog*>(QStringLiteral("initializationProgressDialog")))
                    && progress->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        QCloseEvent close;
        // Marks the event as coming from the window system, as a real Alt+F4 would. It goes to the
        // dialog's window handle and not to the widget, so it takes the path of a native close.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(progress->windowHandle(), &close);
        // The limit of one second is shorter than the three-second delay, so a close that waited
        // for the store's requests would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(closes, 1, 1000);
        QCOMPARE(host.router.location(), QStringLiteral("/initialization"));

        office.server->clearFailures();
        QTRY_COMPARE_WITH_TIMEOUT(host.router.location(), QStringLiteral("/home"), 15000);
        // The count is checked again after the load has finished, because a close held back until
        // then would arrive as a second one.
        QCOMPARE(closes, 1);
    }

    // The failure is said whole in the active language, its lead too.
    void aSingleStoreIsChosenOnceByItself_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("vi") << "vi" << "Lỗi: Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.";
        QTest::newRow("en") << "en" << "Error: The sign-in has expired. Please sign in again.";
    }
    void aSingleStoreIsChosenOnceByItself()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        // The language is set before the screen is built, so that the texts made during its start
        // are already in it.
        AppLocalizations::activate({language, {}});
        SignInBackOffice office({locationsProvider.overrideWith([](Ref&) -> QCoro::Task<std::vector<Location>> {
            co_return std::vector<Location>{store(1, QStringLiteral("Brix Coffee Lê Lợi"), true)};
        })});
        // No session: the automatic choice fails and is not tried again.
        ScreenHost host(*office.container);
        QTRY_COMPARE(host.snackText(), shown);
        QVERIFY(host.screen()->findChild<QWidget*>(QStringLiteral("storeTile_0DefaultBadge")));
        // Reloading the list delivers the same single store again, which is the moment a second
        // automatic choice could start. The events are settled twice to let the reload and
        // whatever follows from it run.
        office.container->invalidate(locationsProvider);
        testing::settle();
        testing::settle();
        // The list comes from the override and the choice fails for want of a session, so nothing
        // should have reached the server.
        QCOMPARE(office.server->requestCount(), 0);
        QCOMPARE(host.router.location(), QStringLiteral("/initialization"));
    }

    void initializeLocationChecksWhatWasSaved()
    {
        SignInBackOffice office;
        signInOwnerWithoutStore(office);
        auto service = office.container->read(locationInitializationServiceProvider);
        // A store missing from the list still works when it has a name of its own.
        const AccountSession session = testing::wait(service->initializeLocation(
            QStringLiteral("1"), {store(2, QStringLiteral("Brix Coffee Võ Văn Tần"))}, store(1, QStringLiteral("Lê Lợi"))));
        QCOMPARE(session.config.locationId, std::optional<qint64>(1));
        QCOMPARE(session.config.locationName, std::optional<QString>(QStringLiteral("Lê Lợi")));

        // outcome keeps the thrown exception for inspection, where wait is used for calls expected
        // to succeed. Account 9 was not signed in, so the call has to fail with a message naming
        // that account.
        const auto failure = testing::outcome<PlainException>(
            service->initializeLocation(QStringLiteral("9"), {}, store(1, QStringLiteral("x"))));
        QVERIFY(failure.error.has_value());
        QCOMPARE(failure.error->toString(), QStringLiteral("Exception: No active session for account 9"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
BRIX_TEST_CLASS(StoreChoiceTest)
#include "store_choice_test.moc"
