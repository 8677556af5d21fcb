/*
 * Tests the store-data settings at two levels: first the data source's counts and deletions, then
 * the pages that show and trigger them. Each test that needs the app builds its own host with a
 * fake back office, so requests, stored rows and planned failures stay inside one test. A page
 * test opens a route, waits for the count rows, clicks, answers the dialog if there is one, and
 * then compares the snack text with what the server received and still stores. Widgets are found
 * by name, a page prefix plus a fixed ending, which lets the helpers serve several pages.
 */
#include "common_widgets/load_failure.h"
#include "features/settings/data/store_data_remote_data_source.h"
#include "features/settings/presentation/store_data/store_data_controller.h"
#include "store_settings_test_support.h"
#include "legibility.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

using namespace brix;
using brix::testing::SettingsAreaHost;

namespace {

const QString kStoreDataProductsRoute = QStringLiteral("/home/settings/store-data/products");
const QString kStoreDataCustomersRoute = QStringLiteral("/home/settings/store-data/customers");

// The count rows a page shows, as "label=count".
QStringList storeDataRows(SettingsAreaHost& host, const QString& prefix)
{
    // Reads the rows from index 0 until a label or its value is missing, so a gap ends the list
    // and a page without counts gives an empty one. A row reads, for example, "Số sản phẩm=10".
    QStringList rows;
    for (int i = 0;; ++i) {
        auto* label = host.find<QLabel>(prefix + QStringLiteral("CountLabel_%1").arg(i));
        auto* value = host.find<QLabel>(prefix + QStringLiteral("CountValue_%1").arg(i));
        if (!label || !value)
            break;
        rows << label->text() + QLatin1Char('=') + value->text();
    }
    return rows;
}

// The counts arrive after the page is open, so tests wait here before they read rows or click. The
// number has to match exactly: a page with more rows than expected gives false as well.
bool storeDataRowsShown(SettingsAreaHost& host, const QString& prefix, int count)
{
    return testing::storeSettleUntil([&] { return storeDataRows(host, prefix).size() == count; });
}

qint64 storeDataAccountCustomers(SettingsAreaHost& host)
{
    qint64 n = 0;
    // The ids are compared as text. A customer without an account_id falls back to a null value
    // here instead of throwing.
    for (const Json& customer : host.office.server->store().collection("customers"))
        n += testing::FakeDataStore::keyText(customer.value("account_id", Json())) == "1001" ? 1 : 0;
    return n;
}

}  // namespace

