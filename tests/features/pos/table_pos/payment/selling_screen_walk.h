#pragma once

// The selling screen used through its window, as a cashier does: a table picked on the
// floor, a product added by typing its code and Enter, the payment sheet found on screen.

#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"
#include "typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace brix::testing {

// Long enough for a loaded machine; a failing case fails at once anyway.
template <class F>
bool walkWaitFor(F done)
{
    return QTest::qWaitFor([&] { return done(); }, 15000);
}

// The selling screen as the route opens it, shown at 1366 × 800, its timers and clock the
// test's one clock; null when it did not show.
[[nodiscard]] inline std::unique_ptr<TablePosScreen> openSellingScreen(ProviderContainer& container, TimerFactory* timers,
                                                                       const Clock* clock)
{
    TablePosScreenOptions options;
    options.timers = timers;
    options.clock = clock;
    options.openOfflineModule = false;
    auto screen = std::make_unique<TablePosScreen>(container, nullptr, options);
    screen->resize(1366, 800);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen.get()))
        return nullptr;
    return screen;
}

inline UnifiedPaymentSheet* shownPaymentSheet()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<UnifiedPaymentSheet*>(top); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// Units of the screen's order: a product added again adds to its line.
inline double orderUnits(const TablePosScreen& screen)
{
    double count = 0;
    for (const PosOrderItem& line : screen.controller().orderItems())
        count += line.quantity;
    return count;
}

// Clicks the table called `name` on the first area's floor; true once it is the selected one.
[[nodiscard]] inline bool chooseTableOn(TablePosScreen& screen, const QString& name)
{
    if (!walkWaitFor([&] {
            auto* view = screen.findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return view && view->tablesModel()->rowCount() > 0;
        }))
        return false;
    TablePosGridView* grid =
        screen.findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"))->gridView();
    if (!clickTab(screen.findChild<QTabBar*>(QStringLiteral("mainTabs")), 0)
        || !walkWaitFor([&] { return grid->isVisible(); }))
        return false;
    int row = -1;
    for (int i = 0; i < grid->model()->rowCount(); ++i) {
        if (grid->model()->index(i, 0).data().toString() == name)
            row = i;
    }
    if (row < 0 || !walkWaitFor([&] {
            const QRect rect = grid->visualRect(grid->model()->index(row, 0));
            return rect.isValid() && grid->viewport()->rect().contains(rect.center());
        }))
        return false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    return walkWaitFor([&] {
        return screen.controller().selectedTable() && screen.controller().selectedTable()->tableName == name;
    });
}

// Types `code` into the product search and presses Enter; true once one more unit is on
// the order.
[[nodiscard]] inline bool addProductByCodeOn(TablePosScreen& screen, const QString& code)
{
    auto* search = screen.findChild<QLineEdit*>(QStringLiteral("productSearchField"));
    if (!search || !walkWaitFor([&] { return search->isVisible(); }))
        return false;
    const double before = orderUnits(screen);
    if (!clickAndType(search, code))
        return false;
    typeKey(Qt::Key_Return);
    return walkWaitFor([&] { return orderUnits(screen) == before + 1; });
}

}  // namespace brix::testing
