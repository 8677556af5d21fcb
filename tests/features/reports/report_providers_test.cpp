/*
 * Checks what the report providers send to the back office and what they hand back, then the chart
 * helpers that turn report rows into labels and series. The provider tests share one signed-in
 * office: its container supplies the providers, its server records the requests, and wait() gives
 * the result or throws the load's exception. Order matters in them, because stored account
 * settings and planned failures have to be in place before the future is read. The chart tests
 * call plain functions with parsed JSON and need no server.
 */
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/data/report_chart_rows.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/storage/account_storage.h"
#include "json_golden.h"
#include "json_text.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

Json reportsJson(const char* text)
{
    return Json::parse(text);
}

// The range of 8 to 14 December 2026 is the one the expected bodies spell out, so a date changed
// here has to be changed in those texts too. The account is given by its key; a numeric id comes
// from the stored account settings instead.
ReportScreenParams reportsParams(const QString& id)
{
    return {id, SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kLocationId, QDate(2026, 12, 8),
            QDate(2026, 12, 14)};
}

}  // namespace

class ReportProvidersTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each of its data rows, so a
    // row begins with a newly started office. If the start fails, QVERIFY records the failure and
    // the test body is skipped.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void reportPostsToItsEndpoint()
    {
        const ReportApiResult result = wait(office.container->readFuture(reportInvoicesProvider(reportsParams("staff"))));
        QVERIFY(!result.rows.isEmpty());
        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/report/revenue/report2-employee"));
        // One request is enough because the rows do not fill a page of the default size, and a
        // page that is not full ends the load.
        QCOMPARE(posts.size(), 1);
        const Json& body = posts.first().jsonBody();
        // No numeric account id known: the account key goes in its place.
        QCOMPARE(body["accountId"], Json("1"));
        QCOMPARE(body["params"]["accountId"], Json("1"));
        // The location id travels as a number while the account key beside it is text. Json(1) and
        // Json("1") are not equal, so these checks pin the type as well as the value.
        QCOMPARE(body["locationId"], Json(1));
        QCOMPARE(body["params"]["filter"]["invoice_date"]["greaterEqual"], Json("2026-12-08 00:00:00"));
    }

    void reportSendsTheNumericAccountId()
    {
        // The id is saved, and the save waited for, before the report is read, so that the body is
        // built with it. Both accountId fields then hold the number 1001 instead of the text key.
        AccountConfigUpdate update;
        update.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        wait(office.container->read(sessionManagerProvider)->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, update));
        wait(office.container->readFuture(reportInvoicesProvider(reportsParams("tax"))));
        const Json body = office.server->lastRequest().jsonBody();
        QCOMPARE(body["accountId"], Json(1001));
        QCOMPARE(body["params"]["accountId"], Json(1001));
    }

    // Every page of a report and of a lookup as the back office receives it: the filter
    // stays, "paging" moves on.
    void pagesReachTheBackOfficeAsTheGoldenBodies_data()
    {
        // The golden text describes page 1; the test function changes its pageNumber for later
        // pages, so one text serves them all. QFETCH must use the names and types declared here.
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("extraFilter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("golden");
        QTest::newRow("staff report") << false << "staff" << "{}" << "/api/report/revenue/report2-employee"
                                      << R"({"params": {"accountId": 1001, "locationId": 1,
                                             "filter": {"invoice_date": {"greaterEqual": "2026-12-08 00:00:00",
                                                                         "lessEqual": "2026-12-14 23:59:59"}},
                                             "paging": {"pageNumber": 1, "pageSize": 1}},
                                             "accountId": 1001, "locationId": 1})";
        // The extra filter lands beside invoice_date inside "filter", not in place of it, and is
        // repeated on later pages.
        QTest::newRow("payment lookup") << true << "payment-methods" << R"({"payment_type": "1"})"
                                        << "/api/report/revenue/report2-payment-lookup"
                                        << R"({"params": {"accountId": 1001, "locationId": 1,
                                               "filter": {"invoice_date": {"greaterEqual": "2026-12-08 00:00:00",
                                                                           "lessEqual": "2026-12-14 23:59:59"},
                                                          "payment_type": "1"},
                                               "paging": {"pageNumber": 1, "pageSize": 1}},
                                               "accountId": 1001, "locationId": 1})";
    }
    void pagesReachTheBackOfficeAsTheGoldenBodies()
    {
        QFETCH(bool, lookup);
        QFETCH(QString, reportId);
        QFETCH(QString, extraFilter);
        QFETCH(QString, path);
        QFETCH(QString, golden);
        // init() has already started the office with the default page size. The override is handed
        // over at the start, so the office is stopped and started again with it.
        office.stop();
        QVERIFY(office.start({reportPageSizeProvider.overrideWith([](Ref&) { return qint64(1); })}));
        // The save has to follow the restart, since it goes through the new container. The golden
        // bodies expect 1001, not the account key that is sent when no numeric id is known.
        AccountConfigUpdate update;
        update.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        wait(office.container->read(sessionManagerProvider)->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, update));
        if (lookup)
            wait(office.container->readFuture(
                reportLookupProvider(ReportLookupRequest{reportsParams(reportId), Json::parse(extraFilter.toStdString())})));
        else
            wait(office.container->readFuture(reportInvoicesProvider(reportsParams(reportId))));
        const auto pages = office.server->requests(QStringLiteral("POST"), path);
        // With fewer than two pages the loop below could not show that the page number moves. A
        // page size of 1 gives two requests even for a single row: the full page, then an empty
        // one that ends the load.
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        Json expected = Json::parse(golden.toStdString());
        for (qsizetype page = 0; page < pages.size(); ++page) {
            // The index counts from 0 and pageNumber from 1, so index 1 expects page 2. Nothing
            // else in the body may differ between pages.
            expected["params"]["paging"]["pageNumber"] = page + 1;
            // An empty text means no difference. Comparing texts instead of a bool makes a failed
            // check print where the bodies part.
            QCOMPARE(brix::testing::goldenDifference(pages[page].jsonBody(), expected), QString());
        }
    }

    void productsFallBackOnlyAfterNotFound()
    {
        // A 404 says this back office has no such endpoint, and the provider then loads the same
        // report from report2-product-data. The second half of the test shows that a 500 does not
        // lead there.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/report/revenue/report2-product"),
                            Failure::status(404, QStringLiteral("Not found")));
        wait(office.container->readFuture(reportInvoicesProvider(reportsParams("products"))));
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/report/revenue/report2-product-data")).size(), 1);

        // Forgets the fallback request of the first half; otherwise the count of 0 at the end
        // would fail on it.
        office.server->clearRequests();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/report/revenue/report2-product"),
                            Failure::status(500));
        // The second read uses equal params, so it could be answered with the result already held.
        // Invalidating the provider forces a new load that meets the 500.
        office.container->invalidate(reportInvoicesProvider);
        bool failed = false;
        try {
            wait(office.container->readFuture(reportInvoicesProvider(reportsParams("products"))));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/report/revenue/report2-product-data")).size(), 0);
    }

    // An answer of another shape than the report's rows is a failure, never a report of zeros.
    void aReplyOfAnotherShapeIsAFailure_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // All three replies are valid JSON, so parsing alone would accept them. What fails the
        // load is where the rows are: "data" is an object without a list, "data" is absent, or the
        // top level is itself a list.
        QTest::newRow("payment: an object where the rows belong")
            << "payment-methods" << "/api/report/revenue/report2-payment" << QByteArray(R"({"success": true, "data": {"cash": 1}})");
        QTest::newRow("payment: no rows") << "payment-methods" << "/api/report/revenue/report2-payment"
                                          << QByteArray(R"({"success": true, "sub_totals": {"amount": 5}})");
        QTest::newRow("tax: a list where the answer belongs")
            << "tax" << "/api/report/revenue/report2-tax" << QByteArray(R"([{"amount": 1}])");
    }
    void aReplyOfAnotherShapeIsAFailure()
    {
        QFETCH(QString, report);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        office.server->fail(QStringLiteral("POST"), path, Failure::body(Json::parse(body.toStdString())));
        bool failed = false;
        try {
            wait(office.container->readFuture(reportInvoicesProvider(reportsParams(report))));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
    }

    void unsupportedIdsFailBeforeAnyRequest_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("message");
        // These ids are refused for different reasons, which the message tells apart. The unpaid
        // orders message names the provider that serves them, and topping has a report but no
        // lookup.
        QTest::newRow("invoices report") << false << "invoices" << "Unsupported report id";
        QTest::newRow("unpaid report") << false << "unpaid-orders" << "unpaidOrdersReportProvider";
        QTest::newRow("topping lookup") << true << "topping" << "Unsupported lookup report id";
    }
    void unsupportedIdsFailBeforeAnyRequest()
    {
        QFETCH(bool, lookup);
        QFETCH(QString, reportId);
        QFETCH(QString, message);
        // Drops whatever was recorded so far, so that the count of 0 below speaks for this read
        // alone.
        office.server->clearRequests();
        // Stays empty when nothing is thrown. No expected message is empty, so a load that wrongly
        // succeeds fails the contains() check.
        QString text;
        try {
            if (lookup)
                wait(office.container->readFuture(reportLookupProvider(ReportLookupRequest{reportsParams(reportId)})));
            else
                wait(office.container->readFuture(reportInvoicesProvider(reportsParams(reportId))));
        } catch (const std::exception& error) {
            text = exceptionText(error);
        }
        QVERIFY2(text.contains(message), qPrintable(text));
        QCOMPARE(office.server->requestCount(), 0);
    }

    void lookupSendsItsExtraFilter()
    {
        ReportLookupRequest request{reportsParams(QStringLiteral("payment-methods")), Json{{"payment_type", "1"}}};
        const ReportLookupResult result = wait(office.container->readFuture(reportLookupProvider(request)));
        const RecordedRequest sent = office.server->lastRequest();
        QCOMPARE(sent.path, QStringLiteral("/api/report/revenue/report2-payment-lookup"));
        QCOMPARE(sent.jsonBody()["params"]["filter"]["payment_type"], Json("1"));
        for (const Json& row : result.rows)
            QCOMPARE(report_json::text(row["payment_type"]), QStringLiteral("1"));
        // The loop above passes without checking anything when there are no rows, so this line is
        // what gives it weight.
        QVERIFY(!result.rows.isEmpty());
    }

    void lookupRequestsCompareByValue()
    {
        // The request is the argument of reportLookupProvider, so equal requests have to count as
        // one key even when built separately. Equal values must hash alike; different hashes for a
        // and c are not demanded, because collisions are allowed.
        const ReportLookupRequest a{reportsParams("tax"), Json{{"tax_percent", "10"}}};
        const ReportLookupRequest b{reportsParams("tax"), Json{{"tax_percent", "10"}}};
        const ReportLookupRequest c{reportsParams("tax"), Json{{"tax_percent", "8"}}};
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == c));
    }

    void catalogTakesMissingAreasFromTables()
    {
        // The second area has no id and is left out: nothing could refer to it.
        const QList<PosArea> areas{{QStringLiteral("a1"), QStringLiteral("Tầng 1"), 0}, {QString(), QStringLiteral("x"), 1}};
        // t1 carries another name for a1, and the name from the area list wins. t2 brings in a2,
        // which the list lacks. The last table has no id, so it is skipped together with its area
        // a3.
        const QList<PosTableWithArea> tables{
            {PosTable{QStringLiteral("t1"), QStringLiteral("Bàn 1"), 0}, QStringLiteral("a1"), QStringLiteral("Khác tên"), 0, 0},
            {PosTable{QStringLiteral("t2"), QStringLiteral("Bàn 2"), 0}, QStringLiteral("a2"), QStringLiteral("Sân vườn"), 1, 0},
            {PosTable{QString(), QStringLiteral("Bàn ?"), 0}, QStringLiteral("a3"), QStringLiteral("Bỏ"), 1, 0}};
        const UnpaidOrderCatalog catalog = UnpaidOrderCatalog::fromPosData(areas, tables);
        QCOMPARE(catalog.areaName(QStringLiteral("a1")), QStringLiteral("Tầng 1"));
        QCOMPARE(catalog.areaName(QStringLiteral("a2")), QStringLiteral("Sân vườn"));
        QCOMPARE(catalog.areaName(QStringLiteral("a3")), QString());
        QCOMPARE(catalog.tableName(QStringLiteral("t2")), QStringLiteral("Bàn 2"));
        QCOMPARE(catalog.tableAreaId(QStringLiteral("t2")), QStringLiteral("a2"));
        // Two names remain, a1 from the areas and a2 from the tables.
        QCOMPARE(catalog.areaNameById().size(), size_t(2));
    }