// Holds no state of its own; the tests that send requests each create a host, and the reader test
// needs none.
class StoreDataRemoteDataSourceTest : public QObject {
    Q_OBJECT

private slots:
    // An outer "count" decides if it is present and not null; otherwise the one inside "data" is
    // used. Text and fractions are read as whole numbers, so "42" gives 42 and 7.9 gives 7, and a
    // reply without a count gives 0.
    void countsReadTheReplyTotal_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("count");
        QTest::newRow("text") << R"({"count": "42"})" << qint64(42);
        QTest::newRow("fraction") << R"({"count": 7.9})" << qint64(7);
        QTest::newRow("in data") << R"({"data": {"count": 3}})" << qint64(3);
        QTest::newRow("null falls to data") << R"({"count": null, "data": {"count": "5"}})" << qint64(5);
        // "abc" is present, so it decides and gives 0; the readable 3 inside "data" is not used in
        // its place.
        QTest::newRow("unreadable text stays") << R"({"count": "abc", "data": {"count": 3}})" << qint64(0);
        QTest::newRow("a list") << R"([{"count": 3}])" << qint64(0);
        // The reader ignores "success". Refusals are turned into failures by the calls themselves,
        // which aRefusalInA2xxReplyFails() checks.
        QTest::newRow("success false") << R"({"success": false, "count": 9})" << qint64(9);
        QTest::newRow("data list") << R"({"data": [1, 2]})" << qint64(0);
    }
    void countsReadTheReplyTotal()
    {
        QFETCH(QString, body);
        QFETCH(qint64, count);
        QCOMPARE(StoreDataRemoteDataSource::extractCount(Json::parse(body.toStdString())), count);
    }

    // Each lastRequest() has to be read before the next call, which would replace it.
    void requestsCarryTheirParams()
    {
        SettingsAreaHost host;
        auto source = host.office.container->read(storeDataRemoteDataSourceProvider);
        // The result is 10 although the request below asks for a page of one row, so the count
        // comes from the reply's total and not from the rows sent back.
        QCOMPARE(testing::wait(source->getProductCount(QStringLiteral("1"), 1001, 1)), qint64(10));
        auto product = host.office.server->lastRequest();
        QCOMPARE(product.path, QStringLiteral("/api/product/search"));
        QVERIFY(product.rawQuery.isEmpty());
        // The body is compared as dumped text, so the order of the keys counts too, not just their
        // values.
        QCOMPARE(QString::fromStdString(product.jsonBody().dump()),
                 QStringLiteral(R"({"params":{"filter":{"product_type":{"equal":"1"}},"paging":{"pageNumber":1,)"
                                R"("pageSize":1},"searchText":""},"accountId":1001,"locationId":1})"));
        QCOMPARE(testing::wait(source->getCustomerCount(QStringLiteral("1"), 1001, 1)), qint64(4));
        // Only "params" is compared here. Unlike the product count, this one asks for 20 rows and
        // a sort order, and its empty filters are sent along as null or {}.
        QCOMPARE(QString::fromStdString(host.office.server->lastRequest().jsonBody()["params"].dump()),
                 QStringLiteral(R"({"filter":{"disp_status":{"equal":"1"},"state_id":null,"birthday":{},)"
                                R"("reg_dttm":{}},"paging":{"pageNumber":1,"pageSize":20},"searchText":"",)"
                                R"("sort":{"customer_full_name":"asc"}})"));
        // For orders and invoices only a total above zero is required, so the test does not depend
        // on how many the fake store holds.
        QVERIFY(testing::wait(source->getOrderCount(QStringLiteral("1"), 1001, 1)) > 0);
        QCOMPARE(host.office.server->lastRequest().path, QStringLiteral("/api/order/search"));
        QVERIFY(testing::wait(source->getInvoiceCount(QStringLiteral("1"), 1001, 1)) > 0);
        QCOMPARE(host.office.server->lastRequest().path, QStringLiteral("/api/invoice/search"));
    }

    // Deleting customers takes two requests, a check and then the deletion; both have to be seen,
    // and in that order.
    void customerDeletionChecksFirst()
    {
        SettingsAreaHost host;
        auto source = host.office.container->read(storeDataRemoteDataSourceProvider);
        testing::wait(source->deleteAllCustomers(QStringLiteral("1"), 1001, 1));
        // The requests are listed in the order they were sent, so the last two belong to the
        // deletion whatever came before them.
        const auto requests = host.office.server->requests();
        QCOMPARE(requests[requests.size() - 2].path, QStringLiteral("/api/customer/delete-all-check-valid"));
        QCOMPARE(QString::fromStdString(requests[requests.size() - 2].jsonBody()["params"].dump()),
                 QStringLiteral(R"({"filter":{},"searchText":"","locationId":1})"));
        QCOMPARE(requests.last().path, QStringLiteral("/api/customer/delete-all"));
        // The walk-in customer stays.
        QCOMPARE(storeDataAccountCustomers(host), qint64(1));
    }

    // "success": false in a 2xx reply fails a count (no zero shown) and a deletion (never said done).
    void aRefusalInA2xxReplyFails_data()
    {
        // The number picks the case in the switch below, so the path and the number of a row have
        // to belong to the same call.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("operation");
        QTest::newRow("product count") << "/api/product/search" << 0;
        QTest::newRow("customer count") << "/api/customer/search" << 1;
        QTest::newRow("order count") << "/api/order/search" << 2;
        QTest::newRow("invoice count") << "/api/invoice/search" << 3;
        QTest::newRow("product deletion") << "/api/product/delete-all" << 4;
        // The refusal is planned for the deletion itself, so the check before it passes and the
        // second request is the one that fails.
        QTest::newRow("customer deletion") << "/api/customer/delete-all" << 5;
    }
    void aRefusalInA2xxReplyFails()
    {
        QFETCH(QString, path);
        QFETCH(int, operation);
        SettingsAreaHost host;
        // Planned before the call, since the reply is chosen when the request arrives.
        host.office.server->fail(QStringLiteral("POST"), path, testing::Failure::successFalse(QStringLiteral("Không hợp lệ")));
        auto source = host.office.container->read(storeDataRemoteDataSourceProvider);
        const QString key = QStringLiteral("1");
        // Counts and deletions are both reduced to their failure here, so one pair of checks
        // serves all six calls. It stays null if a call succeeds, and QVERIFY then fails.
        std::exception_ptr failure;
        switch (operation) {
        case 0: failure = testing::outcome(source->getProductCount(key, 1001, 1)).failure; break;
        case 1: failure = testing::outcome(source->getCustomerCount(key, 1001, 1)).failure; break;
        case 2: failure = testing::outcome(source->getOrderCount(key, 1001, 1)).failure; break;
        case 3: failure = testing::outcome(source->getInvoiceCount(key, 1001, 1)).failure; break;
        case 4: failure = testing::outcome(source->deleteAllProducts(key, 1001, 1)).failure; break;
        // The default branch is the customer deletion, so a new row with the number 6 would run
        // that call unless it gets a case of its own.
        default: failure = testing::outcome(source->deleteAllCustomers(key, 1001, 1)).failure; break;
        }
        QVERIFY(failure);
        // The back office's own message has to come through unchanged, which also shows that the
        // failure is the planned one and not some other error.
        QCOMPARE(describeActionFailure(failure, QStringLiteral("test")), QStringLiteral("Không hợp lệ"));
    }

    // The check can refuse in two ways, with "success": false in a good status or with status 500.
    // Both have to stop the deletion.
    void aRefusedCheckStopsTheDeletion_data()
    {
        QTest::addColumn<bool>("refusedWithStatus");
        QTest::newRow("success false, 2xx") << false;
        QTest::newRow("status 500") << true;
    }
    void aRefusedCheckStopsTheDeletion()
    {
        QFETCH(bool, refusedWithStatus);
        SettingsAreaHost host;
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all-check-valid"),
                                 refusedWithStatus ? testing::Failure::status(500)
                                                   : testing::Failure::successFalse(QStringLiteral("Không hợp lệ")));
        auto source = host.office.container->read(storeDataRemoteDataSourceProvider);
        const auto outcome = testing::outcome(source->deleteAllCustomers(QStringLiteral("1"), 1001, 1));
        QVERIFY(outcome.failure);
        // A failure alone would not be enough: the test also requires that no deletion was sent,
        // because it could not be undone.
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all")), 0);
    }
};

