/*
 * Drives the favourite-menu settings page with key and mouse events against a fake back office,
 * and checks both what the page shows and which requests reach the server. A few tests call the
 * plain functions for ordering, slots, initials and filters directly; the page tests act, poll
 * with menuPageSettle until a condition holds, then compare controller state, visible widgets and
 * recorded request bodies. MenuPage returns only after the first lists have settled, so a failure
 * scripted after it meets later requests only. Tests about the first load script the server before
 * opening the page, and so use SettingsAreaHost directly. Answers come asynchronously, so a check
 * placed before its wait would read the old state.
 */
#include "platform/json/json.h"
#include "features/settings/presentation/menu_config/store_menu_config_controller.h"
#include "features/settings/presentation/menu_config/store_menu_chip_bar.h"
#include "features/settings/presentation/menu_config/store_menu_config_screen.h"
#include "features/settings/presentation/menu_config/store_menu_slot_grid.h"
#include "common_widgets/snack_bar.h"
#include "json_golden.h"
#include "load_failure_cases.h"
#include "settings_area_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>


using namespace brix;
using brix::testing::Failure;
using brix::testing::SettingsAreaHost;
using brix::testing::settle;

namespace {

// Route of the page under test, shared by MenuPage and by the tests that open the host themselves.
const QString kPage = QStringLiteral("/home/settings/store-setup/menu-config");

// Polls a condition instead of sleeping a fixed time: each round settles pending work, then runs
// the event loop for 20 ms so that timers and replies can arrive. The result has to be checked, as
// a timeout is reported only through the returned false.
template <class Done>
bool menuPageSettle(Done done)
{
    // The limit is generous because it costs time only when a test fails; a condition that already
    // holds returns at once without a single round.
    QDeadlineTimer deadline(15000);
    while (!done() && !deadline.hasExpired()) {
        settle();
        QTest::qWait(20);
    }
    // Asked once more after the loop, so a condition that came true during the last round still
    // counts even though the deadline has passed.
    return done();
}

// Finds an open dialog by object name among the top-level widgets, since a dialog is a window of
// its own and need not be reached through the page. Returns null when nothing visible has the
// name, which is how the tests also wait for a dialog to close.
template <class W = QDialog>
W* shownMenuDialog(const QString& name)
{
    // Visibility is part of the match: a dialog that was closed but not yet deleted is still in
    // this list and must not be taken for an open one. The first match decides, so a widget of
    // another type than W gives null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<W*>(w);
    return nullptr;
}

// Builds a menu through the same record reader as the server's answers use. A null position leaves
// the key out of the record altogether, which is how the tests describe a menu that has no place
// yet.
StoreMenu menu(const char* id, const char* name, Json position)
{
    // The double braces make a JSON object out of key and value pairs; "position" is added
    // afterwards because it may have to be absent.
    Json m = {{"favourite_id", id}, {"favourite_name", name}};
    if (!position.is_null())
        m["position"] = position;
    // The record is moved in as it is not needed here any more; names() later reads it back from
    // the menu's own record.
    return storeMenuFromRecord(std::move(m));
}

// Name and "position" as the records hold them; the read position must agree.
QStringList names(const QList<StoreMenu>& menus)
{
    // One entry per menu, such as "B@1" for name B at position 1; a menu without the key reads
    // "C@null", since the default null is dumped as that word.
    QStringList shown;
    for (const StoreMenu& m : menus) {
        const Json& position = m.record.value("position", Json());
        shown << m.name + QLatin1Char('@') + QString::fromStdString(position.dump());
        // A mismatch adds an entry of its own, so the list grows longer than the expected one and
        // the comparison fails with the wrong value in view. An absent parsed position differs
        // from any integer and is then shown as -1.
        if (position.is_number_integer() && m.position != position.get<int>())
            shown << QStringLiteral("read position %1").arg(m.position.value_or(-1));
    }
    // The entries keep the order of the given list, so one comparison covers both the order of the
    // menus and their stored positions.
    return shown;
}

// The page opened in a test host and loaded, with shortcuts to its widgets and to the requests the
// server has recorded. The host has to outlive the uses of the screen pointer, which is only
// looked up in it and not owned here.
struct MenuPage {
    SettingsAreaHost host;
    StoreMenuConfigScreen* screen = nullptr;

    // The default size is wide enough for the help panel to show; narrowWindowHidesTheHelp passes
    // a smaller one. Overrides go to the host before the page opens, so the page is built with
    // them.
    explicit MenuPage(QSize size = {1366, 800}, std::vector<Override> extra = {})
        : host(Json::object(), std::move(extra))
    {
        host.open(kPage, size);
        // Can be looked up only after open(), which is what builds the screen.
        screen = host.find<StoreMenuConfigScreen>(QStringLiteral("storeMenuConfigScreen"));
        QVERIFY(screen);
        // Both flags are needed: the items are loaded for the selected menu, which is known only
        // once the menus are there. After this wait a test may read menus and items or script
        // failures for what comes next.
        QVERIFY(menuPageSettle([&] { return !screen->controller().loadingMenus() && !screen->controller().loadingItems(); }));
    }

    StoreMenuConfigController& controller() { return screen->controller(); }
    // Looked up anew on each call, so no pointer is kept here for a widget that the page might
    // rebuild.
    StoreMenuSlotGrid* grid() { return host.find<StoreMenuSlotGrid>(QStringLiteral("storeMenuGrid")); }
    StoreMenuChipBar* chips() { return host.find<StoreMenuChipBar>(QStringLiteral("storeMenuChips")); }

    // Copies of the favourite requests with one HTTP method, in the order the server recorded
    // them. The list is built anew on each call, so a polled condition sees new requests. Order
    // between different methods is lost here, which is why the golden test walks the server's list
    // itself.
    QList<brix::testing::RecordedRequest> writes(const QString& method) const
    {
        QList<brix::testing::RecordedRequest> found;
        // The prefix covers both the collection path, used to create a menu, and paths with an id
        // such as /api/favourite/F1; requests for products and discounts are left out.
        for (const auto& request : host.office.server->requests())
            if (request.method == method && request.path.startsWith(QLatin1String("/api/favourite")))
                found << request;
        return found;
    }

    // The slots of the saved item list: item id at position.
    static QStringList slotsOf(const Json& items)
    {
        // Entries follow the order of the sent list, not the order of the slots: after 101 and 103
        // swap places the result is "101@1", "103@0", with 101 still first.
        QStringList shown;
        for (const Json& item : items)
            shown << QString::fromStdString(FakeDataStoreText(item["item_id"])) + QLatin1Char('@')
                         + QString::fromStdString(item["position"].dump());
        return shown;
    }
    // Gives an id as bare text whether it was sent as a string or as a number; dump() alone would
    // put quotes round a string, giving "\"101\"" instead of 101.
    static std::string FakeDataStoreText(const Json& value)
    {
        return value.is_string() ? value.get<std::string>() : value.dump();
    }

