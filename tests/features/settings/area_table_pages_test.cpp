/*
 * Drives the area, table and table-layout settings pages by mouse and keyboard, and checks both
 * what they show and what reaches the fake back office. A test that opens a page builds its own
 * host, seeds the fake or sets a failure in it, opens a route, waits with settleUntil() for the
 * loaded state, acts, and then compares titles, location, message and recorded requests. A failure
 * has to be set before the request it is meant for, and after the loads it should spare. Expected
 * ids and counts rest on the demo data: "Tầng trệt" (id 1) with "Bàn 101" to "Bàn 104" and "Sân
 * vườn" (id 2) with "Bàn 201" to "Bàn 204".
 */
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/tables/store_table_layout_config_screen.h"
#include "settings_area_fixture.h"
#include "areas_sharing_an_id.h"
#include "core/utils/bounded_text.h"
#include "heartbeat.h"
#include "test_registry.h"
#include "typing.h"

#include <QDeadlineTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

using namespace brix;
using brix::testing::SettingsAreaHost;
using brix::testing::settle;
using brix::testing::wait;

namespace {

// An id appended to the areas or tables path opens that entry's editor: kAreasPage + "/2" edits
// "Sân vườn".
const QString kAreasPage = QStringLiteral("/home/settings/table-management/areas");
const QString kTablesPage = QStringLiteral("/home/settings/table-management/all-tables");
const QString kLayoutPage = QStringLiteral("/home/settings/store-setup/table-layout");

// Lets the pages' loads and renders run until `done` holds (at most 15 s of wall time,
// since a loaded machine runs the sanitizer build slowly).
template <class Done>
bool settleUntil(Done done)
{
    QDeadlineTimer deadline(15000);
    // The condition is tested before the first round, so one that already holds costs no waiting.
    while (!done() && !deadline.hasExpired()) {
        settle();
        QTest::qWait(20);
    }
    // Asked once more rather than returning a flag, so a condition that came true in the last
    // round still counts.
    return done();
}

// Dialogs are windows of their own, so the search goes over the application's top-level widgets
// and not the host's tree. Hidden ones are passed over, as a closed dialog may still await
// deletion.
QDialog* openDialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Types into the named dialog's field (when `text` is given) and clicks one of its buttons.
bool answerDialog(const QString& name, const QString& button, const std::optional<QString>& text = std::nullopt,
                  const QString& area = {})
{
    // Each missing piece gives false instead of a failed check in here, so the caller's QVERIFY
    // reports it at the step of the test that needed the dialog.
    if (!settleUntil([&] { return openDialog(name) != nullptr; }))
        return false;
    // The parts are found by the dialog's name plus a suffix: "addTableDialog" has
    // "addTableDialogField", "addTableDialogArea" and "addTableDialogSaveButton".
    QDialog* dialog = openDialog(name);
    // Only nullopt leaves the field alone. A string of blanks is typed like any other, which the
    // tests of empty names need.
    if (text) {
        auto* field = dialog->findChild<QLineEdit*>(name + QStringLiteral("Field"));
        if (!field || !brix::testing::clickAndType(field, *text))
            return false;
    }
    // An empty `area` skips the choice, for dialogs that have no such box.
    if (!area.isEmpty()) {
        auto* choice = dialog->findChild<QComboBox*>(name + QStringLiteral("Area"));
        if (!choice || !brix::testing::chooseInCombo(choice, area))
            return false;
    }
    auto* target = dialog->findChild<QAbstractButton*>(name + button);
    if (!target)
        return false;
    // The click may close and delete the dialog, so neither `dialog` nor `target` is used after
    // it.
    QTest::mouseClick(target, Qt::LeftButton);
    settle();
    return true;
}

// Reads the model and not the painted rows, so entries scrolled out of sight count too. An empty
// result means either no rows or no visible list of that name, which lets a wait poll it before
// the page is up.
QStringList listTitles(SettingsAreaHost& host, const QString& list)
{
    QStringList titles;
    auto* view = host.visible<QListView>(list);
    if (!view)
        return titles;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        titles << view->model()->index(i, 0).data().toString();
    return titles;
}

// The row counts within the list as currently filtered, and has to be in the visible part of the
// view, since nothing scrolls to it here.
void clickRow(SettingsAreaHost& host, const QString& list, int row)
{
    auto* view = host.visible<QListView>(list);
    QVERIFY(view);
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    settle();
}

// Gives the message a page shows in place of its list, found by the page's prefix: "areasList"
// reads "areasListBody". A missing body and one without a message both give an empty string, so
// waits ask for a text that is not empty.
QString bodyText(SettingsAreaHost& host, const QString& prefix)
{
    auto* body = host.find<AreaTableBodyStack>(prefix + QStringLiteral("Body"));
    return body ? body->stateText() : QString();
}

// Reads the provider instead of a page, so a test can compare one area's tables independently of
// any list on screen.
QStringList tableNamesOf(SettingsAreaHost& host, const QString& areaId)
{
    QStringList names;
    for (const PosTable& table : wait(host.office.container->readFuture(posTablesProvider(areaId))))
        names << table.tableName;
    return names;
}

// Joins area and table as "Sân vườn/Bàn 205", so a table under the wrong area, or listed twice,
// shows in a comparison.
QStringList flatRows(SettingsAreaHost& host)
{
    QStringList rows;
    for (const PosTableWithArea& row : wait(host.office.container->readFuture(posAllTablesFlatProvider)))
        rows << row.areaName + QStringLiteral("/") + row.table.tableName;
    return rows;
}

// The text replaces what the field held: the rename tests expect exactly the new name, and an
// empty string clears a search. A failed check in here ends this helper, not the test.
void typeInto(SettingsAreaHost& host, const QString& name, const QString& text)
{
    auto* field = host.visible<QLineEdit>(name);
    QVERIFY2(field, qPrintable(name));
    QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(name));
    settle();
}

// Counts by the path as sent, with the id in it, and the whole path has to match: "/api/area" does
// not take in "/api/area/search". Counts over all areas go by `route` instead.
int countOf(SettingsAreaHost& host, const QString& method, const QString& path)
{
    return int(host.office.server->requests(method, path).size());
}

// Extra tables of area 1 in the fake, so that it holds `total`.
void fillAreaOne(SettingsAreaHost& host, int total)
{
    // Starts at 5 because the demo data already gives area 1 four tables. A total of 23 adds
    // nineteen, "Bàn 105" to "Bàn 123"; a total of 4 adds none, and a smaller one removes nothing.
    for (int i = 5; i <= total; ++i)
        host.office.server->store().insert(
            "tables",
            Json{{"table_id", nullptr}, {"table_name", QStringLiteral("Bàn %1").arg(100 + i).toStdString()},
                 {"area_id", 1}, {"position", i}, {"location_id", 1}, {"disp_status", "1"}},
            "table_id");
}

