/*
 * Runs the staff list, creation and edit pages against a test back office that records requests,
 * can be told to fail one, and holds a store that tests may alter. The helpers at the top find
 * widgets by object name, send mouse and key events and turn the event loop until an awaited state
 * holds. The tests then compare the screen, the router's location and the recorded requests with
 * what they expect. Failures and store changes must be set up before the step that loads them. A
 * few tests skip the pages and call the title, validation and body-building functions directly.
 */
#include "features/settings/presentation/staff/staff_controllers.h"
#include "features/settings/presentation/staff/staff_list_screen.h"
#include "features/settings/presentation/staff/staff_role_check_list.h"
#include "features/settings/presentation/staff/staff_widgets.h"
#include "ids_sharing.h"
#include "json_text.h"
#include "platform/time/fake_clock.h"
#include "settings_area_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SettingsAreaHost;
using brix::testing::settle;
using brix::testing::wait;

namespace {

const QString kStaffList = QStringLiteral("/home/settings/staff");
// The back button tells these widths apart: it is hidden at 1366 pixels and shown at 1024 and 390,
// as theBackButtonShowsBesideNoMenu checks.
const QSize kStaffDesktop{1366, 800};
const QSize kStaffTablet{1024, 768};
const QSize kStaffPhone{390, 760};

// Lets the pages' loads and renders run until `done` holds (at most 15 s of wall time).
template <class Done>
bool staffSettleUntil(Done done)
{
    // The limit matters only to a run that is going to fail. Otherwise the loop ends on the first
    // turn at which `done` holds, and it does not turn at all when `done` holds from the start.
    QDeadlineTimer deadline(15000);
    while (!done() && !deadline.hasExpired()) {
        settle();
        // Real time has to pass as well as events, because some answers are delayed by wall-clock
        // milliseconds. The wait also keeps the loop from spinning at full speed.
        QTest::qWait(20);
    }
    // Asked once more after the loop, so a condition that came true during the last wait is still
    // reported as met even though the deadline has expired.
    return done();
}

Json staffJsonOf(const char* text)
{
    return testing::parseJson(text);
}

// Reads the display text from the model and not from the painted rows, so rows scrolled out of
// view are included. A list that is not visible gives an empty result, the same as a list without
// rows.
QStringList staffTitles(SettingsAreaHost& host)
{
    QStringList titles;
    auto* view = host.visible<QListView>(QStringLiteral("staffList"));
    if (!view)
        return titles;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        titles << view->model()->index(i, 0).data().toString();
    return titles;
}

// A failed check in this helper marks the test as failed but by default returns only from the
// helper, so the calling test runs on. The same holds for staffType and staffToggleRole.
void staffClickRow(SettingsAreaHost& host, int row)
{
    auto* view = host.visible<QListView>(QStringLiteral("staffList"));
    QVERIFY(view);
    // visualRect gives viewport coordinates, which is why the click goes to the viewport and not
    // to the view. Nothing here scrolls, so the centre of the row has to lie inside the viewport
    // for the click to reach it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    settle();
}

// The tests count on the typed text replacing what the field held: typing " Phạm Hồng Nhung " over
// "Phạm Thị Hồng Nhung" must leave only the new name to be saved.
void staffType(SettingsAreaHost& host, const QString& name, const QString& text)
{
    auto* field = host.visible<QLineEdit>(name);
    QVERIFY2(field, qPrintable(name));
    QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(name));
    settle();
}

QString staffFieldText(SettingsAreaHost& host, const QString& name)
{
    auto* field = host.find<QLineEdit>(name);
    return field ? field->text() : QStringLiteral("<none>");
}

bool staffShown(SettingsAreaHost& host, const QString& name)
{
    return host.visible(name) != nullptr;
}

void staffToggleRole(SettingsAreaHost& host, qint64 id)
{
    auto* box = host.visible<QCheckBox>(QStringLiteral("staffRole_%1").arg(id));
    QVERIFY(box);
    // Clicks near the left edge, where the indicator sits in a left-to-right layout. The middle of
    // a wide row may lie past the end of the label, where a click need not count for the check
    // box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, box->height() / 2));
    settle();
}

QList<qint64> staffTicked(SettingsAreaHost& host)
{
    // Every row the list shows, roles it does not offer included, in the order shown.
    QList<qint64> ids;
    // A regular expression passed to findChildren matches anywhere in the name unless it is
    // anchored. With both anchors "staffRole_8" matches, while a longer name that merely contains
    // it does not.
    static const QRegularExpression roleRow(QStringLiteral("^staffRole_\\d+$"));
    for (QCheckBox* box : host.top()->findChildren<QCheckBox*>(roleRow)) {
        if (box->isVisible() && box->isChecked())
            ids << box->property("roleId").toLongLong();
    }
    return ids;
}

// A dialog is a window of its own, so it is looked for among the application's top-level widgets
// and not below the host's page. The visibility test passes over a dialog that was closed but is
// not yet destroyed.
QDialog* staffDialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Waits for the delete dialog and clicks the button whose name is the dialog's name plus the
// argument: "CancelButton" becomes "staffDeleteDialogCancelButton". A missing dialog or button
// gives false, so the caller's own QVERIFY can stop the test at the right place.
bool staffAnswerDialog(const QString& button)
{
    if (!staffSettleUntil([] { return staffDialog(QStringLiteral("staffDeleteDialog")) != nullptr; }))
        return false;
    auto* target = staffDialog(QStringLiteral("staffDeleteDialog"))
                       ->findChild<QAbstractButton*>(QStringLiteral("staffDeleteDialog") + button);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton);
    settle();
    return true;
}

// The path is given without its query: saves carry a locationId query item and are still counted
// under a plain path such as /api/user/4.
int staffRequestCount(SettingsAreaHost& host, const QString& method, const QString& path)
{
    return int(host.office.server->requests(method, path).size());
}

// Takes the number of rows as the sign that a load is done. Zero is no use as a count, since
// staffTitles is also empty while no list is shown. If the old rows already number as many, this
// returns at once without waiting for a newer load.
bool staffListLoaded(SettingsAreaHost& host, int rows)
{
    return staffSettleUntil([&] { return staffTitles(host).size() == rows; });
}

