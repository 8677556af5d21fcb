/*
 * Drives the account management settings page against a fake back office and checks what the page
 * shows, stores and sends. A page test builds its own AccountPagesHost, opens the page, prepares
 * state directly in the account manager, sync lock, outbox or paid order ledger, then clicks
 * widgets by object name. Results are read back from labels, snack messages, dialogs, the stores
 * and the requests the fake server recorded. The page works asynchronously, so results that arrive
 * later are polled with the QTRY macros, while plain checks cover what must already be true. The
 * active language and theme live outside the host and outlast it, so they are put back after a
 * test.
 */
#include "account_settings_fixture.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/storage/storage_providers.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "test_registry.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

using namespace brix;
using brix::testing::AccountPagesHost;
using brix::testing::Failure;

namespace {

// The page, with the current account's database open and its first synchronisation over.
void openManagement(AccountPagesHost& host, QSize size = {1280, 800})
{
    host.open(QStringLiteral("/home/settings/account-management"), size);
    // The card stands only on a page with a session, so its appearance tells that the account is
    // loaded. A test without accounts can't use this helper, because the wait would run out.
    QTRY_VERIFY(host.find(QStringLiteral("offlineDataCard")));
    auto lock = host.office.container->read(syncModuleProvider)->lock();
    // The first synchronisation holds the lock under the owner's key. Going on before it is
    // released would let a test's own sync meet a lock already taken, or let a test's sale go out
    // with the first run.
    QTRY_VERIFY(!lock->isHeld(AccountPagesHost::kOwnerKey));
    testing::settle();
}

QString manageLabelText(AccountPagesHost& host, const QString& name)
{
    auto* label = host.find<QLabel>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// A sale of the owner's store in the outbox, queued and not due during a test unless told.
OutboxEvent queuedSale(const QString& id, const QString& reference, OutboxStatus status = OutboxStatus::pending,
                       qint64 dueInSeconds = 3000)
{
    OutboxEvent event;
    event.id = id;
    event.accountId = AccountPagesHost::kOwnerKey;
    event.entity = QStringLiteral("invoice");
    event.entityId = id;
    // The reference in refTransactionCode is what the tests search for in the posted invoices, and
    // what the page prints before the colon in its list of refused sales.
    event.payload = Json{{"locationId", 1}, {"refTransactionCode", reference.toStdString()}, {"amount", 45000.0}};
    event.createdAt = QDateTime::currentSecsSinceEpoch();
    event.updatedAt = event.createdAt;
    // With the default of 3000 seconds the sale falls due 50 minutes after it was made, far beyond
    // the length of a test. Passing 0 makes it due at once.
    event.nextRetryAt = event.createdAt + dueInSeconds;
    event.status = status;
    // The reference ends the key, so sales with different references get different keys:
    // DH.261215.1.3001 gives invoice|create|1|1|DH.261215.1.3001.
    event.idempotencyKey = QStringLiteral("invoice|create|1|1|") + reference;
    return event;
}

// Triggers the menu action directly by its object name, without opening the menu it belongs to.
// The number at the end of a name such as removeAction_2 picks the account.
void triggerAccountAction(AccountPagesHost& host, const QString& action)
{
    auto* a = host.top()->findChild<QAction*>(action);
    // Stops here with the action's name in the message, before the null pointer would be used.
    QVERIFY2(a, qPrintable(action));
    a->trigger();
    testing::settle();
}

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once for each row. Page tests share no host, so a database, router or server
// changed in one isn't seen by the next.
class AccountManagementSettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // returned early. Without it a row that ran in English or in the dark theme would change the
    // texts and colours the following tests expect.
    void cleanup()
    {
        AppLocalizations::activate({QStringLiteral("vi"), {}});
        ActiveTheme::instance().apply(nullptr);
    }

    // In the active language; the same unit words for one and for many.
    void relativeTimes_data()
    {
        QTest::addColumn<QString>("language");
        // The rows cast their numbers to qint64 because Qt Test compares the type of a value with
        // that of its column at run time, and a plain int would be rejected.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        // A moment in the future, as when two clocks disagree, reads the same as one less than a
        // minute old.
        QTest::newRow("future") << "vi" << qint64(-30) << "Vừa xong";
        QTest::newRow("59 s") << "vi" << qint64(59) << "Vừa xong";
        QTest::newRow("90 s") << "vi" << qint64(90) << "1 phút trước";
        // One second short of an hour, 3599 seconds, still gives 59 minutes: units are cut off,
        // not rounded. In the same way 90 seconds is 1 minute.
        QTest::newRow("59 min") << "vi" << qint64(59 * 60 + 59) << "59 phút trước";
        QTest::newRow("1 h") << "vi" << qint64(3600) << "1 giờ trước";
        QTest::newRow("6 days") << "vi" << qint64(6 * 86400 + 100) << "6 ngày trước";
        // Eight days before 10 March 2025 is 2 March, shown as a date with the day first. Six days
        // and 100 seconds still counts in days, so the change of form lies somewhere between these
        // two rows.
        QTest::newRow("8 days") << "vi" << qint64(8 * 86400) << "2/3/2025";
        QTest::newRow("english 59 s") << "en" << qint64(59) << "Just now";
        QTest::newRow("english 90 s") << "en" << qint64(90) << "1 minutes ago";
        QTest::newRow("english 1 h") << "en" << qint64(3600) << "1 hours ago";
        QTest::newRow("english 6 days") << "en" << qint64(6 * 86400 + 100) << "6 days ago";
    }
    void relativeTimes()
    {
        QFETCH(QString, language);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        AppLocalizations::activate({language, {}});
        // A fixed present keeps the expected date of the eight-day row the same whenever the test
        // runs.
        const QDateTime now(QDate(2025, 3, 10), QTime(9, 0));
        // The sign is turned round, so the row with -30 lands 30 seconds after now.
        QCOMPARE(accountRelativeTime(now.addSecs(-secondsAgo), now), text);
    }

    // The host is built with a second account beside the active one, so the page can be checked
    // for what it offers on an active and on an inactive card.
    void showsTheSessionTheDatabaseAndTheAccounts()
    {
        AccountPagesHost host(1, true);
        openManagement(host);
        QCOMPARE(manageLabelText(host, QStringLiteral("accountManagementTitle")), QStringLiteral("Quản lý tài khoản"));
        QCOMPARE(manageLabelText(host, QStringLiteral("syncStatusChip")), QStringLiteral("Đồng bộ: Bật"));
        QCOMPARE(manageLabelText(host, QStringLiteral("sessionAccountIdValue")), QStringLiteral("1001"));
        QCOMPARE(manageLabelText(host, QStringLiteral("sessionLocationIdValue")), QStringLiteral("1"));
        QCOMPARE(manageLabelText(host, QStringLiteral("sessionLocationNameValue")), QStringLiteral("Brix Coffee Lê Lợi"));
        // Counted again after the first synchronisation.
        host.click(QStringLiteral("refreshStatsButton"));
        QTRY_VERIFY(manageLabelText(host, QStringLiteral("productsCount")).toInt() > 0);
        QVERIFY(manageLabelText(host, QStringLiteral("customersCount")).toInt() > 0);
        QVERIFY(host.find(QStringLiteral("accountCard_1")) && host.find(QStringLiteral("accountCard_2")));
        QVERIFY(host.find(QStringLiteral("activeBadge_1")));
        QVERIFY(!host.find(QStringLiteral("activeBadge_2")));
        QCOMPARE(manageLabelText(host, QStringLiteral("lastActive_2")), QStringLiteral("Hoạt động lần cuối: Vừa xong"));
        // Making an account active is offered only on the card that isn't active already, so the
        // action exists for account 2 and not for account 1.
        QVERIFY(!host.top()->findChild<QAction*>(QStringLiteral("setActiveAction_1")));
        QVERIFY(host.top()->findChild<QAction*>(QStringLiteral("setActiveAction_2")));
        // Vietnamese throughout, as the rest of the application.
        QCOMPARE(manageLabelText(host, QStringLiteral("dataSourceTitle")), QStringLiteral("Nguồn dữ liệu"));
        QCOMPARE(manageLabelText(host, QStringLiteral("useOfflineDataTitle")), QStringLiteral("Dùng dữ liệu offline"));
        QCOMPARE(manageLabelText(host, QStringLiteral("sessionInfoTitle")), QStringLiteral("Thông tin phiên làm việc"));
        QCOMPARE(manageLabelText(host, QStringLiteral("sessionAccountIdLabel")), QStringLiteral("Mã tài khoản:"));
        QCOMPARE(host.find<QPushButton>(QStringLiteral("addAccountButton"))->text(), QStringLiteral("Thêm tài khoản"));
        QCOMPARE(manageLabelText(host, QStringLiteral("activeBadge_1")), QStringLiteral("Đang dùng"));
    }

    // The header and its title follow the theme: the title reads on a dark header too.
    void titleReadsInTheDarkTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void titleReadsInTheDarkTheme()
    {
        QFETCH(QString, theme);
        // The registry has to be filled before a theme can be looked up by its id.
        ThemeRegistry::initialize();
        const auto chosen = ThemeRegistry::getThemeByStringId(theme);
        QVERIFY(chosen);
        // Applied before the page is built, so the header and the title are created under the
        // chosen theme.
        ActiveTheme::instance().apply(chosen->themeData());
        AccountPagesHost host(1, true);
        openManagement(host);
        auto* header = host.find(QStringLiteral("accountManagementHeader"));
        auto* title = host.find<QLabel>(QStringLiteral("accountManagementTitle"));
        QVERIFY(header && title);
        const QImage shot = header->grab().toImage();
        // One pixel in the middle of the width, three rows below the top edge, stands for the
        // header's background. It is taken from the drawn picture, so it shows what is really
        // painted there.
        const QColor background = shot.pixelColor(shot.width() / 2, 3);
        // The text colour comes from the palette and not from the picture, where the smoothed
        // edges of the letters would give mixed colours.
        const QColor text = title->palette().color(title->foregroundRole());
        // The three weights add up to 1, so black gives 0 and white gives 1, with green counting
        // most.
        const auto luminance = [](const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
        // The difference must be above 0.4 in either direction, so light on dark and dark on light
        // both pass. White on black gives 1.0, while pure green on white gives 1 - 0.7152 = 0.2848
        // and fails.
        QVERIFY2(std::abs(luminance(text) - luminance(background)) > 0.4,
                 qPrintable(text.name() + QStringLiteral(" on ") + background.name()));
        ActiveTheme::instance().apply(nullptr);
    }

    // Opens the page itself instead of through openManagement(), which would wait for an offline
    // data card that must not appear here.
    void withoutASessionThereIsNothingToSync()
    {
        AccountPagesHost host;
        testing::wait(host.office.manager()->clearAllAccounts());
        // The accounts were cleared through the manager, so both providers are invalidated before
        // the page opens. Otherwise they could still hand it the accounts they had read earlier.
        host.office.container->invalidate(allAccountsProvider);
        host.office.container->invalidate(activeAccountProvider);
        host.open(QStringLiteral("/home/settings/account-management"));
        QTRY_VERIFY(host.find(QStringLiteral("noAccountsTitle")));
        QCOMPARE(manageLabelText(host, QStringLiteral("syncStatusChip")), QStringLiteral("Đồng bộ: Không có"));
        QVERIFY(!host.find(QStringLiteral("sessionInfoCard")));
        QVERIFY(!host.find(QStringLiteral("offlineDataCard")));
        QCOMPARE(manageLabelText(host, QStringLiteral("noAccountsHint")), QStringLiteral("Nhấn nút + để thêm tài khoản"));
        host.click(QStringLiteral("addAccountButton"));
        // The mode in the address marks a sign-in that adds an account. Removing the active
        // account leads to plain /login instead.
        QCOMPARE(host.router->location(), QStringLiteral("/login?mode=add"));
    }

    void anotherAccountsDatabaseIsReplacedByTheCurrentOne()
    {
        AccountPagesHost host(1, true);
        // The staff account's database is opened before the page exists, while the owner is the
        // active account. The page has to notice the mismatch and open the owner's, or it would
        // show figures of the wrong account.
        host.office.container->read(offlineModuleProvider)->openForAccount(AccountPagesHost::kStaffKey);
        openManagement(host);
        QCOMPARE(host.office.container->read(offlineModuleProvider)->currentAccountId(),
                 std::optional<QString>(AccountPagesHost::kOwnerKey));
        QCOMPARE(manageLabelText(host, QStringLiteral("syncStatusChip")), QStringLiteral("Đồng bộ: Bật"));
    }

    void tappingAnotherAccountSwitchesToIt()
    {
        AccountPagesHost host(1, true);
        openManagement(host);
        host.click(QStringLiteral("accountCard_1"));  // the active one: nothing
        // An empty snack text shows that tapping the active card started no switch. It has to be
        // checked before the second card is tapped, since that tap brings its own message.
        QCOMPARE(host.snackText(), QString());
        host.click(QStringLiteral("accountCard_2"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đã chuyển sang Trần Thị Thu Ngân"));
        // Read from the manager and not from the page, so the switch is known to be stored and not
        // merely displayed.
        QCOMPARE(testing::wait(host.office.manager()->getActiveAccount())->id, AccountPagesHost::kStaffKey);
        QTRY_VERIFY(host.find(QStringLiteral("activeBadge_2")));
        // The database stays the one of the account it was opened for.
        QCOMPARE(host.office.container->read(offlineModuleProvider)->currentAccountId(),
                 std::optional<QString>(AccountPagesHost::kOwnerKey));
    }

    void removingAnotherAccountKeepsThePage()
    {
        AccountPagesHost host(1, true);
        openManagement(host);
        triggerAccountAction(host, QStringLiteral("viewDetailsAction_2"));
        QDialog* details = nullptr;
        // The assignment inside the condition is repeated at each poll, so the pointer stays null
        // until the dialog is up and is usable in the lines below.
        QTRY_VERIFY((details = AccountPagesHost::dialog(QStringLiteral("accountDetailsDialog"))));
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("accountDetailsEmailValue"))->text(),
                 QStringLiteral("staff@demo.vn"));
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("accountDetailsActiveValue"))->text(), QStringLiteral("Không"));
        // The details dialog is closed before the next action, so the question about removal isn't
        // asked while another dialog is open.
        QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("accountDetailsCloseButton")), Qt::LeftButton);

        triggerAccountAction(host, QStringLiteral("removeAction_2"));
        QDialog* question = nullptr;
        QTRY_VERIFY((question = AccountPagesHost::dialog(QStringLiteral("removeAccountDialog"))));
        // The warning about being signed out belongs to the active account only. Removing account
        // 1 in the next test must show it, and here it must be absent.
        QVERIFY(!question->findChild<QWidget*>(QStringLiteral("removeAccountDialogWarning")));
        AccountPagesHost::answer(QStringLiteral("removeAccountDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Trần Thị Thu Ngân đã được xoá"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/account-management"));
        QTRY_VERIFY(!host.find(QStringLiteral("accountCard_2")));
        // Two accounts were stored and one is left, so the removal reached the storage and spared
        // the active account.
        QCOMPARE(host.office.storedAccounts().size(), std::size_t(1));
    }

    void removingTheActiveAccountGoesToTheSignIn()
    {
        // Built without arguments the host has a single account, so removing it leaves none stored
        // and no other account to fall back on.
        AccountPagesHost host;
        openManagement(host);
        triggerAccountAction(host, QStringLiteral("removeAction_1"));
        QDialog* question = nullptr;
        QTRY_VERIFY((question = AccountPagesHost::dialog(QStringLiteral("removeAccountDialog"))));
        QCOMPARE(question->findChild<QLabel*>(QStringLiteral("removeAccountDialogWarningText"))->text(),
                 QStringLiteral("Đây là tài khoản đang dùng. Bạn sẽ bị đăng xuất."));
        AccountPagesHost::answer(QStringLiteral("removeAccountDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.router->location(), QStringLiteral("/login"));
        QCOMPARE(host.office.storedAccounts().size(), std::size_t(0));
    }

    void theOfflineDataSwitchIsStored()
    {
        AccountPagesHost host;
        openManagement(host);
        auto* toggle = host.find<QAbstractButton>(QStringLiteral("useOfflineDataSwitch"));
        // The switch starts on with nothing stored by the test, so the click below turns it off
        // and the expected stored value is false.
        QVERIFY(toggle->isChecked());
        QCOMPARE(manageLabelText(host, QStringLiteral("useOfflineDataSubtitle")),
                 QStringLiteral("Ứng dụng sẽ dùng dữ liệu offline khi có"));
        host.click(QStringLiteral("useOfflineDataSwitch"));
        // The subtitle is awaited first because the change arrives after the click; the preference
        // is read once the page already shows the new state.
        QTRY_COMPARE(manageLabelText(host, QStringLiteral("useOfflineDataSubtitle")), QStringLiteral("Ứng dụng sẽ dùng dữ liệu trực tuyến"));
        QCOMPARE(host.office.preferences->getBool(QStringLiteral("use_offline_data")), std::optional<bool>(false));
    }

    void syncNowReportsHowTheRunEnded()
    {
        AccountPagesHost host;
        openManagement(host);
        // Held back, so the running state can be seen.
        host.office.server->fail(Failure::delay(300), testing::FakeBackOffice::Always);
        host.click(QStringLiteral("syncNowButton"));
        // This and the next three checks don't poll: the text, the disabled buttons and the
        // message must be there by the time click() returns. Both buttons are blocked, so neither
        // kind of run can be started on top of the other.
        QCOMPARE(manageLabelText(host, QStringLiteral("syncNowButtonText")), QStringLiteral("Đang đồng bộ..."));
        QVERIFY(!host.find(QStringLiteral("syncNowButton"))->isEnabled());
        QVERIFY(!host.find(QStringLiteral("fullResyncButton"))->isEnabled());
        QCOMPARE(host.snackText(), QStringLiteral("Đang đồng bộ dữ liệu..."));
        // The delay was set for all requests, so it is lifted here to let the rest of the run
        // finish quickly.
        host.office.server->clearFailures();
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đồng bộ thành công!"));
        QTRY_VERIFY(host.find(QStringLiteral("syncNowButton"))->isEnabled());
        QCOMPARE(manageLabelText(host, QStringLiteral("syncNowButtonText")), QStringLiteral("Đồng bộ ngay"));
    }

    void syncNowDoesNotReportAnotherRunsWorkAsItsOwn()
    {
        AccountPagesHost host;
        openManagement(host);
        auto lock = host.office.container->read(syncModuleProvider)->lock();
        // The test takes the lock itself and so plays the other run. This succeeds only because
        // openManagement() waited until the first synchronisation had let go of it.
        QVERIFY(lock->tryAcquire(AccountPagesHost::kOwnerKey));
        host.click(QStringLiteral("syncNowButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đang có một lần đồng bộ khác chạy. Vui lòng thử lại sau."));
        host.click(QStringLiteral("fullResyncButton"));
        AccountPagesHost::answer(QStringLiteral("fullResyncDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đang có một lần đồng bộ khác chạy. Vui lòng thử lại sau."));
        // The test is the holder, so it must also release the lock. The button has to be usable
        // again afterwards, since a turned-away attempt may not leave the page stuck in its
        // running state.
        lock->release(AccountPagesHost::kOwnerKey);
        QTRY_VERIFY(host.find(QStringLiteral("fullResyncButton"))->isEnabled());
    }

    // A sale waiting out its back-off after an outage goes on "Đồng bộ ngay", not when its
    // next try comes round 50 minutes later.
    void syncNowSendsTheSalesWaitingForTheirNextTry()
    {
        AccountPagesHost host;
        openManagement(host);
        auto outbox = host.office.container->read(offlineModuleProvider)->outboxStore();
        const OutboxEvent sale = queuedSale(QStringLiteral("01JDEMOWAITING000001"), QStringLiteral("DH.261215.1.3001"));
        outbox->enqueue(sale);
        // Puts the sale in the state it has after a network failure, with the next try 3000
        // seconds away. A run that sent only what is due would pass over it.
        outbox->failRetry(sale.id, QStringLiteral("NETWORK_ERROR"), std::nullopt, sale.createdAt + 3000);

        host.click(QStringLiteral("syncNowButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đồng bộ thành công!"));
        // Success is checked on both sides: here that the outbox marks the sale as done, and below
        // that an invoice with its reference reached the server. The first alone wouldn't prove
        // that anything was sent.
        QCOMPARE(outbox->find(sale.id)->status, OutboxStatus::succeeded);
        bool sent = false;
        for (const auto& request : host.requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")))
            sent = sent || request.jsonBody().value("refTransactionCode", std::string()) == "DH.261215.1.3001";
        QVERIFY(sent);
        QTRY_COMPARE(manageLabelText(host, QStringLiteral("unsentSalesCount")),
                     QStringLiteral("Đơn bán chưa gửi: 0 · Bị máy chủ từ chối: 0"));
    }

    // The page closes while its sync waits for the back office: the sync's end touches
    // nothing of the closed page and still refreshes the shared offline figures. When the
    // whole application closes (its container goes too), the end touches nothing of it.
    void leavingThePageWhileASyncWaits_data()
    {
        QTest::addColumn<bool>("applicationCloses");
        QTest::newRow("page left") << false;
        QTest::newRow("application closed") << true;
    }
    void leavingThePageWhileASyncWaits()
    {
        QFETCH(bool, applicationCloses);
        AccountPagesHost host;
        openManagement(host);
        // A QPointer turns null when its widget is destroyed, which is how the test later sees
        // that the page is really gone and not just hidden.
        QPointer<QWidget> page = host.find(QStringLiteral("accountManagementSettingsScreen"));
        QVERIFY(page);
        // Fetched now because the container it comes from may be gone by the time the lock is
        // asked again below.
        auto lock = host.office.container->read(syncModuleProvider)->lock();
        host.office.server->fail(Failure::delay(300), testing::FakeBackOffice::Always);
        host.click(QStringLiteral("syncNowButton"));
        // The sync must be under way before the page is closed, otherwise the test would close an
        // idle page and prove nothing.
        QVERIFY(lock->isHeld(AccountPagesHost::kOwnerKey));
        if (applicationCloses) {
            // The router goes first and the container last, with a round of settling and deletion
            // between them, so the page is taken down before the providers it reads from.
            host.router.reset();
            testing::settleAndDelete();
            host.office.container.reset();
        } else {
            host.router->go(QStringLiteral("/home/settings"));
        }
        QTRY_VERIFY(!page);
        host.office.server->clearFailures();
        // The released lock is the sign that the waiting sync has ended. The settling after it
        // lets work queued by that end run while the test still watches, so a touch on something
        // destroyed shows up here.
        QTRY_VERIFY(!lock->isHeld(AccountPagesHost::kOwnerKey));
        testing::settle();
        // With the application closed there is no router or page left to look at, and coming
        // through the sync's end is the whole check. Otherwise the settings hub must be showing.
        if (!applicationCloses)
            QVERIFY(host.find(QStringLiteral("settingsHubPage")));
    }

    // Said whole in the active language: the lead and the kind.
    void aFailedRunIsReportedAsAFailure_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("kind");
        QTest::newRow("vi") << "vi" << "Lỗi đồng bộ: " << "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.";
        QTest::newRow("en") << "en" << "Sync failed: " << "No connection to the server. Check the network and try again.";
    }
    void aFailedRunIsReportedAsAFailure()
    {
        QFETCH(QString, language);
        QFETCH(QString, lead);
        QFETCH(QString, kind);
        AccountPagesHost host;
        openManagement(host);
        // The language changes after the page was opened, so the message has to be looked up when
        // the failure is reported and not when the page is built.
        AppLocalizations::activate({language, {}});
        // Closed only after the first synchronisation, which still needs the server, so it is the
        // run started by the button that finds no connection.
        host.office.server->close();
        host.click(QStringLiteral("syncNowButton"));
        // The snack first announces that a sync is running, so the poll waits for the lead of the
        // failure message. The whole text is then compared once, which shows a wrong kind directly
        // in the output.
        QTRY_VERIFY(host.snackText().startsWith(lead));
        QCOMPARE(host.snackText(), lead + kind);
    }

    // The sync's and the full resync's own texts are said in the active language.
    void syncTextsSpeakTheActiveLanguage()
    {
        // Set before the page opens, so its whole life here is in English.
        AppLocalizations::activate({QStringLiteral("en"), {}});
        AccountPagesHost host;
        openManagement(host);
        host.office.server->fail(Failure::delay(300), testing::FakeBackOffice::Always);
        host.click(QStringLiteral("syncNowButton"));
        QCOMPARE(host.snackText(), QStringLiteral("Synchronising data..."));
        host.office.server->clearFailures();
        QTRY_COMPARE(host.snackText(), QStringLiteral("Synchronised!"));
        // The full resync button is disabled while a run is going on, and a click that came too
        // early would open no dialog.
        QTRY_VERIFY(host.find(QStringLiteral("fullResyncButton"))->isEnabled());
        host.click(QStringLiteral("fullResyncButton"));
        QDialog* question = nullptr;
        QTRY_VERIFY((question = AccountPagesHost::dialog(QStringLiteral("fullResyncDialog"))));
        // With an empty outbox the question ends by saying that no sale is waiting. When one is
        // waiting, that sentence gives its number instead.
        QCOMPARE(question->findChild<QLabel*>(QStringLiteral("fullResyncDialogText"))->text(),
                 QStringLiteral("This clears all offline data and synchronises again from the year 2000. Do you want to "
                                "continue?\n\nNo sale is waiting to be sent to the server."));
        AccountPagesHost::answer(QStringLiteral("fullResyncDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Full sync done!"));
    }

    // A refused sale is listed with the back office's own words when it gave some, else with
    // the kind in the shop's words; never with the client's or the transport's own text.
    void aRefusedSaleIsListedInTheShopsWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString refusedVi = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        const auto row = [](const char* name, const char* language, const char* code, const QString& message,
                            const QString& shown) {
            // Language and code are plain ASCII, so Latin-1 conversion is enough for them. Message
            // and expected text come in as QString because Vietnamese letters don't fit in
            // Latin-1.
            QTest::newRow(name) << QString::fromLatin1(language) << QString::fromLatin1(code) << message << shown;
        };
        // The only row whose stored message is shown as it stands, because those are the back
        // office's own words. In the other rows the message is technical text and the kind is
        // shown in its place.
        row("the back office's reason", "vi", "VALIDATION", QStringLiteral("Sản phẩm đã ngừng kinh doanh"),
            QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        row("status line", "vi", "BADRESPONSE", QStringLiteral("Bad response: status 400 Bad Request"), refusedVi);
        row("no words", "vi", "UNKNOWN_ERROR", QStringLiteral("Unknown error"), refusedVi);
        row("not to be sent again", "vi", "ERROR", QStringLiteral("Non-retryable error"), refusedVi);
        row("conflict", "vi", "CONFLICT", QStringLiteral("Conflict detected"), refusedVi);
        row("unreadable answer", "vi", "UNREADABLE_RESPONSE", QStringLiteral("Invalid response format"),
            QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        row("too large answer", "vi", "RESPONSETOOLARGE", QStringLiteral("Response too large"),
            QStringLiteral("Dữ liệu máy chủ trả về quá lớn, không đọc được."));
        // The same code and message as in the status line row above, so only the active language
        // accounts for the different text.
        row("status line in English", "en", "BADRESPONSE", QStringLiteral("Bad response: status 400 Bad Request"),
            QStringLiteral("The server refused the request. Please try again later."));
    }
    void aRefusedSaleIsListedInTheShopsWords()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        AppLocalizations::activate({language, {}});
        AccountPagesHost host;
        openManagement(host);
        auto outbox = host.office.container->read(offlineModuleProvider)->outboxStore();
        OutboxEvent event;
        event.id = QStringLiteral("01JDEMOREFUSED000002");
        event.accountId = AccountPagesHost::kOwnerKey;
        event.entity = QStringLiteral("invoice");
        event.entityId = event.id;
        event.payload = Json{{"locationId", 1}, {"refTransactionCode", "DH.261215.1.1003"}, {"amount", 45000.0}};
        event.createdAt = QDateTime::currentSecsSinceEpoch();
        event.updatedAt = event.createdAt;
        event.nextRetryAt = event.createdAt + 3000;  // not due during the test
        event.idempotencyKey = QStringLiteral("invoice|create|1|1|DH.261215.1.1003");
        outbox->enqueue(event);
        // A sale is first queued and then marked dead with its code and message, which are the two
        // values the page chooses its words from.
        outbox->markDead(event.id, code, message);
        // The sale was put straight into the store, so the page is asked to count and list again.
        host.click(QStringLiteral("refreshStatsButton"));
        QTRY_VERIFY(host.find(QStringLiteral("refusedSale0")));
        QCOMPARE(manageLabelText(host, QStringLiteral("refusedSale0")), QStringLiteral("DH.261215.1.1003: ") + shown);
    }

    void fullResyncTellsAboutUnsentSalesAndKeepsThem()
    {
        AccountPagesHost host;
        openManagement(host);
        auto offline = host.office.container->read(offlineModuleProvider);
        OutboxEvent event;
        event.id = QStringLiteral("01JDEMO0000000000001");
        event.accountId = AccountPagesHost::kOwnerKey;
        event.entity = QStringLiteral("invoice");
        event.entityId = event.id;
        event.payload = Json::object();
        event.createdAt = QDateTime::currentSecsSinceEpoch();
        event.updatedAt = event.createdAt;
        // Due at once, unlike the sales of the other tests, so the full resync is free to send it.
        // That is why the end of the test accepts two outcomes.
        event.nextRetryAt = event.createdAt;
        event.idempotencyKey = QStringLiteral("invoice|create|HD-TEST-1");
        offline->outboxStore()->enqueue(event);

        host.click(QStringLiteral("fullResyncButton"));
        QDialog* question = nullptr;
        QTRY_VERIFY((question = AccountPagesHost::dialog(QStringLiteral("fullResyncDialog"))));
        QVERIFY(question->findChild<QLabel*>(QStringLiteral("fullResyncDialogText"))
                    ->text()
                    .contains(QStringLiteral("Có 1 giao dịch chưa gửi lên máy chủ")));
        // Declining must leave everything as it was: the buttons usable and the one sale still
        // unsent.
        AccountPagesHost::answer(QStringLiteral("fullResyncDialog"), QStringLiteral("CancelButton"));
        QVERIFY(host.find(QStringLiteral("syncNowButton"))->isEnabled());
        QCOMPARE(offline->outboxStore()->unsent(AccountPagesHost::kOwnerKey).size(), std::size_t(1));

        host.click(QStringLiteral("fullResyncButton"));
        AccountPagesHost::answer(QStringLiteral("fullResyncDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đồng bộ toàn bộ thành công!"));
        // Either the server has the sale or the new database still holds it.
        bool sent = false;
        // The payload is empty and carries no reference, so the request is recognised by its
        // Idempotency-Key header.
        for (const auto& request : host.requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")))
            sent = sent || request.header(QStringLiteral("Idempotency-Key")) == event.idempotencyKey;
        // The store is asked for afresh from the module here, since the resync has replaced the
        // database that the earlier store belonged to.
        QVERIFY(sent || offline->outboxStore()->find(event.id).has_value());
        QTRY_COMPARE(manageLabelText(host, QStringLiteral("syncStatusChip")), QStringLiteral("Đồng bộ: Bật"));
    }

    // A full resynchronisation keeps the sales the back office refused, listed, and the
    // stored sale whose paid order still waits for its deletion; a stored sale nobody
    // waits on goes.
    void fullResyncKeepsRefusedSales()
    {
        AccountPagesHost host;
        openManagement(host);
        auto outbox = host.office.container->read(offlineModuleProvider)->outboxStore();
        const auto sale = [](const QString& id, const QString& reference, OutboxStatus status) {
            // Due immediately, so being early can't be the reason why the refused sale stays
            // unsent. Only its dead status can hold it back.
            return queuedSale(id, reference, status, 0);
        };
        outbox->enqueue(sale(QStringLiteral("01JDEMOREFUSED000002"), QStringLiteral("DH.261215.1.2001"), OutboxStatus::pending));
        outbox->markDead(QStringLiteral("01JDEMOREFUSED000002"), QStringLiteral("VALIDATION"),
                         QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        // This sale and the next are queued as already succeeded and differ only in the ledger
        // entry made below. What happens to them in the resync therefore depends on that entry
        // alone.
        outbox->enqueue(sale(QStringLiteral("01JDEMOAWAITED000001"), QStringLiteral("DH.261215.1.2002"), OutboxStatus::succeeded));
        outbox->enqueue(sale(QStringLiteral("01JDEMOSTORED0000001"), QStringLiteral("DH.261215.1.2003"), OutboxStatus::succeeded));
        // The paid order of the second still waits for its deletion on this device.
        PaidOrderLedger(host.office.container->read(sharedPreferencesProvider))
            .remember(AccountPagesHost::kOwnerKey, 1, QStringLiteral("9001"), QStringLiteral("01JDEMOAWAITED000001"));
        host.click(QStringLiteral("refreshStatsButton"));
        QTRY_VERIFY(manageLabelText(host, QStringLiteral("refusedSale0")).startsWith(QStringLiteral("DH.261215.1.2001")));

        host.click(QStringLiteral("fullResyncButton"));
        AccountPagesHost::answer(QStringLiteral("fullResyncDialog"), QStringLiteral("ConfirmButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đồng bộ toàn bộ thành công!"));
        // Fetched again because the full resync leaves a new database behind, and the checks below
        // must look at what was carried over into it.
        outbox = host.office.container->read(offlineModuleProvider)->outboxStore();
        QCOMPARE(outbox->find(QStringLiteral("01JDEMOREFUSED000002"))->status, OutboxStatus::dead);
        QCOMPARE(outbox->find(QStringLiteral("01JDEMOAWAITED000001"))->status, OutboxStatus::succeeded);
        QVERIFY(!outbox->find(QStringLiteral("01JDEMOSTORED0000001")));
        bool sent = false;
        for (const auto& request : host.requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")))
            sent = sent || request.jsonBody().value("refTransactionCode", std::string()) == "DH.261215.1.2001";
        // The refused sale must be kept but not sent: sending it again is left to the button that
        // is checked two lines below.
        QVERIFY(!sent);
        QTRY_VERIFY(manageLabelText(host, QStringLiteral("refusedSale0")).startsWith(QStringLiteral("DH.261215.1.2001")));
        QVERIFY(host.find(QStringLiteral("resendRefusedButton")));
        // Takes out the entry that remember() made, using the same account key and order id.
        PaidOrderLedger(host.office.container->read(sharedPreferencesProvider))
            .forget(AccountPagesHost::kOwnerKey, QStringLiteral("9001"));
    }

    // The page counts the sales not yet on the server, lists the refused ones with the
    // server's message, and sends them again once put right.
    void unsentAndRefusedSalesAreShownAndSentAgain()
    {
        AccountPagesHost host;
        openManagement(host);
        QCOMPARE(manageLabelText(host, QStringLiteral("unsentSalesCount")),
                 QStringLiteral("Đơn bán chưa gửi: 0 · Bị máy chủ từ chối: 0"));
        QVERIFY(!host.find(QStringLiteral("resendRefusedButton")));

        auto outbox = host.office.container->read(offlineModuleProvider)->outboxStore();
        // Stays queued to the end of the test, being due only in 50 minutes. It shows that sending
        // the refused sales again leaves the ordinary queue alone.
        outbox->enqueue(queuedSale(QStringLiteral("01JDEMOQUEUED0000001"), QStringLiteral("DH.261215.1.1001")));
        outbox->enqueue(queuedSale(QStringLiteral("01JDEMOREFUSED000001"), QStringLiteral("DH.261215.1.1002")));
        outbox->markDead(QStringLiteral("01JDEMOREFUSED000001"), QStringLiteral("VALIDATION"),
                         QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        host.click(QStringLiteral("refreshStatsButton"));
        // The two numbers are kept apart: the sale marked dead counts as refused and no longer as
        // unsent, so two sales give 1 and 1 and not 2 and 1.
        QTRY_COMPARE(manageLabelText(host, QStringLiteral("unsentSalesCount")),
                     QStringLiteral("Đơn bán chưa gửi: 1 · Bị máy chủ từ chối: 1"));
        QCOMPARE(manageLabelText(host, QStringLiteral("refusedSale0")),
                 QStringLiteral("DH.261215.1.1002: Sản phẩm đã ngừng kinh doanh"));

        host.click(QStringLiteral("resendRefusedButton"));
        // The sale passes from dead to succeeded without a separate click on the sync button.
        QTRY_COMPARE(outbox->find(QStringLiteral("01JDEMOREFUSED000001"))->status, OutboxStatus::succeeded);
        bool sent = false;
        for (const auto& request : host.requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")))
            sent = sent || request.jsonBody().value("refTransactionCode", std::string()) == "DH.261215.1.1002";
        QVERIFY(sent);
        // Only the refused count drops, from 1 to 0, and with the last refused sale the button to
        // send again disappears.
        QTRY_COMPARE(manageLabelText(host, QStringLiteral("unsentSalesCount")),
                     QStringLiteral("Đơn bán chưa gửi: 1 · Bị máy chủ từ chối: 0"));
        QVERIFY(!host.find(QStringLiteral("resendRefusedButton")));
    }
};

// The class is declared in a source file and not in a header, so the .moc file included below
// brings in its meta-object code. Without it the Q_OBJECT class wouldn't link.
BRIX_TEST_CLASS(AccountManagementSettingsScreenTest)

#include "account_management_settings_screen_test.moc"
