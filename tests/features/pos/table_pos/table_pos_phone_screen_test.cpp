/*
 * Drives the real selling screen at phone size the way a cashier would: taps and keys go to
 * widgets found by object name, and results are read from the controller, the widgets and the
 * requests the fake back office recorded. Failures or unusual data are set on the server before
 * the screen is shown, so that its first loads meet them. Work ends asynchronously, so a step is
 * usually followed by a wait for the state it leads to; where nothing should happen, a short fixed
 * wait lets events run first. The search delay follows a fake clock that tests move forward.
 */
#include "core/account/session_providers.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_products_providers.h"
#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/collapsible_search_field.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/free_entry_pad.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_layout.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_orders_pane.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_products_pane.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_tables_pane.h"
#include "features/pos/presentation/table_pos/product_detail_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/time/fake_clock.h"
#include "areas_sharing_an_id.h"
#include "common_widgets/bounded_tab_bar.h"
#include "load_failure_cases.h"
#include "signed_in_owner_back_office.h"
#include "selling_lists_repeating_a_key.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "table_pos_screen_fixture.h"
#include "table_pos_screen_support.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

using brix::testing::tablePosRowNamed;
using brix::testing::tablePosWaitFor;

// The first line's quantity, or none while the lines are being replaced.
std::optional<double> phoneFirstQuantity(const QList<PosOrderItem>& lines)
{
    return lines.isEmpty() ? std::nullopt : std::optional<double>(lines.first().quantity);
}

// Clicks the centre of a row, or a point counted from the row's top left corner when an offset is
// given; a negative x is the mark for "no offset". The click goes to the viewport because
// visualRect() is in its coordinates. A row of -1, as for a name not found, gives an empty
// rectangle, so callers look the row up first.
void phoneClickRow(QListView* view, int row, QPoint offset = {-1, -1})
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    const QPoint at = offset.x() < 0 ? rect.center() : rect.topLeft() + offset;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