// The demo's staff member of store 1 signed in and active instead of the owner.
void staffSignInAsStaff(SettingsAreaHost& host)
{
    UserAccount account;
    account.id = QStringLiteral("2");
    account.mail = QStringLiteral("staff@demo.vn");
    account.name = QStringLiteral("Trần Thị Thu Ngân");
    account.token = host.office.server->tokenFor(QStringLiteral("staff@demo.vn"));
    account.refreshToken = account.token;
    // The account is added first because the two later calls refer to it by its id. Each step is
    // waited for, so the account is complete before a page asks for it.
    wait(host.office.manager()->addAccount(account));
    AccountConfigUpdate values;
    values.accountIdValue = 1001;
    values.userType = QStringLiteral("2");
    values.locationId = 1;
    values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
    wait(host.office.manager()->saveAccountConfig(account.id, values));
    wait(host.office.manager()->setActiveAccount(account.id));
    // Drops the provider's current value, so that what reads it next gets the account made active
    // above. The callers therefore sign in before they open a page.
    host.office.container->invalidate(activeAccountProvider);
}

// The edit page of a user, opened from the list so that leaving it returns there.
bool staffOpenEditor(SettingsAreaHost& host, int row, QSize size = kStaffDesktop)
{
    host.open(kStaffList, size);
    // Rows alone are not enough to go on. The add button appears once the signed-in user is known
    // to be the owner, and until then a click on a row brings a refusal message instead of the
    // edit page.
    if (!staffListLoaded(host, 6) || !staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffListAddButton")); }))
        return false;
    // In the untouched store row n opens the user with id n + 1, so row 2 leads to
    // /home/settings/staff/3 and row 5 to /home/settings/staff/6.
    staffClickRow(host, row);
    return staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); });
}

// The titles in row order, which is also the order the tests rely on when they click a row by its
// index. Only the owner, in row 0, carries a suffix.
const QStringList kStaffStoreOneTitles{"Nguyễn Minh Chủ (Chủ)", "Trần Thị Thu Ngân", "Võ Thành Đạt",
                                       "Phạm Thị Hồng Nhung", "Lê Văn Kho", "Đỗ Ngọc Ánh"};

}  // namespace