    // A click on the slot delivered through the page's window, as a person's.
    void clickSlot(int slot)
    {
        // The slot rectangle is in the viewport's coordinates and the event goes to the native
        // window, so the point is mapped from one to the other. A widget lying over the slot would
        // receive the click, as it would on screen.
        StoreMenuSlotGrid* view = grid();
        QWidget* top = view->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          view->viewport()->mapTo(top, view->slotRect(slot).center()));
        // Runs what the click has set off so far; an answer from the server may still be on its
        // way, so callers wait for their own result.
        settle();
    }

    // Text of the last snack bar among the window's children, or an empty string when there is
    // none. The failure tests start on a fresh page and use a non-empty text as the sign that the
    // page has reported something.
    QString lastMessage() const
    {
        const auto bars = host.top()->window()->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->text();
    }
};

}  // namespace

// The favourite menu page: menus and their order, slots and the item picker, against the
// fake back office.
class StoreMenuConfigTest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are Vietnamese, so the language is set before each test rather than left
    // to the machine's locale.
    void init() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }
    // Runs after the test body has destroyed its page, letting work queued by the teardown finish
    // before the next test begins.
    void cleanup() { settle(); }

    void reorder()
    {
        // The old positions 5, 1, none and 0 deliberately disagree with the list order, to show
        // that the order of the list counts and not the stored numbers.
        const QList<StoreMenu> menus{menu("A", "A", 5), menu("B", "B", 1), menu("C", "C", nullptr), menu("D", "D", 0)};
        // A is taken out of place 0 and put in at place 3, then positions are numbered from 0: B,
        // C, D, A become 0, 1, 2, 3. C gains a position it did not have.
        QCOMPARE(names(reorderStoreMenus(menus, 0, 3)), (QStringList{"B@0", "C@1", "D@2", "A@3"}));
        // The other direction: D goes from 3 to 1, pushing B and C one place on, while A is
        // renumbered from 5 to 0 though it did not move.
        QCOMPARE(names(reorderStoreMenus(menus, 3, 1)), (QStringList{"A@0", "D@1", "B@2", "C@3"}));
        // With four menus the last target is 3, so 4 is out of range and the list comes back
        // untouched, with its uneven positions.
        QCOMPARE(names(reorderStoreMenus(menus, 0, 4)), names(menus));
        // A move onto itself is no edit either: the positions stay 5, 1, none, 0 and are not
        // renumbered.
        QCOMPARE(names(reorderStoreMenus(menus, 2, 2)), names(menus));
        QCOMPARE(names(menus).first(), QStringLiteral("A@5"));  // the given list stays
    }

    void slotMap()
    {
        // With no items there are still 25 slots, so an empty menu shows places to fill.
        QCOMPARE(storeMenuSlots({}).count, 25);
        // Six records, of which only three name a usable slot: 5, the text "5" and 30. A negative,
        // a wordy and a missing position put the item in no slot.
        QList<StoreMenuItem> items;
        for (const Json& record : {Json{{"item_id", "a"}, {"position", 5}},  Json{{"item_id", "b"}, {"position", "5"}},
                                   Json{{"item_id", "c"}, {"position", -1}}, Json{{"item_id", "d"}, {"position", "x"}},
                                   Json{{"item_id", "e"}},                   Json{{"item_id", "f"}, {"position", 30}}})
            items.append(storeMenuItemFromRecord(record));
        const StoreMenuSlots map = storeMenuSlots(items);
        // The highest used slot is 30 and slots count from 0, so 31 are needed, more than the 25
        // of an empty map.
        QCOMPARE(map.count, 31);
        // Two slots are filled, 5 and 30, since a and b claim the same one.
        QCOMPARE(map.at.size(), 2);
        QVERIFY(map.item(5));
        // Where two items claim a slot the later one in the list holds it, and b got there with
        // its position read from text.
        QCOMPARE(map.item(5)->id, QStringLiteral("b"));
    }

    void initialsAndFilters()
    {
        // Two or more words give the first letters of the first two, in capitals: "cà phê sữa"
        // becomes CP and the third word is not used.
        QCOMPARE(storeMenuInitials(QStringLiteral("cà phê sữa")), QStringLiteral("CP"));
        // A single word gives its first two letters, with "Trà" as TR; a one-letter name gives
        // that letter, and a blank one a question mark.
        QCOMPARE(storeMenuInitials(QStringLiteral("Trà")), QStringLiteral("TR"));
        QCOMPARE(storeMenuInitials(QStringLiteral("A")), QStringLiteral("A"));
        QCOMPARE(storeMenuInitials(QStringLiteral("  ")), QStringLiteral("?"));
        PosProduct latte;
        latte.productName = QStringLiteral("Cà Phê Sữa");
        latte.productCode = QStringLiteral("CF01");
        PosProduct tea;
        tea.productName = QStringLiteral("Trà đào");
        tea.productCode = QStringLiteral("TD02");
        const QList<PosProduct> products{latte, tea};
        // The search is trimmed and ignores case and accents, so " ca phe " finds "Cà Phê Sữa" and
        // not "Trà đào".
        QCOMPARE(filterStoreMenuPickerProducts(products, QStringLiteral(" ca phe ")).size(), 1);
        // No product name contains "td0"; the match comes from the product code TD02, again
        // without regard to case.
        QCOMPARE(filterStoreMenuPickerProducts(products, QStringLiteral("td0")).first().productName, tea.productName);
        // A search of blanks only is no filter, so both products stay.
        QCOMPARE(filterStoreMenuPickerProducts(products, QStringLiteral("  ")).size(), 2);
        PosDiscount student;
        student.name = QStringLiteral("Giảm giá sinh viên");
        // Discounts follow the same rule for accents: "sinh vien" finds "sinh viên" inside a
        // longer name.
        QCOMPARE(filterStoreMenuPickerDiscounts({student}, QStringLiteral("sinh vien")).size(), 1);
    }

    void loadsTheMenusInOrderWithTheFirstSelected()
    {
        MenuPage page;
        // Several later tests use the menu at index 1, so the sample data has to hold at least
        // two.
        QVERIFY(page.controller().menus().size() >= 2);
        QCOMPARE(page.controller().menus().first().name, QStringLiteral("Món bán chạy"));
        QCOMPARE(*page.controller().selectedMenuId(), QStringLiteral("F1"));
        QCOMPARE(page.controller().items().size(), 3);
        QVERIFY(page.host.visible(QStringLiteral("storeMenuHelp")));
        // Opening the page only reads. Stored positions need not start at 0 (F1 has 1 in the
        // golden bodies), and loading must not write renumbered ones back.
        QVERIFY(page.writes(QStringLiteral("PUT")).isEmpty());
    }

    // The picker opens only over both of its lists: when the products or the discounts
    // cannot be loaded, a click on a slot says the kind of failure and opens nothing, sends
    // nothing; once the back office answers again the same click opens the picker.
    void aFailedPickerListOpensNoPicker_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        // The picker needs both lists, so each failure case is tried on one of them while the
        // other answers normally.
        const QStringList paths{QStringLiteral("/api/product/search-for-pos"), QStringLiteral("/api/discount/active")};
        for (const QString& path : paths) {
            // A short label for the row name; without it the rows of the two paths would have the
            // same names.
            const QString list = path.contains(QLatin1String("product")) ? QStringLiteral("products")
                                                                         : QStringLiteral("discounts");
            // Only the index travels in the row; the test body turns it back into the scripted
            // failure, and the expected message comes from the same table.
            for (int index = 0; index < brix::testing::kLoadFailureCaseCount; ++index)
                QTest::addRow("%s, %s", qPrintable(list), qPrintable(brix::testing::loadFailureCaseName(index)))
                    << path << index << brix::testing::loadFailureCaseMessage(index);
        }
        // An extra row outside the shared table, marked by -1: a reply with status 200 and no
        // body, which must count as unreadable and not as an empty product list.
        QTest::newRow("products, empty 200")
            << QStringLiteral("/api/product/search-for-pos") << -1
            << QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
    }
    void aFailedPickerListOpensNoPicker()
    {
        QFETCH(QString, path);
        QFETCH(int, failure);
        QFETCH(QString, message);
        // The page loads before anything is scripted, so menus and items are there and only the
        // picker's own requests fail.
        MenuPage page({1366, 800}, {brix::testing::shortTimeoutApiClients()});
        // An index below 0 stands for the empty reply declared as JSON; any other index picks the
        // shared case, which also carries how many times it has to fail.
        const brix::testing::LoadFailureCase scripted =
            failure < 0 ? brix::testing::LoadFailureCase{Failure{brix::testing::FakeReply::raw({}, "application/json")}} : brix::testing::loadFailureCase(failure);
        page.host.office.server->fail(QStringLiteral("*"), path, scripted.failure, scripted.times);
        // Slot 12 is empty in the sample menu, whose three items sit in slots 0, 1 and 2.
        page.clickSlot(12);
        QVERIFY(menuPageSettle([&] { return !page.lastMessage().isEmpty(); }));
        QCOMPARE(page.lastMessage(), message);
        // Checked after the message has come, when the attempt to open is over; before that a
        // missing dialog would prove nothing.
        QVERIFY(!shownMenuDialog(QStringLiteral("menuItemPicker")));
        QVERIFY(page.writes(QStringLiteral("PUT")).isEmpty());
        QCOMPARE(page.controller().items().size(), 3);

        // The same page is used again, which shows that the failed attempt left nothing behind
        // that blocks the next click.
        page.host.office.server->clearFailures();
        page.clickSlot(12);
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("menuItemPicker")) != nullptr; }));
        auto* picker = shownMenuDialog(QStringLiteral("menuItemPicker"));
        // The picker opens on the products; the button then switches the same list view to the
        // discounts, so the model is asked for anew after the click.
        QVERIFY(picker->findChild<QListView*>(QStringLiteral("menuItemPickerList"))->model()->rowCount() > 0);
        QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("menuItemPickerDiscounts")), Qt::LeftButton);
        QVERIFY(picker->findChild<QListView*>(QStringLiteral("menuItemPickerList"))->model()->rowCount() > 0);
        // Leaving with Escape is no choice, so the menu must not be saved.
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("menuItemPicker")) == nullptr; }));
        QVERIFY(page.writes(QStringLiteral("PUT")).isEmpty());
    }

    // Picking a product for an empty slot saves the whole list with the new item.
    void pickerFillsAnEmptySlot()
    {
        MenuPage page;
        page.clickSlot(12);
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("menuItemPicker")) != nullptr; }));
        auto* picker = shownMenuDialog(QStringLiteral("menuItemPicker"));
        // There is nothing to take out of an empty slot, so the button is not even created;
        // pickerClearsAFilledSlot covers the other case.
        QVERIFY(!picker->findChild<QPushButton*>(QStringLiteral("menuItemPickerClear")));
        auto* search = picker->findChild<QLineEdit*>(QStringLiteral("menuItemPickerSearch"));
        // typeText below names no widget and relies on the focus, so the search field must have it
        // as soon as the picker opens.
        QVERIFY(search->hasFocus());
        brix::testing::typeText(QStringLiteral("tra dao"));
        auto* list = picker->findChild<QListView*>(QStringLiteral("menuItemPickerList"));
        QVERIFY(list->model()->rowCount() >= 1);
        // Read before Enter, because the picker and its model may be gone once the choice is made.
        const QString chosen = list->model()->index(0, 0).data().toString();
        // Enter from the search field takes the first row without a step into the list.
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == 1; }));
        const Json body = page.writes(QStringLiteral("PUT")).first().jsonBody();
        QCOMPARE(page.writes(QStringLiteral("PUT")).first().path, QStringLiteral("/api/favourite/F1"));
        // The save replaces the whole list: the three items already there plus the new one, which
        // is added at the end, hence index 3 below.
        QCOMPARE(int(body["items"].size()), 4);
        // The type is sent as a string and the position as a number, as the golden bodies show for
        // the other items.
        QCOMPARE(body["items"][3]["item_type"].get<std::string>(), std::string("2"));
        QCOMPARE(body["items"][3]["position"].get<int>(), 12);
        QCOMPARE(QString::fromStdString(body["items"][3]["item_name"].get<std::string>()), chosen);
        QCOMPARE(body["locationId"].get<int>(), 1);
        // The request is recorded before its answer has been handled, so the save is let finish
        // before the page is destroyed.
        QVERIFY(menuPageSettle([&] { return !page.controller().saving(); }));
    }

    // Down from the search goes into the list; arrows and Enter take the row under them.
    void pickerChoosesByArrowsFromTheSearch()
    {
        MenuPage page;
        page.clickSlot(12);
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("menuItemPicker")) != nullptr; }));
        auto* picker = shownMenuDialog(QStringLiteral("menuItemPicker"));
        QVERIFY(picker->findChild<QLineEdit*>(QStringLiteral("menuItemPickerSearch"))->hasFocus());
        brix::testing::typeText(QStringLiteral("tra"));
        auto* list = picker->findChild<QListView*>(QStringLiteral("menuItemPickerList"));
        // Row 1 is chosen below, so the search has to leave at least two rows.
        QVERIFY(list->model()->rowCount() >= 2);
        // The first Down hands the focus from the search field to the list, with the first row as
        // the current one.
        brix::testing::typeKey(Qt::Key_Down);
        QVERIFY(list->hasFocus());
        // Now the list handles the key and goes from row 0 to row 1.
        brix::testing::typeKey(Qt::Key_Down);
        // Taken from row 1, unlike the first row that Enter in the search field would take, so the
        // test can tell the two ways apart.
        const QString chosen = list->model()->index(1, 0).data().toString();
        QCOMPARE(list->currentIndex().row(), 1);
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == 1; }));
        const Json body = page.writes(QStringLiteral("PUT")).first().jsonBody();
        QCOMPARE(QString::fromStdString(body["items"][3]["item_name"].get<std::string>()), chosen);
        QCOMPARE(body["items"][3]["position"].get<int>(), 12);
        QVERIFY(menuPageSettle([&] { return !page.controller().saving(); }));
    }

    void pickerClearsAFilledSlot()
    {
        // The sample menu holds 101, 103 and 107 in slots 0, 1 and 2; slot 1 is the one cleared.
        MenuPage page;
        page.clickSlot(1);
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("menuItemPicker")) != nullptr; }));
        auto* clear = shownMenuDialog(QStringLiteral("menuItemPicker"))->findChild<QPushButton*>(QStringLiteral("menuItemPickerClear"));
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == 1; }));
        // The remaining items keep their slots: 107 stays at 2 and does not move up into the gap.
        QCOMPARE(MenuPage::slotsOf(page.writes(QStringLiteral("PUT")).first().jsonBody()["items"]),
                 (QStringList{"101@0", "107@2"}));
        // The controller's own list must agree with what was sent.
        QVERIFY(!storeMenuSlots(page.controller().items()).contains(1));
    }

    // Ctrl with an arrow swaps with a filled slot; a held press drags to an empty one.
    void itemsMoveByKeyboardAndByDrag()
    {
        MenuPage page;
        StoreMenuSlotGrid* grid = page.grid();
        // Tabbing in puts the keyboard cursor on slot 0, so Ctrl+Right moves item 101 to slot 1
        // and 103 back to slot 0.
        QVERIFY(brix::testing::tabInto(grid));
        brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == 1; }));
        // Only the positions change places; the items stay in their order in the list, so 101 is
        // still first.
        QCOMPARE(MenuPage::slotsOf(page.writes(QStringLiteral("PUT")).last().jsonBody()["items"]),
                 (QStringList{"101@1", "103@0", "107@2"}));

        // Slot 2 still holds 107, untouched by the swap, and slot 10 is empty, so this drag is a
        // plain move.
        const QPoint from = grid->slotRect(2).center();
        const QPoint to = grid->slotRect(10).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        // Held until the hold's timer has fired, however late a busy machine runs it.
        QTRY_COMPARE(grid->draggedSlot(), 2);
        // Built by hand so that the event states the left button as held during the move; the
        // press and the release use the same viewport coordinates.
        QMouseEvent move(QEvent::MouseMove, to, grid->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(grid->viewport(), &move);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == 2; }));
        // The second save carries the result of the first: 101 and 103 stay swapped and only 107
        // gets a new slot.
        QCOMPARE(MenuPage::slotsOf(page.writes(QStringLiteral("PUT")).last().jsonBody()["items"]),
                 (QStringList{"101@1", "103@0", "107@10"}));
        // -1 means that no drag is going on, so the release has ended it.
        QCOMPARE(grid->draggedSlot(), -1);
    }

    // The page is left while one of its lists is held back: the late answer touches
    // nothing of the closed page.
    void lateListsAfterThePageClosed_data()
    {
        QTest::addColumn<QString>("path");
        // The two lists are loaded one after the other, and each can be the one in flight when the
        // page goes away.
        QTest::newRow("menus") << "/api/favourite";
        QTest::newRow("items of the first menu") << "/api/favourite/F1/items";
    }
    void lateListsAfterThePageClosed()
    {
        QFETCH(QString, path);
        // MenuPage cannot be used here: its constructor waits for the very answers that are to be
        // held back.
        SettingsAreaHost host;
        // Scripted before the page opens, since the request goes out as part of opening.
        host.office.server->fail(QStringLiteral("GET"), path, Failure::delay(800));
        host.open(kPage);
        auto asked = [&] { return int(host.office.server->requests(QStringLiteral("GET"), path).size()); };
        // The page may be closed only once the server has seen the request; closing earlier would
        // leave no late answer to test.
        QVERIFY(menuPageSettle([&] { return asked() == 1; }));
        // Dropping the router closes the page, and settleAndDelete then carries out the deletions
        // still pending, so the page is really gone when the answer comes.
        host.router.reset();
        brix::testing::settleAndDelete();
        // Longer than the 800 ms delay, so the held answer arrives within this wait. A handler
        // still using the closed page would do so here.
        QTest::qWait(1000);
        settle();
        // Still one request: the late answer did not make anything ask again.
        QCOMPARE(asked(), 1);
    }

    // A server error or an answer nobody can read is said by its kind, not by the words of
    // its reply; the moved item goes back.
    void failedSaveTakesTheChangeBack_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("shown");
        // The server's own words "Máy chủ bận" differ from the expected text on purpose, so
        // showing them to the user would fail the row.
        QTest::newRow("server error") << Failure::status(500, QStringLiteral("Máy chủ bận"))
                                      << "Không lưu được: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        // Status 200 is not enough for a save to count: an HTML page or an empty body must be
        // treated as a failure too.
        QTest::newRow("HTML page") << Failure::htmlPage(200) << "Không lưu được: Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("empty body") << Failure::text(QString(), 200) << "Không lưu được: Không đọc được dữ liệu máy chủ trả về.";
    }
    void failedSaveTakesTheChangeBack()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, shown);
        MenuPage page;
        page.host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/favourite/F1"), failure);
        QVERIFY(brix::testing::tabInto(page.grid()));
        // Moves 101 from slot 0 to slot 1; the save of that swap is the request that fails.
        brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(menuPageSettle([&] { return !page.lastMessage().isEmpty(); }));
        QCOMPARE(page.lastMessage(), shown);
        // Read as soon as the message is seen, without another wait, so the old order has to be
        // back by the time the failure is told.
        const StoreMenuSlots kept = storeMenuSlots(page.controller().items());
        QVERIFY(kept.item(0));
        // Without the undo this slot would hold 103, and the page would show an order the server
        // does not have.
        QCOMPARE(kept.item(0)->id, QStringLiteral("101"));
        QVERIFY(menuPageSettle([&] { return !page.controller().saving(); }));
    }

    // A new menu, a rename and a new order of the menus answered by an HTML page are said
    // as an unreadable answer, as any other failure.
    void anUnreadableAnswerToAMenuWriteIsSaid_data()
    {
        // The row's word selects a branch of the test body; whatever is neither "new" nor "rename"
        // runs as the new order.
        QTest::addColumn<QString>("edit");
        QTest::newRow("new menu") << "new";
        QTest::newRow("rename") << "rename";
        QTest::newRow("new order") << "order";
    }
    void anUnreadableAnswerToAMenuWriteIsSaid()
    {
        QFETCH(QString, edit);
        MenuPage page;
        // A copy of the menus as loaded, because the controller's list may change during the edit.
        const QList<StoreMenu> before = page.controller().menus();
        // Names neither method nor path and stays in force until clearFailures(), so the failure
        // is not used up by one request.
        page.host.office.server->fail(Failure::htmlPage(200), testing::FakeBackOffice::Always);
        if (edit == QLatin1String("new")) {
            page.host.click(QStringLiteral("storeMenuAdd"));
            QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("addMenuDialog")) != nullptr; }));
            auto* field = shownMenuDialog(QStringLiteral("addMenuDialog"))->findChild<QLineEdit*>(QStringLiteral("menuNameField"));
            QVERIFY(brix::testing::clickAndType(field, QStringLiteral("Bánh ngọt")));
            brix::testing::typeKey(Qt::Key_Return);
        } else if (edit == QLatin1String("rename")) {
            // A double click opens the name dialog. Chip 0 is the selected menu, whose items the
            // page has already loaded.
            QTest::mouseDClick(page.chips()->viewport(), Qt::LeftButton, {}, page.chips()->chipRect(0).center());
            QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("editMenuDialog")) != nullptr; }));
            auto* field = shownMenuDialog(QStringLiteral("editMenuDialog"))->findChild<QLineEdit*>(QStringLiteral("menuNameField"));
            QVERIFY(brix::testing::clickAndType(field, QStringLiteral("Đồ uống lạnh")));
            QTest::mouseClick(shownMenuDialog(QStringLiteral("editMenuDialog"))->findChild<QPushButton*>(QStringLiteral("menuDialogSave")),
                              Qt::LeftButton);
        } else {
            QVERIFY(brix::testing::tabInto(page.chips()));
            brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        }
        // Both conditions are needed: the message shows that the failure was handled, and the end
        // of saving that the list may be compared.
        QVERIFY(menuPageSettle([&] { return !page.lastMessage().isEmpty() && !page.controller().saving(); }));
        QCOMPARE(page.lastMessage(), QStringLiteral("Không lưu được: Không đọc được dữ liệu máy chủ trả về."));
        // Names, order and stored positions must be as before, so a failed new menu or move leaves
        // no trace in the list.
        QCOMPARE(names(page.controller().menus()), names(before));
        // Makes sure that a write really went out; a message without a request would otherwise
        // pass. Only the new menu uses POST.
        QVERIFY(!page.writes(edit == QLatin1String("new") ? QStringLiteral("POST") : QStringLiteral("PUT")).isEmpty());
        // A new order is made on the chips and has no dialog, so the rest does not apply to it.
        if (edit == QLatin1String("order"))
            return;
        // The name dialog stays open with the name typed; "Lưu" again stores it and closes it.
        const QString dialogName = edit == QLatin1String("new") ? QStringLiteral("addMenuDialog") : QStringLiteral("editMenuDialog");
        const QString typed = edit == QLatin1String("new") ? QStringLiteral("Bánh ngọt") : QStringLiteral("Đồ uống lạnh");
        // Looked up again and checked for null, with a message of its own, before its children are
        // used.
        QDialog* dialog = shownMenuDialog(dialogName);
        QVERIFY2(dialog, "the name dialog closed on a failed write");
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("menuNameField"));
        QCOMPARE(field->text(), typed);
        // The field must accept typing again after the failure, so that the name can be corrected
        // before the second try.
        QVERIFY(field->isEnabled());
        page.host.office.server->clearFailures();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("menuDialogSave")), Qt::LeftButton);
        // Waits for the dialog to close as well as for the end of saving, then looks for the typed
        // name anywhere in the list, as a new menu and a renamed one stand in different places.
        QVERIFY(menuPageSettle([&] { return !shownMenuDialog(dialogName) && !page.controller().saving(); }));
        QVERIFY(std::any_of(page.controller().menus().begin(), page.controller().menus().end(),
                            [&](const StoreMenu& m) { return m.name == typed; }));
    }

    // A menu whose items could not be loaded says so in place of its slots, takes no edit,
    // and loads again from "Thử lại"; a 2xx refusal is a failure too.
    void failedItemsShowTheFailureAndTakeNoEdits_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << Failure::status(500, QStringLiteral("Máy chủ bận")) << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        // The answer carries a reason of its own, yet the page shows the same text as for status
        // 500: the kind of failure and not the server's words.
        QTest::newRow("refused with success false")
            << Failure::successFalse(QStringLiteral("Không có quyền xem menu")) << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
    }
    void failedItemsShowTheFailureAndTakeNoEdits()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, shown);
        MenuPage page;
        // The second menu is not selected yet, so a failure scripted now is met by the click on
        // its chip.
        const QString second = page.controller().menus().at(1).id;
        page.host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite/") + second + QStringLiteral("/items"),
                                      failure);
        QTest::mouseClick(page.chips()->viewport(), Qt::LeftButton, {}, page.chips()->chipRect(1).center());
        QVERIFY(menuPageSettle([&] {
            // The selection is part of the condition because loadingItems() is false before the
            // click is handled too, and the wait could end at once.
            return page.controller().selectedMenuId() == second && !page.controller().loadingItems();
        }));
        QVERIFY(page.host.visible(QStringLiteral("storeMenuItemsError")));
        QCOMPARE(page.host.find<QLabel>(QStringLiteral("storeMenuItemsError"))->text(), shown);
        // An empty grid would look like a menu without items and invite edits that overwrite the
        // real ones on the next save.
        QVERIFY(!page.grid()->isVisible());
        QVERIFY(page.controller().items().isEmpty());
        // No slot takes an edit: nothing is asked, nothing is sent.
        brix::testing::wait(page.controller().upsertItemAtSlot(0));
        QVERIFY(!shownMenuDialog(QStringLiteral("menuItemPicker")));
        // The controller is called directly as the hidden grid cannot be clicked. Both calls have
        // to be waited for, so that a wrong request would have been sent by the time the PUT list
        // is checked.
        brix::testing::wait(page.controller().moveItemToSlot(0, 1));
        QVERIFY(page.writes(QStringLiteral("PUT")).isEmpty());

        // The failure is not cleared here, so the retry relies on the script having been used up
        // by the first request.
        page.host.click(QStringLiteral("storeMenuItemsRetry"));
        QVERIFY(menuPageSettle([&] { return !page.controller().loadingItems() && !page.controller().items().isEmpty(); }));
        QVERIFY(page.grid()->isVisible());
        QVERIFY(!page.host.visible(QStringLiteral("storeMenuItemsError")));
        QVERIFY(page.controller().itemsEditable());
    }

    // A list that comes as an object (or not at all) is an unreadable answer under the page's
    // title with "Thử lại", never an empty grid of "+" slots; "Thử lại" loads again.
    void anAnswerOfAnotherShapeSaysItCannotBeRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        // The entries themselves are well formed, but they sit in an object with keys such as "0"
        // where a list is expected; picking them out anyway would hide a broken answer.
        QTest::newRow("menus as an object")
            << "/api/favourite"
            << QByteArray(R"({"success": true, "data": {"0": {"favourite_id": "F9", "favourite_name": "Món mới", "position": 0}}})")
            << "Không tải được nhóm menu";
        // Success without "data" must not be read as having no menus.
        QTest::newRow("menus without their list") << "/api/favourite" << QByteArray(R"({"success": true})")
                                                  << "Không tải được nhóm menu";
        // The title tells which of the two lists failed: the menus above, the items of the
        // selected menu here.
        QTest::newRow("items as an object")
            << "/api/favourite/F1/items"
            << QByteArray(R"({"success": true, "data": {"0": {"item_id": "101", "item_type": "1", "position": 0}}})")
            << "Không tải được sản phẩm của nhóm menu";
        // Slots sent as words: no slot can be placed, never a grid of empty "+" slots.
        QTest::newRow("items with slots as words")
            << "/api/favourite/F1/items"
            << QByteArray(R"({"success": true, "data": [{"item_id": "101", "item_type": "2", "item_name": "Cà phê đen", "position": "không"},)"
                          R"( {"item_id": "102", "item_type": "2", "item_name": "Bạc xỉu", "position": "một"}]})")
            << "Không tải được sản phẩm của nhóm menu";
        // A chip selects its menu by id: two menus sharing one would show and save each
        // other's slots.
        QTest::newRow("menus sharing an id")
            << "/api/favourite"
            << QByteArray(R"({"success": true, "data": [{"favourite_id": "F1", "favourite_name": "Món bán chạy", "position": 1},)"
                          R"( {"favourite_id": "F1", "favourite_name": "Đồ uống mát", "position": 2}]})")
            << "Không tải được nhóm menu";
    }
    void anAnswerOfAnotherShapeSaysItCannotBeRead()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        SettingsAreaHost host;
        // Scripted before the page opens so that the first load meets it. The row bodies must be
        // valid JSON, as the parsed value is taken without a check: it is the shape that is wrong
        // and not the syntax.
        host.office.server->fail(QStringLiteral("GET"), path, Failure::body(*tryParseJson(body)));
        host.open(kPage);
        auto* screen = host.find<StoreMenuConfigScreen>(QStringLiteral("storeMenuConfigScreen"));
        QVERIFY(screen);
        // The error label is the sign that loading has ended; for the rows about items it comes
        // only after the menus have loaded.
        QVERIFY(menuPageSettle([&] { return host.visible(QStringLiteral("storeMenuItemsError")); }));
        // One title and one error label serve both lists, so only the title's text changes between
        // the rows.
        QCOMPARE(host.find<QLabel>(QStringLiteral("storeMenuItemsTitle"))->text(), title);
        QVERIFY(host.visible(QStringLiteral("storeMenuItemsTitle")));
        QCOMPARE(host.find<QLabel>(QStringLiteral("storeMenuItemsError"))->text(),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QVERIFY(!host.visible(QStringLiteral("storeMenuGrid")));
        QVERIFY(screen->controller().items().isEmpty());
        // The retry runs without clearFailures(), so the second request gets the normal answer;
        // items being there proves that the menus were loaded as well.
        host.click(QStringLiteral("storeMenuItemsRetry"));
        QVERIFY(menuPageSettle([&] { return !screen->controller().items().isEmpty(); }));
        QVERIFY(host.visible(QStringLiteral("storeMenuGrid")));
        QVERIFY(host.visible(QStringLiteral("storeMenuChips")));
        QVERIFY(!host.visible(QStringLiteral("storeMenuItemsError")));
    }

    // A back office listing a thousand menu groups: the first ones are chips, and a line says
    // that the list is cut.
    void aThousandMenusAreCutAndSaySo()
    {
        SettingsAreaHost host;
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite"), Failure::hugeList(1000));
        host.open(kPage);
        auto* screen = host.find<StoreMenuConfigScreen>(QStringLiteral("storeMenuConfigScreen"));
        QVERIFY(screen);
        QVERIFY(menuPageSettle([&] {
            // The controller keeps the full thousand; the cut is made in the chip bar only.
            return screen->controller().menus().size() == 1000 && !screen->controller().loadingItems();
        }));
        QVERIFY(host.visible(QStringLiteral("storeMenusCutNote")));
        // The total is written with a dot between the thousands, as Vietnamese does.
        QCOMPARE(host.find<QLabel>(QStringLiteral("storeMenusCutNote"))->text(),
                 QStringLiteral("Chỉ hiện 300 trên 1.000 nhóm menu."));
        StoreMenuChipBar* chips = host.find<StoreMenuChipBar>(QStringLiteral("storeMenuChips"));
        // Chips count from 0, so 299 is the last of the 300 shown, and 300 is the first cut one
        // and has an empty rectangle.
        QVERIFY(chips->chipRect(299).width() > 0);
        QCOMPARE(chips->chipRect(300).width(), 0);
        // A click on a chip in view still finds its menu.
        QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, chips->chipRect(1).center());
        QVERIFY(menuPageSettle([&] {
            return screen->controller().selectedMenuId() == screen->controller().menus().at(1).id;
        }));
    }

    void menusAreMovedAddedRenamedAndDeleted()
    {
        MenuPage page;
        // Kept from before the edits; the numbers of requests and menus expected below are derived
        // from it.
        const int count = int(page.controller().menus().size());
        StoreMenuChipBar* chips = page.chips();
        QVERIFY(brix::testing::tabInto(chips));
        brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        // A move writes each menu once, since the positions are renumbered throughout: three menus
        // give three PUT requests.
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == count && !page.controller().saving(); }));
        QCOMPARE(page.controller().menus().at(1).name, QStringLiteral("Món bán chạy"));
        // The requests go out in the new order, so the first one is for the menu that is now in
        // front, at position 0.
        QCOMPARE(page.writes(QStringLiteral("PUT")).first().jsonBody()["position"].get<int>(), 0);

        page.host.click(QStringLiteral("storeMenuAdd"));
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("addMenuDialog")) != nullptr; }));
        auto* field = shownMenuDialog(QStringLiteral("addMenuDialog"))->findChild<QLineEdit*>(QStringLiteral("menuNameField"));
        // The blanks round the name are there on purpose; the body checked below must hold the
        // trimmed name.
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("  Bánh ngọt ")));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(menuPageSettle([&] { return page.controller().menus().size() == count + 1 && !page.controller().saving(); }));
        const Json created = page.writes(QStringLiteral("POST")).first().jsonBody();
        QCOMPARE(QString::fromStdString(created["favourite_name"].get<std::string>()), QStringLiteral("Bánh ngọt"));
        // A new menu starts with an empty list of items, sent as such and not left out.
        QVERIFY(created["items"].empty());

        // Double click on the last chip: delete it.
        const QRect last = chips->chipRect(int(page.controller().menus().size()) - 1);
        // The menu just added stands last, so its rectangle is taken after the list has grown and
        // the sample menus are left alone.
        QTest::mouseDClick(chips->viewport(), Qt::LeftButton, {}, last.center());
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("editMenuDialog")) != nullptr; }));
        QTest::mouseClick(shownMenuDialog(QStringLiteral("editMenuDialog"))->findChild<QPushButton*>(QStringLiteral("menuDialogDelete")),
                          Qt::LeftButton);
        // Back to the first count, after one click on the delete button.
        QVERIFY(menuPageSettle([&] { return page.controller().menus().size() == count && !page.controller().saving(); }));
        QCOMPARE(page.writes(QStringLiteral("DELETE")).size(), 1);
    }

    // Renaming a menu that is not selected sends that menu's own items.
    void renameCarriesTheMenusOwnItems()
    {
        MenuPage page;
        // A copy, since saving may replace the controller's list while the id is still needed for
        // the expected path.
        const StoreMenu second = page.controller().menus().at(1);
        // The point of the test: the controller's items() belong to the selected menu and are the
        // wrong ones to send for this one.
        QVERIFY(second.id != *page.controller().selectedMenuId());
        QTest::mouseDClick(page.chips()->viewport(), Qt::LeftButton, {}, page.chips()->chipRect(1).center());
        QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("editMenuDialog")) != nullptr; }));
        auto* dialog = shownMenuDialog(QStringLiteral("editMenuDialog"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("menuNameField"));
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("Đồ uống lạnh")));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("menuDialogSave")), Qt::LeftButton);
        QVERIFY(menuPageSettle([&] { return page.writes(QStringLiteral("PUT")).size() == 1 && !page.controller().saving(); }));
        const Json body = page.writes(QStringLiteral("PUT")).first().jsonBody();
        QCOMPARE(page.writes(QStringLiteral("PUT")).first().path, QStringLiteral("/api/favourite/") + second.id);
        QCOMPARE(QString::fromStdString(body["favourite_name"].get<std::string>()), QStringLiteral("Đồ uống lạnh"));
        // An empty list would be as wrong as another menu's, because a save replaces the items as
        // a whole.
        QVERIFY(!body["items"].empty());
        QVERIFY(body["items"][0]["item_id"].get<std::string>() != "101");  // not the selected menu's
    }

    // The writes as the back office receives them, one golden body each in the order sent:
    // a menu goes back whole with its scope, its "position" or "items" set by the edit.
    void writesAreTheGoldenOnes_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("golden");
        // F1 moves behind F2, so three bodies go out in the new order with positions 0, 1 and 2.
        // They carry no "items" key at all, which leaves the slots out of a mere change of order.
        QTest::newRow("menus reordered") << "reorder"
            << QStringLiteral(
                R"([{"path": "/api/favourite/F2", "body": {"favourite_id": "F2", "favourite_name": "Đồ uống mát", )"
                R"("position": 0, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 1, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F3", "body": {"favourite_id": "F3", "favourite_name": "Ăn sáng", )"
                R"("position": 2, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}])");
        // Seven writes: three for the first move (F2, F1, F3), three for the second (F2, F3, F1),
        // and one for the swapped items. The last must say position 2, where the menu now stands,
        // and not the 1 it was loaded with, or saving the items would undo the move.
        QTest::newRow("menu moved, then its items") << "moveThenSwap"
            << QStringLiteral(
                R"([{"path": "/api/favourite/F2", "body": {"favourite_id": "F2", "favourite_name": "Đồ uống mát", )"
                R"("position": 0, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 1, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F3", "body": {"favourite_id": "F3", "favourite_name": "Ăn sáng", )"
                R"("position": 2, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F2", "body": {"favourite_id": "F2", "favourite_name": "Đồ uống mát", )"
                R"("position": 0, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F3", "body": {"favourite_id": "F3", "favourite_name": "Ăn sáng", )"
                R"("position": 1, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 2, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "accountId": 1001, "locationId": 1}}, )"
                R"({"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 2, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "items": [{"item_id": "101", "item_name": "Cà phê đen", )"
                R"("item_type": "2", "position": 1}, {"item_id": "103", "item_name": "Trà sữa trân châu", )"
                R"("item_type": "2", "position": 0}, {"item_id": "107", "item_name": "Bạc xỉu", "item_type": "2", )"
                R"("position": 2}], "accountId": 1001, "locationId": 1}}])");
        // The stored position 1 goes back unchanged along with the items, as no menu was moved
        // here.
        QTest::newRow("items swapped") << "swap"
            << QStringLiteral(
                R"([{"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 1, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "items": [{"item_id": "101", "item_name": "Cà phê đen", )"
                R"("item_type": "2", "position": 1}, {"item_id": "103", "item_name": "Trà sữa trân châu", )"
                R"("item_type": "2", "position": 0}, {"item_id": "107", "item_name": "Bạc xỉu", "item_type": "2", )"
                R"("position": 2}], "accountId": 1001, "locationId": 1}}])");
        // The three items keep their slots and the picked product 104 follows them at slot 12.
        QTest::newRow("item picked") << "pick"
            << QStringLiteral(
                R"([{"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 1, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "items": [{"item_id": "101", "item_name": "Cà phê đen", )"
                R"("item_type": "2", "position": 0}, {"item_id": "103", "item_name": "Trà sữa trân châu", )"
                R"("item_type": "2", "position": 1}, {"item_id": "107", "item_name": "Bạc xỉu", "item_type": "2", )"
                R"("position": 2}, {"item_id": "104", "item_type": "2", "position": 12, )"
                R"("item_name": "Trà đào cam sả"}], "accountId": 1001, "locationId": 1}}])");
        // Item 103 is gone from the list and the slots of the others stay as they were.
        QTest::newRow("slot cleared") << "clear"
            << QStringLiteral(
                R"([{"path": "/api/favourite/F1", "body": {"favourite_id": "F1", "favourite_name": "Món bán chạy", )"
                R"("position": 1, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "items": [{"item_id": "101", "item_name": "Cà phê đen", )"
                R"("item_type": "2", "position": 0}, {"item_id": "107", "item_name": "Bạc xỉu", "item_type": "2", )"
                R"("position": 2}], "accountId": 1001, "locationId": 1}}])");
        // The name changes while position 2 stays, and the items are those of F2 itself, 104 and
        // 106, although F1 is the selected menu.
        QTest::newRow("menu renamed") << "rename"
            << QStringLiteral(
                R"([{"path": "/api/favourite/F2", "body": {"favourite_id": "F2", "favourite_name": "Đồ uống lạnh", )"
                R"("position": 2, "location_id": 1, "disp_status": "1", "reg_dttm": "2024-01-06 09:00:00", )"
                R"("upd_dttm": "2024-01-06 09:00:00", "items": [{"item_id": "104", "item_name": "Trà đào cam sả", )"
                R"("item_type": "2", "position": 0}, {"item_id": "106", "item_name": "Nước suối", )"
                R"("item_type": "2", "position": 1}], "accountId": 1001, "locationId": 1}}])");
        // Sent to the collection path without an id or a position; the name has lost the blanks
        // typed round it.
        QTest::newRow("menu created") << "create"
            << QStringLiteral(
                R"([{"path": "/api/favourite", "body": {"favourite_name": "Bánh ngọt", "description": "", )"
                R"("items": [], "accountId": 1001, "locationId": 1}}])");
    }
    void writesAreTheGoldenOnes()
    {
        QFETCH(QString, edit);
        QFETCH(QString, golden);
        MenuPage page;
        // Parsed before the edit, because its length also tells how many writes to wait for.
        const Json expected = Json::parse(golden.toStdString());
        // Counts both methods, so the same wait fits creating a menu, which is a POST, and the
        // other edits, which are PUT requests.
        auto sent = [&] {
            return int(page.writes(QStringLiteral("PUT")).size() + page.writes(QStringLiteral("POST")).size());
        };
        if (edit == QLatin1String("reorder")) {
            QVERIFY(brix::testing::tabInto(page.chips()));
            brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        } else if (edit == QLatin1String("moveThenSwap")) {
            // The selected menu goes two places on: its items go back with its new place.
            QVERIFY(brix::testing::tabInto(page.chips()));
            for (int moves = 1; moves <= 2; ++moves) {
                brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
                // Three menus give three writes a move, so 3 and then 6. Waiting for the save to
                // end keeps the second move from starting on an unsaved order.
                QVERIFY(menuPageSettle([&] { return sent() == 3 * moves && !page.controller().saving(); }));
            }
            QVERIFY(brix::testing::tabInto(page.grid()));
            // The seventh write. The key acts on the grid now, so it swaps slots 0 and 1 where
            // before it moved a menu.
            brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        } else if (edit == QLatin1String("swap")) {
            QVERIFY(brix::testing::tabInto(page.grid()));
            brix::testing::typeKey(Qt::Key_Right, Qt::ControlModifier);
        } else if (edit == QLatin1String("pick") || edit == QLatin1String("clear")) {
            // Slot 12 is empty and lets a product be added; slot 1 is filled, which is what makes
            // the picker offer its clear button.
            page.clickSlot(edit == QLatin1String("pick") ? 12 : 1);
            QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("menuItemPicker")) != nullptr; }));
            auto* picker = shownMenuDialog(QStringLiteral("menuItemPicker"));
            if (edit == QLatin1String("clear")) {
                QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("menuItemPickerClear")), Qt::LeftButton);
            } else {
                brix::testing::typeText(QStringLiteral("tra dao"));
                brix::testing::typeKey(Qt::Key_Return);
            }
        } else if (edit == QLatin1String("rename")) {
            // Chip 1 is F2, which is not selected, so its items are not the ones shown in the
            // grid.
            QTest::mouseDClick(page.chips()->viewport(), Qt::LeftButton, {}, page.chips()->chipRect(1).center());
            QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("editMenuDialog")) != nullptr; }));
            auto* dialog = shownMenuDialog(QStringLiteral("editMenuDialog"));
            QVERIFY(brix::testing::clickAndType(dialog->findChild<QLineEdit*>(QStringLiteral("menuNameField")),
                                                QStringLiteral("Đồ uống lạnh")));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("menuDialogSave")), Qt::LeftButton);
        } else {
            page.host.click(QStringLiteral("storeMenuAdd"));
            QVERIFY(menuPageSettle([] { return shownMenuDialog(QStringLiteral("addMenuDialog")) != nullptr; }));
            QVERIFY(brix::testing::clickAndType(
                shownMenuDialog(QStringLiteral("addMenuDialog"))->findChild<QLineEdit*>(QStringLiteral("menuNameField")),
                QStringLiteral("  Bánh ngọt ")));
            brix::testing::typeKey(Qt::Key_Return);
        }
        // An exact count: too few writes or one too many make the wait run out and fail before any
        // body is compared.
        QVERIFY(menuPageSettle([&] { return sent() == int(expected.size()) && !page.controller().saving(); }));
        Json bodies = Json::array();
        // Walks the recorded requests themselves rather than writes(), so that the order between
        // PUT and POST is kept as sent.
        for (const auto& request : page.host.office.server->requests()) {
            if ((request.method == QLatin1String("PUT") || request.method == QLatin1String("POST"))
                && request.path.startsWith(QLatin1String("/api/favourite")))
                bodies.push_back(Json{{"path", request.path.toStdString()}, {"body", request.jsonBody()}});
        }
        // An empty text means no difference; otherwise the comparison prints the text as the
        // actual value.
        QCOMPARE(brix::testing::goldenDifference(bodies, expected), QString());
    }

    void narrowWindowHidesTheHelp()
    {
        // The counterpart of the loading test, which finds the help visible at the default 1366 by
        // 800.
        MenuPage page({800, 600});
        QVERIFY(!page.host.visible(QStringLiteral("storeMenuHelp")));
    }
};

// The .moc file has to be included below as the Q_OBJECT class is declared in this source file and
// not in a header.
BRIX_TEST_CLASS(StoreMenuConfigTest)
#include "store_menu_config_test.moc"
