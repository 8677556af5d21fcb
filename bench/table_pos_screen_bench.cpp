// The selling screen with a big store: 200 tables in 4 areas and 50,000 products behind the
// product search of the in-process fake back office. Measures, in one run, the first paint
// of the screen (its data already loaded), a keystroke in the product search to the
// repainted grid, and adding a line to a 200-line order to the repainted order panel, each
// beside the floor of an empty window of the same size painted in the same run. Medians of
// 7 runs, offscreen.
//
//   cmake --preset bench && cmake --build --preset bench --target table_pos_screen_bench
//   build/bench/bench/table_pos_screen_bench
#include "core/account/session_providers.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/async/detach.h"
#include "signed_in_owner_back_office.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTabBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

constexpr int kProducts = 50000;
constexpr int kAreas = 4;
// At most 100, or the table ids made in seedStore would run into those of the next area.
constexpr int kTablesPerArea = 50;
constexpr int kOrderLines = 200;
// An odd number, so that the median is a measured value and not a choice between two.
constexpr int kRuns = 7;
// Shared by the empty window and the screen, so that the "x floor" figure compares equal areas.
const QSize kWindow(1366, 800);

const char* kNames[] = {"Cà phê sữa", "Trà đào cam sả", "Bánh mì thịt", "Nước cam", "Sinh tố bơ",
                        "Cà phê đen", "Trà sữa trân châu", "Bánh bao", "Nước chanh", "Cacao nóng"};

// Replaces the areas and tables of location 1 and leaves those of other locations alone. Products
// are appended to the ones the store already has.
void seedStore(brix::testing::FakeDataStore& store)
{
    Json& areas = store.collection("areas");
    Json& tables = store.collection("tables");
    Json keptAreas = Json::array();
    for (const Json& area : areas) {
        if (brix::testing::FakeDataStore::keyText(area.value("location_id", Json())) != "1")
            keptAreas.push_back(area);
    }
    Json keptTables = Json::array();
    for (const Json& table : tables) {
        if (brix::testing::FakeDataStore::keyText(table.value("location_id", Json())) != "1")
            keptTables.push_back(table);
    }
    for (int a = 0; a < kAreas; ++a) {
        const int areaId = 900 + a;
        keptAreas.push_back(Json{{"area_id", areaId}, {"area_name", "Khu " + std::to_string(a + 1)},
                                 {"position", a + 1}, {"location_id", 1}, {"disp_status", "1"}});
        for (int t = 0; t < kTablesPerArea; ++t) {
            // Area 2, table 7 gets id 10207. The very first table is 10000, the one main selects
            // later.
            const int tableId = 10000 + a * 100 + t;
            keptTables.push_back(Json{{"table_id", tableId}, {"table_name", "Bàn " + std::to_string(tableId)},
                                      {"area_id", areaId}, {"position", t + 1}, {"location_id", 1},
                                      {"disp_status", "1"}});
        }
    }
    // Written back only now, because the loops above still read the old lists through these
    // references.
    areas = keptAreas;
    tables = keptTables;
    Json& products = store.collection("products");
    for (int i = 0; i < kProducts; ++i) {
        const std::string id = std::to_string(100000 + i);
        products.push_back(Json{{"product_id", id},
                                {"product_code", "SP" + id},
                                {"product_name", std::string(kNames[i % 10]) + " " + std::to_string(i)},
                                {"category_id", "C" + std::to_string(i % 20)},
                                {"price", 15000 + (i % 50) * 1000},
                                {"unit_name", "Ly"},
                                {"disp_status", "1"}});
    }
}