private:
    SignedInOwnerBackOffice office;
};

BRIX_TEST_CLASS(ReportProvidersTest)

class ReportChartUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void dayCategories()
    {
        // Both ends of the range count, so one day gives one label, and a start after the end
        // gives an empty list.
        QCOMPARE(buildDateRangeCategories(QDate(2024, 5, 1), QDate(2024, 5, 1)), QStringList{QStringLiteral("01/05")});
        QCOMPARE(buildDateRangeCategories(QDate(2024, 5, 2), QDate(2024, 5, 1)), QStringList());
        // The two years hold 366 + 365 = 731 days, but a label has no year, so the days of 2025
        // would repeat those of 2024. 366 is the number of different labels, 29 February included.
        const QStringList twoYears = buildDateRangeCategories(QDate(2024, 1, 1), QDate(2025, 12, 31));
        QCOMPARE(twoYears.size(), 366);
        QCOMPARE(twoYears.first(), QStringLiteral("01/01"));
    }

    void dateLabels_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("date time") << "\"2024-05-01 13:45:00\"" << "01/05";
        QTest::newRow("date") << "\"2024-05-01\"" << "01/05";
        // Month and day need two digits. Other spellings give an empty label, not a guessed one.
        QTest::newRow("short fields") << "\"2024-5-1\"" << "";
        QTest::newRow("absent") << "null" << "";
        QTest::newRow("blanks") << "\"   \"" << "";
    }
    void dateLabels()
    {
        QFETCH(QString, value);
        QFETCH(QString, label);
        QCOMPARE(normalizeReportDateLabel(Json::parse(value.toStdString())), label);
    }

    void hourLabels_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("label");
        // A numeric hour wins, even beside an unreadable date. The date is consulted when the hour
        // is blank, absent or not wholly numeric: "9h" is not read as 9, so 07:30 gives "7:00".
        QTest::newRow("number") << "\"x\"" << "9" << "9:00";
        QTest::newRow("padded text") << "null" << "\"09\"" << "9:00";
        QTest::newRow("from the date") << "\"2024-05-01 07:30:00\"" << "\"\"" << "7:00";
        QTest::newRow("non numeric hour") << "\"2024-05-01 07:30:00\"" << "\"9h\"" << "7:00";
        QTest::newRow("unreadable") << "\"abc\"" << "null" << "";
        // The hour is taken as written and not converted to the local zone, so the result is the
        // same on any machine.
        QTest::newRow("utc zone keeps its hour") << "\"2024-05-01T18:20:00Z\"" << "null" << "18:00";
    }
    void hourLabels()
    {
        QFETCH(QString, date);
        QFETCH(QString, hour);
        QFETCH(QString, label);
        QCOMPARE(normalizeReportHourLabel(Json::parse(date.toStdString()), Json::parse(hour.toStdString())), label);
    }

    void productNamesAndSeries()
    {
        QCOMPARE(resolveProductDisplayName(reportsJson(R"({"product_name":"","category_name":"Trà"})")), QStringLiteral("Trà"));
        const QList<Json> rows{reportsJson(R"({"product_name":"A","d":"x","quantity":"2"})"),
                               reportsJson(R"({"product_name":"A","d":"x","quantity":1.5})"),
                               reportsJson(R"({"product_name":"A","d":"x","quantity":"abc"})"),
                               reportsJson(R"({"product_name":"B","d":"x","quantity":9})"),
                               reportsJson(R"({"product_name":"A","d":"","quantity":9})")};
        const auto label = [](const Json& row) { return report_json::text(row["d"]); };
        // Only rows of product A with a label among the categories add up. For "x" that is 2 from
        // text plus 1.5, while "abc" adds 0, giving 3.5. Product B and the row with an empty label
        // are passed over, and "w" and "y" stay at 0 so that the series lines up with its
        // categories.
        QCOMPARE(buildProductChartSeries({QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y")}, label,
                                         QStringLiteral("A"), rows),
                 (QList<double>{0, 3.5, 0}));
    }
};

BRIX_TEST_CLASS(ReportChartUtilsTest)

#include "report_providers_test.moc"
