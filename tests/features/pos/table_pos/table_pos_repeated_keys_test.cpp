/*
 * Runs one data-driven test over the names of selling lists that can repeat a key. For each name
 * the fake back office serves the bad list before the screen opens, the test walks to the place
 * where that list is shown, and it checks the failure text and the absence of items. The store is
 * then put right and the retry button clicked, after which the same place must fill. The "tables"
 * row ends before a table is chosen, while the other rows need a chosen table to go on to the
 * products. Each path closes by checking that no order was written.
 */
#include "features/pos/presentation/table_pos/product_detail_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "load_failure_cases.h"
#include "selling_lists_repeating_a_key.h"
#include "table_pos_screen_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QTest>

using namespace brix;
using brix::testing::tablePosRowNamed;
using brix::testing::tablePosWaitFor;

// A back office that repeats the key a list of the selling screen is keyed by (a table id, a
// discount id, a menu id, an entry's place, a product id, a topping option's id): the list is
// said unreadable with "Thử lại", never shown with one item standing for another, and nothing
// reaches the back office; once the list comes right, "Thử lại" shows it.
class TablePosRepeatedKeysTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    static QString unreadable() { return brix::testing::loadFailureCaseMessage(2); }

    // The text of the shown label `name` under `root`, or "".
    static QString shown(QWidget* root, const QString& name)
    {
        // The search goes through all descendants, and several may share the name, so the first
        // visible one decides. A label inside a hidden parent counts as not visible. "" can mean
        // no label, a hidden one or an empty one, which is why callers wait for a non-empty text
        // before comparing it.
        for (QLabel* label : root->findChildren<QLabel*>(name)) {
            if (label->isVisible())
                return label->text();
        }
        return QString();
    }
    static QAbstractButton* shownButton(QWidget* root, const QString& name)
    {
        // Takes the first visible match, as shown() does for labels, so a hidden button of the
        // same name is never clicked.
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }
    // "Thử lại" as the cashier sees and clicks it, once the back office answers right again.
    void retryOnceRight(QWidget* root, const QString& name, const QString& list)
    {
        QAbstractButton* retry = shownButton(root, name);
        QVERIFY2(retry, qPrintable(name));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        // The store must be corrected before the click: the reload the click starts would
        // otherwise read the repeated key again and the failure would stay. Passing false asks for
        // the right form of the same list.
        brix::testing::serveSellingListRepeatingAKey(office.server->store(), list, false);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    }
    int orderWrites() const
    {
        // Counts both new orders (POST) and changed ones (PUT), so a write of either kind makes
        // the total differ from the 0 the test expects.
        return int(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size()
                   + office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/:id")).size());
    }
    QStringList tileNames() const
    {
        QStringList names;
        // Reads the names from the model and not from painted tiles, so rows scrolled out of view
        // are included, in model order.
        QAbstractItemModel* tiles = screen->productsGrid()->tileModel();
        for (int row = 0; row < tiles->rowCount(); ++row)
            names << tiles->index(row, 0).data().toString();
        return names;
    }
    ProductDetailDialog* openDetailOf(const QString& productName)
    {
        TablePosGridView* grid = screen->productsGrid()->gridView();
        QAbstractItemModel* tiles = screen->productsGrid()->tileModel();
        // Both conditions matter: the click needs a laid-out grid and a row to aim at.
        // tablePosRowNamed gives a negative number while the product is missing, and a timeout
        // here returns nullptr for the caller to check.
        if (!tablePosWaitFor([&] { return grid->isVisible() && tablePosRowNamed(tiles, productName) >= 0; }))
            return nullptr;
        // An item view receives its mouse events on the viewport, and visualRect() is in viewport
        // coordinates, so the click has to go there and not to the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(tiles->index(tablePosRowNamed(tiles, productName), 0)).center());
        ProductDetailDialog* dialog = nullptr;
        tablePosWaitFor([&] {
            // Looked up anew on each poll, because the dialog may not exist yet right after the
            // click.
            dialog = screen->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog"));
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

private slots:
    // QtTest runs init() and cleanup() around each data row, not once for the class, so every list
    // gets its own begin() and end().
    void init() { begin(); }
    void cleanup() { end(); }

    void aListRepeatingAKeyIsSaidWithRetry_data()
    {
        QTest::addColumn<QString>("list");
        // The list's name serves both as the row label in the test report and as the value the
        // test fetches and branches on.
        for (const QString& list : brix::testing::sellingListsRepeatingAKey())
            QTest::newRow(qPrintable(list)) << list;
    }
    void aListRepeatingAKeyIsSaidWithRetry()
    {
        QFETCH(QString, list);
        // Served before the screen is shown, so the very first load already meets the repeated
        // key.
        brix::testing::serveSellingListRepeatingAKey(office.server->store(), list);
        showScreen({1366, 800});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::LargeWithTables; }));
        auto* view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
        QVERIFY(view);

        if (list == QStringLiteral("tables")) {
            // Bàn 101 and Bàn 102 would share one order: neither is offered.
            QVERIFY(tablePosWaitFor([&] { return !shown(view, QStringLiteral("areaTablesFailureMessage")).isEmpty(); }));
            // The wait above only proves that some message is shown; this proves it is the one for
            // an unreadable answer.
            QCOMPARE(shown(view, QStringLiteral("areaTablesFailureMessage")), unreadable());
            QVERIFY(!view->gridView()->isVisible());
            retryOnceRight(view, QStringLiteral("areaTablesFailureRetry"), list);
            // All four tables must come back, the two that clashed included, each under its own
            // name.
            QVERIFY(tablePosWaitFor([&] { return view->gridView()->isVisible() && view->tablesModel()->rowCount() == 4; }));
            QVERIFY(tablePosRowNamed(view->tablesModel(), QStringLiteral("Bàn 101")) >= 0);
            QVERIFY(tablePosRowNamed(view->tablesModel(), QStringLiteral("Bàn 102")) >= 0);
            QCOMPARE(orderWrites(), 0);
            return;
        }

        // With any other list at fault the tables load as usual, and one has to be chosen before
        // moving to the products tab.
        QVERIFY(tablePosWaitFor([&] { return view->tablesModel()->rowCount() == 4; }));
        chooseTable(QStringLiteral("Bàn 101"));
        QVERIFY(brix::testing::clickTab(screen->findChild<QTabBar*>(QStringLiteral("mainTabs")), 1));
        TablePosProductsGrid* grid = screen->productsGrid();
        auto* productTabs = screen->findChild<QTabBar*>(QStringLiteral("productTabs"));
        QVERIFY(productTabs);

        // Both lists report through the same menusFailure labels, so only the title tells which of
        // the two failed.
        if (list == QStringLiteral("discounts") || list == QStringLiteral("favourite menus")) {
            QVERIFY(tablePosWaitFor([&] { return !shown(grid, QStringLiteral("menusFailureMessage")).isEmpty(); }));
            QCOMPARE(shown(grid, QStringLiteral("menusFailureMessage")), unreadable());
            QCOMPARE(shown(grid, QStringLiteral("menusFailureTitle")),
                     list == QStringLiteral("discounts") ? QStringLiteral("Không tải được danh sách giảm giá.")
                                                         : QStringLiteral("Không tải được danh mục yêu thích."));
            if (list == QStringLiteral("favourite menus")) {
                // While the menus are unreadable only one product tab exists; the retry brings the
                // count to 4.
                QCOMPARE(productTabs->count(), 1);
                retryOnceRight(grid, QStringLiteral("menusFailureRetry"), list);
                QVERIFY(tablePosWaitFor([&] { return productTabs->count() == 4; }));
                QCOMPARE(productTabs->tabText(2), QStringLiteral("Đồ uống mát"));
            } else {
                // The line discounts of the product dialog say it too: no card stands for
                // another discount.
                ProductDetailDialog* dialog = openDetailOf(QStringLiteral("Cà phê đen"));
                QVERIFY(dialog);
                QVERIFY(tablePosWaitFor([&] { return !shown(dialog, QStringLiteral("productDetailDiscountFailure")).isEmpty(); }));
                QCOMPARE(shown(dialog, QStringLiteral("productDetailDiscountFailure")), unreadable());
                // findChild() also finds hidden widgets, so this shows that no card for D1 was
                // created at all, not merely that it is out of sight.
                QVERIFY(!dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailDiscount_D1")));
                retryOnceRight(dialog, QStringLiteral("productDetailDiscountRetry"), list);
                QVERIFY(tablePosWaitFor([&] {
                    return dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailDiscount_D1"))
                        && dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailDiscount_D2"));
                }));
                QTest::keyClick(dialog, Qt::Key_Escape);
                QVERIFY(tablePosWaitFor([&] { return !dialog->isVisible(); }));
                // Only the retry inside the dialog was clicked, yet the message in the grid behind
                // it must go as well.
                QVERIFY(tablePosWaitFor([&] { return shown(grid, QStringLiteral("menusFailureMessage")).isEmpty(); }));
            }
            QCOMPARE(orderWrites(), 0);
            return;
        }

        // Here the menus themselves are readable, so all four tabs appear and the failure shows
        // only once a favourite tab is opened, in the products labels.
        if (list == QStringLiteral("favourite entries")) {
            // "Trà sữa trân châu" again at the place of "Cà phê đen" would push it out.
            QVERIFY(tablePosWaitFor([&] { return productTabs->count() == 4; }));
            QVERIFY(brix::testing::clickTab(productTabs, 1));
            QVERIFY(tablePosWaitFor([&] { return !shown(grid, QStringLiteral("productsFailureMessage")).isEmpty(); }));
            QCOMPARE(shown(grid, QStringLiteral("productsFailureMessage")), unreadable());
            QCOMPARE(shown(grid, QStringLiteral("productsFailureTitle")), QStringLiteral("Không tải được sản phẩm yêu thích."));
            QVERIFY(!grid->gridView()->isVisible());
            retryOnceRight(grid, QStringLiteral("productsFailureRetry"), list);
            QVERIFY(tablePosWaitFor([&] { return grid->gridView()->isVisible() && tileNames().size() >= 3; }));
            // An entry is keyed by its place, so the order of the first three tiles is compared
            // and not just their presence.
            QCOMPARE(tileNames().mid(0, 3), (QStringList{QStringLiteral("Cà phê đen"), QStringLiteral("Trà sữa trân châu"),
                                                         QStringLiteral("Bạc xỉu")}));
            QCOMPARE(orderWrites(), 0);
            return;
        }

        // The products, and a product whose topping options share an id: the whole list is
        // unreadable, whichever page brought the repeat.
        QVERIFY(QTest::qWaitFor([&] { return !shown(grid, QStringLiteral("productsFailureMessage")).isEmpty(); }, 15000));
        QCOMPARE(shown(grid, QStringLiteral("productsFailureMessage")), unreadable());
        QCOMPARE(shown(grid, QStringLiteral("productsFailureTitle")), QStringLiteral("Không tải được danh sách sản phẩm"));
        QVERIFY(!grid->gridView()->isVisible());
        retryOnceRight(grid, QStringLiteral("productsFailureRetry"), list);
        QVERIFY(tablePosWaitFor([&] { return grid->gridView()->isVisible() && tileNames().contains(QStringLiteral("Cà phê đen")); }));
        // "Cà phê đen" can be shown before the rest of the list has arrived, so the later product
        // gets its own wait of up to 15 seconds before the last name is checked.
        if (list == QStringLiteral("products")) {
            QVERIFY(QTest::qWaitFor([&] { return tileNames().contains(QStringLiteral("Trà ô long sữa")); }, 15000));
            QVERIFY(tileNames().contains(QStringLiteral("Trà sữa trân châu")));
        }
        QCOMPARE(orderWrites(), 0);
    }
};

// The class uses Q_OBJECT inside a .cpp, so the generated .moc must be included after its
// definition.
BRIX_TEST_CLASS(TablePosRepeatedKeysTest)
#include "table_pos_repeated_keys_test.moc"
