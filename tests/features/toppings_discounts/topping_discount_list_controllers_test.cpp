/*
 * Exercises the topping list, discount list, linked-products and product picker controllers
 * against a fake server, with a fake clock wherever a controller takes one. Apart from the
 * edit-location test, each test builds its own back office, signs in unless the missing session is
 * the point, arms canned answers before the load that should meet them, and waits for that load to
 * finish. It then checks what a screen would depend on: the rows, the body state, the error text,
 * the page opened, or the requests the server recorded.
 */
#include "core/exceptions/app_exception.h"
#include "platform/time/fake_clock.h"
#include "toppings_discounts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::RecordingCatalogueListNavigation;
using brix::testing::SignedInBackOffice;

namespace {

// Keeps the display order, so a comparison checks sorting as well as content.
QStringList toppingNamesOf(const ToppingListController& controller)
{
    QStringList names;
    for (const ToppingListRow& row : controller.rows())
        names << row.name;
    return names;
}

// Position i in the result is the row that openEdit(i) opens: with D2, D1, D4, index 1 leads to
// the page of D1.
QStringList discountIdsOf(const DiscountListController& controller)
{
    QStringList ids;
    for (const DiscountListRow& row : controller.rows())
        ids << row.id;
    return ids;
}

}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. The class has no fields, so no test depends on another having run.
class ToppingDiscountListControllersTest : public QObject {
    Q_OBJECT
private slots:
    void toppingListLoadsTheStoreToppings()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        auto navigation = std::make_shared<RecordingCatalogueListNavigation>();
        ToppingListController list(*office.container, navigation, clock);
        // Read before load() is called: a new controller starts in loading, not in empty, so
        // "nothing here" is not reported before anyone has asked.
        QCOMPARE(list.body(), CatalogueSearchListController::Body::loading);
        brix::testing::wait(list.load(QString()));
        // The extra parentheses stop the preprocessor from splitting the braced list at its comma
        // into more macro arguments. One-element lists do without them.
        QCOMPARE(toppingNamesOf(list), (QStringList{"Thêm topping", "Độ ngọt"}));
        QCOMPARE(list.body(), CatalogueSearchListController::Body::rows);
        const auto searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search"));
        // The whole text is compared, so an additional key, such as a filter for the empty query,
        // fails the test, and so does a changed key order.
        QCOMPARE(QString::fromStdString(searches.last().jsonBody().dump()),
                 QStringLiteral(R"({"params":{"page":1,"items_per_page":500},"accountId":1001,"locationId":1})"));
    }

    // Each key restarts the wait. The keys fall at 0, 200 and 400 ms, and at 749 ms nothing has
    // been sent, although the first key is long past 350 ms; the request leaves at 750 ms. The
    // clock is moved by hand, so the test does not sleep through these times.
    void typingSearchesOnce350msAfterTheLastKey()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        ToppingListController list(*office.container, std::make_shared<RecordingCatalogueListNavigation>(), clock);
        brix::testing::wait(list.load(QString()));
        const auto count = [&] {
            return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search")).size();
        };
        list.searchChanged(QStringLiteral("n"));
        clock.advance(std::chrono::milliseconds(200));
        list.searchChanged(QStringLiteral("ng"));
        clock.advance(std::chrono::milliseconds(200));
        list.searchChanged(QStringLiteral(" ngọt "));
        clock.advance(std::chrono::milliseconds(349));
        // Lets work already under way finish, so that a search sent too early would show up in the
        // count. The 1 is the initial load.
        brix::testing::settleToppingsDiscounts();
        QCOMPARE(count(), 1);
        clock.advance(std::chrono::milliseconds(1));
        // Advancing the clock only starts the search; the request reaches the server through the
        // event loop, so the count has to be polled.
        QTRY_COMPARE(count(), 2);
        // The server counts a request before the controller has its answer. Without this wait the
        // rows below could still be those of the first load.
        QTRY_VERIFY(!list.isLoading());
        const auto last = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search")).last();
        // The typed text was " ngọt ": the filter carries it trimmed.
        QCOMPARE(last.jsonBody()["params"]["filter"]["topping_name"]["like"], Json("ngọt"));
        QCOMPARE(toppingNamesOf(list), QStringList{"Độ ngọt"});
        // Blanks search without a filter.
        list.searchChanged(QStringLiteral("   "));
        clock.advance(std::chrono::milliseconds(350));
        QTRY_COMPARE(count(), 3);
        QVERIFY(!office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/topping/search")).last()
                     .jsonBody()["params"].contains("filter"));
    }

    // "first" is how the server treats load() and "second" how it treats the refresh() after it;
    // an empty string means a normal answer. No session gives an empty body without an error,
    // while a failed first load gives an error body. Once rows are there, a failure leaves them in
    // place and only sets the error text.
    void bodyStates_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("first");   // "", "fail", "refused"
        QTest::addColumn<QString>("second");  // "", "fail"
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("no session") << false << "" << "" << int(CatalogueSearchListController::Body::empty) << "";
        QTest::newRow("first load fails") << true << "fail" << "" << int(CatalogueSearchListController::Body::error)
                                          << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        // A refusal is an outage, never a store without discounts.
        QTest::newRow("refused answer is a failure") << true << "refused" << "" << int(CatalogueSearchListController::Body::error)
                                                     << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("later failure keeps rows") << true << "" << "fail" << int(CatalogueSearchListController::Body::rows)
                                                  << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
    }
    void bodyStates()
    {
        // QFETCH has to name the type given to addColumn, so the body state travels as int and is
        // cast at the comparison.
        QFETCH(bool, signedIn);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, body);
        QFETCH(QString, error);
        SignedInBackOffice office;
        if (signedIn)
            office.signIn();
        FakeClock clock;
        DiscountListController list(*office.container, std::make_shared<RecordingCatalogueListNavigation>(), clock);
        const QString path = QStringLiteral("/api/discount/search");
        if (first == QLatin1String("fail"))
            office.server->fail(QStringLiteral("POST"), path, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        if (first == QLatin1String("refused"))
            office.server->fail(QStringLiteral("POST"), path, Failure::successFalse());
        brix::testing::wait(list.load(QString()));
        // Armed only after the first load has finished. Set up earlier, the failure would hit
        // load() itself and there would be no rows to keep.
        if (second == QLatin1String("fail")) {
            office.server->fail(QStringLiteral("POST"), path, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
            brix::testing::wait(list.refresh());
        }
        QCOMPARE(int(list.body()), body);
        // value_or makes a missing error equal to the table's empty string.
        QCOMPARE(list.error().value_or(QString()), error);
        // Without a session the empty body must come from the controller itself, not from an
        // answer of the server.
        if (!signedIn)
            QCOMPARE(office.server->requests(QStringLiteral("POST"), path).size(), 0);
    }

    void discountsComeNewestFirst()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        DiscountListController list(*office.container, std::make_shared<RecordingCatalogueListNavigation>(), clock);
        brix::testing::wait(list.load(QString()));
        QCOMPARE(discountIdsOf(list), (QStringList{"D2", "D1", "D4"}));
    }

    // The request count tells reloads apart: 1 after load(), 2 after returning from the edit page,
    // still 2 after a create sheet that added nothing, and 3 once the sheet reports an addition.
    void openingReloadsAlwaysAndAddingOnlyWhenAdded()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        auto navigation = std::make_shared<RecordingCatalogueListNavigation>();
        DiscountListController list(*office.container, navigation, clock);
        brix::testing::wait(list.load(QString()));
        const auto count = [&] {
            return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/discount/search")).size();
        };
        brix::testing::wait(list.openEdit(1));
        QCOMPARE(navigation->pages, QStringList{"/products/discounts/D1"});
        QCOMPARE(count(), 2);
        brix::testing::wait(list.openCreate());
        QCOMPARE(count(), 2);
        navigation->sheetAnswer = true;
        brix::testing::wait(list.openCreate());
        QCOMPARE(count(), 3);
        // The sheet was opened both times; only its answer decided whether the list reloaded.
        QCOMPARE(navigation->sheets, 2);
    }

    // An id is one path segment. Left as it is, the slash in "T 1/x" would split it in two, so it
    // becomes %2F and the space %20.
    void editLocationsEncodeTheId()
    {
        QCOMPARE(toppingEditLocation(QStringLiteral("T 1/x")), QStringLiteral("/products/toppings/T%201%2Fx"));
        QCOMPARE(discountEditLocation(QStringLiteral("D1")), QStringLiteral("/products/discounts/D1"));
    }

    void toppingOpensItsPage()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        auto navigation = std::make_shared<RecordingCatalogueListNavigation>();
        ToppingListController list(*office.container, navigation, clock);
        brix::testing::wait(list.load(QString()));
        brix::testing::wait(list.openEdit(1));
        QCOMPARE(navigation->pages, QStringList{"/products/toppings/T2"});
    }

    // A 404 counts as "no linked products": empty body, no error. A dropped connection is an error
    // with its own text, since nothing is known about the links then.
    void linkedProducts_data()
    {
        QTest::addColumn<QString>("failure");  // "", "404", "drop"
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rows");
        QTest::newRow("rows") << "" << int(CatalogueSearchListController::Body::rows) << "" << 2;
        QTest::newRow("not found shows empty") << "404" << int(CatalogueSearchListController::Body::empty) << "" << 0;
        QTest::newRow("no answer") << "drop" << int(CatalogueSearchListController::Body::error)
                                   << "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại." << 0;
    }
    void linkedProducts()
    {
        QFETCH(QString, failure);
        QFETCH(int, body);
        QFETCH(QString, error);
        QFETCH(int, rows);
        SignedInBackOffice office;
        office.signIn();
        ToppingLinkedProductsController linked(*office.container, QStringLiteral("T1"));
        // The path holds the T1 given to the constructor; the failure must be in place before
        // load() sends the request.
        if (failure == QLatin1String("404"))
            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/topping/T1/linked-products"),
                                Failure::status(404, QStringLiteral("Topping not found")));
        if (failure == QLatin1String("drop"))
            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/topping/T1/linked-products"), Failure::drop(), 2);
        brix::testing::wait(linked.load(QString()));
        QCOMPARE(int(linked.body()), body);
        QCOMPARE(linked.error().value_or(QString()), error);
        QCOMPARE(linked.rows().size(), rows);
    }

    // Ticks are kept apart from the visible products: they exist before the first load, outlive a
    // new search, and keep the order in which they were added.
    void pickerTicks()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        ToppingProductPickerController picker(*office.container, {"101", "101", "102"}, clock);
        // The repeated 101 is dropped at construction, and the first occurrence keeps its place.
        QCOMPARE(picker.result(), (QStringList{"101", "102"}));
        brix::testing::wait(picker.load(QString()));
        QCOMPARE(picker.visibleItems().size(), 10);
        picker.toggleProduct(QStringLiteral("103"));
        picker.toggleProduct(QStringLiteral("104"));
        picker.toggleProduct(QStringLiteral("101"));
        // An empty id is ignored. The other toggles add 103 and 104 at the end and remove 101,
        // which was ticked.
        picker.toggleProduct(QString());
        QCOMPARE(picker.result(), (QStringList{"102", "103", "104"}));
        QVERIFY(!picker.allVisibleSelected());

        // Select all on a search: only the visible products change.
        brix::testing::wait(picker.load(QStringLiteral("cà phê")));
        QCOMPARE(picker.visibleItems().size(), 2);
        picker.toggleSelectAllVisible();
        // The search shows 101 and 102. 102 is ticked already and stays where it is; 101 joins at
        // the end.
        QCOMPARE(picker.result(), (QStringList{"102", "103", "104", "101"}));
        QVERIFY(picker.allVisibleSelected());
        picker.toggleSelectAllVisible();
        // With both visible products ticked, the same call unticks them. 103 and 104 are hidden by
        // the search and stay ticked.
        QCOMPARE(picker.result(), (QStringList{"103", "104"}));
    }

    void pickerHidesBlankIdsAndShowsEmptySearches()
    {
        SignedInBackOffice office;
        office.signIn();
        FakeClock clock;
        ToppingProductPickerController picker(*office.container, {}, clock);
        // Despite its name, fail() installs a successful answer here: one product whose id is a
        // single space.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search"),
                            Failure::body(Json{{"success", true},
                                               {"data", Json::array({Json{{"product_id", " "}, {"product_name", "Ẩn"}}})}}));
        brix::testing::wait(picker.load(QString()));
        QCOMPARE(picker.visibleItems().size(), 0);
        QCOMPARE(picker.body(), CatalogueSearchListController::Body::empty);
        // With nothing visible, "all selected" is false rather than true for want of a
        // counterexample, and select all leaves the result empty.
        QVERIFY(!picker.allVisibleSelected());
        picker.toggleSelectAllVisible();
        QVERIFY(picker.result().isEmpty());
    }

    void pickerWithoutSessionSendsNothing()
    {
        SignedInBackOffice office;
        FakeClock clock;
        ToppingProductPickerController picker(*office.container, {"9"}, clock);
        brix::testing::wait(picker.load(QString()));
        QCOMPARE(picker.body(), CatalogueSearchListController::Body::empty);
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search")).size(), 0);
        // The initial tick survives although its product was never loaded, so a missing session
        // does not wipe the choice.
        QCOMPARE(picker.result(), QStringList{"9"});
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// as below.
BRIX_TEST_CLASS(ToppingDiscountListControllersTest)
#include "topping_discount_list_controllers_test.moc"
