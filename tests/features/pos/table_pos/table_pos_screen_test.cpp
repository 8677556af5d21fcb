#include "common_widgets/bounded_tab_bar.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_recipe.h"
#include "core/theme/theme_registry.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/collapsible_search_field.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/product_detail_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "common_widgets/snack_bar.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "core/utils/number_formatter.h"
#include "platform/storage/app_paths.h"
#include "platform/async/detach.h"
#include "platform/time/fake_clock.h"
#include "figure_cases.h"
#include "heartbeat.h"
#include "load_failure_cases.h"
#include "table_pos_screen_fixture.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "typing.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

using brix::testing::tablePosRowNamed;
using brix::testing::tablePosWaitFor;

void clickTile(TablePosGridView* view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

std::shared_ptr<const ThemeData> screenTheme(Brightness brightness)
{
    ThemeRegistry::initialize();
    const auto config = ThemeRegistry::getThemeByStringId(brightness == Brightness::dark ? QStringLiteral("dark")
                                                                                          : QStringLiteral("light"));
    return config ? config->themeData() : ThemeRecipe::finish(ThemeRecipe::assemble({}, brightness));
}

}  // namespace

// The selling screen driven offscreen by object name, against the fake back office.
class TablePosScreenTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    void grab(const QString& name)
    {
        const QString dir = qEnvironmentVariable("BRIX_TABLE_POS_GRABS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QTest::qWait(50);
        screen->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // The screen at "Bàn 101" once its search field and the product tiles show; null when
    // they do not.
    QLineEdit* openAtTableWithTiles()
    {
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
        const bool shown = search && tablePosWaitFor([&] { return search->isVisible(); })
                           && tablePosWaitFor([&] { return screen->productsGrid()->tileModel()->rowCount() > 0; });
        return shown ? search : nullptr;
    }

    // The screen at "Bàn 101" with an order started by the code typed in the search field
    // and Enter; null when the order was not started.
    QLineEdit* openAtTableWithAnOrder()
    {
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
        if (!search || !tablePosWaitFor([&] { return search->isVisible(); })
            || !brix::testing::clickAndType(search, QStringLiteral("CF03")))
            return nullptr;
        brix::testing::typeKey(Qt::Key_Return);
        return tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }) ? search : nullptr;
    }

    void clickButton(const QString& name)
    {
        auto* button = screen->findChild<QAbstractButton*>(name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    QString visibleLabel(const QString& name)
    {
        auto* label = screen->findChild<QLabel*>(name);
        return label && label->isVisible() ? label->text() : QString();
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void tabsAreasAndTables()
    {
        openScreen({1366, 800});
        auto* mainTabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs"));
        QCOMPARE(mainTabs->tabText(0), QStringLiteral("Chọn bàn"));
        QCOMPARE(mainTabs->tabText(1), QStringLiteral("Chọn sản phẩm"));
        auto* areaTabs = screen->findChild<QTabBar*>(QStringLiteral("areaTabs"));
        QCOMPARE(areaTabs->count(), 2);
        QCOMPARE(areaTabs->tabText(0), QStringLiteral("Tầng trệt"));
        QCOMPARE(areaTabs->tabText(1), QStringLiteral("Sân vườn"));
        auto* grid = tableGrid(QStringLiteral("1"));
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(grid->geometryRules().columns, posTableGridColumns(PosDeviceType::desktop, grid->parentWidget()->width()));
        // The four tables of the area stand in one row of the columns the rule gives.
        QVERIFY(tablePosWaitFor([&] { return grid->isVisible(); }));
        // The grid lays its tiles out when the loop next turns.
        tablePosWaitFor([&] { return grid->visualRect(grid->model()->index(3, 0)).top() == grid->visualRect(grid->model()->index(0, 0)).top(); });
        QCOMPARE(grid->visualRect(grid->model()->index(3, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top());
        // Without a table the products tab asks for one first.
        QVERIFY(brix::testing::clickTab(mainTabs, 1));
        auto* banner = screen->findChild<QWidget*>(QStringLiteral("selectTableBanner"));
        QVERIFY(tablePosWaitFor([&] { return banner->isVisible(); }));
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("selectTableButton")), Qt::LeftButton);
        QCOMPARE(mainTabs->currentIndex(), 0);
    }

    // From the area tabs, Tab reaches the area's tables before the order panel; arrows and
    // Enter choose a table.
    void tablesByKeyboard()
    {
        openScreen({1366, 800});
        screen->activateWindow();
        auto* areaTabs = screen->findChild<QTabBar*>(QStringLiteral("areaTabs"));
        QVERIFY(brix::testing::tabInto(areaTabs));
        brix::testing::typeKey(Qt::Key_Tab);
        auto* grid = tableGrid(QStringLiteral("1"));
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().selectedTable() && screen->controller().selectedTable()->tableName == QStringLiteral("Bàn 102");
        }));
    }

    // As the screen opens, the arrows move through the tables without a click first.
    void arrowsReachTheTablesAtOnce()
    {
        openScreen({1366, 800});
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QVERIFY(tablePosWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
        auto* grid = tableGrid(QStringLiteral("1"));
        QVERIFY(tablePosWaitFor([&] { return grid->isVisible(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentIndex().row(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().selectedTable() && screen->controller().selectedTable()->tableName == QStringLiteral("Bàn 102");
        }));
    }

    // A menu answer far longer than the page asked for: one page is shown, and the window
    // keeps answering while the answer is read.
    void aHugeMenuAnswerShowsOnePage()
    {
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"),
                            brix::testing::Failure::hugeList(30000), brix::testing::FakeBackOffice::Always);
        openScreen({1366, 800});
        brix::testing::Heartbeat beat;
        beat.start();
        chooseTable(QStringLiteral("Bàn 101"));
        QVERIFY(QTest::qWaitFor([&] { return screen->productsGrid()->tileModel()->rowCount() > 0; }, 120000));
        QTest::qWait(200);
        beat.stop();
        const int tiles = screen->productsGrid()->tileModel()->rowCount();
        QVERIFY2(tiles <= PosProductsPagingState::kPageSize + 1, qPrintable(QString::number(tiles)));
        // Measured against the time the answer took, so that a loaded machine's slowness is
        // no stall; a reply read on the event loop is one pause filling most of that time.
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }

    // A hundred thousand areas: a few tabs, and a grid (with its request for tables) only
    // per tab; every other area is reached from the list beside the tabs by keyboard, and
    // the window keeps answering throughout.
    void aHundredThousandAreasMakeAFewTabs()
    {
        constexpr int kAreas = 100000;
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"),
                            brix::testing::Failure::hugeList(kAreas), brix::testing::FakeBackOffice::Always);
        brix::testing::Heartbeat beat;
        beat.start();
        showScreen({1366, 800});
        auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("areaTabs"));
        QVERIFY(tabs);
        QVERIFY(QTest::qWaitFor([&] { return tabs->count() > 0 && tableGrid(QStringLiteral("1")); }, 120000));
        const int limit = BoundedTabBar::kDefaultTabLimit;
        QCOMPARE(tabs->count(), limit);
        QCOMPARE(screen->findChildren<TablePosAreaTablesView*>().size(), limit);
        auto* more = screen->findChild<QComboBox*>(QStringLiteral("areaTabsMore"));
        QVERIFY(more);
        QVERIFY(tablePosWaitFor([&] { return more->isVisible(); }));
        QCOMPARE(more->count(), kAreas - (limit - 1));

        // The keyboard reaches the last area: its tab shows it, and its tables are asked for.
        QVERIFY(brix::testing::tabInto(more));
        brix::testing::typeKey(Qt::Key_End);
        QVERIFY(tablePosWaitFor([&] { return tabs->currentIndex() == limit - 1; }));
        QCOMPARE(tabs->tabText(limit - 1), more->itemText(more->count() - 1));
        QVERIFY(tablePosWaitFor([&] {
            auto* view = qobject_cast<TablePosAreaTablesView*>(
                screen->findChild<QStackedWidget*>(QStringLiteral("areaPages"))->currentWidget());
            return view && view->isVisible() && view->areaId() != QStringLiteral("1");
        }));
        QTest::qWait(200);
        beat.stop();
        QCOMPARE(screen->findChildren<TablePosAreaTablesView*>().size(), limit);
        int tableRequests = 0;
        for (const auto& request : office.server->requests()) {
            if (request.route == QStringLiteral("/api/area/:id/tables"))
                ++tableRequests;
        }
        QVERIFY2(tableRequests <= limit + 1, qPrintable(QString::number(tableRequests)));
        // Measured against the time the load took, so that a loaded machine's slowness is no stall.
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }

    // Areas past the tabs that share an id with each other, as a back office can send them:
    // the tab they are picked into shows the one picked, and a table chosen there belongs to
    // it by name.
    void areasSharingAnIdPastTheTabsShowThePickedOne()
    {
        const int limit = BoundedTabBar::kDefaultTabLimit;
        Json areas = Json::array();
        QStringList names;
        for (int i = 0; i < limit + 2; ++i) {
            const bool sharing = i >= limit - 1;
            names.append(sharing ? QStringLiteral("Tầng %1").arg(i) : QStringLiteral("Khu %1").arg(i));
            areas.push_back(Json{{"area_id", sharing ? 1 : 100 + i},
                                 {"area_name", names.last().toStdString()},
                                 {"position", i + 1},
                                 {"disp_status", "1"}});
        }
        office.server->store().replaceOfLocation("areas", "area_id", Json(1), std::move(areas));
        showScreen({1366, 800});
        auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("areaTabs"));
        QVERIFY(tablePosWaitFor([&] { return tabs->count() == limit; }));
        QCOMPARE(tabs->tabText(limit - 1), names.at(limit - 1));
        auto* more = screen->findChild<QComboBox*>(QStringLiteral("areaTabsMore"));
        QVERIFY(tablePosWaitFor([&] { return more->isVisible(); }));
        // The last area, by keyboard from the list beside the tabs.
        QVERIFY(brix::testing::tabInto(more));
        brix::testing::typeKey(Qt::Key_End);
        QVERIFY(tablePosWaitFor([&] { return tabs->currentIndex() == limit - 1; }));
        QCOMPARE(tabs->tabText(limit - 1), names.last());
        auto* pages = screen->findChild<QStackedWidget*>(QStringLiteral("areaPages"));
        TablePosAreaTablesView* view = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            view = qobject_cast<TablePosAreaTablesView*>(pages->currentWidget());
            return view && view->isVisible() && view->tablesModel()->rowCount() > 0;
        }));
        QCOMPARE(view->areaName(), names.last());
        TablePosGridView* grid = view->gridView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QVERIFY(tablePosWaitFor([&] { return screen->controller().selectedTable().has_value(); }));
        QCOMPARE(screen->controller().areaName(), std::optional<QString>(names.last()));
        QCOMPARE(screen->controller().areaId(), std::optional<QString>(QStringLiteral("1")));
    }

    // Choose a table, find a product by search, add it, change its quantity, switch to
    // another table and back: the first table's order comes back whole.
    void takeAnOrderSwitchAndBack()
    {
        openScreen({1366, 800});
        grab(QStringLiteral("desktop-light-tables"));
        chooseTable(QStringLiteral("Bàn 101"));
        auto* mainTabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs"));
        QCOMPARE(mainTabs->currentIndex(), 1);
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
        QVERIFY(search);
        QVERIFY(tablePosWaitFor([&] { return search->isVisible(); }));
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("selectTableBanner"))->isVisible());
        QVERIFY(tablePosWaitFor([&] { return screen->productsGrid()->tileModel()->rowCount() > 0; }));
        grab(QStringLiteral("desktop-light-products"));

        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("CF03")));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        QCOMPARE(screen->controller().orderItems().first().productName, QStringLiteral("Bạc xỉu"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        // The box is emptied and keeps the focus for the next product.
        QVERIFY(tablePosWaitFor([&] { return search->text().isEmpty() && search->hasFocus(); }));
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size(), 1);

        brix::testing::wait(screen->controller().changeOrderItemQuantity(0, 1));
        QCOMPARE(screen->controller().orderItems().first().quantity, 2.0);
        const QString orderId = *screen->controller().orderId();

        chooseTable(QStringLiteral("Bàn 102"));
        QVERIFY(screen->controller().orderItems().isEmpty());
        // The table left behind is marked occupied before the back office is asked again.
        auto* grid = tableGrid(QStringLiteral("1"));
        QVERIFY(tablePosWaitFor([&] {
            return grid->model()->index(tablePosRowNamed(grid->model(), QStringLiteral("Bàn 101")), 0)
                .data(TablePosTablesModel::OccupiedRole)
                .toBool();
        }));

        chooseTable(QStringLiteral("Bàn 101"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        QCOMPARE(screen->controller().orderItems().first().quantity, 2.0);
        QCOMPARE(screen->controller().orderId(), std::optional<QString>(orderId));
    }

    // A scanned code found without its sizes is completed from the back office; when that
    // fails, the cashier is told in the shop's words and no line without sizes is added.
    void quickAddWhoseDetailFailsAddsNothing_data() { brix::testing::addActionFailureRows(); }
    void quickAddWhoseDetailFailsAddsNothing()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        QLineEdit* search = openAtTableWithTiles();
        QVERIFY(search);
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"),
                            brix::testing::Failure::body(Json{{"success", true},
                                                              {"data", Json::array({Json{{"product_id", "107"},
                                                                                         {"product_name", "Bạc xỉu"},
                                                                                         {"product_code", "CF03"}}})}}),
                            brix::testing::FakeBackOffice::Always);
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), failing.failure,
                            brix::testing::FakeBackOffice::Always);

        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("8930000000107")));
        brix::testing::typeKey(Qt::Key_Return);
        SnackBar* bar = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            bar = screen->findChild<SnackBar*>(QStringLiteral("tablePosMessage"));
            return bar && bar->isVisible() && bar->text().startsWith(QStringLiteral("Không tải được thông tin sản phẩm"));
        }, 20000));
        QCOMPARE(bar->text(), QStringLiteral("Không tải được thông tin sản phẩm, chưa thêm vào đơn.\n") + message);
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).isEmpty());
        const auto asked = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"));
        QVERIFY(!asked.isEmpty());
        QVERIFY(asked.last().jsonBody()["params"]["filter"]["product_id"]["equal"] == Json("107"));
    }

    // The message bar's text once it shows one starting with `start`.
    QString shownMessageStartingWith(const QString& start)
    {
        SnackBar* bar = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            bar = screen->findChild<SnackBar*>(QStringLiteral("tablePosMessage"));
            return bar && bar->isVisible() && bar->text().startsWith(start);
        }, 20000);
        return shown ? bar->text() : QString();
    }

    static bool aDialogIsOpen()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<QDialog*>(w) && w->isVisible(); });
    }

    // Enter with a code the grid does not show asks the back office by barcode; a failed
    // look-up is said in the shop's words, never as "no matching product".
    void enterWhoseLookUpFailsSaysSo_data() { brix::testing::addActionFailureRows(); }
    void enterWhoseLookUpFailsSaysSo()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        QLineEdit* search = openAtTableWithTiles();
        QVERIFY(search);
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"), failing.failure,
                            brix::testing::FakeBackOffice::Always);

        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("8930000009999")));
        brix::testing::typeKey(Qt::Key_Return);
        QCOMPARE(shownMessageStartingWith(QStringLiteral("Không tìm được sản phẩm.")),
                 QStringLiteral("Không tìm được sản phẩm.\n") + message);
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(!office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code")).isEmpty());
        QVERIFY(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).isEmpty());
    }

    // Editing a line whose product the grid no longer shows fetches its details; when that
    // fails, the cashier is told and no editor opens that would drop the line's sizes.
    void editingALineWhoseProductFailsSaysSo_data() { brix::testing::addActionFailureRows(); }
    void editingALineWhoseProductFailsSaysSo()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        QLineEdit* search = openAtTableWithTiles();
        QVERIFY(search);
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("CF03")));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), failing.failure,
                            brix::testing::FakeBackOffice::Always);
        // A search that fails too leaves the grid without the line's product.
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("zz")));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(!shownMessageStartingWith(QStringLiteral("Không tìm được sản phẩm.")).isEmpty());

        auto* lines = screen->findChild<OrderSummaryLinesView*>(QStringLiteral("orderSummaryLines"));
        QVERIFY(lines && lines->isVisible());
        const QRect line = lines->visualRect(lines->model()->index(0, 0));
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(line.left() + 24, line.center().y()));
        QCOMPARE(shownMessageStartingWith(QStringLiteral("Không tải được thông tin sản phẩm")),
                 QStringLiteral("Không tải được thông tin sản phẩm, chưa sửa được món.\n") + message);
        QVERIFY(!aDialogIsOpen());
        const auto asked = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"));
        QVERIFY(asked.last().jsonBody()["params"]["filter"]["product_id"]["equal"] == Json("107"));
        QCOMPARE(screen->controller().orderItems().size(), 1);
        QCOMPARE(screen->controller().orderItems().first().productName, QStringLiteral("Bạc xỉu"));
    }

    // The screen closes while the back office still holds an answer back: the answer finds
    // nothing of the screen to update.
    void closingWhileAnAnswerIsHeldBack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the table's open order") << QStringLiteral("/api/order/search-pending");
        QTest::newRow("the new order") << QStringLiteral("/api/order");
    }
    void closingWhileAnAnswerIsHeldBack()
    {
        QFETCH(QString, path);
        openScreen({1366, 800});
        const bool creating = path == QStringLiteral("/api/order");
        office.server->fail(QStringLiteral("POST"), path, brix::testing::Failure::delay(800),
                            brix::testing::FakeBackOffice::Always);
        chooseTable(QStringLiteral("Bàn 101"));
        if (creating) {
            auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
            QVERIFY(search);
            QVERIFY(tablePosWaitFor([&] { return search->isVisible(); }));
            QVERIFY(brix::testing::clickAndType(search, QStringLiteral("CF03")));
            brix::testing::typeKey(Qt::Key_Return);
            QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
            QVERIFY(!screen->controller().orderId());
        }
        // The request has reached the back office, which holds its answer back.
        QVERIFY(tablePosWaitFor([&] { return !office.server->requests(QStringLiteral("POST"), path).isEmpty(); }));
        screen.reset();
        QTest::qWait(1200);
    }

    // An area list that fails to load is an outage, not a store without areas: the screen
    // says the kind of failure with "Thử lại", which loads the areas again.
    void failedAreasShowTheFailureWithRetry_data() { brix::testing::addLoadFailureRows(); }
    void failedAreasShowTheFailureWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        restartWithShortTimeouts();
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"), failing.failure, failing.times);
        showScreen({1366, 800});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::AreasError; }));
        QVERIFY(tablePosWaitFor([&] { return !visibleLabel(QStringLiteral("tablePosAreasFailureMessage")).isEmpty(); }));
        QCOMPARE(visibleLabel(QStringLiteral("tablePosAreasFailureMessage")), message);
        QCOMPARE(visibleLabel(QStringLiteral("tablePosAreasFailureTitle")), QStringLiteral("Không tải được danh sách khu vực."));
        QVERIFY(visibleLabel(QStringLiteral("tablePosPageText")).isEmpty());
        office.server->clearFailures();
        clickButton(QStringLiteral("tablePosAreasFailureRetry"));
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::LargeWithTables; }));
        QVERIFY(tablePosWaitFor([&] {
            auto* view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return view && view->tablesModel()->rowCount() > 0;
        }));
    }

    // The same for the products: never "Chưa có sản phẩm để bán." after a failed load.
    void failedProductsShowTheFailureWithRetry_data() { brix::testing::addLoadFailureRows(); }
    void failedProductsShowTheFailureWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        restartWithShortTimeouts();
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), failing.failure,
                            failing.times);
        openScreen({1366, 800});
        auto* mainTabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs"));
        QTest::mouseClick(mainTabs, Qt::LeftButton, {}, mainTabs->tabRect(1).center());
        QVERIFY(tablePosWaitFor([&] { return !visibleLabel(QStringLiteral("productsFailureMessage")).isEmpty(); }));
        QCOMPARE(visibleLabel(QStringLiteral("productsFailureMessage")), message);
        QCOMPARE(visibleLabel(QStringLiteral("productsFailureTitle")), QStringLiteral("Không tải được danh sách sản phẩm"));
        QVERIFY(visibleLabel(QStringLiteral("productsMessage")).isEmpty());
        office.server->clearFailures();
        clickButton(QStringLiteral("productsFailureRetry"));
        auto* grid = screen->findChild<TablePosGridView*>(QStringLiteral("productGrid"));
        QVERIFY(tablePosWaitFor([&] { return grid->isVisible() && grid->model()->rowCount() > 0; }));
    }

    // A table whose order ends, or moves away, shows as free again without anything else
    // happening on the screen.
    void freedTableLosesItsBadge_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("paid") << QStringLiteral("paid");
        QTest::newRow("cancelled") << QStringLiteral("cancelled");
        QTest::newRow("moved to another table") << QStringLiteral("moved");
    }
    void freedTableLosesItsBadge()
    {
        QFETCH(QString, how);
        QVERIFY(openAtTableWithAnOrder());
        auto* grid = tableGrid(QStringLiteral("1"));
        const auto occupied = [&](const QString& name) {
            return grid->model()->index(tablePosRowNamed(grid->model(), name), 0).data(TablePosTablesModel::OccupiedRole).toBool();
        };
        QVERIFY(tablePosWaitFor([&] { return occupied(QStringLiteral("Bàn 101")); }));

        TablePosScreenController& pos = screen->controller();
        if (how == QStringLiteral("paid")) {
            // What the order panel does once the invoice is made.
            QVERIFY(brix::testing::wait(pos.deleteCurrentOrderFromServer()));
            brix::testing::wait(pos.clearOrderAfterPayment());
            pos.invalidatePendingTables();
        } else if (how == QStringLiteral("cancelled")) {
            async::detach(pos.cancelCurrentOrder(), QStringLiteral("test: cancel"));
            QAbstractButton* yes = nullptr;
            QVERIFY(tablePosWaitFor([&] {
                yes = screen->findChild<QAbstractButton*>(QStringLiteral("cancelOrderYes"));
                return yes && yes->isVisible();
            }));
            QTest::mouseClick(yes, Qt::LeftButton);
            QVERIFY(tablePosWaitFor([&] { return !pos.orderId().has_value(); }));
        } else {
            const PosTable target{QStringLiteral("102"), QStringLiteral("Bàn 102"), 102};
            brix::testing::wait(pos.transferOrderToTable(QStringLiteral("1"), pos.areaName().value_or(QString()), target));
            QCOMPARE(pos.selectedTable()->tableId, QStringLiteral("102"));
            QVERIFY(tablePosWaitFor([&] { return occupied(QStringLiteral("Bàn 102")); }));
        }
        QVERIFY(tablePosWaitFor([&] { return !occupied(QStringLiteral("Bàn 101")); }));
        // It stays free once the back office has answered again.
        QTest::qWait(300);
        QVERIFY(!occupied(QStringLiteral("Bàn 101")));
    }

    // The start-up steps run on the pages too: an invoice handed over for editing opens the
    // product-only edit layout in a store whose floor plan cannot be shown.
    void handedOverInvoiceOpensWithoutAreas_data()
    {
        QTest::addColumn<bool>("areasFail");
        QTest::newRow("no areas") << false;
        QTest::newRow("areas fail to load") << true;
    }
    void handedOverInvoiceOpensWithoutAreas()
    {
        QFETCH(bool, areasFail);
        if (areasFail)
            office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"),
                                brix::testing::Failure::status(500), brix::testing::FakeBackOffice::Always);
        else
            office.server->store().setCollection("areas", Json::array());
        handOverInvoiceForEditing();
        showScreen({1366, 800});
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().isEditingInvoice() && !screen->controller().orderItems().isEmpty()
                && screen->currentLayout() == TablePosLayout::LargeProductsOnly;
        }));
        QVERIFY(!office.container->read(pendingEditInvoiceProvider));
    }

    void enterWithoutTableShowsTheTableChoice()
    {
        openScreen({1366, 800});
        auto* mainTabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs"));
        QVERIFY(brix::testing::clickTab(mainTabs, 1));
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
        QVERIFY(tablePosWaitFor([&] { return search->isVisible(); }));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("CF03")));
        brix::testing::typeKey(Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(tablePosWaitFor([&] { return mainTabs->currentIndex() == 0; }));
        auto* message = screen->findChild<QWidget*>(QStringLiteral("tablePosMessage"));
        QVERIFY(message);
        QVERIFY(screen->controller().orderItems().isEmpty());
    }

    void tabletSearchBoxCollapses()
    {
        openScreen({1024, 768});
        chooseTable(QStringLiteral("Bàn 103"));
        auto* box = screen->findChild<CollapsibleSearchField*>(QStringLiteral("productSearchBox"));
        QVERIFY(box);
        QVERIFY(!box->showsExpanded());
        QTest::mouseClick(box->findChild<QWidget*>(QStringLiteral("searchExpandButton")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return box->lineEdit()->hasFocus(); }));
        QVERIFY(box->showsExpanded());
        grab(QStringLiteral("tablet-light-products"));
        // A tap outside it, left empty, closes it again.
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("productsHeader")), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(tablePosWaitFor([&] { return !box->showsExpanded(); }));
        // Text put in from outside opens it; clearing it without focus closes it.
        box->setText(QStringLiteral("cà"));
        QVERIFY(box->showsExpanded());
        box->setText(QString());
        QVERIFY(!box->showsExpanded());
    }

    // What the selling screen loads besides the areas, failing each way the back office
    // fails: the failure is said with "Thử lại" (never as "nothing"), no table is shown
    // free, and "Thử lại" loads it again once the back office answers.
    void failedLoadsAreSaidWithRetry_data()
    {
        brix::testing::addTablePosLoadFailureRows({"open orders", "favourite menus", "discounts", "tables"});
    }
    void failedLoadsAreSaidWithRetry()
    {
        QFETCH(QString, what);
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        QString method = QStringLiteral("GET");
        QString path;
        if (what == QStringLiteral("open orders")) {
            method = QStringLiteral("POST");
            path = QStringLiteral("/api/order/search-pending");
        } else if (what == QStringLiteral("favourite menus")) {
            path = QStringLiteral("/api/favourite");
        } else if (what == QStringLiteral("discounts")) {
            path = QStringLiteral("/api/discount/active");
        } else {
            path = QStringLiteral("/api/area/1/tables");
        }
        office.server->fail(method, path, failing.failure, failing.times);
        showScreen({1366, 800});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::LargeWithTables; }));
        auto* view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
        QVERIFY(view);
        const auto label = [&](QWidget* root, const QString& name) {
            auto* found = root->findChild<QLabel*>(name);
            return found && found->isVisible() ? found->text() : QString();
        };
        const auto retry = [&](QWidget* root, const QString& name) {
            auto* button = root->findChild<QAbstractButton*>(name);
            QVERIFY2(button && button->isVisible(), qPrintable(name));
            office.server->clearFailures();
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
        TablePosTablesModel* tables = view->tablesModel();
        const auto noTableShownFree = [&] {
            for (int row = 0; row < tables->rowCount(); ++row) {
                const QModelIndex index = tables->index(row, 0);
                if (!index.data(TablePosTablesModel::OccupiedRole).toBool()
                    && !index.data(TablePosTablesModel::UnknownRole).toBool())
                    return false;
            }
            return true;
        };

        if (what == QStringLiteral("open orders")) {
            QVERIFY(tablePosWaitFor([&] { return !label(view, QStringLiteral("openOrdersFailureMessage")).isEmpty(); }));
            QCOMPARE(label(view, QStringLiteral("openOrdersFailureTitle")),
                     QStringLiteral("Không tải được danh sách bàn đang có đơn."));
            QCOMPARE(label(view, QStringLiteral("openOrdersFailureMessage")), message);
            QVERIFY(tablePosWaitFor([&] { return tables->rowCount() == 4; }));
            QVERIFY(noTableShownFree());
            QVERIFY(tables->index(0, 0).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", Chưa rõ")));
            // Picking a table until then warns before an order is started on it.
            chooseTable(QStringLiteral("Bàn 102"));
            QVERIFY(tablePosWaitFor([&] {
                auto* bar = screen->findChild<SnackBar*>(QStringLiteral("tablePosMessage"));
                return bar && (bar->text().startsWith(QStringLiteral("Chưa tải được danh sách bàn đang có đơn"))
                               || bar->text().startsWith(QStringLiteral("Không tải được đơn đang mở của bàn này")));
            }));
            QTest::mouseClick(screen->findChild<QTabBar*>(QStringLiteral("mainTabs")), Qt::LeftButton, {},
                              screen->findChild<QTabBar*>(QStringLiteral("mainTabs"))->tabRect(0).center());
            QVERIFY(tablePosWaitFor([&] { return view->isVisible(); }));
            retry(view, QStringLiteral("openOrdersFailureRetry"));
            QVERIFY(tablePosWaitFor([&] { return !view->openOrdersFailure()->isVisible(); }));
            for (int row = 0; row < tables->rowCount(); ++row)
                QVERIFY(!tables->index(row, 0).data(TablePosTablesModel::UnknownRole).toBool());
            return;
        }
        if (what == QStringLiteral("tables")) {
            QVERIFY(tablePosWaitFor([&] { return !label(view, QStringLiteral("areaTablesFailureMessage")).isEmpty(); }));
            QCOMPARE(label(view, QStringLiteral("areaTablesFailureMessage")), message);
            QVERIFY(!view->gridView()->isVisible());
            retry(view, QStringLiteral("areaTablesFailureRetry"));
            QVERIFY(tablePosWaitFor([&] { return view->gridView()->isVisible() && tables->rowCount() == 4; }));
            return;
        }
        // The favourite menus and the discounts show on the products tab; every product
        // stays for sale while they are missing.
        auto* mainTabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs"));
        QTest::mouseClick(mainTabs, Qt::LeftButton, {}, mainTabs->tabRect(1).center());
        TablePosProductsGrid* grid = screen->productsGrid();
        QVERIFY(tablePosWaitFor([&] { return !label(grid, QStringLiteral("menusFailureMessage")).isEmpty(); }));
        QCOMPARE(label(grid, QStringLiteral("menusFailureMessage")), message);
        QCOMPARE(label(grid, QStringLiteral("menusFailureTitle")),
                 what == QStringLiteral("discounts") ? QStringLiteral("Không tải được danh sách giảm giá.")
                                                     : QStringLiteral("Không tải được danh mục yêu thích."));
        QVERIFY(tablePosWaitFor([&] { return grid->tileModel()->rowCount() > 0; }));
        auto* productTabs = screen->findChild<QTabBar*>(QStringLiteral("productTabs"));
        if (what == QStringLiteral("favourite menus"))
            QCOMPARE(productTabs->count(), 1);
        retry(grid, QStringLiteral("menusFailureRetry"));
        QVERIFY(tablePosWaitFor([&] { return !grid->findChild<QWidget*>(QStringLiteral("menusFailure"))->isVisible(); }));
        QVERIFY(tablePosWaitFor([&] { return productTabs->count() >= 2; }));
    }

    // A favourite menu is built from the whole menu: without it the menu says the failure
    // with "Thử lại", never "Không tìm thấy sản phẩm phù hợp.", and "Thử lại" asks for the
    // whole menu again.
    void favouriteMenuWithoutTheWholeMenuSaysSo_data() { brix::testing::addLoadFailureRows(); }
    void favouriteMenuWithoutTheWholeMenuSaysSo()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = rowFailure(failure);
        const QString path = QStringLiteral("/api/product/search-for-pos");
        office.server->fail(QStringLiteral("POST"), path, failing.failure, failing.times);
        const auto wholeMenuRequests = [&] { return brix::testing::tablePosWholeMenuRequests(*office.server); };
        openScreen({1366, 800});
        QVERIFY(brix::testing::clickTab(screen->findChild<QTabBar*>(QStringLiteral("mainTabs")), 1));
        auto* productTabs = screen->findChild<QTabBar*>(QStringLiteral("productTabs"));
        QVERIFY(tablePosWaitFor([&] { return productTabs->count() >= 2; }));
        QVERIFY(brix::testing::clickTab(productTabs, 1));
        QVERIFY(QTest::qWaitFor([&] { return !visibleLabel(QStringLiteral("productsFailureMessage")).isEmpty(); }, 15000));
        QCOMPARE(visibleLabel(QStringLiteral("productsFailureTitle")), QStringLiteral("Không tải được danh sách sản phẩm"));
        QCOMPARE(visibleLabel(QStringLiteral("productsFailureMessage")), message);
        QVERIFY(visibleLabel(QStringLiteral("productsMessage")).isEmpty());

        office.server->clearFailures();
        const int asked = wholeMenuRequests();
        clickButton(QStringLiteral("productsFailureRetry"));
        TablePosProductsGrid* grid = screen->productsGrid();
        QVERIFY(tablePosWaitFor([&] { return grid->tileModel()->rowCount() > 0; }));
        QVERIFY(visibleLabel(QStringLiteral("productsFailureMessage")).isEmpty());
        QCOMPARE(wholeMenuRequests(), asked + 1);
    }

    // A favourite menu lays its entries out by their places: a place in digits reads, a
    // missing one is the first, and one that reads as no number says the menu could not be
    // read, with "Thử lại", never an empty grid or a pile at the first place (entries all
    // without a place would share it). Entries the grid cannot lay out (products it does not
    // know) say the same rather than an empty grid without a word.
    void favouriteMenuThatCannotBeLaidOutSaysSo_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("everyEntry");  // else only the first, at the first place
        QTest::addColumn<bool>("readable");
        QTest::newRow("place in digits") << QByteArray("position") << Json("5") << false << true;
        QTest::newRow("place missing") << QByteArray("position") << Json() << false << true;
        QTest::newRow("places missing on every entry") << QByteArray("position") << Json() << true << false;
        QTest::newRow("place in words") << QByteArray("position") << Json("một trăm") << true << false;
        QTest::newRow("products in words") << QByteArray("item_id") << Json("một trăm") << true << false;
    }
    void favouriteMenuThatCannotBeLaidOutSaysSo()
    {
        QFETCH(QByteArray, field);
        QFETCH(Json, value);
        QFETCH(bool, everyEntry);
        QFETCH(bool, readable);
        brix::testing::Failure reshaped;
        reshaped.reshape = [field, value, everyEntry](Json& body) {
            for (Json& item : body["data"]) {
                brix::testing::setFigure(item, field.constData(), value);
                if (!everyEntry)
                    break;
            }
        };
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite/F1/items"), reshaped);
        openScreen({1366, 800});
        QVERIFY(brix::testing::clickTab(screen->findChild<QTabBar*>(QStringLiteral("mainTabs")), 1));
        auto* productTabs = screen->findChild<QTabBar*>(QStringLiteral("productTabs"));
        QVERIFY(tablePosWaitFor([&] { return productTabs->count() >= 2; }));
        QVERIFY(brix::testing::clickTab(productTabs, 1));
        TablePosProductsGrid* grid = screen->productsGrid();
        const auto productTiles = [&] {
            int shown = 0;
            for (int row = 0; row < grid->tileModel()->rowCount(); ++row)
                shown += grid->tileModel()->tile(row).kind == TablePosTileKind::Product ? 1 : 0;
            return shown;
        };
        if (readable) {
            QVERIFY(tablePosWaitFor([&] { return productTiles() > 0; }));
            QVERIFY(visibleLabel(QStringLiteral("productsFailureMessage")).isEmpty());
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return !visibleLabel(QStringLiteral("productsFailureMessage")).isEmpty(); }, 15000));
        QCOMPARE(visibleLabel(QStringLiteral("productsFailureTitle")), QStringLiteral("Không tải được sản phẩm yêu thích."));
        QCOMPARE(visibleLabel(QStringLiteral("productsFailureMessage")), QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        office.server->clearFailures();
        clickButton(QStringLiteral("productsFailureRetry"));
        QVERIFY(tablePosWaitFor([&] { return productTiles() == 3; }));
        QVERIFY(visibleLabel(QStringLiteral("productsFailureMessage")).isEmpty());
    }

    // A visit after a failed load of the areas shows the failure page first: the start-up
    // steps run from it too (the offline database opens, an interrupted sale is announced,
    // a handed-over invoice opens).
    void startUpRunsFromTheAreasFailurePage()
    {
        QTemporaryDir root;
        AppPaths::setOverrideRoot(root.path());
        const QString key = SignedInOwnerBackOffice::kAccountKey;
        const auto offline = office.container->read(offlineModuleProvider);
        brix::testing::recordInterruptedSale(*offline, key, QStringLiteral("01JFSALEINTERRUPTED2"),
                                             QStringLiteral("DH.261215.1.4822"));

        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"), brix::testing::Failure::status(500),
                            brix::testing::FakeBackOffice::Always);
        auto keep = office.container->listen(posAreasProvider, [](const auto&, const auto&) {});
        QVERIFY(!brix::testing::outcome<std::exception>(office.container->readFuture(posAreasProvider)).succeeded());
        office.container->notifier(pendingEditInvoiceProvider)
            ->set(PendingEditInvoice{QStringLiteral("1"), key, SignedInOwnerBackOffice::kLocationId});

        TablePosScreenOptions options;
        options.timers = clock.get();
        screen = std::make_unique<TablePosScreen>(*office.container, nullptr, options);
        QCOMPARE(screen->currentLayout(), TablePosLayout::AreasError);
        screen->resize(1366, 800);
        screen->show();
        QVERIFY(tablePosWaitFor([&] { return offline->isOpen() && offline->currentAccountId() == key; }));
        // Announced once: nothing is left to announce.
        QVERIFY(tablePosWaitFor([&] { return offline->takeInterruptedSales().empty(); }));
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().isEditingInvoice() && !screen->controller().orderItems().isEmpty()
                && screen->currentLayout() == TablePosLayout::LargeProductsOnly;
        }));
        QVERIFY(!office.container->read(pendingEditInvoiceProvider));

        screen.reset();
        QTRY_VERIFY(!office.container->read(syncModuleProvider)->lock()->isHeld(key));
        office.container->read(syncModuleProvider)->dispose();
        offline->dispose();
        AppPaths::clearOverrideRoot();
    }

    // Esc on the dialog of a product tile leaves the focus with the screen: Enter then opens
    // the payment, not the product again.
    void enterAfterAProductDialogWasDismissedOpensThePayment()
    {
        openScreen({1366, 800});
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        chooseTable(QStringLiteral("Bàn 101"));
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
        QVERIFY(tablePosWaitFor([&] { return search->isVisible(); }));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("CF03")));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
        TablePosGridView* grid = screen->productsGrid()->gridView();
        QVERIFY(tablePosWaitFor([&] { return grid->isVisible() && screen->productsGrid()->tileModel()->rowCount() > 0; }));
        clickTile(grid, 0);
        ProductDetailDialog* dialog = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            dialog = screen->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog"));
            return dialog && dialog->isVisible();
        }));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(tablePosWaitFor([&] { return !dialog || !dialog->isVisible(); }));
        // The window's focus is the screen's, also once the window is active again.
        const bool screenHasFocus = tablePosWaitFor([&] { return screen->focusWidget() == screen.get(); });
        QVERIFY2(screenHasFocus, qPrintable(screen->focusWidget() ? screen->focusWidget()->objectName()
                                                                  : QStringLiteral("no focus")));
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QVERIFY(tablePosWaitFor([&] { return QApplication::focusWidget() == screen.get(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        UnifiedPaymentSheet* sheet = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<UnifiedPaymentSheet*>(top); shown && shown->isVisible())
                    sheet = shown;
            }
            return sheet != nullptr;
        }));
        QCOMPARE(screen->controller().orderItems().size(), 1);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(tablePosWaitFor([&] { return !sheet->isVisible(); }));
    }

    // An invoice discount, a surcharge and a note set on a table's order are still there
    // after the cashier leaves the selling screen and comes back to the table.
    void orderAdjustmentsSurviveLeavingTheScreen()
    {
        QVERIFY(openAtTableWithAnOrder());
        const QString orderId = *screen->controller().orderId();

        auto* discountButton = screen->findChild<QAbstractButton*>(QStringLiteral("invoiceDiscountButton"));
        QVERIFY(tablePosWaitFor([&] { return discountButton->isVisible() && discountButton->isEnabled(); }));
        QTest::mouseClick(discountButton, Qt::LeftButton);
        QDialog* dialog = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            dialog = screen->findChild<QDialog*>(QStringLiteral("tablePosInvoiceDiscountDialog"));
            return dialog && dialog->isVisible();
        }));
        auto* tenPercent = dialog->findChild<QAbstractButton*>(QStringLiteral("invoiceDiscountPercent_1"));
        QCOMPARE(tenPercent->text(), QStringLiteral("10%"));
        QTest::mouseClick(tenPercent, Qt::LeftButton);
        TablePosScreenController& pos = screen->controller();
        QVERIFY(tablePosWaitFor([&] { return pos.invoiceDiscountPercent() == 10.0; }));
        const double discount = pos.activeInvoiceLevelDiscount();
        QVERIFY(discount > 0);
        pos.applyOrderSurcharge(5000, 0);
        brix::testing::wait(pos.setOrderNote(QStringLiteral("Ít đá")));
        // The back office holds all three before the cashier leaves.
        const auto stored = [&]() -> Json {
            for (const Json& order : office.server->store().collection("orders")) {
                if (QString::number(order.value("order_id", Json(0)).get<qint64>()) == orderId)
                    return order;
            }
            return Json();
        };
        QVERIFY(tablePosWaitFor([&] {
            const Json order = stored();
            return order.is_object() && order.value("reduction_amount", Json(0.0)).get<double>() == discount
                && order.value("surcharge_amount", Json(0.0)).get<double>() == 5000.0;
        }));
        screen.reset();

        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        TablePosScreenController& back = screen->controller();
        QVERIFY(tablePosWaitFor([&] { return back.orderId() == std::optional<QString>(orderId) && back.orderItems().size() == 1; }));
        // The rest of the table's open order, loaded from the back office, follows the lines.
        tablePosWaitFor([&] { return back.activeInvoiceLevelDiscount() == discount && back.surchargeAmount() == 5000.0
                                   && back.orderNote() == QStringLiteral("Ít đá"); });
        QCOMPARE(back.activeInvoiceLevelDiscount(), discount);
        QCOMPARE(back.surchargeAmount(), 5000.0);
        QCOMPARE(back.orderNote(), QStringLiteral("Ít đá"));
        QVERIFY(tablePosWaitFor([&] {
            auto* value = screen->findChild<QLabel*>(QStringLiteral("orderSummaryDiscountValue"));
            return value && value->text() == QStringLiteral("-") + NumberFormatter::formatNumber(discount) + QStringLiteral("đ");
        }));
    }

    void looksInBothThemes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("dark");
        QTest::newRow("desktop light") << 1366 << 800 << false;
        QTest::newRow("desktop dark") << 1366 << 800 << true;
        QTest::newRow("tablet light") << 1024 << 768 << false;
        QTest::newRow("tablet dark") << 1024 << 768 << true;
    }
    void looksInBothThemes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, dark);
        ActiveTheme::instance().apply(screenTheme(dark ? Brightness::dark : Brightness::light));
        openScreen({width, height});
        const QString prefix = QStringLiteral("%1x%2-%3-").arg(width).arg(height).arg(dark ? "dark" : "light");
        grab(prefix + QStringLiteral("tables"));
        chooseTable(QStringLiteral("Bàn 104"));
        QVERIFY(tablePosWaitFor([&] { return screen->productsGrid()->tileModel()->rowCount() > 0; }));
        grab(prefix + QStringLiteral("products"));
        auto* productTabs = screen->findChild<QTabBar*>(QStringLiteral("productTabs"));
        QVERIFY(productTabs->count() >= 2);
        QVERIFY(brix::testing::clickTab(productTabs, 1));
        QVERIFY(tablePosWaitFor([&] { return screen->productsGrid()->tileModel()->rowCount() >= 25; }));
        // The demo menu's slots are numbered from 0: its first product fills the first cell.
        QCOMPARE(screen->productsGrid()->tileModel()->index(0).data(TablePosTileModel::KindRole).toInt(),
                 int(TablePosTileKind::Product));
        grab(prefix + QStringLiteral("favourites"));
        // The panel keeps its width for the device class.
        auto* holder = screen->findChild<QWidget*>(QStringLiteral("orderPanelHolder"));
        QVERIFY(holder->width() >= 300 && holder->width() <= 560);
        QVERIFY(screen->productsGrid()->gridView()->cellSize().width() > 100);
    }
};

BRIX_TEST_CLASS(TablePosScreenTest)
#include "table_pos_screen_test.moc"
