/*
 * Drives the table screen with simulated mouse clicks and typing against a test back office, then
 * checks the recorded request bodies and the totals on screen. The fixture supplies the shared
 * state: the screen, the server that records requests, and the clock. Each test chooses a table
 * first, opens a product's detail dialog from the grid, makes its choices there and saves.
 * Requests and reloads finish later than the clicks that cause them, so the tests wait on a
 * condition before reading a result.
 */
#include "features/pos/presentation/table_pos/product_detail_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "table_pos_screen_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace brix;
using brix::testing::tablePosRowNamed;
using brix::testing::tablePosWaitFor;

// What the product detail dialog's choice makes of the line the back office receives: the
// order created for a table carries the size, toppings, quantity, note and line discount
// picked in the dialog, at the price the dialog showed.
class ProductDetailWireTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    ProductDetailDialog* openDetailOf(const QString& productName)
    {
        TablePosGridView* grid = screen->productsGrid()->gridView();
        QAbstractItemModel* tiles = screen->productsGrid()->tileModel();
        // The row lookup is negative until the product's tile is in the model, so both conditions
        // are awaited. Failure is passed back as null because QVERIFY returns without a value and
        // can't be used in a function that returns a pointer.
        if (!tablePosWaitFor([&] { return grid->isVisible() && tablePosRowNamed(tiles, productName) >= 0; }))
            return nullptr;
        const QRect rect = grid->visualRect(tiles->index(tablePosRowNamed(tiles, productName), 0));
        // The click goes to the viewport because visualRect() gives viewport coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        ProductDetailDialog* dialog = nullptr;
        tablePosWaitFor([&] {
            dialog = screen->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog"));
            return dialog && dialog->isVisible();
        });
        return dialog;
    }
    static void click(QWidget* root, const QString& name)
    {
        auto* button = root->findChild<QAbstractButton*>(name);
        // A missing button fails the test but returns only from this helper; the calling test runs
        // on to its next check.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        brix::testing::settle();
    }
    // The order panel's totals as they read: discount, then what is to be paid.
    QString panelTotals() const
    {
        QStringList texts;
        // A missing label and a hidden one both read "<hidden>", so a discount row that isn't
        // shown differs from one showing zero. Visibility is judged relative to the screen.
        for (const char* name : {"orderSummaryDiscountValue", "orderSummaryGrandTotalValue"}) {
            auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
            texts << (label && label->isVisibleTo(screen.get()) ? label->text() : QStringLiteral("<hidden>"));
        }
        return texts.join(QStringLiteral(" | "));
    }
    // Counts loads of any order since the server started recording. Callers note the number first
    // and wait for it to grow, so an earlier load isn't taken for the new one.
    int orderLoads() const { return office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/order/:id")).size(); }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void theChosenLineIsWhatTheOrderCarries()
    {
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        ProductDetailDialog* dialog = openDetailOf(QStringLiteral("Trà sữa trân châu"));
        QVERIFY(dialog);
        // The dialog can be visible before its discount buttons exist, so the button is awaited
        // separately.
        QVERIFY(tablePosWaitFor([&] { return dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailDiscount_D1")); }));
        click(dialog, QStringLiteral("productDetailUnit_1"));
        // Clicked twice on purpose: each click adds one, which gives TO1 the quantity 2 in the
        // expected line.
        click(dialog, QStringLiteral("productDetailTopping_TO1"));
        click(dialog, QStringLiteral("productDetailTopping_TO1"));
        click(dialog, QStringLiteral("productDetailTopping_TO3"));
        click(dialog, QStringLiteral("productDetailQtyPlus"));
        click(dialog, QStringLiteral("productDetailDiscount_D1"));
        // The note lies below the fold: scrolled to, as a person would.
        auto* note = dialog->findChild<QPlainTextEdit*>(QStringLiteral("productDetailNote"));
        auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("productDetailScroll"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        brix::testing::settle();
        // The spaces around the note are deliberate: the order must carry it trimmed, as "ít đá".
        QVERIFY(brix::testing::clickAndType(note, QStringLiteral(" ít đá ")));
        // (42.000 + 2 × 5.000 + 10.000) × 2 = 124.000, less 10 %.
        QTRY_COMPARE(dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailSave"))->text(),
                     QStringLiteral("Thêm vào đơn 111.600đ"));
        click(dialog, QStringLiteral("productDetailSave"));

        QVERIFY(tablePosWaitFor([&] {
            return !office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).isEmpty();
        }));
        const Json body = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).first().jsonBody();
        // Topping quantities are per drink, not multiplied by the line's 2. One drink costs 42000
        // + 2 × 5000 + 10000 = 62000, so reductionPrice is 10 % of that, 6200, and reductionAmount
        // is 6200 × 2 = 12400. The price fields leave the toppings out, while amount includes them
        // after the discount.
        const Json line = Json::parse(R"({"productId":"103","productCode":"TS01","productName":"Trà sữa trân châu",
            "productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"",
            "productUnitId":"U103L","unitName":"L","quantity":2.0,"baseQuantity":2.0,"productPrice":42000.0,
            "price":42000.0,"amount":111600.0,"description":"ít đá","receiveIssue":"2",
            "toppings":[{"topping_id":"TO1","topping_option_id":"TO1","topping_name":"Thêm topping",
                         "topping_option_name":"Trân châu đen","topping_amount":5000.0,"price":5000.0,"quantity":2,
                         "topping_quantity":2},
                        {"topping_id":"TO3","topping_option_id":"TO3","topping_name":"Thêm topping",
                         "topping_option_name":"Kem cheese","topping_amount":10000.0,"price":10000.0,"quantity":1,
                         "topping_quantity":1}],
            "reductionPrice":6200.0,"reductionPercent":10.0,"reductionAmount":12400.0,"reduction_price":6200.0,
            "reduction_percent":10.0,"reduction_amount":12400.0})");
        QCOMPARE(body["details"], Json::array({line}));
        // The order's sums are the line's.
        QCOMPARE(body["quantity"], Json(2.0));
        // The amount is net and totalAmount is gross: 124000 − 12400 = 111600.
        QCOMPARE(body["amount"], Json(111600.0));
        QCOMPARE(body["totalAmount"], Json(124000.0));
        QCOMPARE(body["productAmount"], Json(124000.0));
        QCOMPARE(body["productReductionAmount"], Json(12400.0));
    }

    // A line discount and a fixed invoice discount read back from the back office as they
    // were given: the table left and chosen again, and the same table on a second till,
    // show the same totals.
    void bothDiscountsComeBackWithTheOrder()
    {
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        ProductDetailDialog* dialog = openDetailOf(QStringLiteral("Trà sữa trân châu"));
        QVERIFY(dialog);
        QVERIFY(tablePosWaitFor([&] { return dialog->findChild<QAbstractButton*>(QStringLiteral("productDetailDiscount_D2")); }));
        click(dialog, QStringLiteral("productDetailQtyPlus"));
        click(dialog, QStringLiteral("productDetailDiscount_D2"));
        click(dialog, QStringLiteral("productDetailSave"));
        QVERIFY(tablePosWaitFor([&] {
            return !office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).isEmpty();
        }));
        // Makes sure the line discount took effect; otherwise the later comparisons would cover
        // the invoice discount alone.
        QVERIFY(screen->controller().orderItems().value(0).discount > 0);

        click(screen.get(), QStringLiteral("invoiceDiscountButton"));
        QDialog* discount = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            // Several dialogs may carry this name, hidden ones included, so the visible one is
            // picked.
            for (QDialog* shown : screen->findChildren<QDialog*>(QStringLiteral("tablePosInvoiceDiscountDialog")))
                discount = shown->isVisible() ? shown : discount;
            return discount != nullptr;
        }));
        click(discount, QStringLiteral("invoiceDiscountAmount_1"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().invoiceDiscountAmount() == 20000.0; }));
        // The discount must have reached the server before the table is left, since the order is
        // read back from there. The last PUT is the one checked, as earlier ones may lack the
        // 20000.
        QVERIFY(tablePosWaitFor([&] {
            const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"));
            return !puts.isEmpty() && puts.last().jsonBody().value("reduction_amount", 0.0) == 20000.0;
        }));
        brix::testing::settle();
        const QString given = panelTotals();
        // A leading minus proves the discount row is showing, so the comparisons below can't pass
        // on two "<hidden>" texts.
        QVERIFY2(given.startsWith(QStringLiteral("-")), qPrintable(given));

        // Another table, then this one again: its order comes from the back office.
        chooseTable(QStringLiteral("Bàn 104"));
        const int loads = orderLoads();
        chooseTable(QStringLiteral("Bàn 101"));
        QVERIFY(tablePosWaitFor([&] { return orderLoads() > loads; }));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        brix::testing::settle();
        QCOMPARE(panelTotals(), given);
        QCOMPARE(screen->controller().invoiceDiscountAmount(), 20000.0);

        // A second till of the store opens the same table.
        brix::testing::SignedInOwnerBackOffice secondTill;
        QVERIFY(secondTill.signInTo(office.server->baseUrl(), office.server->tokenFor(QStringLiteral("owner@demo.vn"))));
        secondTill.chooseStoreAsOwner();
        TablePosScreenOptions options;
        options.timers = clock.get();
        // The fixture's helpers and panelTotals() work on the screen member, so the second till's
        // screen takes its place while the first is kept aside.
        std::unique_ptr<TablePosScreen> first = std::move(screen);
        // Runs on every exit, including a failed QVERIFY. Moving the first screen back destroys
        // the second one before its back office session is stopped, and the server address is set
        // again after that stop.
        const auto backToTheFirstTill = qScopeGuard([&] {
            screen = std::move(first);
            brix::testing::settleAndDelete();
            secondTill.stop();
            Environment::setValuesForTesting({{QStringLiteral("API_URL_PRODUCTION"), office.server->baseUrl()}});
        });
        first->hide();
        screen = std::make_unique<TablePosScreen>(*secondTill.container, nullptr, options);
        screen->resize(1366, 800);
        screen->show();
        // The area's tables must be listed before one can be chosen on the new screen.
        QVERIFY(tablePosWaitFor([&] {
            auto* view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return view && view->tablesModel()->rowCount() > 0;
        }));
        // Both tills use the same server, so the count already includes the first till's loads and
        // needs a fresh baseline.
        const int secondLoads = orderLoads();
        chooseTable(QStringLiteral("Bàn 101"));
        QVERIFY(tablePosWaitFor([&] { return orderLoads() > secondLoads && screen->controller().orderItems().size() == 1; }));
        brix::testing::settle();
        QCOMPARE(panelTotals(), given);
    }
};

BRIX_TEST_CLASS(ProductDetailWireTest)

#include "product_detail_wire_test.moc"
