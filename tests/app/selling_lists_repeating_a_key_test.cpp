// The whole application over a store whose back office repeats the key of a selling list.
// The cashier opens "Bán hàng", takes Bàn 101 and looks at the products, then picks "Bán
// hàng" again from the menu: every opening says the list could not be read, with "Thử lại",
// and never shows one product's tile as another's.

#include "back_office_tour_support.h"
#include "selling_lists_repeating_a_key.h"
#include "selling_screen_picks.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "load_failure_cases.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSize>
#include <QTabBar>
#include <QTest>

using namespace brix;
namespace tour = brix::testing::tour;

namespace {

// Hidden labels of the same name are passed over. An empty result means that no such label is
// visible, or that the first visible one has no text; the wait below treats both as no message
// yet.
QString shownLabel(QWidget* root, const QString& name)
{
    for (QLabel* label : root->findChildren<QLabel*>(name)) {
        if (label->isVisible())
            return label->text();
    }
    return QString();
}

// Matches the whole text of column 0 and gives the first such row, or -1, which must be ruled out
// before the row is used to build an index.
int rowNamed(QAbstractItemModel* model, const QString& name)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

// Reads the model, not the painted view, so tiles scrolled out of sight are included in the
// failure text.
QStringList tileNames(TablePosScreen* screen)
{
    QStringList names;
    QAbstractItemModel* tiles = screen->productsGrid()->tileModel();
    for (int row = 0; row < tiles->rowCount(); ++row)
        names << tiles->index(row, 0).data().toString();
    return names;
}

}  // namespace

// Runs once per window size, each time with an application of its own, and goes through the
// selling screen four times in that one run.
class SellingListsRepeatingAKeySellingTest : public QObject {
    Q_OBJECT
private slots:
    void everyOpeningSaysTheProductsCannotBeRead_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x800") << QSize(1366, 800);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void everyOpeningSaysTheProductsCannotBeRead()
    {
        QFETCH(QSize, size);
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        // The repeated key goes in after the synchronised start and before the selling screen is
        // first opened, so the start itself completes first and the first opening already meets
        // it.
        brix::testing::serveSellingListRepeatingAKey(run.office->server->store(), QStringLiteral("products"));
        run.app->resize(size);
        QWidget* window = run.app->router()->widget()->window();
        run.go(QStringLiteral("/table-pos"));
        const QString unreadable = brix::testing::loadFailureCaseMessage(2);
        // Pick 0 is the opening by route above; picks 1 to 3 go through the drawer, which makes
        // four openings.
        for (int pick = 0; pick <= 3; ++pick) {
            // Success here means the previous selling screen is gone, so the lookup below cannot
            // return the old one. Pointers into a screen are therefore fetched afresh on each
            // pass.
            if (pick > 0)
                QVERIFY(brix::testing::pickSellingAgainFromTheDrawer(window));
            TablePosScreen* screen = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (screen = brix::testing::shownSellingScreen(window)) != nullptr; }, 20000));
            TablePosAreaTablesView* view = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                // Waiting for the four rows, and not just for the view, keeps the name lookup
                // below from running on a model that is still filling.
                view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
                return view && view->isVisible() && view->tablesModel()->rowCount() == 4;
            }, 20000));
            // Bàn 101, from its tile.
            TablePosGridView* tables = view->gridView();
            const int row = rowNamed(tables->model(), QStringLiteral("Bàn 101"));
            QVERIFY(row >= 0);
            // visualRect() is in viewport coordinates, so the click has to be sent to the viewport
            // and not to the view.
            QTest::mouseClick(tables->viewport(), Qt::LeftButton, {},
                              tables->visualRect(tables->model()->index(row, 0)).center());
            // The selection is awaited before the tabs are touched, so the products are looked at
            // with a table taken.
            QVERIFY(QTest::qWaitFor([&] { return screen->controller().selectedTable().has_value(); }, 10000));
            auto* mainTabs = screen->findChild<QTabBar*>(QStringLiteral("mainTabs"));
            if (mainTabs->currentIndex() != 1)
                QVERIFY(brix::testing::clickTab(mainTabs, 1));
            TablePosProductsGrid* grid = screen->productsGrid();
            // The cashier scrolls down the products as far as they go.
            QVERIFY2(QTest::qWaitFor([&] {
                         // Scrolling is repeated on each poll, since rows added after one scroll
                         // would move the end further down. Once the grid is hidden there is
                         // nothing to scroll and only the message is awaited.
                         if (grid->gridView()->isVisible())
                             grid->gridView()->scrollToBottom();
                         return !shownLabel(grid, QStringLiteral("productsFailureMessage")).isEmpty();
                     }, 20000),
                     qPrintable(QStringLiteral("opening %1 shows %2").arg(pick).arg(tileNames(screen).join(u','))));
            // The wait ends on any non-empty message; this comparison is what requires the
            // unreadable-data text in full.
            QCOMPARE(shownLabel(grid, QStringLiteral("productsFailureMessage")), unreadable);
            auto* retry = grid->findChild<QAbstractButton*>(QStringLiteral("productsFailureRetry"));
            QVERIFY(retry && retry->isVisible());
            QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
            // The message alone would not rule out tiles shown beside it, so the grid must be
            // hidden as well.
            QVERIFY(!grid->gridView()->isVisible());
            // A check that fails inside a called function does not return from this one, so the
            // loop stops here before picking again on a failed run.
            if (QTest::currentTestFailed())
                return;
        }
        // Checked once after the four openings: taking the table each time must not have sent an
        // order to the back office.
        QCOMPARE(run.office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size(), 0);
    }
};

BRIX_TEST_CLASS(SellingListsRepeatingAKeySellingTest)
#include "selling_lists_repeating_a_key_test.moc"