// The selling screen at phone sizes, driven offscreen by object name against the fake back
// office.
class TablePosPhoneScreenTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    // The phone layout's own: the screen opens on its tables tab, and a table is chosen
    // there from the bottom navigation.
    void openScreen(QSize size)
    {
        // Ends when the phone layout with tables is up and area 1 has its grid. A case where that
        // grid must not appear, such as failing tables, or an edited invoice, where the layout has
        // no tables, has to call showScreen() and wait for its own state.
        showScreen(size);
        const bool phoneShown = tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::PhoneWithTables; });
        if (!phoneShown)
            qWarning() << "layout" << int(screen->currentLayout());
        // QVERIFY returns from this helper alone; the calling test is marked as failed but goes on
        // with its next line.
        QVERIFY(phoneShown);
        QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("1")) != nullptr; }));
    }

    TablePosPhoneLayout* phone() const { return screen->phoneLayout(); }
    // Null while the area has no section on show, for example when a search or a filter leaves it
    // out. The tests use that as the sign that an area is hidden.
    TablePosGridView* tableGrid(const QString& areaId) const { return phone()->tablesPane()->sectionGrid(areaId); }
    // Looks the widget up at the moment of the call and gives null when there is none, so a dialog
    // that has been closed and deleted can be waited for with the same call.
    template <class T = QWidget>
    T* part(const QString& name) const
    {
        return screen->findChild<T*>(name);
    }

    // Goes to the tables tab first, so it works from whichever tab the test is on. It looks in
    // area 1 alone; a table of another area is not found and fails here. It returns once the
    // controller has the table, which may be before the table's open order is there.
    void chooseTable(const QString& name)
    {
        QTest::mouseClick(part(QStringLiteral("phoneNav_0")), Qt::LeftButton);
        auto* grid = tableGrid(QStringLiteral("1"));
        QVERIFY(grid);
        QVERIFY(tablePosWaitFor([&] { return grid->isVisible() && grid->model()->rowCount() > 0; }));
        const int row = tablePosRowNamed(grid->model(), name);
        QVERIFY(row >= 0);
        phoneClickRow(grid, row);
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().selectedTable() && screen->controller().selectedTable()->tableName == name;
        }));
    }

    // Adds a product from the products pane through the detail sheet.
    void addFromProductsPane(const QString& productName)
    {
        auto* list = phone()->productsPane()->listView();
        QVERIFY(tablePosWaitFor([&] { return list->isVisible() && tablePosRowNamed(list->model(), productName) >= 0; }));
        // Success is measured as one more line in the order. Saving a product that merely raised
        // the quantity of an existing line would not end the wait, so use this for products not
        // yet in the order.
        const int before = static_cast<int>(screen->controller().orderItems().size());
        phoneClickRow(list, tablePosRowNamed(list->model(), productName));
        ProductDetailDialog* dialog = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            dialog = screen->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog"));
            return dialog && dialog->isVisible();
        }));
        // At phone size the detail dialog has to come up as a sheet from the bottom.
        QVERIFY(dialog->isBottomSheet());
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailSave")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() > before; }));
    }

    // The search text the product list was last asked for; empty means the unfiltered list.
    QString pagingQuery() const { return office.container->notifier(posProductsPagingProvider)->state().query; }

    // The order sheet opened with the pay button.
    TablePosPhoneOrderSheet* openOrderSheet()
    {
        // Returns whatever was found when the wait ended, so callers check the result. They keep
        // it in a QPointer, because the sheet is deleted when it closes and a plain pointer would
        // be left dangling.
        QTest::mouseClick(part(QStringLiteral("phonePayButton")), Qt::LeftButton);
        TablePosPhoneOrderSheet* sheet = nullptr;
        tablePosWaitFor([&] {
            sheet = screen->findChild<TablePosPhoneOrderSheet*>(QStringLiteral("phoneOrderSheet"));
            return sheet && sheet->isVisible();
        });
        return sheet;
    }

    // An entry of the order panel's menu in the sheet.
    static bool chooseSheetAction(TablePosPhoneOrderSheet* sheet, const QString& value)
    {
        // Returns false when the menu does not open or lacks the entry. It cannot use QVERIFY
        // itself, as that macro returns without a value and so needs a void function.
        QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("orderSummaryActionsButton")), Qt::LeftButton);
        QMenu* menu = nullptr;
        if (!tablePosWaitFor([&] {
                return (menu = sheet->findChild<QMenu*>(QStringLiteral("orderSummaryActionMenu"))) && menu->isVisible();
            }))
            return false;
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("orderAction_") + value);
        if (!entry)
            return false;
        // A click on the entry's place in the menu, not a call to its trigger(), so a disabled or
        // covered entry would not act.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        return true;
    }

    // False also when the animation object does not exist. Used before taking a picture, which
    // would otherwise catch the bar on its way between two items.
    bool navSlideDone() const
    {
        auto* slide = screen->findChild<QPropertyAnimation*>(QStringLiteral("phoneNavIndicatorSlide"));
        return slide && slide->state() == QAbstractAnimation::Stopped;
    }

    static OrderSummaryLinesView* sheetLines(TablePosPhoneOrderSheet* sheet)
    {
        return sheet->findChild<OrderSummaryLinesView*>(QStringLiteral("orderSummaryLines"));
    }
    // Reads the model behind the list, that is what the rows draw, where sheet->lines() is the
    // copy behind it; checking both shows that the two agree. A row that is gone gives -1, which
    // no real quantity equals. The cast holds as long as the list keeps an OrderSummaryLinesModel.
    static double shownQuantity(TablePosPhoneOrderSheet* sheet, int row)
    {
        auto* model = static_cast<OrderSummaryLinesModel*>(sheetLines(sheet)->model());
        return row < model->rowCount() ? model->line(row).quantity : -1;
    }

    // The shown sections' titles, top to bottom.
    QList<QLabel*> shownSectionTitles() const
    {
        QList<QLabel*> titles;
        for (auto* title : phone()->tablesPane()->findChildren<QLabel*>(QStringLiteral("phoneTablesSectionTitle"))) {
            if (title->isVisibleTo(phone()->tablesPane()))
                titles.append(title);
        }
        // findChildren() follows the order of the object tree, not the layout. The titles sit in
        // different section widgets, so their heights are compared in window coordinates.
        std::sort(titles.begin(), titles.end(), [](QLabel* a, QLabel* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return titles;
    }
    QStringList shownSectionTexts() const
    {
        QStringList texts;
        for (QLabel* title : shownSectionTitles())
            texts.append(title->text());
        return texts;
    }

private slots:
    // The back office runs from here on but the screen is not shown yet, which gives a test room
    // to arm failures or change the store.
    void init() { begin(); }
    void cleanup() { end(); }

    void startsOnTheTablesTab()
    {
        openScreen({400, 860});
        QVERIFY(screen->isPhoneLayout());
        // Nothing is chosen and nothing ordered: the title says so with a count of 0, the order
        // menu is off and the pay button shows a total of 0.
        QCOMPARE(part<QLabel>(QStringLiteral("phoneOrderTitle"))->text(), QStringLiteral("Chưa chọn bàn [0]"));
        QVERIFY(!part(QStringLiteral("phoneOrderMenuButton"))->isEnabled());
        auto* pay = part<QAbstractButton>(QStringLiteral("phonePayButton"));
        QVERIFY(pay->isVisible());
        QCOMPARE(pay->text(), QStringLiteral("THANH TOÁN 0"));
        QCOMPARE(part<QAbstractButton>(QStringLiteral("phoneNav_0"))->text(), QStringLiteral("Chọn bàn"));
        QVERIFY(part<QAbstractButton>(QStringLiteral("phoneNav_0"))->isChecked());
        QCOMPARE(phone()->searchField()->lineEdit()->placeholderText(), QStringLiteral("Tìm kiếm"));
        // The two areas, each a section of its tables.
        QVERIFY(tableGrid(QStringLiteral("2")));
        QCOMPARE(tableGrid(QStringLiteral("1"))->model()->rowCount(), 4);
        // The products tab asks for a table first.
        QTest::mouseClick(part(QStringLiteral("phoneNav_1")), Qt::LeftButton);
        // Without a table the products tab opens all the same, with a banner above it; the
        // banner's button leads back to the tables tab.
        QVERIFY(tablePosWaitFor([&] { return part(QStringLiteral("phoneSelectTableBanner"))->isVisible(); }));
        QCOMPARE(phone()->searchField()->lineEdit()->placeholderText(), QStringLiteral("Tên hoặc mã sản phẩm"));
        QTest::mouseClick(part(QStringLiteral("phoneSelectTableButton")), Qt::LeftButton);
        QCOMPARE(screen->controller().mobileBottomNavIndex(), 0);
    }

    // The order panel that reads the store's VAT percent is off a phone's screen: the phone
    // layout says its refresh failing, with "Thử lại" that reads it again.
    void aFailedVatRefreshIsSaidOnAPhone()
    {
        const QString vatPath = QStringLiteral("/api/config/by-param-name/SP_SELL_VAT_VALUE");
        // A store that sells with VAT: the sale depends on the percent.
        AccountConfigUpdate values;
        // The saved percent is 8. It is what the sale keeps using while the refresh fails, as the
        // strip's title tells the cashier.
        values.systemParameters = Json::parse(R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "8"})");
        brix::testing::wait(office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
        // Armed without a limit: a retry made by the program itself fails as well, and the strip
        // stays until clearFailures().
        office.server->fail(QStringLiteral("GET"), vatPath, brix::testing::Failure::status(500),
                            brix::testing::FakeBackOffice::Always);
        openScreen({400, 860});
        QVERIFY(tablePosWaitFor([&] { return part(QStringLiteral("phoneVatFailure"))->isVisible(); }));
        QCOMPARE(part<QLabel>(QStringLiteral("phoneVatFailureTitle"))->text(),
                 QStringLiteral("Không tải được thuế VAT, đang dùng mức đã lưu."));
        QCOMPARE(part<QLabel>(QStringLiteral("phoneVatFailureMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        office.server->clearFailures();
        // Counted after the failures are lifted and just before the tap, so the +1 below belongs
        // to the tap and shows that it reads the percent once.
        const qsizetype asked = office.server->requests(QStringLiteral("GET"), vatPath).size();
        auto* retry = part<QAbstractButton>(QStringLiteral("phoneVatFailureRetry"));
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QVERIFY(tablePosWaitFor([&] { return !part(QStringLiteral("phoneVatFailure"))->isVisible(); }));
        QCOMPARE(office.server->requests(QStringLiteral("GET"), vatPath).size(), asked + 1);
    }

    // A bar 40 wide marks the chosen item of the bottom navigation; a new choice slides it
    // over in 180 ms, and it stays with its item when the window changes.
    void bottomBarIndicatorFollowsTheChosenItem()
    {
        openScreen({400, 860});
        auto* bar = part(QStringLiteral("phoneNavIndicator"));
        const auto centreOf = [&](const QString& name) { return part(name)->geometry().center().x(); };
        QVERIFY(tablePosWaitFor([&] { return bar->isVisible(); }));
        QCOMPARE(bar->width(), TablePosPhoneLayout::kNavIndicatorWidth);
        // Centres are compared with a pixel to spare, since the centre of an even and of an odd
        // width round differently.
        QVERIFY(std::abs(bar->geometry().center().x() - centreOf(QStringLiteral("phoneNav_0"))) <= 1);
        QCOMPARE(bar->y(), part(QStringLiteral("phoneNav_0"))->y());

        QTest::mouseClick(part(QStringLiteral("phoneNav_3")), Qt::LeftButton);
        auto* slide = screen->findChild<QPropertyAnimation*>(QStringLiteral("phoneNavIndicatorSlide"));
        QVERIFY(slide);
        // Checked straight after the tap, while the slide has to be under way; a bar that jumped
        // to its place would fail here.
        QCOMPARE(slide->state(), QAbstractAnimation::Running);
        QCOMPARE(slide->duration(), TablePosPhoneLayout::kNavIndicatorSlideMs);
        // Moves the animation to its end at once, so the end position can be checked without
        // waiting out the slide.
        slide->setCurrentTime(slide->duration());
        QVERIFY(std::abs(bar->geometry().center().x() - centreOf(QStringLiteral("phoneNav_3"))) <= 1);

        screen->resize(360, 740);
        // The items get new places when the window narrows, and the bar has to follow without
        // another tap.
        QVERIFY(tablePosWaitFor([&] { return std::abs(bar->geometry().center().x() - centreOf(QStringLiteral("phoneNav_3"))) <= 1; }));
        QCOMPARE(bar->width(), TablePosPhoneLayout::kNavIndicatorWidth);
    }

    // Typing on the tables tab filters the tables at once and sends no product query; the
    // products tab then sends it. Enter there does nothing.
    void searchOnTheTablesTab()
    {
        openScreen({400, 860});
        // The first product load is let finish, so the empty query checked further down is that of
        // a settled list and not of one still starting.
        QVERIFY(tablePosWaitFor([&] { return !office.container->notifier(posProductsPagingProvider)->state().isInitialLoading; }));
        auto* field = phone()->searchField()->lineEdit();
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("101")));
        // "101" fits one of area 1's four tables and none of area 2's, so area 2 loses its whole
        // section.
        QCOMPARE(tableGrid(QStringLiteral("1"))->model()->rowCount(), 1);
        QVERIFY(!tableGrid(QStringLiteral("2")));
        QTest::keyClick(field, Qt::Key_Return);
        // The fake time moves beyond the search delay, for which 350 ms is enough in
        // takeAnOrderOnAPhone, and the short real wait lets the timer's work run. A query wrongly
        // sent from this tab would show up after that.
        clock->advance(std::chrono::milliseconds(400));
        QTest::qWait(20);
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(pagingQuery().isEmpty());
        // Changing tabs is enough to send the text as a product query; nothing is typed again.
        QTest::mouseClick(part(QStringLiteral("phoneNav_1")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return pagingQuery() == QStringLiteral("101"); }));
        QCOMPARE(field->text(), QStringLiteral("101"));
        // A tap outside the box takes the focus away; the text stays.
        QVERIFY(brix::testing::clickInto(field));
        QVERIFY(tablePosWaitFor([&] { return field->hasFocus(); }));
        QTest::mouseClick(part(QStringLiteral("phoneOrderTitle")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return !field->hasFocus(); }));
        QCOMPARE(field->text(), QStringLiteral("101"));
    }

    // Choose a table, search, add a product through the detail sheet, change its quantity on
    // the orders tab, open the order sheet; then widen the window: the same order shows in
    // the large layout, and the narrow one again keeps the search text.
    void takeAnOrderOnAPhone()
    {
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        // Choosing a table moves on to the products tab by itself.
        QCOMPARE(screen->controller().mobileBottomNavIndex(), 1);
        QVERIFY(part<QLabel>(QStringLiteral("phoneOrderTitle"))->text().startsWith(QStringLiteral("Bàn 101 — ")));

        auto* field = phone()->searchField()->lineEdit();
        // Typed without accents; the product is written "Bạc xỉu".
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("bac")));
        // The query is held back while the cashier types. It goes out once the fake clock has
        // passed the delay, so without the next line the wait for the query would time out.
        QVERIFY(phone()->isSearchPending());
        clock->advance(std::chrono::milliseconds(350));
        QVERIFY(tablePosWaitFor([&] { return pagingQuery() == QStringLiteral("bac"); }));
        addFromProductsPane(QStringLiteral("Bạc xỉu"));
        // The box is emptied, the query reset, and the cursor is back in the box.
        // (The detail sheet was the active window: the screen's own focus is what returns.)
        QVERIFY(tablePosWaitFor([&] { return field->text().isEmpty() && screen->focusWidget() == field; }));
        QVERIFY(tablePosWaitFor([&] { return pagingQuery().isEmpty(); }));
        // The id arrives with the server's answer, so from here the order is known to be saved.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        // One drink at 29000.
        QCOMPARE(part<QAbstractButton>(QStringLiteral("phonePayButton"))->text(), QStringLiteral("THANH TOÁN 29.000"));

        // Enter adds the product the text names.
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("CF03")));
        brix::testing::typeKey(Qt::Key_Return);
        // CF03 is the code of the product already in the order, so Enter raises that line from 1
        // to 2 and adds no second line.
        QVERIFY(tablePosWaitFor([&] { return phoneFirstQuantity(screen->controller().orderItems()) == 2.0; }));
        QVERIFY(tablePosWaitFor([&] { return field->text().isEmpty(); }));

        QTest::mouseClick(part(QStringLiteral("phoneNav_3")), Qt::LeftButton);
        auto* orders = phone()->ordersPane();
        QVERIFY(tablePosWaitFor([&] { return orders->listView()->isVisible(); }));
        // The orders tab has its own button for opening the order, so the shared pay button is
        // hidden here.
        QVERIFY(!part(QStringLiteral("phonePayButton"))->isVisible());
        QCOMPARE(orders->linesModel()->rowCount(), 1);
        const QRect row = orders->listView()->visualRect(orders->linesModel()->index(0));
        // The delegate is asked for its layout in a rectangle of the row's size placed at the
        // origin. The centres of plus and minus are then offsets inside the row, which is what
        // phoneClickRow() takes.
        const auto parts = TablePosPhoneOrderLineDelegate::geometry(QRect(QPoint(0, 0), row.size()));
        phoneClickRow(orders->listView(), 0, parts.plus.center());
        QVERIFY(tablePosWaitFor([&] { return phoneFirstQuantity(screen->controller().orderItems()) == 3.0; }));
        phoneClickRow(orders->listView(), 0, parts.minus.center());
        QVERIFY(tablePosWaitFor([&] { return phoneFirstQuantity(screen->controller().orderItems()) == 2.0; }));
        // 2 × 29000 = 58000, after plus took the quantity to 3 and minus back to 2.
        QCOMPARE(part<QLabel>(QStringLiteral("phoneOrdersSubtotalValue"))->text(), QStringLiteral("58.000"));

        // The order sheet holds the order panel; closing it keeps the lines.
        QTest::mouseClick(part(QStringLiteral("phoneOrdersOpenButton")), Qt::LeftButton);
        TablePosPhoneOrderSheet* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<TablePosPhoneOrderSheet*>(QStringLiteral("phoneOrderSheet"));
            return sheet && sheet->isVisible();
        }));
        // The height is cut to whole pixels in the same way on both sides; rounding it here could
        // differ by one.
        QCOMPARE(sheet->card()->height(), static_cast<int>(sheet->height() * TablePosPhoneOrderSheet::kHeightFactor));
        QVERIFY(sheet->panel()->isShown());
        QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("phoneOrderSheetClose")), Qt::LeftButton);
        // Closing deletes the sheet, so the search by name comes back empty.
        QVERIFY(tablePosWaitFor([&] { return !screen->findChild<TablePosPhoneOrderSheet*>(QStringLiteral("phoneOrderSheet")); }));
        QCOMPARE(screen->controller().orderItems().size(), 1);

        // Search text typed on the orders tab is the shared one; widen, then narrow again.
        QVERIFY(brix::testing::clickAndType(orders->searchField(), QStringLiteral("xiu")));
        // The orders tab has a search box of its own, but its text is the one the whole phone
        // layout shares.
        QCOMPARE(phone()->searchText(), QStringLiteral("xiu"));
        // Wide enough for the large layout. Table and order live in the controller and the search
        // text is handed over, so none of them may be lost when the layout is swapped.
        screen->resize(1366, 800);
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::LargeWithTables; }));
        QVERIFY(!screen->isPhoneLayout());
        QCOMPARE(screen->controller().selectedTable()->tableName, QStringLiteral("Bàn 101"));
        QCOMPARE(screen->controller().orderItems().size(), 1);
        // The text typed on the phone's orders tab turns up in the large layout's product search.
        QCOMPARE(screen->productsGrid()->searchBoxText(), QStringLiteral("xiu"));
        screen->resize(400, 860);
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::PhoneWithTables; }));
        // Back on the narrow layout the text has made the round trip, and the quantity is still
        // the 2 from before the sheet was opened.
        QCOMPARE(phone()->searchText(), QStringLiteral("xiu"));
        QCOMPARE(screen->controller().orderItems().first().quantity, 2.0);
    }

    // The "Bảng tính" tab is the calculator pane: without a table it sends the cashier to the
    // tables; with one, "+" adds the free-entry line to the order and the pad is ready again.
    void calculatorPaneAddsFreeEntryLines()
    {
        openScreen({400, 860});
        QTest::mouseClick(part(QStringLiteral("phoneNav_2")), Qt::LeftButton);
        TablePosCalculatorPane* pane = phone()->calculatorPane();
        QVERIFY(tablePosWaitFor([&] { return pane->isVisible(); }));
        QCOMPARE(part<TablePosCalculatorPane>(QStringLiteral("tablePosCalculatorPane")), pane);
        auto* name = part<QLineEdit>(QStringLiteral("calculatorName"));
        auto* amount = part<QLineEdit>(QStringLiteral("calculatorAmount"));
        QVERIFY(brix::testing::clickAndType(name, QStringLiteral("Khan lanh")));
        // The pad's keys put text at the end: 2, 5 and 000 make 25000, without the 0 an empty pad
        // shows. "000" is one key with three digits.
        for (const QString key : {QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("000")})
            QTest::mouseClick(part(QStringLiteral("calculatorKey_") + key), Qt::LeftButton);
        QCOMPARE(amount->text(), QStringLiteral("25000"));
        QTest::mouseClick(part(QStringLiteral("calculatorAdd")), Qt::LeftButton);
        // The refused entry moves the cashier to the tables tab, adds no line and says why.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().mobileBottomNavIndex() == 0; }));
        QVERIFY(screen->controller().orderItems().isEmpty());
        auto* message = screen->findChild<SnackBar*>(QStringLiteral("tablePosMessage"));
        QVERIFY(message && message->findChild<QLabel*>());
        QCOMPARE(message->findChild<QLabel*>()->text(), QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm."));

        chooseTable(QStringLiteral("Bàn 101"));
        QTest::mouseClick(part(QStringLiteral("phoneNav_2")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return pane->isVisible(); }));
        QCOMPARE(name->text(), QStringLiteral("Khan lanh"));  // the refusal kept the pad
        // Nothing was typed again, so the name and the 25000 checked below come from the pad as it
        // was before the refusal.
        QTest::mouseClick(part(QStringLiteral("calculatorAdd")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        const PosOrderItem line = screen->controller().orderItems().first();
        QCOMPARE(line.productName, QStringLiteral("Khan lanh"));
        QCOMPARE(line.price, 25000.0);
        QCOMPARE(line.quantity, 1.0);
        // The line carries this text as its description, which tells it apart from a line added
        // from the product list.
        QCOMPARE(line.description, QStringLiteral("Nhập từ bảng tính"));
        // An accepted entry empties the pad, where the refused one above left it filled, and the
        // cashier stays on the calculator tab for the next one.
        QCOMPARE(name->text(), QString());
        QCOMPARE(amount->text(), QStringLiteral("0"));
        QCOMPARE(screen->controller().mobileBottomNavIndex(), 2);
        // The text is kept up to date even though the button is hidden on the calculator tab.
        QCOMPARE(part<QAbstractButton>(QStringLiteral("phonePayButton"))->text(), QStringLiteral("THANH TOÁN 25.000"));
        // The line reaches the back office with the table's order.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));

        // A new theme builds the pad again in its colours; what was typed stays.
        QVERIFY(brix::testing::clickAndType(name, QStringLiteral("Da")));
        brix::testing::applyTablePosTheme(QStringLiteral("dark"));
        // The pad was built again, so pane, name and amount point to the old widgets from here on.
        // The checks below go through calculatorPane() to reach the new ones.
        QVERIFY(phone()->calculatorPane() != pane);
        QVERIFY(tablePosWaitFor([&] { return phone()->calculatorPane()->isVisible(); }));
        QCOMPARE(phone()->calculatorPane()->pad()->nameField()->text(), QStringLiteral("Da"));
        QCOMPARE(phone()->calculatorPane()->pad()->amountField()->text(), QStringLiteral("0"));
    }

    // The order menu opens the dialogs of the same controller commands as the order panel's
    // menu; a choice there reaches the order.
    void orderMenuOpensTheOrderDialogs_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("choice");  // a button of the dialog, or none: Esc
        // No choice: the dialog is closed with Esc, and the row proves just that the entry opens
        // it and that it goes away.
        QTest::newRow("note") << QStringLiteral("Ghi chú đơn") << QStringLiteral("tablePosOrderNoteDialog") << QString();
        // The number is the id of the table to move to, which is "Bàn 202".
        QTest::newRow("transfer") << QStringLiteral("Chuyển bàn") << QStringLiteral("tablePosTransferTableDialog")
                                  << QStringLiteral("transferTable_6");
        // The 4 is the button's place and not its percent; choosing it has to give 10 percent.
        QTest::newRow("surcharge") << QStringLiteral("Phụ thu") << QStringLiteral("tablePosSurchargeDialog")
                                   << QStringLiteral("surchargePercent_4");
    }
    void orderMenuOpensTheOrderDialogs()
    {
        QFETCH(QString, label);
        QFETCH(QString, dialogName);
        QFETCH(QString, choice);
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        QTest::mouseClick(part(QStringLiteral("phoneOrderMenuButton")), Qt::LeftButton);
        QMenu* menu = nullptr;
        QVERIFY(tablePosWaitFor([&] { return (menu = part<QMenu>(QStringLiteral("phoneOrderMenu"))) && menu->isVisible(); }));
        QAction* entry = nullptr;
        // The entries are found by the text the cashier sees, so a changed label breaks the row as
        // a missing entry would.
        for (QAction* action : menu->actions()) {
            if (action->text() == label)
                entry = action;
        }
        QVERIFY(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QDialog* dialog = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            dialog = part<QDialog>(dialogName);
            return dialog && dialog->isVisible();
        }));
        if (choice.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(tablePosWaitFor([&] { return !part<QDialog>(dialogName); }));
            return;
        }
        auto* button = dialog->findChild<QAbstractButton*>(choice);
        // Looked up again at each try, so a button that is put into the dialog after it opens is
        // still found.
        QVERIFY(tablePosWaitFor([&] { return (button = dialog->findChild<QAbstractButton*>(choice)) && button->isVisible(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        // The surcharge shows in the order's percent and the transfer in the selected table; both
        // arrive some time after the click.
        if (dialogName == QStringLiteral("tablePosSurchargeDialog"))
            QVERIFY(tablePosWaitFor([&] { return screen->controller().surchargePercent() == 10.0; }));
        else
            QVERIFY(tablePosWaitFor([&] { return screen->controller().selectedTable()->tableName == QStringLiteral("Bàn 202"); }));
    }

    // While an invoice is edited the menu's tax and delete entries open the tax dialog and
    // the delete confirmation.
    void editedInvoiceMenuOnAPhone()
    {
        // Done before the screen is shown, so that the screen starts by taking over the invoice
        // and opens without tables.
        handOverInvoiceForEditing();
        showScreen({400, 860});
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().isEditingInvoice() && screen->currentLayout() == TablePosLayout::PhoneProductsOnly;
        }));
        QVERIFY(tablePosWaitFor([&] {
            return part<QLabel>(QStringLiteral("phoneOrderTitle"))->text().startsWith(QStringLiteral("Sửa hóa đơn ["));
        }));
        // Opens the order menu, compares its whole list of labels, clicks one entry and waits for
        // its dialog. It returns null when one of these steps goes wrong, because QVERIFY cannot
        // be used in a lambda that returns a value; the caller checks the pointer.
        const auto choose = [&](const QString& label, const QString& dialogName) -> QDialog* {
            QTest::mouseClick(part(QStringLiteral("phoneOrderMenuButton")), Qt::LeftButton);
            QMenu* menu = nullptr;
            if (!tablePosWaitFor([&] { return (menu = part<QMenu>(QStringLiteral("phoneOrderMenu"))) && menu->isVisible(); }))
                return nullptr;
            QStringList labels;
            QAction* entry = nullptr;
            for (QAction* action : menu->actions()) {
                labels << action->text();
                if (action->text() == label)
                    entry = action;
            }
            if (labels != QStringList{QStringLiteral("Ghi chú"), QStringLiteral("Phụ thu"), QStringLiteral("Thuế"), QStringLiteral("Hủy")}
                || !entry)
                return nullptr;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            QDialog* dialog = nullptr;
            tablePosWaitFor([&] { return (dialog = part<QDialog>(dialogName)) && dialog->isVisible(); });
            return dialog;
        };
        QDialog* tax = choose(QStringLiteral("Thuế"), QStringLiteral("tablePosTaxDialog"));
        QVERIFY(tax);
        auto* field = tax->findChild<QLineEdit*>(QStringLiteral("taxDialogField"));
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("10")));
        QTest::mouseClick(tax->findChild<QAbstractButton*>(QStringLiteral("taxDialogSave")), Qt::LeftButton);
        // Saving the dialog sets the percent of the invoice being edited.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().editTaxPercent() == 10.0; }));

        QDialog* confirm = choose(QStringLiteral("Hủy"), QStringLiteral("tablePosDeleteInvoiceConfirm"));
        QVERIFY(confirm);
        // "No" must leave things as they were: the dialog goes, the invoice is still being edited
        // and no DELETE was sent for it.
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceNo")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return !part<QDialog>(QStringLiteral("tablePosDeleteInvoiceConfirm")); }));
        QVERIFY(screen->controller().isEditingInvoice());
        QVERIFY(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1")).isEmpty());
    }

    // Leaving the edit of an invoice from the sheet closes the sheet: its copy is of an
    // invoice no longer being edited.
    void orderSheetClosesWhenTheInvoiceEditEnds()
    {
        handOverInvoiceForEditing();
        showScreen({400, 860});
        // The lines are waited for as well, since a sheet opened earlier would hold a copy without
        // them.
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().isEditingInvoice() && !screen->controller().orderItems().isEmpty()
                && screen->currentLayout() == TablePosLayout::PhoneProductsOnly;
        }));
        QVERIFY(part<QAbstractButton>(QStringLiteral("phonePayButton"))->text().startsWith(QStringLiteral("SỬA HÓA ĐƠN ")));
        QPointer<TablePosPhoneOrderSheet> sheet = openOrderSheet();
        QVERIFY(sheet);
        // The copy the sheet takes on opening equals the order on the screen.
        QCOMPARE(sheet->lines(), screen->controller().orderItems());
        auto* leave = sheet->findChild<QAbstractButton*>(QStringLiteral("orderSummaryEditCancelButton"));
        QVERIFY(leave && leave->isVisible());
        QTest::mouseClick(leave, Qt::LeftButton);
        // The QPointer turns null when the sheet is deleted, so this waits for its end and not
        // just for it to be hidden.
        QVERIFY(tablePosWaitFor([&] { return !sheet; }));
        QVERIFY(!screen->controller().isEditingInvoice());
    }

    // A payment made in the order sheet closes it.
    void orderSheetClosesAfterAPayment()
    {
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        addFromProductsPane(QStringLiteral("Bạc xỉu"));
        QTest::mouseClick(part(QStringLiteral("phonePayButton")), Qt::LeftButton);
        QPointer<TablePosPhoneOrderSheet> sheet;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<TablePosPhoneOrderSheet*>(QStringLiteral("phoneOrderSheet"));
            return sheet && sheet->isVisible();
        }));
        // A VAT refresh comes from the same panel as a payment but must leave the sheet open. The
        // short wait gives a wrong close the time to happen.
        emit sheet->panel()->sellVatRefreshed();
        QTest::qWait(20);
        QVERIFY(sheet && sheet->isVisible());
        // The sale is recorded: the sheet's copy is emptied, then the sheet closes.
        QCOMPARE(sheet->lines().size(), 1);
        // The signals are sent by hand in place of a real sale, in the order of a sale: the
        // payment's own signal empties the copy and the customer, and the panel's signal
        // afterwards closes the sheet.
        emit sheet->panel()->payment()->paymentCompleted();
        QVERIFY(sheet->lines().isEmpty());
        QVERIFY(!sheet->customer());
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("orderSummaryEmptyState"))->isVisible());
        emit sheet->panel()->paymentCompleted();
        QVERIFY(tablePosWaitFor([&] { return !sheet; }));
    }

    // Cancelling the order from the sheet's menu closes the sheet, whether the cashier
    // confirms or declines; only a confirmed cancel deletes the order.
    void orderSheetClosesAfterACancel_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }
    void orderSheetClosesAfterACancel()
    {
        QFETCH(bool, confirm);
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        addFromProductsPane(QStringLiteral("Bạc xỉu"));
        // The order has to be on the server before it is cancelled, because the id is part of the
        // DELETE path counted below.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        const QString orderId = *screen->controller().orderId();
        QPointer<TablePosPhoneOrderSheet> sheet = openOrderSheet();
        QVERIFY(sheet);
        QVERIFY(chooseSheetAction(sheet, QStringLiteral("cancel")));
        QDialog* ask = nullptr;
        QVERIFY(tablePosWaitFor([&] { return (ask = part<QDialog>(QStringLiteral("tablePosCancelOrderConfirm"))) && ask->isVisible(); }));
        // The question comes up above the sheet, which stays open until it is answered.
        QVERIFY(sheet && sheet->isVisible());
        QTest::mouseClick(ask->findChild<QAbstractButton*>(confirm ? QStringLiteral("cancelOrderYes") : QStringLiteral("cancelOrderNo")),
                          Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return !sheet; }));
        // Counts deletes of this very order, so a request for another one would not hide the
        // mistake.
        const auto deletes = office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId);
        if (confirm) {
            QVERIFY(screen->controller().orderItems().isEmpty());
            QCOMPARE(deletes.size(), 1);
            // With the order gone the cashier is brought back to the tables tab.
            QCOMPARE(screen->controller().mobileBottomNavIndex(), 0);
        } else {
            QCOMPARE(screen->controller().orderItems().size(), 1);
            QVERIFY(deletes.isEmpty());
        }
    }

    // Merging tables from the sheet shows the merged lines in it.
    void orderSheetShowsTheMergedLines()
    {
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        addFromProductsPane(QStringLiteral("Bạc xỉu"));
        // Waits for the first save, so the merge starts from an order that has its id.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        QPointer<TablePosPhoneOrderSheet> sheet = openOrderSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->lines().size(), 1);
        QVERIFY(chooseSheetAction(sheet, QStringLiteral("merge")));
        QDialog* dialog = nullptr;
        QVERIFY(tablePosWaitFor([&] { return (dialog = part<QDialog>(QStringLiteral("tablePosMergeTablesDialog"))) && dialog->isVisible(); }));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("mergeTablesList"));
        // The dialog shows before its list of tables is filled, so the row is waited for before it
        // is clicked.
        QVERIFY(tablePosWaitFor([&] { return tablePosRowNamed(list->model(), QStringLiteral("Bàn 102")) >= 0; }));
        phoneClickRow(list, tablePosRowNamed(list->model(), QStringLiteral("Bàn 102")));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("mergeTablesConfirm")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] {
            return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/merge-tables")).size() == 1;
        }));
        // The merge's lines come some time after the request is recorded. More than the one line
        // added above means the lines of "Bàn 102" are in.
        QVERIFY(tablePosWaitFor([&] { return sheet->lines().size() > 1; }));
        QCOMPARE(sheet->lines(), screen->controller().orderItems());
        // Three places have to agree: the screen's order, the sheet's copy and the rows of its
        // list.
        QCOMPARE(sheetLines(sheet)->model()->rowCount(), sheet->lines().size());
        QVERIFY(sheet->isVisible());
    }

    // The sheet shows its own copy of the order: a change under it does not show until the
    // sheet's own commands take the screen's order again; a note shows at once.
    void orderSheetKeepsItsCopyOfTheOrder()
    {
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        addFromProductsPane(QStringLiteral("Bạc xỉu"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        QPointer<TablePosPhoneOrderSheet> sheet = openOrderSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->lines(), screen->controller().orderItems());
        auto* grand = sheet->findChild<QLabel*>(QStringLiteral("orderSummaryGrandTotalValue"));
        // Kept as text to compare twice: it must be unchanged after the hidden change and
        // different once the sheet has taken the new lines.
        const QString grandBefore = grand->text();
        QCOMPARE(shownQuantity(sheet, 0), 1.0);

        // The order changes under the sheet (a reload of the table's order, say).
        brix::testing::wait(screen->controller().changeOrderItemQuantity(0, 1));
        // The call's second argument is an amount to add: 1 on top of 1 gives 2. The screen has it
        // while the sheet still shows 1, and its grand total stands still too.
        QCOMPARE(screen->controller().orderItems().first().quantity, 2.0);
        QCOMPARE(sheet->lines().first().quantity, 1.0);
        QCOMPARE(shownQuantity(sheet, 0), 1.0);
        QCOMPARE(grand->text(), grandBefore);

        // A note made in the sheet shows at once; the copy of the lines stays.
        QVERIFY(chooseSheetAction(sheet, QStringLiteral("note")));
        QDialog* note = nullptr;
        QVERIFY(tablePosWaitFor([&] { return (note = part<QDialog>(QStringLiteral("tablePosOrderNoteDialog"))) && note->isVisible(); }));
        QVERIFY(brix::testing::clickAndType(note->findChild<QWidget*>(QStringLiteral("orderNoteField")), QStringLiteral("It da")));
        QTest::mouseClick(note->findChild<QAbstractButton*>(QStringLiteral("orderNoteSave")), Qt::LeftButton);
        auto* noteLabel = sheet->findChild<QLabel*>(QStringLiteral("orderSummaryNote"));
        QVERIFY(tablePosWaitFor([&] { return noteLabel->isVisible() && noteLabel->text().endsWith(QStringLiteral("It da")); }));
        // Still 1: showing the note must not bring the order's new lines along.
        QCOMPARE(sheet->lines().first().quantity, 1.0);

        // A customer chosen in the sheet shows in it at once; the copy of the lines stays.
        QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("orderSummaryCustomerButton")), Qt::LeftButton);
        TablePosCustomerPickerDialog* picker = nullptr;
        // Customers are loaded after the picker opens, so a visible picker may have no rows yet.
        QVERIFY(tablePosWaitFor([&] {
            picker = screen->findChild<TablePosCustomerPickerDialog*>(QStringLiteral("tablePosCustomerPickerDialog"));
            return picker && picker->isVisible() && !picker->rows().isEmpty();
        }));
        // A copy of the row, since it is compared after the choice, when the picker and its rows
        // may be gone.
        const CustomerDirectoryRow chosen = picker->rows().first();
        picker->chooseRow(0);
        QVERIFY(tablePosWaitFor([&] { return sheet->customer() && sheet->customer()->customerId == chosen.customerId; }));
        QCOMPARE(screen->controller().selectedCustomer()->customerId, chosen.customerId);
        // The full name sits in the tooltip; the text passed to displayName() is the name used
        // when the customer has none.
        QCOMPARE(sheet->findChild<QAbstractButton*>(QStringLiteral("orderSummaryCustomerButton"))->toolTip(), chosen.displayName(QStringLiteral("Khách lẻ")));
        QCOMPARE(sheet->lines().first().quantity, 1.0);

        // A tap on a line whose copy is out of date edits nothing: the sheet takes the
        // screen's lines first.
        auto* lines = sheetLines(sheet);
        phoneClickRow(lines, 0);
        // The tap brought the copy up to the screen's 2, and the rows and the grand total follow.
        QVERIFY(tablePosWaitFor([&] { return phoneFirstQuantity(sheet->lines()) == 2.0; }));
        QCOMPARE(shownQuantity(sheet, 0), 2.0);
        QVERIFY(grand->text() != grandBefore);
        // Gives a wrongly opened edit dialog the time to appear before its absence is checked.
        QTest::qWait(20);
        QVERIFY(!part<QDialog>(QStringLiteral("productDetailDialog")));

        // Editing the line shows the edited line as soon as the edit is done.
        phoneClickRow(lines, 0);
        ProductDetailDialog* detail = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            return (detail = screen->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog"))) && detail->isVisible();
        }));
        QTest::mouseClick(detail->findChild<QAbstractButton*>(QStringLiteral("productDetailQtyPlus")), Qt::LeftButton);
        QTest::mouseClick(detail->findChild<QAbstractButton*>(QStringLiteral("productDetailSave")), Qt::LeftButton);
        // The plus button took the line from 2 to 3. The sheet shows it without another tap,
        // because this change came from its own command.
        QVERIFY(tablePosWaitFor([&] { return phoneFirstQuantity(sheet->lines()) == 3.0; }));
        QCOMPARE(screen->controller().orderItems().first().quantity, 3.0);
        QCOMPARE(shownQuantity(sheet, 0), 3.0);

        // A line removed from its edit dialog (phone rows carry no remove button) leaves the
        // sheet at once; the sheet stays open.
        phoneClickRow(lines, 0);
        QVERIFY(tablePosWaitFor([&] {
            return (detail = screen->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog"))) && detail->isVisible();
        }));
        QTest::mouseClick(detail->findChild<QAbstractButton*>(QStringLiteral("productDetailDeleteButton")), Qt::LeftButton);
        // Removing the last line leaves an open, empty sheet with the empty state showing, unlike
        // a cancelled order, which closes it.
        QVERIFY(tablePosWaitFor([&] { return sheet->lines().isEmpty(); }));
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("orderSummaryEmptyState"))->isVisible());
        QVERIFY(sheet->isVisible());

        // The window changes size under the open sheet: the sheet still covers it.
        screen->resize(360, 740);
        // The sheet is sized to the screen, so it has to be resized along with it, and its card
        // takes the same share of the new height of 740.
        QVERIFY(tablePosWaitFor([&] { return sheet->size() == screen->size(); }));
        QCOMPARE(sheet->card()->height(), static_cast<int>(740 * TablePosPhoneOrderSheet::kHeightFactor));
        sheet->reject();
        QVERIFY(tablePosWaitFor([&] { return !sheet; }));
    }

    // Enter on the products tab picks within the favourite menu of the filter, known by its
    // id even when the list of menus could not be loaded.
    void enterKeepsToTheFavouriteFilter()
    {
        // Fails for the whole test, so the program knows no list of menus and the filter has
        // nothing but its id to work with.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite"), brix::testing::Failure::status(500),
                            brix::testing::FakeBackOffice::Always);
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        // Set on the controller because the filter sheet has no menus to offer in this case.
        screen->controller().setMobileFavouriteFilterId(QStringLiteral("F2"));  // "Đồ uống mát"
        auto* field = phone()->searchField()->lineEdit();
        QVERIFY(tablePosWaitFor([&] { return field->isVisible(); }));
        // Through the window: a click on the field, then the keys to what has the focus.
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("tra")));
        // Several products of the catalogue start with "Trà"; one of that menu does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The text alone would fit several products; the filter decides which one is added.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        QCOMPARE(screen->controller().orderItems().first().productName, QStringLiteral("Trà đào cam sả"));
        QVERIFY(tablePosWaitFor([&] { return field->text().isEmpty(); }));
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("nuoc suoi")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 2; }));
        // The second Enter works under the same filter, so the filter outlives the search text
        // that the first one cleared.
        QCOMPARE(screen->controller().orderItems().last().productName, QStringLiteral("Nước suối"));
    }

    // The favourite filter sheet opened while the menus load shows them once they are there.
    void favouriteSheetFollowsTheMenusLoading()
    {
        // The menus take 2.5 seconds to come, long enough to open the sheet while they are still
        // on their way.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite"), brix::testing::Failure::delay(2500),
                            brix::testing::FakeBackOffice::Always);
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        QTest::mouseClick(part(QStringLiteral("phoneFilterButton")), Qt::LeftButton);
        QWidget* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<QWidget*>(QStringLiteral("phoneFilterSheet"));
            return sheet && sheet->isVisible();
        }));
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("phoneFilterSheetTitle"))->text(), QStringLiteral("Lọc danh mục"));
        // In the meantime the sheet shows progress in place of options.
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("phoneFilterSheetProgress")));
        QAbstractButton* first = nullptr;
        // The same sheet is searched and not opened a second time: the options have to appear in
        // it by themselves.
        QVERIFY(tablePosWaitFor([&] {
            first = sheet->findChild<QAbstractButton*>(QStringLiteral("phoneFilterOption_1"));
            return first && first->isVisible();
        }));
        QCOMPARE(first->text(), QStringLiteral("Món bán chạy"));
        QTest::mouseClick(first, Qt::LeftButton);
        // Option 1 is the first menu, F1; in the area sheet option 0 is the entry for all areas,
        // so the numbers there also start at 1 for real entries.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().mobileFavouriteFilterId() == std::optional<QString>(QStringLiteral("F1")); }));
    }

    // On phones too, the open orders, the tables and the favourite menus failing are said
    // as failures with "Thử lại", never as "Không có bàn." or "Chưa có danh mục favourite.",
    // and no table is shown free.
    void failedLoadsAreSaidWithRetry_data()
    {
        brix::testing::addTablePosLoadFailureRows({"open orders", "tables", "favourite menus"});
    }
    void failedLoadsAreSaidWithRetry()
    {
        QFETCH(QString, what);
        QFETCH(int, failure);
        QFETCH(QString, message);
        // The row holds the number of a failure case; the case says what goes wrong and how many
        // times.
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        if (what == QStringLiteral("open orders"))
            office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"), failing.failure, failing.times);
        else if (what == QStringLiteral("tables"))
            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"), failing.failure, failing.times);
        else
            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite"), failing.failure, failing.times);
        // Not openScreen(), which waits for area 1's grid and would fail in the rows where the
        // tables do not load.
        showScreen({400, 860});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::PhoneWithTables; }));
        TablePosPhoneTablesPane* pane = phone()->tablesPane();
        // The shown one: a sheet's earlier content may still wait for its deletion.
        const auto label = [&](QWidget* root, const QString& name) {
            for (QLabel* found : root->findChildren<QLabel*>(name)) {
                if (found->isVisible())
                    return found->text();
            }
            // Empty text stands for "not on show", which lets the waits below ask for a text that
            // is no longer empty.
            return QString();
        };
        // Lifts the failures first and then taps, so the reload the tap starts succeeds. The
        // button is chosen among the visible ones, as a hidden earlier one can bear the same name.
        const auto retry = [&](QWidget* root, const QString& name) {
            QAbstractButton* button = nullptr;
            for (QAbstractButton* found : root->findChildren<QAbstractButton*>(name)) {
                if (found->isVisible())
                    button = found;
            }
            QVERIFY2(button, qPrintable(name));
            office.server->clearFailures();
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };

        if (what == QStringLiteral("open orders")) {
            QVERIFY(tablePosWaitFor([&] { return !label(pane, QStringLiteral("openOrdersFailureMessage")).isEmpty(); }));
            QCOMPARE(label(pane, QStringLiteral("openOrdersFailureMessage")), message);
            QCOMPARE(label(pane, QStringLiteral("openOrdersFailureTitle")),
                     QStringLiteral("Không tải được danh sách bàn đang có đơn."));
            // The tables themselves load well in this case, so the grid is there even though the
            // open orders are not known.
            QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("1")) != nullptr; }));
            QAbstractItemModel* model = tableGrid(QStringLiteral("1"))->model();
            QVERIFY(model->rowCount() > 0);
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                // Without the open orders the screen cannot tell whether a table is taken. A row
                // that is neither occupied nor unknown would look free, and a second order could
                // be started on it.
                QVERIFY(index.data(TablePosTablesModel::OccupiedRole).toBool()
                        || index.data(TablePosTablesModel::UnknownRole).toBool());
            }
            retry(pane, QStringLiteral("openOrdersFailureRetry"));
            QVERIFY(tablePosWaitFor([&] { return !pane->openOrdersFailure()->isVisible(); }));
            // After a good reload the mark is gone again.
            QVERIFY(!tableGrid(QStringLiteral("1"))->model()->index(0, 0).data(TablePosTablesModel::UnknownRole).toBool());
            return;
        }
        if (what == QStringLiteral("tables")) {
            QVERIFY(tablePosWaitFor([&] { return !label(pane, QStringLiteral("phoneTablesFailureMessage")).isEmpty(); }));
            QCOMPARE(label(pane, QStringLiteral("phoneTablesFailureMessage")), message);
            QCOMPARE(label(pane, QStringLiteral("phoneTablesFailureTitle")), QStringLiteral("Không tải được danh sách bàn."));
            // The plain message label, the one for "Không có bàn.", must be hidden while the
            // failure is shown.
            QVERIFY(!pane->messageLabel()->isVisible());
            retry(pane, QStringLiteral("phoneTablesFailureRetry"));
            QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("1")) && tableGrid(QStringLiteral("1"))->isVisible(); }));
            return;
        }
        QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("1")) != nullptr; }));
        // Choosing a table leads to the products tab, where the filter button opens the favourite
        // menus; on the tables tab it would open the areas.
        chooseTable(QStringLiteral("Bàn 101"));
        QTest::mouseClick(part(QStringLiteral("phoneFilterButton")), Qt::LeftButton);
        QWidget* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<QWidget*>(QStringLiteral("phoneFilterSheet"));
            return sheet && sheet->isVisible() && !label(sheet, QStringLiteral("phoneFilterSheetMessage")).isEmpty();
        }));
        // The sheet has one label for both parts: what could not be loaded, then a line break and
        // the reason.
        QCOMPARE(label(sheet, QStringLiteral("phoneFilterSheetMessage")),
                 QStringLiteral("Không tải được danh mục yêu thích.\n") + message);
        retry(sheet, QStringLiteral("phoneFilterSheetRetry"));
        QAbstractButton* first = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            first = sheet->findChild<QAbstractButton*>(QStringLiteral("phoneFilterOption_1"));
            return first && first->isVisible();
        }));
        QCOMPARE(first->text(), QStringLiteral("Món bán chạy"));
    }

    // On phones too, a list whose items share the key it is keyed by (the tables of an area,
    // the products, the favourite menus) is said unreadable with "Thử lại": the area's tables
    // are not offered, no product tile stands for another, and "Thử lại" shows the list once
    // it comes right.
    void aListRepeatingAKeyIsSaidWithRetry_data()
    {
        QTest::addColumn<QString>("list");
        for (const char* list : {"tables", "products", "favourite menus"})
            QTest::newRow(list) << QString::fromLatin1(list);
    }
    void aListRepeatingAKeyIsSaidWithRetry()
    {
        QFETCH(QString, list);
        // The text of case 2 in the shared list of load failures; a repeated key is to be reported
        // in the same words.
        const QString unreadable = brix::testing::loadFailureCaseMessage(2);
        // Puts the faulty list in the server's store, so the requests succeed and it is the
        // content that cannot be used. Called again with false it makes the list right.
        brix::testing::serveSellingListRepeatingAKey(office.server->store(), list);
        showScreen({400, 860});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::PhoneWithTables; }));
        TablePosPhoneTablesPane* pane = phone()->tablesPane();
        const auto label = [&](QWidget* root, const QString& name) {
            for (QLabel* found : root->findChildren<QLabel*>(name)) {
                if (found->isVisible())
                    return found->text();
            }
            return QString();
        };
        // Checks the button's text, puts the list right on the server and then taps, in that
        // order, so the reload finds good data.
        const auto retryOnceRight = [&](QWidget* root, const QString& name) {
            QAbstractButton* button = nullptr;
            for (QAbstractButton* found : root->findChildren<QAbstractButton*>(name)) {
                if (found->isVisible())
                    button = found;
            }
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), QStringLiteral("Thử lại"));
            brix::testing::serveSellingListRepeatingAKey(office.server->store(), list, false);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
        // Creates and updates of orders taken together. It has to stay 0, as an order written from
        // a list with mixed-up keys could go to the wrong table or product.
        const auto orderWrites = [&] {
            return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size()
                + office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/:id")).size();
        };

        if (list == QStringLiteral("tables")) {
            QVERIFY(tablePosWaitFor([&] { return !label(pane, QStringLiteral("phoneTablesFailureStripMessage")).isEmpty(); }));
            QCOMPARE(label(pane, QStringLiteral("phoneTablesFailureStripMessage")), unreadable);
            QCOMPARE(label(pane, QStringLiteral("phoneTablesFailureStripTitle")), QStringLiteral("Không tải được danh sách bàn."));
            // The trouble stays within area 1: the other area is still offered, and the message is
            // a strip beside it instead of taking the whole pane.
            QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("2")) != nullptr; }));
            QVERIFY(!tableGrid(QStringLiteral("1")));
            retryOnceRight(pane, QStringLiteral("phoneTablesFailureStripRetry"));
            // All four of area 1's tables are back, the number startsOnTheTablesTab finds.
            QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("1")) && tableGrid(QStringLiteral("1"))->model()->rowCount() == 4; }));
            QCOMPARE(orderWrites(), 0);
            return;
        }
        QVERIFY(tablePosWaitFor([&] { return tableGrid(QStringLiteral("1")) != nullptr; }));
        chooseTable(QStringLiteral("Bàn 101"));
        if (list == QStringLiteral("products")) {
            QTest::mouseClick(part(QStringLiteral("phoneNav_1")), Qt::LeftButton);
            auto* products = phone()->productsPane()->listView();
            // The cashier scrolls down the list as far as it goes.
            QVERIFY(QTest::qWaitFor([&] {
                // Scrolling at each try makes the list ask for its next page, until the one that
                // repeats a key has come. That takes several requests, hence the limit of 15
                // seconds.
                if (products->isVisible())
                    products->scrollToBottom();
                return !label(screen.get(), QStringLiteral("phoneProductsFailureMessage")).isEmpty();
            }, 15000));
            QCOMPARE(label(screen.get(), QStringLiteral("phoneProductsFailureMessage")), unreadable);
            // The list goes away as a whole, the rows that loaded well included, so that none of
            // them can be tapped.
            QVERIFY(!products->isVisible());
            retryOnceRight(screen.get(), QStringLiteral("phoneProductsFailureRetry"));
            QVERIFY(tablePosWaitFor([&] {
                return products->isVisible() && tablePosRowNamed(products->model(), QStringLiteral("Trà sữa trân châu")) >= 0;
            }));
            QCOMPARE(orderWrites(), 0);
            return;
        }
        QTest::mouseClick(part(QStringLiteral("phoneFilterButton")), Qt::LeftButton);
        QWidget* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<QWidget*>(QStringLiteral("phoneFilterSheet"));
            return sheet && sheet->isVisible() && !label(sheet, QStringLiteral("phoneFilterSheetMessage")).isEmpty();
        }));
        QCOMPARE(label(sheet, QStringLiteral("phoneFilterSheetMessage")),
                 QStringLiteral("Không tải được danh mục yêu thích.\n") + unreadable);
        retryOnceRight(sheet, QStringLiteral("phoneFilterSheetRetry"));
        QAbstractButton* second = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            // The second menu is asked for, so finding its own name shows that it is no longer
            // mixed up with the first.
            second = sheet->findChild<QAbstractButton*>(QStringLiteral("phoneFilterOption_2"));
            return second && second->isVisible();
        }));
        QCOMPARE(second->text(), QStringLiteral("Đồ uống mát"));
        QCOMPARE(orderWrites(), 0);
    }

    // A favourite menu's products come from the whole menu: on phones too its failure is
    // said with "Thử lại" rather than as a menu without products.
    void favouriteFilterWithoutTheWholeMenuSaysSo_data() { brix::testing::addLoadFailureRows(); }
    void favouriteFilterWithoutTheWholeMenuSaysSo()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        const QString path = QStringLiteral("/api/product/search-for-pos");
        // Hits the product search that both the paged list and the whole menu use.
        office.server->fail(QStringLiteral("POST"), path, failing.failure, failing.times);
        const auto wholeMenuRequests = [&] { return brix::testing::tablePosWholeMenuRequests(*office.server); };
        openScreen({400, 860});
        chooseTable(QStringLiteral("Bàn 101"));
        // Set on the controller directly; the favourite menus load well here, it is their products
        // that are missing.
        screen->controller().setMobileFavouriteFilterId(QStringLiteral("F1"));
        QTest::mouseClick(part(QStringLiteral("phoneNav_1")), Qt::LeftButton);
        const auto shown = [&](const QString& name) {
            auto* label = part<QLabel>(name);
            return label && label->isVisible() ? label->text() : QString();
        };
        // A longer limit than the usual wait, since the products fail after the table has been
        // chosen and some cases take their time.
        QVERIFY(QTest::qWaitFor([&] { return !shown(QStringLiteral("phoneProductsFailureMessage")).isEmpty(); }, 15000));
        QCOMPARE(shown(QStringLiteral("phoneProductsFailureTitle")), QStringLiteral("Không tải được danh sách sản phẩm"));
        QCOMPARE(shown(QStringLiteral("phoneProductsFailureMessage")), message);

        office.server->clearFailures();
        // Taken after the failures are lifted, so the check below shows that one tap reads the
        // whole menu once.
        const int asked = wholeMenuRequests();
        auto* retry = part<QAbstractButton>(QStringLiteral("phoneProductsFailureRetry"));
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        auto* list = phone()->productsPane()->listView();
        QVERIFY(tablePosWaitFor([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
        QCOMPARE(wholeMenuRequests(), asked + 1);
    }

    void filterSheetNarrowsTheTables()
    {
        openScreen({400, 860});
        QTest::mouseClick(part(QStringLiteral("phoneFilterButton")), Qt::LeftButton);
        QWidget* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<QWidget*>(QStringLiteral("phoneFilterSheet"));
            return sheet && sheet->isVisible();
        }));
        auto* title = sheet->findChild<QLabel*>(QStringLiteral("phoneFilterSheetTitle"));
        // The same button opens areas here and favourite menus on the products tab; the title
        // tells which.
        QCOMPARE(title->text(), QStringLiteral("Lọc khu vực"));
        // Option 0 takes the filter away; option 2 is the second area, whose id is "2".
        auto* all = sheet->findChild<QAbstractButton*>(QStringLiteral("phoneFilterOption_0"));
        QCOMPARE(all->text(), QStringLiteral("Tất cả khu vực"));
        QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("phoneFilterOption_2")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().mobileAreaFilterId() == std::optional<QString>(QStringLiteral("2")); }));
        // The controller has the filter first and the sections follow, which is why they are
        // waited for on their own.
        QVERIFY(tablePosWaitFor([&] { return !tableGrid(QStringLiteral("1")) && tableGrid(QStringLiteral("2")); }));
        // The button carries a property that says a filter is in force, so the cashier can see why
        // tables are missing.
        QVERIFY(part(QStringLiteral("phoneFilterButton"))->property("active").toBool());
    }

    // The back office can send one id for several areas: each is a section of its own under
    // its own name, through every redraw, and a table picked in one belongs to that one.
    void areasSharingAnIdShowEachUnderItsName()
    {
        // The names come back in the order of the areas. With a shared id, name and place are what
        // tells the areas apart.
        const QStringList names = brix::testing::serveAreasSharingAnId(office.server->store());
        QStringList titles;
        // The section titles show the name shortened as in the tab bar and in capitals, so the
        // expected texts go through the same steps.
        for (const QString& name : names)
            titles.append(BoundedTabBar::shownText(name).toUpper());
        showScreen({400, 860});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::PhoneWithTables; }));
        QVERIFY2(tablePosWaitFor([&] { return shownSectionTexts() == titles; }),
                 qPrintable(shownSectionTexts().join(QStringLiteral(" | "))));
        QTest::qWait(50);
        brix::testing::saveTablePosGrab(screen->grab(), QStringLiteral("phone-areas-sharing-an-id"));
        // Narrowed by the search to one area's name, then to none, then back to all of them.
        auto* field = phone()->searchField()->lineEdit();
        QVERIFY(brix::testing::clickAndType(field, QStringLiteral("Ban công")));
        // The name of one area is typed, so its section stays and the others go, although they
        // have the same id.
        QVERIFY(tablePosWaitFor([&] { return shownSectionTexts() == QStringList{titles.at(3)}; }));
        // Replaces the text in the box, which still has the focus; this one fits a table of the
        // last area.
        brix::testing::typeOver(QStringLiteral("Bàn 2"));
        QVERIFY(tablePosWaitFor([&] { return shownSectionTexts() == QStringList{titles.last()}; }));
        brix::testing::typeOver(QString());
        // All sections are back, each once and in the first order, so redrawing did not fold those
        // with the same id together.
        QVERIFY(tablePosWaitFor([&] { return shownSectionTexts() == titles; }));
        // The third area's first table: the order is that area's, under its own name.
        QLabel* third = shownSectionTitles().at(2);
        // tableGrid() looks up by id, which is no use when areas share one, so the grid is found
        // through the title's own section.
        auto* grid = third->parentWidget()->findChild<TablePosGridView*>();
        QVERIFY(grid);
        QVERIFY(tablePosWaitFor([&] { return grid->model()->rowCount() > 0; }));
        phoneClickRow(grid, 0);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().selectedTable().has_value(); }));
        // The name has to be that of the section tapped. The id is "1" for the others as well and
        // would not reveal a mix-up.
        QCOMPARE(screen->controller().areaName(), std::optional<QString>(names.at(2)));
        QCOMPARE(screen->controller().areaId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(part<QLabel>(QStringLiteral("phoneOrderTitle"))->text(),
                 screen->controller().selectedTable()->tableName + QStringLiteral(" — ") + names.at(2)
                     + QStringLiteral(" [0]"));
        // On the tables tab, the area filter picks one of them by its name, and the sheet
        // marks that one only.
        QTest::mouseClick(part(QStringLiteral("phoneNav_0")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().mobileBottomNavIndex() == 0; }));
        // Opens the filter sheet and picks one entry: 0 for all areas, n for the nth area, whose
        // name is at n − 1 in the lists above. It waits for the sheet to go, so the next call does
        // not find the old one.
        const auto pickInFilter = [&](int option) {
            QTest::mouseClick(part(QStringLiteral("phoneFilterButton")), Qt::LeftButton);
            QWidget* sheet = nullptr;
            QVERIFY(tablePosWaitFor([&] {
                sheet = screen->findChild<QWidget*>(QStringLiteral("phoneFilterSheet"));
                return sheet && sheet->isVisible();
            }));
            // The sheet may be hidden or already deleted when it is looked at again; the QPointer
            // covers both.
            QPointer<QWidget> open = sheet;
            QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("phoneFilterOption_%1").arg(option)),
                              Qt::LeftButton);
            QVERIFY(tablePosWaitFor([&] { return !open || !open->isVisible(); }));
        };
        pickInFilter(5);
        QVERIFY2(tablePosWaitFor([&] { return shownSectionTexts() == QStringList{titles.at(4)}; }),
                 qPrintable(shownSectionTexts().join(QStringLiteral(" | "))));
        // The filter's id fits several areas, so the program has to keep more than the id to show
        // just the fifth.
        QCOMPARE(screen->controller().mobileAreaFilterId(), std::optional<QString>(QStringLiteral("1")));
        QTest::mouseClick(part(QStringLiteral("phoneFilterButton")), Qt::LeftButton);
        QWidget* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<QWidget*>(QStringLiteral("phoneFilterSheet"));
            return sheet && sheet->isVisible();
        }));
        QStringList marked;
        // Goes through the options and collects those marked as chosen; marking by id would give
        // more than one name.
        for (auto* option : sheet->findChildren<QAbstractButton*>()) {
            if (option->objectName().startsWith(QStringLiteral("phoneFilterOption_"))
                && option->property("filterSelected").toBool())
                marked.append(option->text());
        }
        QCOMPARE(marked, QStringList{names.at(4)});
        QPointer<QWidget> open = sheet;
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(tablePosWaitFor([&] { return !open || !open->isVisible(); }));
        pickInFilter(2);
        QVERIFY(tablePosWaitFor([&] { return shownSectionTexts() == QStringList{titles.at(1)}; }));
        pickInFilter(0);
        QVERIFY(tablePosWaitFor([&] { return shownSectionTexts() == titles; }));
    }

    void looksAtPhoneSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("theme");
        QTest::newRow("400 light") << 400 << 860 << QStringLiteral("light");
        QTest::newRow("400 dark") << 400 << 860 << QStringLiteral("dark");
        QTest::newRow("360 light") << 360 << 740 << QStringLiteral("light");
        QTest::newRow("360 dark") << 360 << 740 << QStringLiteral("dark");
    }
    void looksAtPhoneSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, theme);
        // Set before the screen opens, so its widgets are built in these colours from the start.
        brix::testing::applyTablePosTheme(theme);
        openScreen({width, height});
        // For example "phone-400x860-dark-", followed by the name of the tab.
        const QString prefix = QStringLiteral("phone-%1x%2-%3-").arg(width).arg(height).arg(theme);
        QTest::qWait(50);
        brix::testing::saveTablePosGrab(screen->grab(), prefix + QStringLiteral("tables"));
        // Compared with an empty list rather than tested for emptiness, so a failure prints which
        // labels were cut off.
        QCOMPARE(brix::testing::clippedTablePosLabels(screen.get()), QStringList());
        chooseTable(QStringLiteral("Bàn 104"));
        addFromProductsPane(QStringLiteral("Bạc xỉu"));
        // Two tab changes may have started the bar sliding; the picture waits until it rests.
        QVERIFY(tablePosWaitFor([&] { return navSlideDone(); }));
        QTest::qWait(50);
        brix::testing::saveTablePosGrab(screen->grab(), prefix + QStringLiteral("products"));
        QCOMPARE(brix::testing::clippedTablePosLabels(screen.get()), QStringList());
        QTest::mouseClick(part(QStringLiteral("phoneNav_2")), Qt::LeftButton);
        // Waits for the pane and for the bar, as the tab's content can be there before the slide
        // is over.
        QVERIFY(tablePosWaitFor([&] { return phone()->calculatorPane()->isVisible() && navSlideDone(); }));
        QVERIFY(brix::testing::clickAndType(part<QLineEdit>(QStringLiteral("calculatorName")), QStringLiteral("Khăn lạnh")));
        QTest::mouseClick(part(QStringLiteral("calculatorKey_5")), Qt::LeftButton);
        QTest::mouseClick(part(QStringLiteral("calculatorKey_000")), Qt::LeftButton);
        QTest::qWait(50);
        brix::testing::saveTablePosGrab(screen->grab(), prefix + QStringLiteral("calculator"));
        QCOMPARE(brix::testing::clippedTablePosLabels(screen.get()), QStringList());
        QTest::mouseClick(part(QStringLiteral("phoneNav_3")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return navSlideDone(); }));
        QTest::qWait(50);
        brix::testing::saveTablePosGrab(screen->grab(), prefix + QStringLiteral("orders"));
        QCOMPARE(brix::testing::clippedTablePosLabels(screen.get()), QStringList());
        QTest::mouseClick(part(QStringLiteral("phoneOrdersOpenButton")), Qt::LeftButton);
        TablePosPhoneOrderSheet* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            sheet = screen->findChild<TablePosPhoneOrderSheet*>(QStringLiteral("phoneOrderSheet"));
            return sheet && sheet->isVisible();
        }));
        QTest::qWait(50);
        // The sheet over the screen it dims.
        QPixmap shot = screen->grab();
        {
            // The sheet's own picture is painted over the screen's, at the distance between their
            // places in their windows, so one image shows the card above the dimmed screen.
            QPainter painter(&shot);
            painter.drawPixmap(sheet->mapTo(sheet->window(), QPoint(0, 0)) - screen->mapTo(screen->window(), QPoint(0, 0)),
                               sheet->grab());
        }
        brix::testing::saveTablePosGrab(shot, prefix + QStringLiteral("sheet"));
        // The sheet is checked on its own, since its labels did not exist when the screen was
        // checked.
        QCOMPARE(brix::testing::clippedTablePosLabels(sheet), QStringList());
        // Closed here so that no open sheet is left when the fixture takes the screen down.
        sheet->reject();
    }
};

BRIX_TEST_CLASS(TablePosPhoneScreenTest)

#include "table_pos_phone_screen_test.moc"