// Null as long as the page is not shown, so a first wait tests it before asking for the grid.
StoreTableLayoutConfigScreen* layoutPage(SettingsAreaHost& host)
{
    return host.visible<StoreTableLayoutConfigScreen>(QStringLiteral("storeTableLayoutConfigScreen"));
}

// Cells count from 0 with the tables first: in area 1 as seeded, cell 0 is "Bàn 101", cell 1 "Bàn
// 102" and cell 10 is empty. The layout page has to be shown already, as its pointer is used
// untested.
void clickCell(SettingsAreaHost& host, int index)
{
    TableLayoutGrid* grid = layoutPage(host)->grid();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(index).center());
    settle();
}

// Empty while the grid reloads, so a wait can poll it at any moment.
QString firstTableName(SettingsAreaHost& host)
{
    StoreTableLayoutConfigScreen* page = layoutPage(host);
    if (!page || page->grid()->tables().isEmpty())
        return {};
    return page->grid()->tables().first().tableName;
}

// Stops at the first selected tab, so it cannot tell whether a second one is selected as well;
// selectedTabs() is there for that.
QString selectedTab(SettingsAreaHost& host)
{
    for (auto* tab : host.top()->findChildren<TableLayoutAreaTab*>())
        if (tab->isVisible() && tab->isSelected())
            return tab->text();
    return {};
}