// With 7 runs this is the fourth smallest, so up to three slow outliers do not move it. The list
// must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts only what happens before `work` returns. Anything it leaves in the event queue is not
// included unless `work` processes events itself.
double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Several passes, because handling one event can post another. It does not wait for timers or
// replies that are still to come; it keeps leftovers of one measurement out of the next.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Keeps the event loop running until `done` holds or the time is up. The condition is checked once
// more at the end, so one met in the last pass still counts; false means the wait timed out.
template <class F>
bool waitUntil(F done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The key code is Key_A for any character; the line edit inserts the event's text, which is `c`.
// sendEvent delivers directly and returns after handling, so the widget needs no focus and the
// events can live on the stack.
void typeKey(QWidget* target, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(target, &release);
}

PosOrderItem benchLine(int i)
{
    PosOrderItem line;
    line.productId = QString::number(100000 + i);
    line.productName = QStringLiteral("Món %1").arg(i);
    line.productType = QStringLiteral("1");
    line.unitName = QStringLiteral("Ly");
    line.productUnitId = QStringLiteral("U%1").arg(i);
    line.price = 20000 + i;
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, since that is where Qt picks its platform plugin.
    // It replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication app(argc, argv);

    SignedInOwnerBackOffice office;
    if (!office.start()) {
        std::fprintf(stderr, "the fake back office could not listen\n");
        return 1;
    }
    // Seeded before the first provider is read, so nothing loads the store's earlier areas and
    // tables.
    seedStore(office.server->store());
    // The session's account, location and user type are saved, and waited for, before the
    // providers below load their data.
    AccountConfigUpdate values;
    values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
    values.locationId = SignedInOwnerBackOffice::kLocationId;
    values.userType = QStringLiteral("1");
    brix::testing::wait(office.container->read(sessionManagerProvider)
                            ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
    ProviderContainer& container = *office.container;

    // The store's data loaded once, as a screen opened a second time finds it.
    const QList<PosArea> areas = brix::testing::wait(container.readFuture(posAreasProvider));
    // Tables are a separate provider per area, so each area has to be loaded on its own.
    for (const PosArea& area : areas)
        brix::testing::wait(container.readFuture(posTablesProvider(area.areaId)));
    brix::testing::wait(container.readFuture(posFavouritesProvider));
    brix::testing::wait(container.readFuture(posProductsProvider));
    container.read(posProductsPagingProvider);
    // Waiting for the empty search here keeps its work out of the timed first paints.
    brix::testing::wait(container.notifier(posProductsPagingProvider)->setSearchQuery(QString()));
    std::printf("store: %lld areas, %d tables, %d products\n", static_cast<long long>(areas.size()),
                kAreas * kTablesPerArea, kProducts);

    // Floor: an empty window of the same size, shown and painted.
    std::vector<double> floor;
    for (int run = 0; run < kRuns; ++run) {
        // The window is created and destroyed inside the timed function, just as the screen is
        // further down, so both figures span the same steps.
        floor.push_back(timeMs([] {
            QWidget empty;
            empty.resize(kWindow);
            empty.show();
            empty.repaint();
        }));
        settle();
    }

    // First paint of the screen.
    std::vector<double> firstPaint;
    TablePosScreenOptions options;
    options.openOfflineModule = false;
    for (int run = 0; run < kRuns; ++run) {
        // A new screen each time over the same container, so the data stays loaded while the
        // widgets start from nothing. Pending events are handled before the final repaint, so that
        // updates posted while showing are in the painted frame.
        firstPaint.push_back(timeMs([&] {
            TablePosScreen screen(container, nullptr, options);
            screen.resize(kWindow);
            screen.show();
            screen.renderNow();
            QCoreApplication::processEvents();
            screen.repaint();
        }));
        settle();
    }

    // This screen stays open for all the remaining measurements, unlike the ones above, which end
    // with their run.
    TablePosScreen screen(container, nullptr, options);
    screen.resize(kWindow);
    screen.show();
    screen.renderNow();
    settle();
    // Id and name must match the first table made by seedStore, and the first area in the list is
    // taken to be the one that holds it.
    const PosTable table{QStringLiteral("10000"), QStringLiteral("Bàn 10000"), 1};
    brix::testing::wait(screen.controller().handleTableSelected(areas.first().areaId, areas.first().areaName, table));
    settle();
    TablePosProductsGrid* grid = screen.productsGrid();
    // Found by object name, so renaming either widget ends the bench here with exit code 1. The
    // null checks come first, so the wait for tiles runs only when both exist.
    auto* search = grid->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
    auto* tabs = grid->findChild<QTabBar*>(QStringLiteral("productTabs"));
    if (!search || !tabs || !waitUntil([&] { return grid->tileModel()->rowCount() > 0; })) {
        std::fprintf(stderr, "the products grid did not load\n");
        return 1;
    }

    // A keystroke on a favourite tab: the menu filters at once and the grid repaints.
    tabs->setCurrentIndex(1);
    // The tab change is finished here, outside the clock.
    settle();
    std::vector<double> keystrokeFavourite;
    for (int run = 0; run < kRuns; ++run) {
        // Each round starts again from an empty, already rendered search, so all seven measure the
        // same step from no text to "c".
        search->clear();
        grid->search().onSearchChanged(QString());
        grid->renderNow();
        settle();
        keystrokeFavourite.push_back(timeMs([&] {
            typeKey(search, QLatin1Char('c'));
            // An item view paints its items on the viewport, so that is the widget to repaint;
            // repaint() paints before it returns, which puts it within the timing.
            grid->gridView()->viewport()->repaint();
        }));
    }
    // A keystroke on the all-products tab (50,000 products behind it): the delayed query
    // restarts and the grid repaints; the server is asked 350 ms later.
    tabs->setCurrentIndex(0);
    settle();
    // The field is not cleared between rounds, so the text grows from "a" to seven letters. No
    // events are processed in between either, so the delayed query cannot fire during the loop.
    std::vector<double> keystrokeAll;
    for (int run = 0; run < kRuns; ++run) {
        keystrokeAll.push_back(timeMs([&] {
            typeKey(search, QLatin1Char('a'));
            grid->gridView()->viewport()->repaint();
        }));
    }
    // Ends the search before the order is measured, so that its pending work does not mix with
    // adding lines.
    search->clear();
    grid->search().resetSearch();
    settle();

    // A line added to a 200-line order, to the repainted panel.
    TablePosOrderState order;
    for (int i = 0; i < kOrderLines; ++i)
        order.orderItems.append(benchLine(i));
    // Puts all 200 lines in place in one step, untimed.
    screen.controller().applyDraftToState(order);
    settle();
    // May be null; then only the adding is timed, and the report says that no panel was found.
    QWidget* panel = screen.findChild<QWidget*>(QStringLiteral("orderSummaryPanel"));
    std::vector<double> addLine;
    for (int run = 0; run < kRuns; ++run) {
        addLine.push_back(timeMs([&] {
            async::detach(screen.controller().handleProductAdded(benchLine(kOrderLines + run)),
                          QStringLiteral("bench: add a line"));
            if (panel)
                panel->repaint();
        }));
        // Lets whatever the addition left in the queue run before the next round starts its clock.
        settle();
    }

    // Only the first paint is divided by this floor; the other figures stand beside it in
    // milliseconds.
    const double floorMs = median(floor);
    std::printf("empty window floor:            %7.2f ms\n", floorMs);
    std::printf("first paint (data loaded):     %7.2f ms  (%.1fx floor; goal 100 ms)\n", median(firstPaint),
                median(firstPaint) / floorMs);
    std::printf("keystroke, favourite menu tab: %7.2f ms  (goal 16 ms)\n", median(keystrokeFavourite));
    std::printf("keystroke, all-products tab:   %7.2f ms  (goal 16 ms)\n", median(keystrokeAll));
    std::printf("add a line to %d lines:       %7.2f ms  (goal 16 ms)%s\n", kOrderLines, median(addLine),
                panel ? "" : " [no order panel found]");
    // Missing a goal does not change the exit code; only a failed setup returns 1.
    return 0;
}
