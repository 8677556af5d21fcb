/*
 * Follows a customer's purchase history from the request, through the providers, to the texts
 * shown on the detail screen. The first tests call pure functions for request bodies, store
 * matching, statistics, formats and page lists. The later ones build their own SignedInBackOffice,
 * sign in, read a provider from its container and then inspect the result or the server's last
 * request. Order matters there: a prepared failure or changed session must be in place before the
 * provider is read, and lastRequest speaks of the latest read.
 */
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"
#include "features/customers/presentation/providers/customer_history_providers.h"
#include "features/customers/presentation/screens/customer_detail_format.h"
#include "json_text.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInBackOffice;
using brix::testing::parseJson;
using brix::testing::parseJsonRows;

namespace {

// A dash stands for a value that is not known, so a known zero still shows as "0".
QString customerStatShown(const std::optional<double>& value)
{
    return value ? customerDetailMoney(*value) : QStringLiteral("—");
}

}  // namespace

class CustomerHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void requestBodyAndQuery()
    {
        // The account id keeps its JSON type: the number 1001 stays a number, and the text "7"
        // below stays text.
        QCOMPARE(customerHistoryRequestBody(Json(1001), 1, 2, 50),
                 parseJson(R"({"params": {"paging": {"pageNumber": 2, "pageSize": 50}}, "accountId": 1001, "locationId": 1})"));
        // Without a store the locationId member is left out altogether, not sent as null.
        QCOMPARE(customerHistoryRequestBody(Json("7"), std::nullopt, 1, 1),
                 parseJson(R"({"params": {"paging": {"pageNumber": 1, "pageSize": 1}}, "accountId": "7"})"));
        QCOMPARE(customerHistoryQueryParameters(5), parseJson(R"({"locationId": 5})"));
        // No store gives an empty object, not a null value; the comparison would fail on null.
        QCOMPARE(customerHistoryQueryParameters(std::nullopt), Json::object());
    }

    // The store is matched as trimmed text, not as a number. So 5 and " 5 " belong to store 5,
    // while "05" and "5.0" do not, although they are numerically equal.
    void belongsToLocation_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("store");
        QTest::addColumn<bool>("belongs");
        QTest::newRow("number") << R"({"location_id": 5})" << 5 << true;
        QTest::newRow("text with blanks") << R"({"location_id": " 5 "})" << 5 << true;
        QTest::newRow("05") << R"({"location_id": "05"})" << 5 << false;
        QTest::newRow("5.0") << R"({"location_id": "5.0"})" << 5 << false;
        QTest::newRow("empty") << R"({"location_id": ""})" << 5 << false;
        QTest::newRow("missing") << R"({})" << 5 << false;
        QTest::newRow("other store") << R"({"location_id": 6})" << 5 << false;
        // Store 0 is this table's mark for an account without a store. Nothing belongs to such an
        // account, even a customer whose record names one.
        QTest::newRow("no store") << R"({"location_id": 5})" << 0 << false;
    }
    void belongsToLocation()
    {
        QFETCH(QString, record);
        QFETCH(int, store);
        QFETCH(bool, belongs);
        // QFETCH reads the store as a plain int, so 0 is turned into the empty optional here.
        QCOMPARE(customerBelongsToLocation(customerDetailRecordFrom(parseJson(record.toUtf8().constData())),
                                           store ? std::optional<qint64>(store) : std::nullopt),
                 belongs);
    }

    // Each row gives the sources that may have loaded and the five texts expected from them. An
    // empty text or -1 means not loaded, which differs from "[]" (loaded without rows) and from a
    // count of 0.
    void statistics_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("invoices");  // "" while page 1 has no value
        QTest::addColumn<int>("count");         // -1 while the count has none
        QTest::addColumn<QString>("products");
        QTest::addColumn<QStringList>("shown");  // total, count, average, last, product
        // The average is the balance over the count: 250000 / 3 = 83333.333…, shown with a dot
        // between thousands, a decimal comma and three decimals.
        QTest::newRow("balance as text") << R"({"total_balance_amount": "250000"})" << "[]" << 3 << ""
                                         << QStringList{"250.000", "3", "83.333,333", "—", "—"};
        // A zero balance gives way to the sum of the loaded invoices: 100000 + 50000 = 150000, and
        // 150000 / 2 = 75000. The customer has no last_buy_dttm, so the date comes from the
        // invoice that has one.
        QTest::newRow("zero balance: page-1 sum") << R"({"total_balance_amount": 0})"
                                                  << R"([{"amount": 100000, "invoice_date": "2024-05-01 08:30:00"}, {"amount": "50000"}])"
                                                  << 2 << "[]" << QStringList{"150.000", "2", "75.000", "01/05/2024 08:30:00", "—"};
        // When balance and sum are both zero the total is unknown and shows a dash, yet the
        // average is still worked out as 0 / 2 and shows "0".
        QTest::newRow("amounts all zero") << R"({})" << R"([{"amount": 0}, {"amount": "0"}])" << 2 << ""
                                          << QStringList{"—", "2", "0", "—", "—"};
        // Without a count the loaded rows are the divisor: 90000 / 3 = 30000. Their amounts 1, 2
        // and 3 play no part, because the balance is not zero. The count itself stays a dash and
        // is not filled from the rows.
        QTest::newRow("count not loaded: page rows") << R"({"total_balance_amount": 90000})"
                                                     << R"([{"amount": 1}, {"amount": 2}, {"amount": 3}])" << -1 << ""
                                                     << QStringList{"90.000", "—", "30.000", "—", "—"};
        // A known count of 0 must skip the average, or the balance would be divided by zero.
        QTest::newRow("count zero: no average") << R"({"total_balance_amount": 90000})" << "" << 0 << ""
                                                << QStringList{"90.000", "0", "—", "—", "—"};
        // Two products tie at 5 and the first one wins, so the search has to replace its best on a
        // strictly greater quantity. The name and the date are trimmed.
        QTest::newRow("most bought 2, 5, 5") << R"({"last_buy_dttm": " 2024-06-02 10:00:00 "})" << "" << -1
                                             << R"([{"product_name": "A", "quantity": 2}, {"product_name": " B ", "quantity": 5}, {"product_name": "C", "quantity": 5}])"
                                             << QStringList{"—", "—", "—", "02/06/2024 10:00:00", "B"};
        // Quantities are compared as numbers, whether sent as text or not: 3 is more than 2.5.
        QTest::newRow("text 3 beats 2.5") << R"({})" << "" << -1
                                          << R"([{"product_name": "A", "quantity": "3"}, {"product_name": "B", "quantity": 2.5}])"
                                          << QStringList{"—", "—", "—", "—", "A"};
        // A product with quantity 0 can still be the most bought. A search that starts from 0 and
        // asks for more would find nothing here.
        QTest::newRow("single zero row") << R"({})" << "" << -1 << R"([{"product_name": "Trà", "quantity": 0}])"
                                         << QStringList{"—", "—", "—", "—", "Trà"};
    }
    void statistics()
    {
        QFETCH(QString, customer);
        QFETCH(QString, invoices);
        QFETCH(int, count);
        QFETCH(QString, products);
        QFETCH(QStringList, shown);
        // The optional stays empty while the list is not loaded; emplace below makes it a loaded
        // list, even when the text is "[]" and no row follows.
        std::optional<QList<CustomerInvoiceRow>> rows;
        if (!invoices.isEmpty()) {
            rows.emplace();
            for (const Json& row : parseJsonRows(invoices.toUtf8().constData()))
                rows->append(customerInvoiceRowFrom(row));
        }
        std::optional<QList<CustomerProductRow>> productRows;
        if (!products.isEmpty()) {
            productRows.emplace();
            for (const Json& row : parseJsonRows(products.toUtf8().constData()))
                productRows->append(customerProductRowFrom(row));
        }
        const CustomerStatistics stats =
            customerStatistics(customerDetailRecordFrom(parseJson(customer.toUtf8().constData())), rows,
                               count < 0 ? std::nullopt : std::optional<qint64>(count), productRows);
        // The statistics are compared as shown texts, in the order total, count, average, last
        // purchase, most bought product.
        const QStringList got{customerStatShown(stats.total),
                              stats.purchaseCount ? QString::number(*stats.purchaseCount) : QStringLiteral("—"),
                              customerStatShown(stats.average),
                              stats.lastPurchase ? customerDetailDateTime(*stats.lastPurchase) : QStringLiteral("—"),
                              stats.mostBought.value_or(QStringLiteral("—"))};
        QCOMPARE(got, shown);
    }

    // The value column is JSON text, so a string needs its own quotes. The kind column picks the
    // reader and formatter; "short" and "long" both mean a date, without and with seconds.
    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount 1234567") << "amount" << "1234567" << "1.234.567";
        QTest::newRow("amount 250000.5") << "amount" << "250000.5" << "250.000,5";
        QTest::newRow("amount text") << "amount" << R"("1234.5")" << "1.234,5";
        // A sent but unreadable amount shows a dash, while the missing one below shows "0",
        // following the two results of customerSentAmount.
        QTest::newRow("amount unparsable") << "amount" << R"("12,5")" << "—";
        QTest::newRow("amount missing") << "amount" << "null" << "0";
        QTest::newRow("quantity 3.0") << "quantity" << "3.0" << "3";
        // Quantities keep the decimal point, whereas amounts are written with a decimal comma.
        QTest::newRow("quantity 2.25") << "quantity" << "2.25" << "2.25";
        QTest::newRow("quantity text") << "quantity" << R"("1 hộp")" << "1 hộp";
        QTest::newRow("quantity missing") << "quantity" << "null" << "—";
        QTest::newRow("date short") << "short" << R"("2024-05-01 08:30:00")" << "01/05/2024 08:30";
        QTest::newRow("date long") << "long" << R"("2024-05-01 08:30:00")" << "01/05/2024 08:30:00";
        // A date that cannot be parsed is shown as it was sent, so the user still sees it; an
        // empty one becomes a dash.
        QTest::newRow("date unparsable") << "short" << R"("hôm qua")" << "hôm qua";
        QTest::newRow("date empty") << "long" << R"("")" << "—";
    }
    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        const Json json = parseJson(value.toUtf8().constData());
        // The branches can go without braces because QCOMPARE expands to a single do/while
        // statement.
        if (kind == QStringLiteral("amount"))
            QCOMPARE(customerDetailAmountCell(customerSentAmount(json)), shown);
        else if (kind == QStringLiteral("quantity"))
            QCOMPARE(customerProductRowFrom(Json{{"quantity", json}}).quantityText.value_or(QStringLiteral("—")), shown);
        else
            QCOMPARE(customerDetailDateTime(QString::fromStdString(json.get<std::string>()), kind == QStringLiteral("long")),
                     shown);
    }

    // The expected items are page numbers, with 0 marking a gap. Rows are counted in pages of 50.
    void pagination_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("items");
        QTest::newRow("50 rows: one page") << 50 << 1 << QList<int>{1};
        // The page count rounds up: 51 rows need a second page for the last one.
        QTest::newRow("51 rows") << 51 << 1 << QList<int>{1, 2};
        QTest::newRow("120 rows") << 120 << 1 << QList<int>{1, 2, 3};
        // 400 rows make 8 pages. Page 1 shows the first three and a gap; page 5 shows page 1, a
        // gap, its neighbours 4 to 6 and another gap. On page 6 the window is the last three
        // pages, so no gap follows.
        QTest::newRow("400, page 1") << 400 << 1 << QList<int>{1, 2, 3, 0};
        QTest::newRow("400, page 5") << 400 << 5 << QList<int>{1, 0, 4, 5, 6, 0};
        QTest::newRow("400, page 6") << 400 << 6 << QList<int>{1, 0, 6, 7, 8};
        // No rows still give one page, so the list is not left empty.
        QTest::newRow("none") << 0 << 1 << QList<int>{1};
    }
    void pagination()
    {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(QList<int>, items);
        QCOMPARE(customerPaginationItems(page, customerHistoryTotalPages(count)), items);
    }

    // The reads run in sequence on one signed-in container, and each lastRequest check has to come
    // before the next read that asks the server.
    void queriesAgainstTheBackOffice()
    {
        SignedInBackOffice office;
        office.signIn();
        ProviderContainer& c = *office.container;
        const auto record = brix::testing::wait(c.readFuture(customerDetailRawProvider(QStringLiteral("KH002"))));
        QVERIFY(record.has_value());
        QCOMPARE((*record)["customer_full_name"], Json("Phạm Thị Bình"));
        const auto customer = brix::testing::wait(c.readFuture(customerDetailProvider(QStringLiteral("KH002"))));
        QVERIFY(customer.has_value());
        QCOMPARE(customer->fullName, QStringLiteral("Phạm Thị Bình"));
        // rawPath includes the query string, so this also shows that the detail request carries no
        // locationId, unlike the invoice request below.
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/customer/KH002"));
        QCOMPARE(brix::testing::wait(c.readFuture(customerInvoiceCountProvider(QStringLiteral("KH002")))), qint64(3));
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/customer/KH002/invoices?locationId=1"));
        // The count is asked for with a page size of 1, since the total comes in the answer's
        // count member and the rows are not needed.
        QCOMPARE(office.server->lastRequest().jsonBody(),
                 parseJson(R"({"params": {"paging": {"pageNumber": 1, "pageSize": 1}}, "accountId": 1001, "locationId": 1})"));
        const CustomerInvoicesPage page =
            brix::testing::wait(c.readFuture(customerInvoicesPageProvider(CustomerPagedQuery{QStringLiteral("KH002"), 1})));
        QCOMPARE(page.count, qint64(3));
        QCOMPARE(page.data.size(), 3);
        QCOMPARE(page.data[0].invoiceCode, QStringLiteral("HD000002"));
        const CustomerProductsPage products =
            brix::testing::wait(c.readFuture(customerProductsPageProvider(CustomerPagedQuery{QStringLiteral("KH002"), 1})));
        QVERIFY(!products.data.isEmpty());
        QCOMPARE(office.server->lastRequest().path, QStringLiteral("/api/customer/KH002/invoice-details"));
        const QList<CustomerProductRow> stats = brix::testing::wait(c.readFuture(customerProductsStatsProvider(QStringLiteral("KH002"))));
        // The statistics ask for up to 500 product rows in one request, so that the most bought
        // product is not chosen from a short page.
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["paging"]["pageSize"], Json(500));
        // Both reads return the same number of rows because this customer's products fit on one
        // page.
        QCOMPARE(stats.size(), products.data.size());
    }

    // No customer asks nothing; a failed or refused page is the provider's failure, never
    // an empty history.
    void emptyAndFailedQueries_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("failure");  // 0 none, 1 500, 2 refused with rows
        QTest::addColumn<int>("requests");
        // An empty id succeeds without a request. Although page 3 is asked for below, the result
        // is the empty page numbered 1.
        QTest::newRow("empty id") << "" << 0 << 0;
        QTest::newRow("500") << "KH001" << 1 << 1;
        // The refused answer carries a row and a count on purpose: success false must outweigh
        // them.
        QTest::newRow("refused") << "KH001" << 2 << 1;
    }
    void emptyAndFailedQueries()
    {
        QFETCH(QString, id);
        QFETCH(int, failure);
        QFETCH(int, requests);
        SignedInBackOffice office;
        office.signIn();
        // Clears the record after signing in, so that requestCount covers just the read under
        // test.
        office.server->clearRequests();
        if (failure == 1)
            office.server->fail(brix::testing::Failure::status(500));
        else if (failure == 2)
            office.server->fail(brix::testing::Failure::body(parseJson(R"({"success": false, "data": [{"amount": 1}], "count": 4})")));
        const auto outcome =
            brix::testing::outcome(office.container->readFuture(customerInvoicesPageProvider(CustomerPagedQuery{id, 3})));
        QCOMPARE(outcome.succeeded(), failure == 0);
        // The value is read on success alone, as a failed outcome has none to compare.
        if (failure == 0)
            QCOMPARE(*outcome.value, CustomerInvoicesPage::empty(1));
        // One request on failure means the provider does not try again by itself.
        QCOMPARE(office.server->requestCount(), requests);
    }

    // A count may come as a number or as digits in a text. Anything else in a valid answer reads
    // as 0; the fraction 3.5 is not cut down to 3. The empty data list shows that 37 comes from
    // count and not from the rows.
    void countReading_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::newRow("number") << R"({"data": [], "count": 37})" << 37;
        QTest::newRow("text") << R"({"data": [], "count": "37"})" << 37;
        QTest::newRow("letters") << R"({"data": [], "count": "abc"})" << 0;
        QTest::newRow("fraction") << R"({"data": [], "count": 3.5})" << 0;
        QTest::newRow("none") << R"({"data": []})" << 0;
    }
    void countReading()
    {
        QFETCH(QString, answer);
        QFETCH(int, count);
        SignedInBackOffice office;
        office.signIn();
        // fail() with a body replaces the server's answer, which here serves to plant a successful
        // one.
        office.server->fail(brix::testing::Failure::body(parseJson(answer.toUtf8().constData())));
        QCOMPARE(brix::testing::wait(office.container->readFuture(customerInvoiceCountProvider(QStringLiteral("KH001")))),
                 qint64(count));
    }

    // A count that could not be loaded is a failure the detail says, never zero purchases.
    void aFailedCountIsAFailure_data()
    {
        QTest::addColumn<brix::testing::Failure>("failure");
        QTest::newRow("500") << brix::testing::Failure::status(500);
        QTest::newRow("success false") << brix::testing::Failure::successFalse(QStringLiteral("Không có quyền"));
        // An answer that is no object is a failure, whereas an object without a count reads as 0
        // in countReading.
        QTest::newRow("not an object") << brix::testing::Failure::body(parseJson("[1]"));
    }
    void aFailedCountIsAFailure()
    {
        QFETCH(brix::testing::Failure, failure);
        SignedInBackOffice office;
        office.signIn();
        office.server->fail(failure);
        const auto outcome =
            brix::testing::outcome(office.container->readFuture(customerInvoiceCountProvider(QStringLiteral("KH001"))));
        QVERIFY(!outcome.succeeded());
    }

    // The count of 2 is valid and success is not set to false, so the rows alone cause the
    // failure. Skipping them would show an empty page next to a count of 2.
    void rowsThatAreNoObjectsAreAnError()
    {
        SignedInBackOffice office;
        office.signIn();
        office.server->fail(brix::testing::Failure::body(parseJson(R"({"data": [1, 2], "count": 2})")));
        const auto outcome = brix::testing::outcome(
            office.container->readFuture(customerInvoicesPageProvider(CustomerPagedQuery{QStringLiteral("KH001"), 1})));
        QVERIFY(!outcome.succeeded());
    }

    void storelessAccountSendsNoStore()
    {
        SignedInBackOffice office;
        office.signIn();
        auto manager = office.container->read(sessionManagerProvider);
        // This is a copy, so the resets below take effect through setSession, which must run
        // before the provider is read. currentSession has to hold a session here, hence signIn
        // first.
        AccountSession session = *manager->currentSession();
        session.config.locationId.reset();
        session.config.accountId.reset();
        manager->setSession(session);
        brix::testing::wait(office.container->readFuture(customerInvoiceCountProvider(QStringLiteral("KH001"))));
        const auto request = office.server->lastRequest();
        // With no store the query string disappears completely, leaving no empty locationId or
        // trailing question mark.
        QCOMPARE(request.rawPath, QByteArray("/api/customer/KH001/invoices"));
        // Without an account id in the session the body carries the text "1", not a null or a
        // missing member.
        QCOMPARE(request.jsonBody(), parseJson(R"({"params": {"paging": {"pageNumber": 1, "pageSize": 1}}, "accountId": "1"})"));
    }
};

// The .moc include must stay below the class, as the generated code needs its full definition.
BRIX_TEST_CLASS(CustomerHistoryTest)
#include "customer_history_test.moc"