// The texts of the selected tabs shown.
QStringList selectedTabs(SettingsAreaHost& host)
{
    // Gathers them all, so comparing with a list of one name also proves that no other visible tab
    // is selected.
    QStringList texts;
    for (auto* tab : host.top()->findChildren<TableLayoutAreaTab*>())
        if (tab->isVisible() && tab->isSelected())
            texts.append(tab->text());
    return texts;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds rows to the one it is
// named after. The test function starts afresh for each row, with a new host where it opens a
// page.
class AreaTablePagesTest : public QObject {
    Q_OBJECT

private slots:
    void areasListAddsSearchesAndOpensAnArea()
    {
        SettingsAreaHost host;
        host.open(kAreasPage);
        // The two demo areas have to be in before the add, or the count of three below would prove
        // nothing.
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")).size() == 2; }));
        host.click(QStringLiteral("areasListAddButton"));
        // The blanks around the name must be gone both in the list and in the request checked
        // below.
        QVERIFY(answerDialog(QStringLiteral("addAreaDialog"), QStringLiteral("SaveButton"), QStringLiteral("  Ban công ")));
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")).size() == 3; }));
        // The order matters in this comparison: the new area comes last.
        QCOMPARE(listTitles(host, QStringLiteral("areasList")),
                 (QStringList{"Tầng trệt", "Sân vườn", "Ban công"}));
        QCOMPARE(host.snackText(), QStringLiteral("Thành công"));
        QCOMPARE(host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/area"))[0].jsonBody().value("area_name", ""),
                 std::string("Ban công"));

        // Blanks around the search and its case are ignored, so " SÂN " finds "Sân vườn".
        typeInto(host, QStringLiteral("areasListSearch"), QStringLiteral(" SÂN "));
        QCOMPARE(listTitles(host, QStringLiteral("areasList")), QStringList{"Sân vườn"});
        // Accents do count: "san" does not match "Sân", and the page says that nothing was found.
        typeInto(host, QStringLiteral("areasListSearch"), QStringLiteral("san"));
        QCOMPARE(bodyText(host, QStringLiteral("areasList")), QStringLiteral("Không tìm thấy kết quả"));
        // Clears the search first, because row 1 below means the second of all areas, which has id
        // 2.
        typeInto(host, QStringLiteral("areasListSearch"), QString());
        clickRow(host, QStringLiteral("areasList"), 1);
        QCOMPARE(host.router->location(), kAreasPage + QStringLiteral("/2"));
        QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editAreaName")) != nullptr; }));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("editAreaName"))->text(), QStringLiteral("Sân vườn"));
    }

    // A hostile back office: a hundred thousand areas, or names of megabytes. Every page
    // shows them as lists over models (or a few tabs and a list beside them), names cut
    // before layout, only a bounded number of areas asked for their tables, and the window
    // answering throughout.
    void hostileAreasKeepThePagesAnswering_data()
    {
        // `page` is the route to open. `many` picks the kind of load: true for the number of
        // areas, false for the length of the names.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("many");
        QTest::newRow("areas, 100,000") << kAreasPage << true;
        QTest::newRow("areas, 10 MB names") << kAreasPage << false;
        QTest::newRow("all tables, 100,000 areas") << kTablesPage << true;
        QTest::newRow("all tables, 10 MB names") << kTablesPage << false;
        QTest::newRow("layout, 100,000 areas") << kLayoutPage << true;
        QTest::newRow("layout, 10 MB names") << kLayoutPage << false;
    }
    void hostileAreasKeepThePagesAnswering()
    {
        QFETCH(QString, page);
        QFETCH(bool, many);
        constexpr int kAreas = 100000;
        SettingsAreaHost host;
        const testing::Failure failure = many ? testing::Failure::hugeList(kAreas) : testing::Failure::longStrings();
        // Set before the page opens, so that its first search already gets the hostile answer.
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"), failure,
                                 testing::FakeBackOffice::Always);
        // Long names are served for the tables too. With many areas the table requests keep the
        // fake's ordinary answers, so that case strains the number of areas alone.
        if (!many)
            host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"), failure,
                                     testing::FakeBackOffice::Always);
        brix::testing::Heartbeat beat;
        // Started before the page opens, so that the load itself is measured.
        beat.start();
        host.open(page);
        QStringList shown;
        if (page == kLayoutPage) {
            // Two minutes in place of settleUntil()'s 15 seconds, as these answers are far larger
            // than the demo data.
            QVERIFY(QTest::qWaitFor([&] { return !selectedTab(host).isEmpty() && !firstTableName(host).isEmpty(); },
                                    120000));
            for (auto* tab : host.top()->findChildren<TableLayoutAreaTab*>())
                if (tab->isVisible())
                    shown << tab->text();
            auto* more = host.top()->findChild<QComboBox*>(QStringLiteral("tableLayoutMoreAreas"));
            QVERIFY(more);
            // The box of further areas shows when the areas outnumber the tabs, and stays hidden
            // for the few with long names.
            QCOMPARE(more->isVisible(), many);
            if (many) {
                // The tabs stop at 12, whereas the box lists all 100,000 areas.
                QCOMPARE(shown.size(), 12);
                QCOMPARE(more->count(), kAreas);
                // The keyboard reaches the last area: it gets a tab and its tables load.
                QVERIFY(brix::testing::tabInto(more));
                brix::testing::typeKey(Qt::Key_End);
                // Tabs are named by the area's position from 0, so the last one is
                // "tableLayoutAreaTab_99999". It had no tab among the first twelve, and exactly
                // one must appear.
                QVERIFY(settleUntil([&] { return host.top()->findChildren<TableLayoutAreaTab*>(
                                                     QStringLiteral("tableLayoutAreaTab_%1").arg(kAreas - 1)).size() == 1; }));
                // Compared with the box's own text for that entry, so the tab selected is the area
                // picked there.
                QVERIFY(settleUntil([&] { return selectedTab(host) == more->itemText(kAreas - 1); }));
            }
        } else {
            const QString list = page == kAreasPage ? QStringLiteral("areasList") : QStringLiteral("allTablesList");
            QVERIFY(QTest::qWaitFor([&] { return !listTitles(host, list).isEmpty(); }, 120000));
            settle();
            shown = listTitles(host, list);
            // The areas page lists every area it received. The tables page is left out here, since
            // it asks only a bounded number of areas for their tables.
            if (many && page == kAreasPage)
                QCOMPARE(shown.size(), kAreas);
            auto* view = host.visible<QListView>(list);
            // The text at the end of a row is held to the same length as its title. Fifty rows are
            // enough for that and keep the check short.
            for (int i = 0; i < view->model()->rowCount() && i < 50; ++i)
                shown << view->model()->index(i, 0).data(AreaTableListModel::TrailingRole).toString();
        }
        // Runs on a little after the content appears, so that work still queued by the load is
        // measured too.
        QTest::qWait(200);
        beat.stop();
        // One character beyond the limit is allowed for. What counts is that a name of megabytes
        // does not reach the widgets at full length.
        for (const QString& text : shown)
            QVERIFY2(text.size() <= maxShownTextLength + 1, qPrintable(QString::number(text.size())));
        int tableRequests = 0;
        // Counted by route pattern, because each area's request has a path of its own.
        for (const auto& request : host.office.server->requests())
            if (request.route == QStringLiteral("/api/area/:id/tables"))
                ++tableRequests;
        QVERIFY2(tableRequests <= posAllTablesAreaLimit + 1, qPrintable(QString::number(tableRequests)));
        // Measured against the time the load took, so that a loaded machine's slowness is no stall.
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }

    // The all-tables page asks a bounded number of areas for their tables, and stops once it
    // holds a floor's worth of them; a list cut so says how far it goes, a whole one says nothing.
    void allTablesSaysWhenItListsSomeAreasOnly_data()
    {
        // Zero for `areas` or `tablesPerArea` sets no failure and leaves the demo data to answer.
        QTest::addColumn<int>("areas");
        QTest::addColumn<int>("tablesPerArea");
        QTest::addColumn<int>("tableRequests");
        QTest::addColumn<QString>("note");
        // Two demo areas make two requests, and a complete list carries no note.
        QTest::newRow("a plain floor") << 0 << 0 << 2 << QString();
        // The requests stop at posAllTablesAreaLimit. The note spells that limit out as 200, so
        // the text and the constant have to change together.
        QTest::newRow("1,000 areas") << 1000 << 0 << int(posAllTablesAreaLimit)
                                     << QStringLiteral("Chỉ hiện bàn của 200 trên 1.000 khu vực: cửa hàng có quá nhiều "
                                                       "khu vực hoặc bàn.");
        // The first area alone holds five rows more than posAllTablesRowLimit, so the second is
        // not asked: one request, and a note about 1 area of 1.000.
        QTest::newRow("every area a huge floor") << 1000 << int(posAllTablesRowLimit) + 5 << 1
                                                 << QStringLiteral("Chỉ hiện bàn của 1 trên 1.000 khu vực: cửa hàng có quá "
                                                                   "nhiều khu vực hoặc bàn.");
    }
    void allTablesSaysWhenItListsSomeAreasOnly()
    {
        QFETCH(int, areas);
        QFETCH(int, tablesPerArea);
        QFETCH(int, tableRequests);
        QFETCH(QString, note);
        SettingsAreaHost host;
        if (areas > 0)
            host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"),
                                     testing::Failure::hugeList(areas), testing::FakeBackOffice::Always);
        if (tablesPerArea > 0)
            host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"),
                                     testing::Failure::hugeList(tablesPerArea), testing::FakeBackOffice::Always);
        host.open(kTablesPage);
        QVERIFY(QTest::qWaitFor([&] { return !listTitles(host, QStringLiteral("allTablesList")).isEmpty(); }, 120000));
        settle();
        auto* cutNote = host.top()->findChild<QLabel*>(QStringLiteral("allTablesCutNote"));
        QVERIFY(cutNote);
        // The label exists in each case; without a note it has to be hidden and its text empty.
        QCOMPARE(cutNote->isVisible(), !note.isEmpty());
        QCOMPARE(cutNote->text(), note);
        int asked = 0;
        for (const auto& request : host.office.server->requests())
            if (request.route == QStringLiteral("/api/area/:id/tables"))
                ++asked;
        // An exact count and not an upper bound, so stopping too early fails as well as asking too
        // often.
        QCOMPARE(asked, tableRequests);
        // The area that crosses the row limit is still shown whole: all posAllTablesRowLimit + 5
        // rows are there. The limit decides whether to ask the next area, not where to cut this
        // one.
        if (tablesPerArea > 0)
            QCOMPARE(host.visible<QListView>(QStringLiteral("allTablesList"))->model()->rowCount(), tablesPerArea);
    }

    void anEmptyAddDialogSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        // Saving a name of three blanks must count as no name.
        QTest::newRow("blanks") << "SaveButton" << "   ";
        // A usable name is typed here, so that it is the cancelling and not the text that holds
        // the request back.
        QTest::newRow("cancelled") << "CancelButton" << "Lầu 3";
    }
    void anEmptyAddDialogSendsNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        SettingsAreaHost host;
        host.open(kAreasPage);
        host.click(QStringLiteral("areasListAddButton"));
        QVERIFY(answerDialog(QStringLiteral("addAreaDialog"), button, text));
        settle();
        // The search sent when the page opened does not count, as its path is "/api/area/search".
        QCOMPARE(countOf(host, QStringLiteral("POST"), QStringLiteral("/api/area")), 0);
        QVERIFY(host.snackText().isEmpty());
    }

    void areaEditorRenamesAndDeletes()
    {
        SettingsAreaHost host;
        host.open(kAreasPage);
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")).size() == 2; }));
        // Row 1 is the second demo area, "Sân vườn", which has id 2; the DELETE checks below rely
        // on that.
        clickRow(host, QStringLiteral("areasList"), 1);
        QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editAreaName")) != nullptr; }));
        typeInto(host, QStringLiteral("editAreaName"), QStringLiteral("Sân sau"));
        host.click(QStringLiteral("editAreaSaveButton"));
        // Leaving the editor for the list is the sign that the save went through. A refused one
        // stays, as aRefusedSaveKeepsTheEditor shows.
        QVERIFY(settleUntil([&] { return host.router->location() == kAreasPage; }));
        QCOMPARE(host.snackText(), QStringLiteral("Đã cập nhật khu vực."));
        // Waited for apart from the location, since the list may show its former names until the
        // reload is in.
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")).contains("Sân sau"); }));

        // The renamed area is still in row 1: a rename does not move it.
        clickRow(host, QStringLiteral("areasList"), 1);
        QVERIFY(settleUntil([&] { return host.visible(QStringLiteral("editAreaDelete")) != nullptr; }));
        // Dismissing the question leaves the area.
        host.click(QStringLiteral("editAreaDelete"));
        QVERIFY(answerDialog(QStringLiteral("deleteAreaDialog"), QStringLiteral("CancelButton")));
        QCOMPARE(countOf(host, QStringLiteral("DELETE"), QStringLiteral("/api/area/2")), 0);
        host.click(QStringLiteral("editAreaDelete"));
        QVERIFY(answerDialog(QStringLiteral("deleteAreaDialog"), QStringLiteral("ConfirmButton")));
        QVERIFY(settleUntil([&] { return host.router->location() == kAreasPage; }));
        QCOMPARE(host.snackText(), QStringLiteral("Đã xóa khu vực."));
        const auto deletes = host.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/area/2"));
        QCOMPARE(deletes.size(), 1);
        // Account and store travel in the query, as the next check shows, and the body stays
        // empty.
        QVERIFY(deletes[0].body.isEmpty());
        QCOMPARE(QString::fromUtf8(deletes[0].rawQuery), QStringLiteral("accountId=1001&locationId=1"));
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")) == QStringList{"Tầng trệt"}; }));
        // Deleting the area takes its four tables out of the flat list as well; what is left is
        // the four of "Tầng trệt".
        QCOMPARE(flatRows(host), (QStringList{"Tầng trệt/Bàn 101", "Tầng trệt/Bàn 102", "Tầng trệt/Bàn 103",
                                              "Tầng trệt/Bàn 104"}));
    }

    // A refused write is not shown as done: the editor stays with what was typed and no
    // list reloads.
    void aRefusedSaveKeepsTheEditor_data()
    {
        // The same refusal comes in two forms, a success status whose body says false and a plain
        // 409. Both must lead to the same message.
        QTest::addColumn<bool>("successFalse");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2xx success false") << true << "Không lưu được: Tên khu vực đã tồn tại";
        QTest::newRow("409 with message") << false << "Không lưu được: Tên khu vực đã tồn tại";
    }
    void aRefusedSaveKeepsTheEditor()
    {
        QFETCH(bool, successFalse);
        QFETCH(QString, expected);
        SettingsAreaHost host;
        host.open(kAreasPage + QStringLiteral("/1"));
        QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editAreaName")) != nullptr; }));
        const QString message = QStringLiteral("Tên khu vực đã tồn tại");
        // Set once the editor has loaded. It covers the PUT route only, so the searches counted
        // below are answered as usual.
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/area/:id"),
                                 successFalse ? testing::Failure::successFalse(message)
                                              : testing::Failure::status(409, message));
        // Taken just before the save, so that the comparison at the end shows whether the save set
        // off a reload.
        const int searches = countOf(host, QStringLiteral("POST"), QStringLiteral("/api/area/search"));
        typeInto(host, QStringLiteral("editAreaName"), QStringLiteral("Sân vườn"));
        host.click(QStringLiteral("editAreaSaveButton"));
        QVERIFY(settleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(host.snackText(), expected);
        QCOMPARE(host.router->location(), kAreasPage + QStringLiteral("/1"));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("editAreaName"))->text(), QStringLiteral("Sân vườn"));
        // The field comes back after the message, once the save has ended.
        QVERIFY(settleUntil([&] {
            auto* field = host.visible<QLineEdit>(QStringLiteral("editAreaName"));
            return field && field->isEnabled();
        }));
        // Gives a reload that was wrongly queued the chance to be sent before the searches are
        // counted again.
        settle();
        QCOMPARE(countOf(host, QStringLiteral("POST"), QStringLiteral("/api/area/search")), searches);
    }

    // An answer nobody can read is said like any other failure, in the same words, by the
    // area editor and by the add-table dialog; nothing is shown as done.
    void anUnreadableAnswerToAWriteIsSaid_data()
    {
        // Picks the writer under test: the add-table dialog when true, the area editor when false.
        QTest::addColumn<bool>("addsATable");
        QTest::addColumn<testing::Failure>("failure");
        QTest::addColumn<QString>("expected");
        // An HTML page, an empty body and broken JSON all come with status 200 here. The status
        // alone must not pass for success, and all three read the same to the user.
        const QString unreadable = QStringLiteral("Không lưu được: Không đọc được dữ liệu máy chủ trả về.");
        QTest::newRow("rename, HTML page") << false << testing::Failure::htmlPage(200) << unreadable;
        QTest::newRow("rename, empty body") << false << testing::Failure::text(QString(), 200) << unreadable;
        QTest::newRow("rename, malformed JSON") << false << testing::Failure::malformedJson(200) << unreadable;
        // The server's own words, "Máy chủ bận", must not appear for a 500. That differs from the
        // 409 of aRefusedSaveKeepsTheEditor, whose message is shown.
        QTest::newRow("rename, 500") << false << testing::Failure::status(500, QStringLiteral("Máy chủ bận"))
                                     << QStringLiteral("Không lưu được: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("new table, HTML page") << true << testing::Failure::htmlPage(200) << unreadable;
        QTest::newRow("new table, empty body") << true << testing::Failure::text(QString(), 200) << unreadable;
    }
    void anUnreadableAnswerToAWriteIsSaid()
    {
        QFETCH(bool, addsATable);
        QFETCH(testing::Failure, failure);
        QFETCH(QString, expected);
        SettingsAreaHost host;
        if (addsATable) {
            host.open(kTablesPage);
            // Four tables in each of the two demo areas make eight.
            QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("allTablesList")).size() == 8; }));
            // Set after the list has loaded and for the POST route only, so the page is sound up
            // to the moment of saving.
            host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/table"), failure);
            host.click(QStringLiteral("allTablesAddButton"));
            QVERIFY(answerDialog(QStringLiteral("addTableDialog"), QStringLiteral("SaveButton"), QStringLiteral("Bàn 301"),
                                 QStringLiteral("Tầng trệt")));
        } else {
            host.open(kAreasPage + QStringLiteral("/1"));
            QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editAreaName")) != nullptr; }));
            host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/area/:id"), failure);
            typeInto(host, QStringLiteral("editAreaName"), QStringLiteral("Sân vườn"));
            host.click(QStringLiteral("editAreaSaveButton"));
        }
        QVERIFY(settleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(host.snackText(), expected);
        // Exactly one request: an answer that cannot be read must not lead to the write being sent
        // again.
        QCOMPARE(countOf(host, addsATable ? QStringLiteral("POST") : QStringLiteral("PUT"),
                         addsATable ? QStringLiteral("/api/table") : QStringLiteral("/api/area/1")),
                 1);
        // Only the editor has a route and a field of its own to check. For the dialog, the message
        // and the single request are what is compared.
        if (!addsATable) {
            QCOMPARE(host.router->location(), kAreasPage + QStringLiteral("/1"));
            QCOMPARE(host.visible<QLineEdit>(QStringLiteral("editAreaName"))->text(), QStringLiteral("Sân vườn"));
        }
    }

    void anUnknownAreaIsNotFound()
    {
        SettingsAreaHost host;
        host.open(kAreasPage + QStringLiteral("/99"));
        // The wait takes whatever message comes up, and the next check compares it, so a wrong one
        // fails with its text and not by timeout.
        QVERIFY(settleUntil([&] { return !bodyText(host, QStringLiteral("editArea")).isEmpty(); }));
        QCOMPARE(bodyText(host, QStringLiteral("editArea")), QStringLiteral("Không tìm thấy khu vực."));
        // Saving from this state must stop at the required name and must not send a PUT for an
        // area that is not there.
        host.click(QStringLiteral("editAreaSaveButton"));
        QCOMPARE(host.snackText(), QStringLiteral("Trường này là bắt buộc"));
        QCOMPARE(countOf(host, QStringLiteral("PUT"), QStringLiteral("/api/area/99")), 0);
    }

    void aFailedAreaLoadShowsTheError()
    {
        SettingsAreaHost host;
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"),
                                 testing::Failure::status(500, QStringLiteral("Máy chủ bận")), testing::FakeBackOffice::Always);
        // Opened after the failure is set, so the page never gets a good list to show.
        host.open(kAreasPage);
        QVERIFY(settleUntil([&] { return !bodyText(host, QStringLiteral("areasList")).isEmpty(); }));
        // The kind of failure, never the server's or the exception's own words, with "Thử lại".
        QCOMPARE(bodyText(host, QStringLiteral("areasList")), QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        // The message comes with a button to try again, under the list's prefix.
        QVERIFY(host.visible<QPushButton>(QStringLiteral("areasListFailureRetry")));
    }

    // An area is made, two tables added, one moved, renamed and the other deleted; the
    // selling screen's providers give the result.
    void tablesAreAddedMovedRenamedAndDeleted()
    {
        SettingsAreaHost host;
        host.open(kAreasPage);
        host.click(QStringLiteral("areasListAddButton"));
        QVERIFY(answerDialog(QStringLiteral("addAreaDialog"), QStringLiteral("SaveButton"), QStringLiteral("Ban công")));
        // The new area has to be listed before moving on, since the add-table dialog below picks
        // it by name.
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")).size() == 3; }));

        host.router->go(kTablesPage);
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("allTablesList")).size() == 8; }));
        for (const QString& name : {QStringLiteral("Bàn BC1"), QStringLiteral("Bàn BC2")}) {
            // Counted anew for each table, so the wait below asks for exactly one more: 8 to 9,
            // then 9 to 10.
            const int before = listTitles(host, QStringLiteral("allTablesList")).size();
            host.click(QStringLiteral("allTablesAddButton"));
            QVERIFY(answerDialog(QStringLiteral("addTableDialog"), QStringLiteral("SaveButton"), name,
                                 QStringLiteral("Ban công")));
            QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("allTablesList")).size() == before + 1; }));
            QCOMPARE(host.snackText(), QStringLiteral("Thành công"));
        }
        // Read from the first new table's request, where the area id travels as a string; a JSON
        // number would make get() throw.
        const QString newArea = QString::fromStdString(
            host.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/table"))[0].jsonBody()["area_id"].get<std::string>());
        // The id the fake gave to the new area. It is not 3, although the page showed two areas
        // before, so ids are no row numbers.
        QCOMPARE(newArea, QStringLiteral("5"));
        // The area's name finds both of its tables.
        typeInto(host, QStringLiteral("allTablesSearch"), QStringLiteral("ban công"));
        QCOMPARE(listTitles(host, QStringLiteral("allTablesList")), (QStringList{"Bàn BC1", "Bàn BC2"}));

        // Move the first one to "Sân vườn" and rename it.
        clickRow(host, QStringLiteral("allTablesList"), 0);
        QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editTableName")) != nullptr; }));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("editTableName"))->text(), QStringLiteral("Bàn BC1"));
        auto* area = host.visible<QComboBox>(QStringLiteral("editTableArea"));
        QCOMPARE(area->currentText(), QStringLiteral("Ban công"));
        // Area and name are both changed before one save, so that a single request has to carry
        // the two.
        QVERIFY(brix::testing::chooseInCombo(area, QStringLiteral("Sân vườn")));
        typeInto(host, QStringLiteral("editTableName"), QStringLiteral("Bàn 205"));
        host.click(QStringLiteral("editTableSaveButton"));
        QVERIFY(settleUntil([&] { return host.router->location() == kTablesPage; }));
        QCOMPARE(host.snackText(), QStringLiteral("Thành công"));
        // 17 is the id the fake gave to "Bàn BC1", the first table added.
        const auto puts = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/table/17"));
        QCOMPARE(puts.size(), 1);
        // Comparing the written-out JSON also holds the kinds of the values and the order of the
        // keys: the area id is a string, account and store are numbers.
        QCOMPARE(QString::fromStdString(puts[0].json->dump()),
                 QStringLiteral(R"({"table_name":"Bàn 205","area_id":"2","accountId":1001,"locationId":1})"));

        // Delete the other one.
        typeInto(host, QStringLiteral("allTablesSearch"), QStringLiteral("BC2"));
        // Waits for the filter to take hold, as row 0 would otherwise be another table, and that
        // one would be deleted.
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("allTablesList")) == QStringList{"Bàn BC2"}; }));
        clickRow(host, QStringLiteral("allTablesList"), 0);
        QVERIFY(settleUntil([&] { return host.visible(QStringLiteral("editTableDelete")) != nullptr; }));
        host.click(QStringLiteral("editTableDelete"));
        QVERIFY(answerDialog(QStringLiteral("deleteTableDialog"), QStringLiteral("ConfirmButton")));
        QVERIFY(settleUntil([&] { return host.router->location() == kTablesPage; }));
        // The count below is of the whole list, so the search has to go first: 8 tables, plus 2
        // added, less 1 deleted, makes 9.
        typeInto(host, QStringLiteral("allTablesSearch"), QString());
        QVERIFY(settleUntil([&] {
            const QStringList titles = listTitles(host, QStringLiteral("allTablesList"));
            return titles.size() == 9 && !titles.contains("Bàn BC2");
        }));

        // What the selling screen reads: the moved table once, in its new area only.
        QCOMPARE(flatRows(host).filter(QStringLiteral("Bàn 205")), QStringList{"Sân vườn/Bàn 205"});
        QCOMPARE(tableNamesOf(host, QStringLiteral("2")), (QStringList{"Bàn 201", "Bàn 202", "Bàn 203", "Bàn 204", "Bàn 205"}));
        // The new area ends up empty: one of its tables moved away and the other was deleted.
        QCOMPARE(tableNamesOf(host, newArea), QStringList{});
    }

    void addingATableWithoutAreasSaysSo()
    {
        SettingsAreaHost host;
        // Only the areas are taken away. The fake keeps its tables, but the page reaches tables
        // through their areas and so has none to list.
        host.office.server->store().setCollection("areas", Json::array());
        host.open(kTablesPage);
        QVERIFY(settleUntil([&] { return !bodyText(host, QStringLiteral("allTables")).isEmpty(); }));
        QCOMPARE(bodyText(host, QStringLiteral("allTables")), QStringLiteral("Chưa có bàn nào được cấu hình."));
        host.click(QStringLiteral("allTablesAddButton"));
        QVERIFY(settleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(host.snackText(), QStringLiteral("Chưa có khu vực nào được cấu hình."));
        // The message takes the place of the dialog, which would have no area to offer.
        QVERIFY(!openDialog(QStringLiteral("addTableDialog")));
    }

    void tableEditorRequiresAName()
    {
        SettingsAreaHost host;
        host.open(kTablesPage + QStringLiteral("/3"));
        QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editTableName")) != nullptr; }));
        // Two blanks count as no name: the save stops in the page, and no PUT for table 3 is sent.
        typeInto(host, QStringLiteral("editTableName"), QStringLiteral("  "));
        host.click(QStringLiteral("editTableSaveButton"));
        QCOMPARE(host.snackText(), QStringLiteral("Trường này là bắt buộc"));
        QCOMPARE(countOf(host, QStringLiteral("PUT"), QStringLiteral("/api/table/3")), 0);
    }

    void layoutGridCountsCells_data()
    {
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("cells");
        // These rows show the rule: at least 24 cells, and one left empty to add a table in. So 23
        // tables still fit in 24 cells, while the 24th makes the grid grow by four to 28.
        QTest::newRow("4 tables") << 4 << 24;
        QTest::newRow("23 tables") << 23 << 24;
        QTest::newRow("24 tables") << 24 << 28;
    }
    void layoutGridCountsCells()
    {
        QFETCH(int, tables);
        QFETCH(int, cells);
        SettingsAreaHost host;
        // The first row needs nothing added, as the area already has its four.
        fillAreaOne(host, tables);
        host.open(kLayoutPage);
        // The page is tested before its grid, since it is null until shown. Waiting for the exact
        // number of tables keeps the cell count from being read during the load.
        QVERIFY(settleUntil([&] { return layoutPage(host) && layoutPage(host)->grid()->tables().size() == tables; }));
        QCOMPARE(layoutPage(host)->grid()->cellCount(), cells);
        QCOMPARE(selectedTab(host), QStringLiteral("Tầng trệt"));
        QVERIFY(layoutPage(host)->grid()->isInteractive());
    }

    void layoutAddsAndEditsTables()
    {
        SettingsAreaHost host;
        host.open(kLayoutPage);
        QVERIFY(settleUntil([&] { return layoutPage(host) && layoutPage(host)->grid()->tables().size() == 4; }));
        // An empty cell adds a table to the selected area.
        clickCell(host, 10);
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("SaveButton"), QStringLiteral("Bàn 105")));
        QVERIFY(settleUntil([&] { return layoutPage(host)->grid()->tables().size() == 5; }));
        // Unlike the two list pages, the layout says nothing when a table is added; the new cell
        // shows it.
        QVERIFY(host.snackText().isEmpty());
        // A name of blanks sends nothing.
        clickCell(host, 0);
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("SaveButton"), QStringLiteral("   ")));
        QCOMPARE(countOf(host, QStringLiteral("PUT"), QStringLiteral("/api/table/1")), 0);
        // Renaming keeps the area.
        clickCell(host, 0);
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("SaveButton"), QStringLiteral("Bàn VIP")));
        QVERIFY(settleUntil([&] { return firstTableName(host) == QStringLiteral("Bàn VIP"); }));
        // Index 0 is the first PUT for table 1, and it holds the new name because the blank one
        // before it sent nothing.
        QCOMPARE(QString::fromStdString(host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/table/1"))[0].json->dump()),
                 QStringLiteral(R"({"table_name":"Bàn VIP","area_id":"1","accountId":1001,"locationId":1})"));
        // "Xóa" deletes even after the name was edited.
        clickCell(host, 1);
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("DeleteButton"), QStringLiteral("Đổi tên")));
        // Back to four: four seeded, one added, one deleted.
        QVERIFY(settleUntil([&] { return layoutPage(host)->grid()->tables().size() == 4; }));
        QCOMPARE(countOf(host, QStringLiteral("DELETE"), QStringLiteral("/api/table/2")), 1);
        // The name typed before deleting is dropped. A PUT here would mean that the dialog saved
        // as well as deleted.
        QCOMPARE(countOf(host, QStringLiteral("PUT"), QStringLiteral("/api/table/2")), 0);
    }

    void layoutDeletingTheSelectedAreaSelectsTheFirst()
    {
        SettingsAreaHost host;
        host.open(kLayoutPage);
        QVERIFY(settleUntil([&] { return selectedTab(host) == QStringLiteral("Tầng trệt"); }));
        // Tab 1 is the second area. The pointer is used again for the double click below, so the
        // tab has to remain the same widget when it is selected.
        auto* second = host.visible<TableLayoutAreaTab>(QStringLiteral("tableLayoutAreaTab_1"));
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(settleUntil([&] { return selectedTab(host) == QStringLiteral("Sân vườn"); }));
        // The second area's tables have to be in before the delete; otherwise the change back to
        // "Bàn 101" below could be a leftover of the first load.
        QVERIFY(settleUntil([&] { return firstTableName(host) == QStringLiteral("Bàn 201"); }));
        // A single click selects a tab and a double click opens its name dialog, which also has
        // the button to delete.
        QTest::mouseDClick(second, Qt::LeftButton);
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("DeleteButton")));
        // Hidden tabs count here too, so the deleted area's widget has to be gone and not just out
        // of sight.
        QVERIFY(settleUntil([&] { return host.top()->findChildren<TableLayoutAreaTab*>().size() == 1; }));
        QVERIFY(settleUntil([&] { return selectedTab(host) == QStringLiteral("Tầng trệt"); }));
        // The tables must follow the selection: the tab alone could read "Tầng trệt" over the
        // deleted area's grid.
        QVERIFY(settleUntil([&] { return firstTableName(host) == QStringLiteral("Bàn 101"); }));
    }

    // The back office can send one id for several areas: each has its own tab under its
    // own name, and the one picked is the one selected, not every area of its id.
    void layoutAreasSharingAnIdAreTabsOfTheirOwn()
    {
        SettingsAreaHost host;
        // The names come in the order of the tabs, so names.at(2) belongs to
        // "tableLayoutAreaTab_2".
        const QStringList names = brix::testing::serveAreasSharingAnId(host.office.server->store());
        host.open(kLayoutPage);
        // Collects the tabs by position. A tab that is missing or hidden is left out, which makes
        // the list shorter and the comparison below fail.
        const auto shownTabs = [&] {
            QStringList tabs;
            for (int i = 0; i < names.size(); ++i) {
                if (auto* tab = host.visible<TableLayoutAreaTab>(QStringLiteral("tableLayoutAreaTab_%1").arg(i)))
                    tabs.append(tab->text());
            }
            return tabs;
        };
        QVERIFY2(settleUntil([&] { return shownTabs() == names; }), qPrintable(shownTabs().join(u',')));
        // Compared as a whole list: with selection by id, each tab sharing the first one's id
        // would be selected too.
        QVERIFY(settleUntil([&] { return selectedTabs(host) == QStringList{names.first()}; }));
        QTest::mouseClick(host.visible<TableLayoutAreaTab>(QStringLiteral("tableLayoutAreaTab_2")), Qt::LeftButton);
        QVERIFY2(settleUntil([&] { return selectedTabs(host) == QStringList{names.at(2)}; }),
                 qPrintable(selectedTabs(host).join(u',')));
        // The grid has to show the tables of the area picked, checked by the first one's name; tab
        // 6 below leads to "Bàn 201".
        QVERIFY(settleUntil([&] { return firstTableName(host) == QStringLiteral("Bàn 101"); }));
        QTest::mouseClick(host.visible<TableLayoutAreaTab>(QStringLiteral("tableLayoutAreaTab_6")), Qt::LeftButton);
        // Tab 6 is the last name, so seven areas are served.
        QVERIFY(settleUntil([&] { return selectedTabs(host) == QStringList{names.last()}; }));
        QVERIFY(settleUntil([&] { return firstTableName(host) == QStringLiteral("Bàn 201"); }));
        // One more pick after another area was shown, so that the selection is also seen to leave
        // tab 6.
        QTest::mouseClick(host.visible<TableLayoutAreaTab>(QStringLiteral("tableLayoutAreaTab_4")), Qt::LeftButton);
        QVERIFY(settleUntil([&] { return selectedTabs(host) == QStringList{names.at(4)}; }));
    }

    void layoutWithoutAreasAddsTheFirst()
    {
        SettingsAreaHost host;
        host.office.server->store().setCollection("areas", Json::array());
        host.open(kLayoutPage);
        QVERIFY(settleUntil([&] { return layoutPage(host) != nullptr; }));
        settle();
        // Even with no area the grid draws its least number of cells, 24.
        QCOMPARE(layoutPage(host)->grid()->cellCount(), 24);
        // There is no area a new table could go to, so a click on a cell must open nothing.
        QVERIFY(!layoutPage(host)->grid()->isInteractive());
        clickCell(host, 0);
        QVERIFY(!openDialog(QStringLiteral("tableLayoutNameDialog")));
        host.click(QStringLiteral("tableLayoutAddArea"));
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("SaveButton"), QStringLiteral("Tầng 1")));
        QVERIFY(settleUntil([&] { return selectedTab(host) == QStringLiteral("Tầng 1"); }));
        // The first area is selected as soon as it is made, and with it the grid starts to answer.
        QVERIFY(layoutPage(host)->grid()->isInteractive());
    }

    void layoutStartsNothingWhileBusy()
    {
        SettingsAreaHost host;
        host.open(kLayoutPage);
        QVERIFY(settleUntil([&] { return layoutPage(host) && layoutPage(host)->grid()->tables().size() == 4; }));
        // Holds the answer to the save back for 1.5 seconds, which leaves time to look at the page
        // while it is busy.
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/table/:id"), testing::Failure::delay(1500));
        clickCell(host, 0);
        QVERIFY(answerDialog(QStringLiteral("tableLayoutNameDialog"), QStringLiteral("SaveButton"), QStringLiteral("Bàn A")));
        QVERIFY(settleUntil([&] { return layoutPage(host)->controller().isBusy(); }));
        QVERIFY(!layoutPage(host)->grid()->isInteractive());
        QVERIFY(!host.find(QStringLiteral("tableLayoutAddArea"))->isEnabled());
        // Called on the controller directly, past the disabled button, so the controller itself
        // has to turn the action down. Were the name dialog opened after all, this wait would have
        // nobody to answer it.
        wait(layoutPage(host)->controller().createArea());
        QVERIFY(!openDialog(QStringLiteral("tableLayoutNameDialog")));
        QVERIFY(settleUntil([&] { return !layoutPage(host)->controller().isBusy(); }));
        // Still the one save that was under way.
        QCOMPARE(countOf(host, QStringLiteral("PUT"), QStringLiteral("/api/table/1")), 1);
    }

    void nameDialogsConfirmWithEnter()
    {
        SettingsAreaHost host;
        host.open(kAreasPage);
        host.click(QStringLiteral("areasListAddButton"));
        QVERIFY(settleUntil([&] { return openDialog(QStringLiteral("addAreaDialog")) != nullptr; }));
        auto* field = openDialog(QStringLiteral("addAreaDialog"))->findChild<QLineEdit*>(QStringLiteral("addAreaDialogField"));
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("Sân thượng")));
        // Return takes the place of the save button, with the focus still in the field that was
        // typed into.
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(settleUntil([&] { return countOf(host, QStringLiteral("POST"), QStringLiteral("/api/area")) == 1; }));
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("areasList")).contains("Sân thượng"); }));
    }

    void layoutShowsAFailedTableLoad()
    {
        SettingsAreaHost host;
        // Only the tables fail. The areas still load, which is why the tab is selected at the end
        // while the grid shows the error.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"),
                                 testing::Failure::status(500, QStringLiteral("Máy chủ bận")), testing::FakeBackOffice::Always);
        host.open(kLayoutPage);
        QVERIFY(settleUntil([&] { return host.visible<QLabel>(QStringLiteral("tableLayoutGridErrorMessage")) != nullptr; }));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("tableLayoutGridErrorMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QVERIFY(host.visible<QPushButton>(QStringLiteral("tableLayoutGridErrorRetry")));
        QCOMPARE(selectedTab(host), QStringLiteral("Tầng trệt"));
    }

    // Tables are opened, renamed and moved by id: a store whose list gives "Bàn 102" the id
    // of "Bàn 101" is an answer that cannot be read, said with "Thử lại" on the tables list
    // and the layout grid, never two tables standing for one; "Thử lại" on a sound answer
    // shows them, and "Bàn 102" opens its own editor.
    void tablesSharingAnIdAreSaidUnreadable_data()
    {
        // `failure` is the prefix of the error's widgets: with "allTablesFailure" the label is
        // "allTablesFailureMessage" and the button "allTablesFailureRetry".
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("failure");
        QTest::newRow("all tables") << kTablesPage << "allTablesFailure";
        QTest::newRow("table layout") << kLayoutPage << "tableLayoutGridError";
    }
    void tablesSharingAnIdAreSaidUnreadable()
    {
        QFETCH(QString, page);
        QFETCH(QString, failure);
        SettingsAreaHost host;
        // Returns a reference into the fake's store, so assigning to it changes what the server
        // sends next. Found by name, because the ids are what this test tampers with; an unknown
        // name gives the first table.
        const auto tableNamed = [&host](const char* name) -> Json& {
            for (Json& table : host.office.server->store().collection("tables"))
                if (table["table_name"] == name)
                    return table;
            return host.office.server->store().collection("tables")[0];
        };
        // Holds down the true id first, as the same number is put back by hand further on.
        QCOMPARE(tableNamed("Bàn 102")["table_id"], Json(2));
        tableNamed("Bàn 102")["table_id"] = tableNamed("Bàn 101")["table_id"];
        host.open(page);
        QVERIFY(settleUntil([&] { return host.visible<QLabel>(failure + QStringLiteral("Message")) != nullptr; }));
        QCOMPARE(host.visible<QLabel>(failure + QStringLiteral("Message"))->text(),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        auto* retry = host.visible<QPushButton>(failure + QStringLiteral("Retry"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QVERIFY(!host.visible(QStringLiteral("allTablesList")));
        // On the layout page the error has to replace the grid, not stand beside it.
        if (StoreTableLayoutConfigScreen* layout = layoutPage(host))
            QVERIFY(!layout->grid()->isVisible());

        // Makes the answer sound again before the retry, so the same page has to recover without
        // being opened anew.
        tableNamed("Bàn 102")["table_id"] = 2;
        QTest::mouseClick(retry, Qt::LeftButton);
        // The layout has no editor route to follow, so its part ends with the grid back and the
        // error gone.
        if (page == kLayoutPage) {
            QVERIFY(settleUntil([&] { return firstTableName(host) == QStringLiteral("Bàn 101"); }));
            QVERIFY(!host.visible(failure));
            return;
        }
        QVERIFY(settleUntil([&] { return listTitles(host, QStringLiteral("allTablesList")).contains("Bàn 102"); }));
        // The row is looked up by title, so the click does not depend on where the table stands in
        // the list.
        clickRow(host, QStringLiteral("allTablesList"), int(listTitles(host, QStringLiteral("allTablesList")).indexOf("Bàn 102")));
        QVERIFY(settleUntil([&] { return host.visible<QLineEdit>(QStringLiteral("editTableName")) != nullptr; }));
        // The route carries id 2 and the field holds "Bàn 102", so the row led to its own table
        // and not to the one that had shared its id.
        QCOMPARE(host.router->location(), kTablesPage + QStringLiteral("/2"));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("editTableName"))->text(), QStringLiteral("Bàn 102"));
    }

    void layoutGuideFollowsTheWindow_data()
    {
        // In these rows the width decides: 1024 and more has the guide, 880 and less does not, and
        // a height of 480 does not take it away from a window 1100 wide.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("guide");
        QTest::newRow("desktop") << QSize(1366, 800) << true;
        QTest::newRow("tablet") << QSize(1024, 768) << true;
        QTest::newRow("narrow tablet") << QSize(880, 768) << false;
        QTest::newRow("phone") << QSize(400, 860) << false;
        QTest::newRow("wide phone") << QSize(1100, 480) << true;
    }
    void layoutGuideFollowsTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, guide);
        // A static function of the size alone, so no page has to be opened.
        QCOMPARE(StoreTableLayoutConfigScreen::isWideWindow(size), guide);
    }

    // Not a check: with BRIX_GRAB_DIR set, the pages are drawn into PNGs to be looked at.
    void grabPages()
    {
        const QString dir = qEnvironmentVariable("BRIX_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("BRIX_GRAB_DIR not set");
        const QList<QPair<QString, QString>> pages{
            {QStringLiteral("areas"), kAreasPage},
            {QStringLiteral("area"), kAreasPage + QStringLiteral("/2")},
            {QStringLiteral("tables"), kTablesPage},
            {QStringLiteral("table"), kTablesPage + QStringLiteral("/5")},
            {QStringLiteral("layout"), kLayoutPage},
        };
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            // Lives for one round of the loop, so each theme covers all sizes and pages before the
            // next is set.
            testing::SettingsThemeScope scope(theme);
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)}) {
                for (const auto& [name, location] : pages) {
                    // A new host for each picture, so that a dialog opened for one does not show
                    // up in the next.
                    SettingsAreaHost host;
                    fillAreaOne(host, 9);
                    // A long name in area 2, so that the pictures show how the pages fit it in.
                    host.office.server->store().insert(
                        "tables",
                        Json{{"table_id", nullptr}, {"table_name", "Bàn góc cửa sổ có tên rất dài"}, {"area_id", 2},
                             {"position", 9}, {"location_id", 1}, {"disp_status", "1"}},
                        "table_id");
                    host.open(location, size);
                    // At least 30 rounds of 20 ms, or 0.6 seconds. A fixed time serves here,
                    // because the five pages share no single sign of being loaded.
                    for (int i = 0; i < 30; ++i) {
                        settle();
                        QTest::qWait(20);
                    }
                    // Gives names such as "areas_light_1366x800.png".
                    host.top()->grab().save(QStringLiteral("%1/%2_%3_%4x%5.png")
                                                .arg(dir, name, theme)
                                                .arg(size.width())
                                                .arg(size.height()));
                    // The dialogs of the add and edit actions, once per theme.
                    const QString dialog = name == QStringLiteral("tables") ? QStringLiteral("addTableDialog")
                        : name == QStringLiteral("layout")                   ? QStringLiteral("tableLayoutNameDialog")
                                                                             : QString();
                    // Dialogs are drawn at the widest size only, and just for the two pages that
                    // name one above.
                    if (dialog.isEmpty() || size.width() != 1366)
                        continue;
                    if (name == QStringLiteral("tables"))
                        host.click(QStringLiteral("allTablesAddButton"));
                    else
                        clickCell(host, 0);
                    // A dialog that does not open just leaves its picture out, as nothing is being
                    // checked.
                    if (settleUntil([&] { return openDialog(dialog) != nullptr; }))
                        openDialog(dialog)->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, dialog, theme));
                }
            }
        }
    }
};

// The class declares Q_OBJECT in a .cpp, so the code moc generates for it has to be included
// below, after the class is complete.
BRIX_TEST_CLASS(AreaTablePagesTest)

#include "area_table_pages_test.moc"