// Drives the real pages through the host's router and clicks, so these tests cover the way from a
// button to the request and back to the message.
class StoreDataPagesTest : public QObject {
    Q_OBJECT

private slots:
    void menuPushesTheFourPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::newRow("products") << "storeDataEntry_products" << kStoreDataProductsRoute << "storeDataProductsScreen";
        QTest::newRow("customers") << "storeDataEntry_customers" << kStoreDataCustomersRoute
                                   << "storeDataCustomersScreen";
        QTest::newRow("transactions") << "storeDataEntry_transactions" << "/home/settings/store-data/transactions"
                                      << "storeDataTransactionsScreen";
        QTest::newRow("all") << "storeDataEntry_all" << "/home/settings/store-data/all" << "storeDataAllScreen";
    }
    void menuPushesTheFourPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, location);
        QFETCH(QString, page);
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-data"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeDataTitle"))->text(), QStringLiteral("Dữ liệu cửa hàng"));
        host.click(entry);
        QCOMPARE(host.router->location(), location);
        QVERIFY(host.visible(page));
        // Cuts "Screen", six characters, off the page's name: "storeDataProductsScreen" becomes
        // "storeDataProducts" and then "storeDataProductsBackButton". A page name with another
        // ending would break this.
        host.click(page.chopped(6) + QStringLiteral("BackButton"));
        // The page was pushed on top of the menu, so going back has to land on the menu.
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/store-data"));
    }

    void wholeStorePageShowsEveryCount()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-data/all"));
        // Four rows mean that all four counts have arrived; reading rows[3] earlier could run past
        // the end of the list.
        QVERIFY(storeDataRowsShown(host, QStringLiteral("storeDataAll"), 4));
        const QStringList rows = storeDataRows(host, QStringLiteral("storeDataAll"));
        QCOMPARE(rows[0], QStringLiteral("Số sản phẩm=10"));
        QCOMPARE(rows[1], QStringLiteral("Số khách hàng=4"));
        // For orders and invoices only the label is fixed; their numbers are left open, as in the
        // data source test.
        QVERIFY(rows[2].startsWith(QStringLiteral("Số đơn hàng=")));
        QVERIFY(rows[3].startsWith(QStringLiteral("Số hóa đơn=")));
        // One request after another, in that order.
        QStringList paths;
        // Keeps only the searches, so other requests made while the page opens do not disturb the
        // comparison.
        for (const auto& request : host.office.server->requests())
            if (request.path.endsWith(QLatin1String("/search")))
                paths << request.path;
        QCOMPARE(paths, (QStringList{"/api/product/search", "/api/customer/search", "/api/order/search",
                                     "/api/invoice/search"}));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeDataAllEmail"))->text(), QStringLiteral("owner@demo.vn"));
        QCOMPARE(host.visible<QPushButton>(QStringLiteral("storeDataAllDeleteButton"))->text(),
                 QStringLiteral("Dữ liệu toàn bộ cửa hàng"));
        testing::storeGrab(host, QStringLiteral("store_data_all"));
    }

    // A failing count leaves no rows and says so with "Thử lại", which loads the counts again.
    void aFailingCountSaysSoWithRetry()
    {
        SettingsAreaHost host;
        // The invoice count is the last of the four, so the first three have already been answered
        // when it fails. The page still has to show no rows rather than a partial list.
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"),
                                 testing::Failure::status(500));
        host.open(QStringLiteral("/home/settings/store-data/all"));
        // The failure appears only after the requests have run, so the test has to wait for it.
        QVERIFY(testing::storeSettleUntil([&] { return host.visible(QStringLiteral("storeDataAllCountsFailure")) != nullptr; }));
        QVERIFY(storeDataRows(host, QStringLiteral("storeDataAll")).isEmpty());
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeDataAllCountsFailureTitle"))->text(),
                 QStringLiteral("Không tải được số liệu cửa hàng"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeDataAllCountsFailureMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        // No new failure is planned, so the test relies on the first request having used up the
        // planned one; the retry then gets its rows.
        host.click(QStringLiteral("storeDataAllCountsFailureRetry"));
        QVERIFY(testing::storeSettleUntil([&] { return !storeDataRows(host, QStringLiteral("storeDataAll")).isEmpty(); }));
        // The failure message has to go once the rows are there; both at once would contradict
        // each other.
        QVERIFY(!host.visible(QStringLiteral("storeDataAllCountsFailure")));
    }

    void deletingProductsAsksFirst()
    {
        SettingsAreaHost host;
        host.open(kStoreDataProductsRoute);
        // Waits for the count first, so that its request is over before the deletion requests are
        // looked at.
        QVERIFY(storeDataRowsShown(host, QStringLiteral("storeDataProducts"), 1));
        host.click(QStringLiteral("storeDataProductsDeleteButton"));
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("storeDataConfirmDialog"), QStringLiteral("CancelButton")));
        // Gives a request sent by mistake time to reach the server; without this the zero below
        // could pass too early.
        testing::settle();
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("POST"), QStringLiteral("/api/product/delete-all")), 0);
        QVERIFY(host.snackText().isEmpty());

        // The same button has to open the dialog again after a cancel.
        host.click(QStringLiteral("storeDataProductsDeleteButton"));
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("storeDataConfirmDialog"), QStringLiteral("ConfirmButton")));
        // The deletion runs after the dialog closes, so the request and the store may be read only
        // once the success message is there.
        QVERIFY(testing::storeSettleUntil([&] { return host.snackText() == QStringLiteral("Thao tác thành công"); }));
        const auto request = host.office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/product/delete-all"));
        // The deletion uses the same product filter as the count, but without paging.
        QCOMPARE(QString::fromStdString(request.jsonBody().dump()),
                 QStringLiteral(R"({"params":{"filter":{"product_type":{"equal":"1"}},"searchText":""},)"
                                R"("accountId":1001,"locationId":1})"));
        QVERIFY(host.office.server->store().collection("products").empty());
        // The counts stay as loaded.
        QCOMPARE(storeDataRows(host, QStringLiteral("storeDataProducts")), QStringList{"Số sản phẩm=10"});
    }

    void aFailedDeletionShowsTheClientFailure()
    {
        SettingsAreaHost host;
        host.open(kStoreDataCustomersRoute);
        QVERIFY(storeDataRowsShown(host, QStringLiteral("storeDataCustomers"), 1));
        // Planned after the count has loaded, and only for the deletion, so the check before it
        // succeeds.
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all"),
                                 testing::Failure::status(500));
        host.click(QStringLiteral("storeDataCustomersDeleteButton"));
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("storeDataConfirmDialog"), QStringLiteral("ConfirmButton")));
        // Waits for whatever message comes, then rules out the success text; waiting for one exact
        // text would hide which message was shown.
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        QVERIFY(host.snackText() != QStringLiteral("Thao tác thành công"));
        // All four customers are still there, so the failed request removed none of them.
        QCOMPARE(storeDataAccountCustomers(host), qint64(4));
    }

    void pagesWithoutABackOfficeOperationSayIt_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::newRow("transactions") << "/home/settings/store-data/transactions" << "storeDataTransactions"
                                      << "Backend chưa có API xóa toàn bộ dữ liệu giao dịch";
        QTest::newRow("whole store") << "/home/settings/store-data/all" << "storeDataAll"
                                     << "Backend chưa có API xóa toàn bộ dữ liệu cửa hàng";
    }
    void pagesWithoutABackOfficeOperationSayIt()
    {
        QFETCH(QString, route);
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        SettingsAreaHost host;
        host.open(route);
        // The whole-store page shows four counts and the transactions page two. Waiting for them
        // matters for the request number taken next.
        QVERIFY(storeDataRowsShown(host, prefix, prefix == QLatin1String("storeDataAll") ? 4 : 2));
        // Taken after the counts have loaded, so the comparison below sees only requests caused by
        // the click.
        const int before = host.office.server->requestCount();
        host.click(prefix + QStringLiteral("DeleteButton"));
        QCOMPARE(host.snackText(), message);
        // The page answers at once with the message: it neither asks for confirmation nor sends a
        // request, because there is nothing to confirm.
        QVERIFY(!testing::storeOpenDialog(QStringLiteral("storeDataConfirmDialog")));
        QCOMPARE(host.office.server->requestCount(), before);
        // The whole-store page is already grabbed in wholeStorePageShowsEveryCount(), so only the
        // other one is taken here.
        if (prefix == QLatin1String("storeDataTransactions"))
            testing::storeGrab(host, QStringLiteral("store_data_transactions"));
    }

    void withoutAStoreNothingIsAsked()
    {
        SettingsAreaHost host;
        AccountConfigUpdate values;
        // The account has to be gone before the page opens, because the page asks for its counts
        // on opening.
        testing::wait(host.office.manager()->removeAccount(SettingsAreaHost::kOwnerKey));
        host.open(kStoreDataProductsRoute);
        testing::settle();
        QVERIFY(storeDataRows(host, QStringLiteral("storeDataProducts")).isEmpty());
        // Counts every request since the host was made, so neither the removal nor the page may
        // have sent one.
        QCOMPARE(host.office.server->requestCount(), 0);
        host.click(QStringLiteral("storeDataProductsDeleteButton"));
        // The button still answers without a session: it explains what is missing instead of doing
        // nothing.
        QCOMPARE(host.snackText(), QStringLiteral("Thiếu thông tin phiên đăng nhập"));
    }

    void phoneLayout()
    {
        SettingsAreaHost host;
        // Opened at a phone's width of 390, where long labels are most likely to be cut or to
        // overlap.
        host.open(QStringLiteral("/home/settings/store-data/transactions"), QSize(390, 800));
        QVERIFY(storeDataRowsShown(host, QStringLiteral("storeDataTransactions"), 2));
        testing::storeGrab(host, QStringLiteral("store_data_phone"));
        QVERIFY(testing::shownTexts(host.top()).contains(QStringLiteral("Dữ liệu giao dịch")));
        QCOMPARE(testing::illegibleTexts(host.top()), QStringList());
        // Lasts until the end of the test, so everything opened from here on is dark. It has to
        // come before open(), so that the menu is built in the dark theme.
        testing::SettingsThemeScope dark(QStringLiteral("dark"));
        host.open(QStringLiteral("/home/settings/store-data"), QSize(1366, 800));
        testing::storeGrab(host, QStringLiteral("store_data_menu_dark"));
        testing::settle();
        // The menu of the four kinds of data, on a dark page, every text readable; its rows
        // paint their own titles.
        QVERIFY(testing::isDarkAt(host.top(), QPoint(4, host.top()->height() - 4)));
        const QList<QPair<const char*, const char*>> entries{
            {"storeDataEntry_products", "Dữ liệu sản phẩm"},
            {"storeDataEntry_customers", "Dữ liệu khách hàng"},
            {"storeDataEntry_transactions", "Dữ liệu giao dịch"},
            {"storeDataEntry_all", "Dữ liệu toàn bộ cửa hàng"},
        };
        // Each name is also passed as the message of the checks, so a failure tells which entry it
        // was.
        for (const auto& [name, title] : entries) {
            auto* row = host.visible<QAbstractButton>(QString::fromLatin1(name));
            // Has to come before the row is used: a missing entry then fails the test instead of
            // dereferencing null.
            QVERIFY2(row, name);
            QCOMPARE(row->text(), QString::fromUtf8(title));
            // The point lies at the middle of the row, 2 pixels below its top edge, so it meets
            // the background and not the title. It is mapped to the page because isDarkAt() is
            // given the page here.
            QVERIFY2(testing::isDarkAt(host.top(), row->mapTo(host.top(), QPoint(row->width() / 2, 2))), name);
            // The titles are painted by the rows themselves, so their contrast is measured from
            // what is drawn, with at least 3 required.
            QVERIFY2(testing::inkContrastOf(row) >= 3.0, name);
        }
        QCOMPARE(testing::illegibleTexts(host.top()), QStringList());
    }
};

// Both classes are declared in this .cpp file with Q_OBJECT, so the single .moc include below has
// to follow them and serves both.
BRIX_TEST_CLASS(StoreDataRemoteDataSourceTest)
BRIX_TEST_CLASS(StoreDataPagesTest)

#include "store_data_test.moc"