// Tests that show pages build their own host or back office, so a changed store or a planned
// failure does not reach the next test. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once for each row.
class StaffPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. The expected texts are
    // Vietnamese, so the language is set again every time and does not depend on what ran before.
    void init() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }

    // ---- List ---------------------------------------------------------------------------

    void theOwnerSeesTheStoreUsersAndTheAddButton()
    {
        SettingsAreaHost host;
        host.open(kStaffList, kStaffDesktop);
        QVERIFY(staffListLoaded(host, 6));
        QCOMPARE(staffTitles(host), kStaffStoreOneTitles);
        // The rows come from the search and the button from /api/auth/me. The two answers may
        // arrive in either order, so the button is awaited on its own after the rows.
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffListAddButton")); }));
        QCOMPARE(host.find<QLabel>(QStringLiteral("staffListTitle"))->text(), QStringLiteral("Nhân viên"));
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("staffListSearch"))->placeholderText(), QStringLiteral("Tìm kiếm"));
        QCOMPARE(staffRequestCount(host, QStringLiteral("GET"), QStringLiteral("/api/auth/me")), 1);
        const auto searches = host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/user/search"));
        QCOMPARE(searches.size(), 1);
        // The first load is a search too, with an empty text, and it happens exactly once.
        QCOMPARE(searches.first().jsonBody()["params"]["searchText"], Json(""));
        // The add button pushes the creation page.
        host.click(QStringLiteral("staffListAddButton"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/new"));
        QVERIFY(staffShown(host, QStringLiteral("staffNewScreen")));
    }

    void theBackButtonShowsBesideNoMenu_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("back");
        QTest::newRow("desktop") << kStaffDesktop << false;
        QTest::newRow("tablet") << kStaffTablet << true;
        QTest::newRow("phone") << kStaffPhone << true;
    }
    void theBackButtonShowsBesideNoMenu()
    {
        QFETCH(QSize, size);
        QFETCH(bool, back);
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), size);
        // Pushed on top of the settings page and not opened by itself, so the back button has that
        // page to return to.
        auto pushing = host.router->push(kStaffList);
        settle();
        QVERIFY(staffListLoaded(host, 6));
        QCOMPARE(staffShown(host, QStringLiteral("staffListBackButton")), back);
        if (back) {
            host.click(QStringLiteral("staffListBackButton"));
            QCOMPARE(host.router->location(), QStringLiteral("/home/settings"));
        }
    }

    void aStaffMemberCanNeitherAddNorOpen()
    {
        SettingsAreaHost host;
        // Signing in comes before the page opens, so the first load already runs as the staff
        // member. The six rows still arrive: seeing the list does not take an owner, but adding
        // and opening do.
        staffSignInAsStaff(host);
        host.open(kStaffList, kStaffPhone);
        QVERIFY(staffListLoaded(host, 6));
        QVERIFY(!staffShown(host, QStringLiteral("staffListAddButton")));
        // The row still reacts to the click, but with a message instead of a page. That is why
        // both the message and the unchanged location are checked.
        staffClickRow(host, 2);
        QCOMPARE(host.snackText(), QStringLiteral("Chỉ chủ cửa hàng mới được sửa nhân viên."));
        QCOMPARE(host.router->location(), kStaffList);
    }

    void anUnknownSignedInUserIsNotTheOwner()
    {
        SettingsAreaHost host;
        // Only the question of who is signed in fails, and the search still answers. The list
        // therefore loads as usual, while an unknown user is treated like someone who is not the
        // owner: no add button, and a refusal on a row click.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/me"), Failure::status(500));
        host.open(kStaffList);
        QVERIFY(staffListLoaded(host, 6));
        QVERIFY(!staffShown(host, QStringLiteral("staffListAddButton")));
        staffClickRow(host, 1);
        QCOMPARE(host.snackText(), QStringLiteral("Chỉ chủ cửa hàng mới được sửa nhân viên."));
    }

    void theOwnerOpensARowWithItsRecord()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 2));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/3"));
        auto* adaptive = qobject_cast<AdaptiveSettingsPage*>(host.visible(QStringLiteral("adaptiveStaffEditScreen")));
        QVERIFY(adaptive);
        // The list passes the record of the clicked row along with the route. The edit page still
        // reads the user from the server, as the single GET further down shows.
        QVERIFY(adaptive->extra());
        // value() falls back to an empty string if the key is missing, so a record without a name
        // fails the comparison instead of throwing.
        QCOMPARE(adaptive->extra()->value("user_full_name", std::string()), std::string("Võ Thành Đạt"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Võ Thành Đạt"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditPhoneField")), QStringLiteral("0902345671"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditEmailField")), QStringLiteral("dat.vo@demo.vn"));
        // The phone number stays read-only even where the name can be edited. A save sends it back
        // both as contact_phone and as user_name.
        QVERIFY(host.find<QLineEdit>(QStringLiteral("staffEditPhoneField"))->isReadOnly());
        QVERIFY(!host.find<QLineEdit>(QStringLiteral("staffEditNameField"))->isReadOnly());
        QCOMPARE(staffTicked(host), QList<qint64>{5});
        QVERIFY(staffShown(host, QStringLiteral("staffEditSaveButton")));
        QVERIFY(staffShown(host, QStringLiteral("staffEditDelete")));
        const auto reads = host.office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/user/3"));
        QCOMPARE(reads.size(), 1);
        // The read names the store of the session in its query, as the PUT and the DELETE in later
        // tests do.
        QCOMPARE(reads.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        host.click(QStringLiteral("staffEditBackButton"));
        QCOMPARE(host.router->location(), kStaffList);
    }

    void aRowWithoutAnIdOpensNothing()
    {
        SettingsAreaHost host;
        Json& users = host.office.server->store().collection("users");
        // The two ways of having no id: the key is gone from one user, and the other has an empty
        // string. Both users still count as rows, so the list is expected to show all six.
        users[2].erase("user_id");
        users[3]["user_id"] = "";
        host.open(kStaffList);
        QVERIFY(staffListLoaded(host, 6));
        // Without this wait the clicks could come before the owner is known. They would then bring
        // the refusal message, and the check for an empty message at the end would fail for the
        // wrong reason.
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffListAddButton")); }));
        staffClickRow(host, 2);
        staffClickRow(host, 3);
        QCOMPARE(host.router->location(), kStaffList);
        QCOMPARE(host.snackText(), QString());
    }

    void theSearchWaitsForTheLastChange()
    {
        SettingsAreaHost host;
        FakeClock clock;
        // The screen is built directly and not through the router, so that it can be given the
        // fake clock. Only the search delay follows that clock; the loads still need
        // staffSettleUntil to turn the event loop.
        auto* screen = new StaffListScreen(*host.office.container, nullptr, nullptr, clock);
        screen->resize(kStaffDesktop);
        screen->show();
        auto rows = [screen] { return screen->controller().rows().size(); };
        QVERIFY(staffSettleUntil([&] { return rows() == 6 && !screen->controller().isLoading(); }));
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("staffListSearch"));
        // Typed in two parts with no clock time between them, giving " nhung " in the field. Both
        // parts must end up in one search and not in two.
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral(" nhu")));
        brix::testing::typeText(QStringLiteral("ng "));
        // One millisecond short of the delay. After 349 ms only the first load has been sent, and
        // the next step makes it 350 ms and lets the search go.
        clock.advance(std::chrono::milliseconds(349));
        // Several turns of the event loop give a search that was started too early the chance to
        // show up in the count below.
        for (int i = 0; i < 5; ++i)
            settle();
        const QString searchPath = QStringLiteral("/api/user/search");
        QCOMPARE(int(host.office.server->requests(QStringLiteral("POST"), searchPath).size()), 1);
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(staffSettleUntil([&] { return rows() == 1; }));
        auto searches = host.office.server->requests(QStringLiteral("POST"), searchPath);
        QCOMPARE(searches.size(), 2);
        // The blanks around the typed " nhung " are not sent.
        QCOMPARE(searches.last().jsonBody()["params"]["searchText"], Json("nhung"));
        QCOMPARE(staffDisplayName(screen->controller().rows().first(), AppLocalizations::of()),
                 QStringLiteral("Phạm Thị Hồng Nhung"));
        // Clearing the field searches with an empty text.
        search->clear();
        // Uses the controller's own constant, so this step keeps working if the delay changes,
        // while the 349 + 1 ms above would have to be adapted.
        clock.advance(StaffListController::searchDelay);
        QVERIFY(staffSettleUntil([&] { return rows() == 6; }));
        searches = host.office.server->requests(QStringLiteral("POST"), searchPath);
        QCOMPARE(searches.size(), 3);
        QCOMPARE(searches.last().jsonBody()["params"]["searchText"], Json(""));
        // Nothing else here owns the screen. It is deleted before the clock and the host, on which
        // it was built, leave their scope.
        delete screen;
    }

    // A refusal, or staff that come as an object instead of a list, is a failure with
    // "Thử lại", never an empty list.
    void aFailedSearchShowsTheFailureAndRetries_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message");
        // For status 500 the server's own text is replaced by a general message. A 404 or 403 in
        // the later tests shows the text the server sent.
        QTest::newRow("status 500") << Failure::status(500, QStringLiteral("Máy chủ đang bận"))
                                    << QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("staff as an object")
            << Failure::body(Json{{"success", true}, {"data", {{"0", {{"user_id", 1}, {"user_full_name", "An"}}}}}})
            << QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        // Rows open their users by id: two sharing one would open each other's record.
        QTest::newRow("two users sharing an id")
            << testing::sharingAnId("user_id", "user_full_name", QStringLiteral("Trần Thị Thu Ngân"),
                                    QStringLiteral("Võ Thành Đạt"))
            << QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
    }
    void aFailedSearchShowsTheFailureAndRetries()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        SettingsAreaHost host;
        // The planned failure is used up by the first search, so the same request succeeds when
        // the retry button sends it again. It has to be set before the page opens, because opening
        // starts that first search.
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/user/search"), failure);
        host.open(kStaffList);
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffListErrorText")); }));
        // The title is the same for each row of the table; only the text below it depends on the
        // kind of failure.
        QCOMPARE(host.find<QLabel>(QStringLiteral("staffListErrorTitle"))->text(),
                 QStringLiteral("Không tải được danh sách nhân viên"));
        QCOMPARE(host.find<QLabel>(QStringLiteral("staffListErrorText"))->text(), message);
        QVERIFY(!staffShown(host, QStringLiteral("staffList")));
        QVERIFY(staffShown(host, QStringLiteral("staffListRetryButton")));
        QCOMPARE(host.find<QAbstractButton>(QStringLiteral("staffListRetryButton"))->text(), QStringLiteral("Thử lại"));
        host.click(QStringLiteral("staffListRetryButton"));
        QVERIFY(staffListLoaded(host, 6));
        QVERIFY(!staffShown(host, QStringLiteral("staffListErrorText")));
        // Each row opens its own user.
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffListAddButton")); }));
        staffClickRow(host, 2);
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/3"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Võ Thành Đạt"));
    }

    void noSessionIsTold()
    {
        // A back office in which nobody has signed in. The controller has to notice this before it
        // sends anything, which is why the request count stays at 0.
        testing::SignInBackOffice office;
        StaffListScreen screen(*office.container, nullptr);
        screen.resize(kStaffPhone);
        screen.show();
        QVERIFY(staffSettleUntil([&] { return screen.controller().error().has_value(); }));
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("staffListErrorText"))->text(),
                 QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
        QCOMPARE(office.server->requestCount(), 0);
    }

    void rowTitles_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        // The owner's type counts both as the text "1" and as the number 1. The suffix follows the
        // language and is added even without a name, which leaves " (Chủ)" with its leading blank.
        // For staff a name that is null or empty becomes a dash.
        QTest::newRow("owner as text") << R"({"user_full_name":"Lan","user_type":"1"})" << false << "Lan (Chủ)";
        QTest::newRow("owner as number") << R"({"user_full_name":"Lan","user_type":1})" << true << "Lan (Owner)";
        QTest::newRow("owner without name") << R"({"user_type":"1"})" << false << " (Chủ)";
        QTest::newRow("staff without name") << R"({"user_full_name":null,"user_type":"2"})" << false << "—";
        QTest::newRow("staff with empty name") << R"({"user_full_name":""})" << true << "—";
        QTest::newRow("staff") << R"({"user_full_name":"Bình","user_type":2})" << false << "Bình";
    }
    void rowTitles()
    {
        QFETCH(QString, row);
        QFETCH(bool, english);
        QFETCH(QString, title);
        // Looks up a language without activating it. The title must follow the language it is
        // given, so the English rows work although init made Vietnamese the active one.
        const AppLocalizations& l10n = lookupAppLocalizations({english ? QStringLiteral("en") : QStringLiteral("vi"), {}});
        // The UTF-8 buffer is a temporary that lives until the end of the whole expression, which
        // is long enough for the parsing inside it.
        QCOMPARE(staffDisplayName(readStaffUser(staffJsonOf(row.toUtf8().constData())), l10n), title);
    }

    // ---- Editing ------------------------------------------------------------------------

    void theOwnersRecordIsReadOnly()
    {
        SettingsAreaHost host;
        // Row 0 is the owner's own record. Even the owner gets it without roles, save and delete,
        // and with its three text fields locked.
        QVERIFY(staffOpenEditor(host, 0));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/1"));
        for (const char* name : {"staffEditNameField", "staffEditPhoneField", "staffEditEmailField"})
            QVERIFY(host.find<QLineEdit>(QLatin1String(name))->isReadOnly());
        QVERIFY(!staffShown(host, QStringLiteral("staffEditRolesCard")));
        QVERIFY(!staffShown(host, QStringLiteral("staffEditSaveButton")));
        QVERIFY(!staffShown(host, QStringLiteral("staffEditDelete")));
        // Enter in a field saves nothing either.
        QTest::keyClick(host.find<QLineEdit>(QStringLiteral("staffEditNameField")), Qt::Key_Return);
        settle();
        QCOMPARE(staffRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/user/1")), 0);
    }

    void savingSendsTheRecordWithTheEdits()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 3));
        // The ticks are read in the order of the rows, and the list puts role 8 above role 1.
        // These lists are therefore not sorted by id, unlike the ones sent to the server.
        QCOMPARE(staffTicked(host), (QList<qint64>{8, 1}));
        staffType(host, QStringLiteral("staffEditNameField"), QStringLiteral(" Phạm Hồng Nhung "));
        staffType(host, QStringLiteral("staffEditEmailField"), QStringLiteral(" nhung.pham@demo.vn "));
        // Role 8 goes off and role 5 comes on, while role 1 is left alone. The result 1, 5 shows
        // that one click changes only its own row.
        staffToggleRole(host, 8);
        staffToggleRole(host, 5);
        QCOMPARE(staffTicked(host), (QList<qint64>{1, 5}));
        host.click(QStringLiteral("staffEditSaveButton"));
        QVERIFY(staffSettleUntil([&] { return host.snackText() == QStringLiteral("Đã lưu nhân viên"); }));
        const auto writes = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/user/4"));
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        const Json& body = writes.first().jsonBody();
        // Name and e-mail were typed with blanks around them and have to arrive without them.
        QCOMPARE(body["user_full_name"], Json("Phạm Hồng Nhung"));
        QCOMPARE(body["email"], Json("nhung.pham@demo.vn"));
        QCOMPARE(body["contact_phone"], Json("0903456782"));
        QCOMPARE(body["user_name"], Json("0903456782"));
        QCOMPARE(body["roles"], staffJsonOf("[1, 5]"));
        QCOMPARE(body["locationId"], Json(1));
        QCOMPARE(body["location_id"], Json(1));
        QCOMPARE(body["accountId"], Json(1001));
        // Every other key goes back as it came.
        QCOMPARE(body["address"], Json("21 Pasteur, Quận 1, TP.HCM"));
        QCOMPARE(body["user_type"], Json("2"));
        QVERIFY(!body.contains("password"));
        // The page reloads the record and stays.
        QVERIFY(staffSettleUntil(
            [&] { return staffRequestCount(host, QStringLiteral("GET"), QStringLiteral("/api/user/4")) == 2; }));
        // The second GET proves only that the reload was sent. The form is awaited as well, so
        // that the fields and ticks are read after the answer has been drawn.
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/4"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Phạm Hồng Nhung"));
        QCOMPARE(staffTicked(host), (QList<qint64>{1, 5}));
        QVERIFY(host.find<QPushButton>(QStringLiteral("staffEditSaveButton"))->isEnabled());
    }

    void theEditFormIsChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("clearRoles");
        QTest::addColumn<QString>("message");
        // The rows fail more than one check on purpose, to pin the order. A blank name comes with
        // the bad e-mail "x" and no role, yet only the name is reported; the bad e-mail comes
        // before the missing role. An empty e-mail is accepted.
        QTest::newRow("blank name") << "   " << "x" << true << "Vui lòng nhập họ tên";
        QTest::newRow("e-mail without at") << "Lê Văn Kho" << "kho.demo.vn" << true << "Vui lòng nhập email hợp lệ";
        QTest::newRow("no role in this store") << "Lê Văn Kho" << "" << true << "Vui lòng chọn quyền";
    }
    void theEditFormIsChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, clearRoles);
        QFETCH(QString, message);
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 4));
        staffType(host, QStringLiteral("staffEditNameField"), name);
        staffType(host, QStringLiteral("staffEditEmailField"), email);
        // Role 3 is the one this user holds, so toggling it leaves nothing ticked.
        if (clearRoles)
            staffToggleRole(host, 3);
        // Enter in a field submits the form like the save button, so the checks must run on this
        // path too.
        QTest::keyClick(host.find<QLineEdit>(QStringLiteral("staffEditEmailField")), Qt::Key_Return);
        settle();
        QCOMPARE(host.snackText(), message);
        QCOMPARE(staffRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/user/5")), 0);
    }

    void anotherStoresStaffSavesWithoutRolesAndCannotBeDeleted()
    {
        SettingsAreaHost host;
        // Opened by its path, because a user of store 2 has no row in the list of store 1.
        host.open(QStringLiteral("/home/settings/staff/7"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Hoàng Gia Bảo"));
        QVERIFY(!staffShown(host, QStringLiteral("staffEditDelete")));
        // Takes away the user's last ticked role. In store 1 the form refuses to save like this;
        // for a user of another store it saves, and the roles go out as an empty array.
        staffToggleRole(host, 1);
        QCOMPARE(staffTicked(host), QList<qint64>{});
        host.click(QStringLiteral("staffEditSaveButton"));
        QVERIFY(staffSettleUntil([&] { return host.snackText() == QStringLiteral("Đã lưu nhân viên"); }));
        const auto writes = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/user/7"));
        QCOMPARE(writes.size(), 1);
        const Json& body = writes.first().jsonBody();
        QCOMPARE(body["roles"], Json::array());
        // The two keys that look alike differ here. location_id stays the store in the user's
        // record, 2, while locationId is the store of the session, 1.
        QCOMPARE(body["location_id"], Json(2));
        QCOMPARE(body["locationId"], Json(1));
    }

    void rolesComeFromTheListRowWhenTheRecordHasNone()
    {
        SettingsAreaHost host;
        // The stored record loses its roles, while the row passed along with the route below has
        // roles 4 and 8. The ticks can then come only from that row, and they read 8, 4 in the
        // order of the list.
        host.office.server->store().find("users", "user_id", 5)->operator[]("roles") = Json::array();
        host.open(QStringLiteral("/home/settings"));
        host.router->go(QStringLiteral("/home/settings/staff/5"),
                        staffJsonOf(R"({"user_id":5,"roles":[{"role_id":4},{"role_id":8}]})"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        QCOMPARE(staffTicked(host), (QList<qint64>{8, 4}));
    }

    // The demo's staff member carries the back office's sales role id and shows it ticked.
    void theDemoStaffMemberShowsItsRole()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 1));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Trần Thị Thu Ngân"));
        QCOMPARE(staffTicked(host), QList<qint64>{1});
        QCOMPARE(host.find<QCheckBox>(QStringLiteral("staffRole_1"))->text(), QStringLiteral("Nhân viên bán hàng"));
    }

    // A role id the list does not offer shows as a row of its own, ticked, and is sent back.
    void aRoleThatIsNotOfferedIsKept()
    {
        SettingsAreaHost host;
        Json* user = host.office.server->store().find("users", "user_id", std::string("2"));
        QVERIFY(user);
        (*user)["roles"] = staffJsonOf(R"([{"role_id": 2, "role_code": "NVX", "role_name": "Nhân viên pha chế"}])");
        // The store is changed before the pages open, so both the list and the record that is read
        // carry the role that is not offered.
        QVERIFY(staffOpenEditor(host, 1));
        QCOMPARE(staffTicked(host), QList<qint64>{2});
        auto* other = host.visible<QCheckBox>(QStringLiteral("staffRole_2"));
        QVERIFY(other);
        // The row is labelled with the role's id, and the role_name in the record is not used.
        QCOMPARE(other->text(), QStringLiteral("Quyền khác (mã 2)"));
        staffToggleRole(host, 8);
        // A role that is not offered has its row below the offered ones, so 8 is read before 2.
        QCOMPARE(staffTicked(host), (QList<qint64>{8, 2}));
        host.click(QStringLiteral("staffEditSaveButton"));
        QVERIFY(staffSettleUntil([&] { return host.snackText() == QStringLiteral("Đã lưu nhân viên"); }));
        const auto writes = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/user/2"));
        QCOMPARE(writes.size(), 1);
        const Json& body = writes.first().jsonBody();
        // Sent in ascending order, 2 before 8, although the rows show them the other way round.
        QCOMPARE(body["roles"], staffJsonOf("[2, 8]"));
    }

    void aFailedLoadShowsTheFailureAndRetries_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // The edit page needs both answers: if either the user or the signed-in user fails to
        // load, the error replaces the form. The list page is more lenient and shows its rows
        // without knowing who is signed in.
        QTest::newRow("the user") << "GET" << "/api/user/3";
        QTest::newRow("the signed-in user") << "GET" << "/api/auth/me";
    }
    void aFailedLoadShowsTheFailureAndRetries()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        SettingsAreaHost host;
        host.office.server->fail(method, path, Failure::status(404, QStringLiteral("Không tìm thấy người dùng")));
        host.open(QStringLiteral("/home/settings/staff/3"), kStaffPhone);
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditErrorText")); }));
        QCOMPARE(host.find<QLabel>(QStringLiteral("staffEditErrorTitle"))->text(),
                 QStringLiteral("Không tải được thông tin nhân viên"));
        QCOMPARE(host.find<QLabel>(QStringLiteral("staffEditErrorText"))->text(),
                 QStringLiteral("Không tìm thấy người dùng"));
        // The way back stays; saving does not.
        QVERIFY(staffShown(host, QStringLiteral("staffEditBackButton")));
        QVERIFY(!staffShown(host, QStringLiteral("staffEditSaveButton")));
        host.click(QStringLiteral("staffEditRetryButton"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Võ Thành Đạt"));
    }

    void aFailedReloadAfterASaveShowsTheFailure()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 2));
        // Set only after the editor has opened. The first read is over by then, so the failure
        // hits the reload that follows the save.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/user/3"), Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        host.click(QStringLiteral("staffEditSaveButton"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditErrorText")); }));
        // The save itself went through, so its message stays although the page now shows a load
        // error.
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu nhân viên"));
        QCOMPARE(host.find<QLabel>(QStringLiteral("staffEditErrorText"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
    }

    void aRefusedSaveKeepsTheInput()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 2));
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/user/3"),
                                 Failure::successFalse(QStringLiteral("Không có quyền")));
        staffType(host, QStringLiteral("staffEditNameField"), QStringLiteral("Võ Đạt"));
        host.click(QStringLiteral("staffEditSaveButton"));
        QVERIFY(staffSettleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(host.snackText(), QStringLiteral("Không lưu được: Không có quyền"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Võ Đạt"));
        // Still the one read from opening the page. A reload after the refusal would have replaced
        // the typed name with the stored one.
        QCOMPARE(staffRequestCount(host, QStringLiteral("GET"), QStringLiteral("/api/user/3")), 1);
    }

    void deletingAsksFirst()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 5));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/6"));
        host.click(QStringLiteral("staffEditDelete"));
        QDialog* dialog = staffDialog(QStringLiteral("staffDeleteDialog"));
        // The dialog may open some turns after the click, so the pointer is assigned inside the
        // awaited condition and is not null once the wait succeeds.
        QVERIFY(staffSettleUntil([&] { return (dialog = staffDialog(QStringLiteral("staffDeleteDialog"))) != nullptr; }));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("staffDeleteDialogTitle"))->text(),
                 QStringLiteral("Xóa nhân viên?"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("staffDeleteDialogText"))->text(),
                 QStringLiteral("Người dùng này sẽ bị gỡ khỏi cửa hàng. Thao tác không thể hoàn tác."));
        // Cancelling comes first, so that the same page can show that no DELETE was sent and that
        // the dialog can be opened again afterwards.
        QVERIFY(staffAnswerDialog(QStringLiteral("CancelButton")));
        QCOMPARE(staffRequestCount(host, QStringLiteral("DELETE"), QStringLiteral("/api/user/6")), 0);
        host.click(QStringLiteral("staffEditDelete"));
        QVERIFY(staffAnswerDialog(QStringLiteral("ConfirmButton")));
        QVERIFY(staffSettleUntil([&] { return host.router->location() == kStaffList; }));
        QCOMPARE(host.snackText(), QStringLiteral("Đã xóa nhân viên"));
        const auto removals = host.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/user/6"));
        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        // Looks in the store as well, since the recorded request alone would not prove that the
        // user is gone.
        QVERIFY(!host.office.server->store().find("users", "user_id", 6));
    }

    void aFailedDeleteStaysOnThePage()
    {
        SettingsAreaHost host;
        QVERIFY(staffOpenEditor(host, 5));
        host.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/user/6"),
                                 Failure::status(403, QStringLiteral("Không được phép")));
        host.click(QStringLiteral("staffEditDelete"));
        QVERIFY(staffAnswerDialog(QStringLiteral("ConfirmButton")));
        QVERIFY(staffSettleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(host.snackText(), QStringLiteral("Không xóa được nhân viên: Không được phép"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/6"));
        // The message can show before the button has its usual label back, so the label is awaited
        // and not compared at once.
        QVERIFY(staffSettleUntil(
            [&] { return host.find<QPushButton>(QStringLiteral("staffEditDelete"))->text() == QStringLiteral("Xóa"); }));
    }

    void aSignedInStaffMemberSeesNoDelete()
    {
        SettingsAreaHost host;
        staffSignInAsStaff(host);
        // Opened by its path, because a click on a row is refused for a staff member. Even their
        // own record offers no delete.
        host.open(QStringLiteral("/home/settings/staff/2"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffEditNameField")), QStringLiteral("Trần Thị Thu Ngân"));
        QVERIFY(!staffShown(host, QStringLiteral("staffEditDelete")));
    }

    void theUpdateBody_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("expected");
        // A store and an account already in the record win over filling them in: location_id stays
        // the text "2" and accountId stays 77. The old roles are replaced by the ticked ones, and
        // locationId always comes from the session here.
        QTest::newRow("own store and account kept")
            << R"({"user_id":9,"location_id":"2","accountId":77,"roles":[{"role_id":3}]})" << false
            << R"({"user_id":9,"location_id":"2","accountId":77,"roles":[1,4],"user_full_name":"Lan",)"
               R"("contact_phone":"+8490","user_name":"+8490","email":"","locationId":1})";
        // A location_id of null counts as missing and becomes the session's store, 1. The missing
        // accountId is likewise taken from the session, 1001.
        QTest::newRow("store and account from the session")
            << R"({"user_id":9,"location_id":null})" << true
            << R"({"user_id":9,"location_id":1,"user_full_name":"Lan","contact_phone":"+8490","user_name":"+8490",)"
               R"("email":"","locationId":1,"accountId":1001,"roles":[1,4]})";
    }
    void theUpdateBody()
    {
        QFETCH(QString, record);
        QFETCH(bool, withAccount);
        QFETCH(QString, expected);
        AccountConfig config;
        config.locationId = 1;
        if (withAccount)
            config.accountId = 1001;
        // The blanks around name and phone are cut off, and an e-mail of one blank becomes an
        // empty text. The roles are given as 4, 1 and are expected as [1,4].
        const Json body = buildStaffUpdateBody(staffJsonOf(record.toUtf8().constData()),
                                               {QStringLiteral(" Lan "), QStringLiteral(" +8490 "), QStringLiteral(" ")},
                                               config, {4, 1});
        QCOMPARE(body, staffJsonOf(expected.toUtf8().constData()));
    }

    // ---- Creation -----------------------------------------------------------------------

    void theCreateFormIsChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<qint64>>("roles");
        QTest::addColumn<QString>("message");  // "" when valid
        const QList<qint64> one{8};
        const QString phone = QStringLiteral("Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)");
        const QString tooShort = QStringLiteral("Mật khẩu phải có ít nhất 6 ký tự");
        const QString characters = QStringLiteral("Mật khẩu chỉ dùng chữ không dấu, số và ký tự cho phép");
        QTest::newRow("valid") << "Lan" << "0909123456" << "" << "abc123" << one << "";
        // Name, phone, password and roles are all wrong here, and the name is the one reported.
        QTest::newRow("name first") << " " << "09 12" << "" << "" << QList<qint64>{} << "Vui lòng nhập họ tên";
        QTest::newRow("plus and eleven digits") << "Lan" << "+84909123456" << "" << "abc123" << one << "";
        QTest::newRow("lone plus") << "Lan" << "+" << "" << "abc123" << one << "";
        QTest::newRow("empty phone") << "Lan" << "  " << "" << "abc123" << one << phone;
        QTest::newRow("blank inside") << "Lan" << "0909 123" << "" << "abc123" << one << phone;
        QTest::newRow("dot inside") << "Lan" << "0909.123" << "" << "abc123" << one << phone;
        QTest::newRow("dash inside") << "Lan" << "0909-123" << "" << "abc123" << one << phone;
        QTest::newRow("six allowed") << "Lan" << "0909" << "" << "A~!@#$" << one << "";
        // Five characters with a blank among them break both password rules. The length is checked
        // first, so the message is the one about six characters; the next row has seven characters
        // and gets the other message.
        QTest::newRow("five, one not allowed") << "Lan" << "0909" << "" << "ab c1" << one << tooShort;
        QTest::newRow("seven with a blank") << "Lan" << "0909" << "" << "abc 123" << one << characters;
        QTest::newRow("seven with a diacritic") << "Lan" << "0909" << "" << "mậtkhẩu" << one << characters;
        // The password is not trimmed before the check, so a blank at its end is refused like one
        // in the middle.
        QTest::newRow("ends with a blank") << "Lan" << "0909" << "" << "abc123 " << one << characters;
        QTest::newRow("e-mail without at") << "Lan" << "0909" << "lan.demo.vn" << "abc123" << one
                                           << "Vui lòng nhập email hợp lệ";
        // The e-mail may be left empty. When it is filled in, "l@" passes while "lan.demo.vn"
        // without the at sign does not.
        QTest::newRow("letter and at") << "Lan" << "0909" << "l@" << "abc123" << one << "";
        QTest::newRow("no role") << "Lan" << "0909" << "" << "abc123" << QList<qint64>{} << "Vui lòng chọn quyền";
    }
    void theCreateFormIsChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QList<qint64>, roles);
        QFETCH(QString, message);
        // No value means that the input is valid. Otherwise the pair of texts is turned into the
        // active language for the comparison, and the table writes a valid input as an empty
        // message.
        const std::optional<TextPair> invalid =
            validateStaffNewInput({name, phone, email, password}, std::set<qint64>(roles.begin(), roles.end()));
        QCOMPARE(invalid ? AppLocalizations::of()(*invalid) : QString(), message);
    }

    void theCreateBodyNamesTheAccount_data()
    {
        QTest::addColumn<QString>("accountNo");  // "-" for none
        QTest::addColumn<QString>("sent");
        // A missing or blank account number is replaced by the account id written as text, so 1001
        // becomes "1001". A real number is used with the blanks around it cut off.
        QTest::newRow("none") << "-" << "1001";
        QTest::newRow("blank") << "  " << "1001";
        QTest::newRow("trimmed") << " ACC-1001 " << "ACC-1001";
    }
    void theCreateBodyNamesTheAccount()
    {
        QFETCH(QString, accountNo);
        QFETCH(QString, sent);
        AccountConfig config;
        config.accountId = 1001;
        config.locationId = 1;
        if (accountNo != QStringLiteral("-"))
            config.accountNo = accountNo;
        // Name and phone lose the blanks around them, but the password keeps its leading blank in
        // the body: changing it silently would give the user another password than the one typed.
        const Json body = buildStaffCreateBody(
            config, {QStringLiteral(" Lan "), QStringLiteral(" 0909 "), QString(), QStringLiteral(" abc123")}, {5, 1, 8});
        const Json expected = staffJsonOf(
            R"({"locationId":1,"accountId":1001,"accountNo":"","user_type":"2","user_full_name":"Lan",)"
            R"("contact_phone":"0909","user_name":"0909","user_password":" abc123","email":"","disp_status":"1",)"
            R"("roles":[1,5,8],"address":"","description":"","idCard":""})");
        // The empty accountNo in the expected text only keeps the key's place in the order. Its
        // value is filled in for each row, and the key order is then read from the expected text.
        Json wanted = expected;
        wanted["accountNo"] = sent.toStdString();
        QCOMPARE(body, wanted);
        // The keys in the wire order.
        QStringList keys;
        for (const auto& [key, value] : body.items())
            keys << QString::fromStdString(key);
        QStringList wantedKeys;
        for (const auto& [key, value] : expected.items())
            wantedKeys << QString::fromStdString(key);
        QCOMPARE(keys, wantedKeys);
    }

    void creatingAddsTheStaffMemberAndReturns()
    {
        SettingsAreaHost host;
        host.open(kStaffList);
        QVERIFY(staffListLoaded(host, 6));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffListAddButton")); }));
        host.click(QStringLiteral("staffListAddButton"));
        QVERIFY(staffShown(host, QStringLiteral("staffNewScreen")));
        // The typed password must not be readable on the screen.
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("staffNewPasswordField"))->echoMode(), QLineEdit::Password);
        staffType(host, QStringLiteral("staffNewNameField"), QStringLiteral(" Ngô Thị Hạnh "));
        staffType(host, QStringLiteral("staffNewPhoneField"), QStringLiteral("0912345678"));
        staffType(host, QStringLiteral("staffNewEmailField"), QStringLiteral("hanh.ngo@demo.vn"));
        staffType(host, QStringLiteral("staffNewPasswordField"), QStringLiteral("hanh@2024"));
        // Ticked as 5, 1, 8 on purpose, while the body below has to list 1, 5, 8.
        for (const qint64 id : {5, 1, 8})
            staffToggleRole(host, id);
        host.click(QStringLiteral("staffNewSaveButton"));
        QVERIFY(staffSettleUntil([&] { return host.router->location() == kStaffList; }));
        QCOMPARE(host.snackText(), QStringLiteral("Đã tạo nhân viên"));
        const auto creates = host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/user"));
        QCOMPARE(creates.size(), 1);
        QCOMPARE(creates.first().jsonBody(),
                 staffJsonOf(R"({"locationId":1,"accountId":1001,"accountNo":"1001","user_type":"2",)"
                             R"("user_full_name":"Ngô Thị Hạnh","contact_phone":"0912345678","user_name":"0912345678",)"
                             R"("user_password":"hanh@2024","email":"hanh.ngo@demo.vn","disp_status":"1",)"
                             R"("roles":[1,5,8],"address":"","description":"","idCard":""})"));
        // The list is not reloaded by the creation; its next load shows the new member.
        QCOMPARE(staffTitles(host).size(), 6);
        // Searching starts a fresh load. The phone number is typed with blanks around it and must
        // still find exactly the one new member.
        staffType(host, QStringLiteral("staffListSearch"), QStringLiteral(" 0912345678 "));
        QVERIFY(staffListLoaded(host, 1));
        QCOMPARE(staffTitles(host), QStringList{QStringLiteral("Ngô Thị Hạnh")});
        // The new member signs in with the phone number.
        QVERIFY(host.office.server->store().authenticate(QStringLiteral("0912345678"), QStringLiteral("hanh@2024")));
    }

    void aRefusedCreateKeepsTheForm()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/staff/new"), kStaffPhone);
        staffType(host, QStringLiteral("staffNewNameField"), QStringLiteral("Trần Thu"));
        // This number already belongs to a user, so the form passes its own checks and the refusal
        // comes from the server.
        staffType(host, QStringLiteral("staffNewPhoneField"), QStringLiteral("0901000002"));
        staffType(host, QStringLiteral("staffNewPasswordField"), QStringLiteral("abc123"));
        staffToggleRole(host, 8);
        QTest::keyClick(host.find<QLineEdit>(QStringLiteral("staffNewPasswordField")), Qt::Key_Return);
        QVERIFY(staffSettleUntil([&] { return !host.snackText().isEmpty(); }));
        // The page redraws (the button leaves its busy state) on the turn after the message.
        settle();
        QCOMPARE(host.snackText(), QStringLiteral("Không tạo được nhân viên: Số điện thoại đã được sử dụng"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/staff/new"));
        QCOMPARE(staffFieldText(host, QStringLiteral("staffNewNameField")), QStringLiteral("Trần Thu"));
        QCOMPARE(staffTicked(host), QList<qint64>{8});
        // The button has to be usable again, so that the user can correct the number and retry.
        QVERIFY(host.find<QPushButton>(QStringLiteral("staffNewSaveButton"))->isEnabled());
    }

    void answersAfterThePageClosedAreDropped()
    {
        SettingsAreaHost host;
        // The answer is held back for 300 ms, which leaves time to close the page while its
        // request is still under way.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/user/3"), Failure::delay(300));
        host.open(kStaffList);
        QVERIFY(staffListLoaded(host, 6));
        auto pushing = host.router->push(QStringLiteral("/home/settings/staff/3"));
        QVERIFY(staffSettleUntil(
            [&] { return staffRequestCount(host, QStringLiteral("GET"), QStringLiteral("/api/user/3")) == 1; }));
        // Closed only after the request has been recorded. Leaving earlier might mean that no
        // answer was ever on its way.
        host.router->pop();
        settle();
        // Waits 400 ms of real time, longer than the 300 ms delay, so the late answer arrives
        // while the page is gone. It must neither move the router nor show a message.
        QTest::qWait(400);
        settle();
        QCOMPARE(host.router->location(), kStaffList);
        QCOMPARE(host.snackText(), QString());
    }

    // Every page in a light and a dark theme, wide and narrow: no text is cut. With
    // STAFF_GRAB_DIR set the pages are also written there as PNG files to be looked at.
    void thePagesDrawInEveryThemeAndSize_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light desktop") << "light" << kStaffDesktop;
        QTest::newRow("dark desktop") << "dark" << kStaffDesktop;
        QTest::newRow("light phone") << "light" << kStaffPhone;
        QTest::newRow("dark phone") << "dark" << kStaffPhone;
    }
    void thePagesDrawInEveryThemeAndSize()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        // Declared before the host, so the theme is in place when the pages are built and lasts
        // until they are destroyed.
        testing::SettingsThemeScope scope(theme);
        SettingsAreaHost host;
        const QString dir = qEnvironmentVariable("STAFF_GRAB_DIR");
        auto look = [&](const QString& page) {
            settle();
            QWidget* screen = nullptr;
            // Keeps the first of the three screens that is visible, so the same check serves
            // whichever page is open.
            for (const char* name : {"staffListScreen", "staffNewScreen", "staffEditScreen"})
                screen = screen ? screen : host.visible(QLatin1String(name));
            QVERIFY(screen);
            for (QLabel* label : screen->findChildren<QLabel*>()) {
                // A label that wraps may be longer than one line is wide, and rich text would be
                // measured together with its markup. Both are left out, as are hidden and empty
                // labels.
                if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()
                    || label->textFormat() == Qt::RichText)
                    continue;
                // Compares the width of the text in the label's own font with the room inside its
                // margins. The failure message names the page, the label and the text.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(page + QStringLiteral(": ") + label->objectName() + QStringLiteral(" cut: ")
                                    + label->text()));
            }
            // Check boxes are measured by their size hint, which covers the indicator and the gap
            // beside it as well as the text.
            for (QCheckBox* box : screen->findChildren<QCheckBox*>())
                if (box->isVisible())
                    QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
            // Without the variable the folder name is empty and nothing is written. With it the
            // edit page in the light desktop run becomes staff_edit_light_1366.png.
            if (!dir.isEmpty())
                host.top()->grab().save(QStringLiteral("%1/staff_%2_%3_%4.png").arg(dir, page, theme).arg(size.width()));
        };
        QVERIFY(staffOpenEditor(host, 3, size));
        look(QStringLiteral("edit"));
        host.click(QStringLiteral("staffEditBackButton"));
        QVERIFY(staffListLoaded(host, 6));
        look(QStringLiteral("list"));
        host.click(QStringLiteral("staffListAddButton"));
        // One role is ticked first, so the page is checked with both a ticked and an unticked row.
        staffToggleRole(host, 8);
        look(QStringLiteral("new"));
        host.click(QStringLiteral("staffNewBackButton"));
        // The owner's record draws the read-only form of the edit page, which differs from the one
        // checked first.
        host.router->go(QStringLiteral("/home/settings/staff/1"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditFormCard")); }));
        look(QStringLiteral("owner"));
        // Set before the route changes, because opening the page sends the request that has to
        // fail.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/user/9"), Failure::status(404, QStringLiteral("User not found")));
        host.router->go(QStringLiteral("/home/settings/staff/9"));
        QVERIFY(staffSettleUntil([&] { return staffShown(host, QStringLiteral("staffEditErrorText")); }));
        look(QStringLiteral("error"));
    }

    void anInvalidFormSendsNothing()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/staff/new"));
        // The phone number is wrong as well, but the empty name is what gets reported. The message
        // is compared without waiting, since the form is checked before anything is sent.
        staffType(host, QStringLiteral("staffNewPhoneField"), QStringLiteral("abc"));
        host.click(QStringLiteral("staffNewSaveButton"));
        QCOMPARE(host.snackText(), QStringLiteral("Vui lòng nhập họ tên"));
        QCOMPARE(staffRequestCount(host, QStringLiteral("POST"), QStringLiteral("/api/user")), 0);
        // Esc leaves the page.
        QTest::keyClick(host.find<QLineEdit>(QStringLiteral("staffNewPhoneField")), Qt::Key_Escape);
        settle();
        // Esc leads to the list although the page was opened by its path and not from there.
        QCOMPARE(host.router->location(), kStaffList);
    }
};

BRIX_TEST_CLASS(StaffPagesTest)

#include "staff_pages_test.moc"
