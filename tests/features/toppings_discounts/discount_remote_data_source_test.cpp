/*
 * Drives the discount data source against a fake back office and compares its requests and
 * outcomes as plain strings. run() picks one of five operations by name, discountOutcome waits for
 * the task and gives the described value, "ok" or the exception's text, and routeOf() names the
 * route the operation must hit, so one table can cover all five. Replies are planted on that route
 * before run(), and the sent request is read from the server afterwards. Refusals, unreadable
 * answers and lost connections are kept apart by their outcome texts.
 */
#include "core/exceptions/app_exception.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "signed_in_owner_back_office.h"
#include "task_outcome.h"
#include "task_wait.h"
#include "test_registry.h"
#include "remote_source_fixture.h"

#include <QTest>

#include <functional>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInOwnerBackOffice;

namespace {

QString describeDiscountValue(const DiscountSearchResult& result)
{
    QStringList parts;
    // Id and name go in through one arg() call, which fills %1 and %2 in a single pass; value and
    // type then take %3 and %4. A percent sign followed by a blank, as in "Giảm 10% giờ vàng", is
    // no place marker.
    for (const DiscountListRow& row : result.rows)
        parts << QStringLiteral("%1:%2=%3 %4").arg(row.id, row.name).arg(row.value).arg(row.type);
    return QStringLiteral("rows [%1] total %2").arg(parts.join(QLatin1Char(','))).arg(result.total);
}

QString describeDiscountValue(const DiscountDetail& detail)
{
    return QStringLiteral("detail %1=%2 %3").arg(detail.name).arg(detail.value).arg(detail.type);
}

// The describer is chosen by overload on the task's result, so another result type needs its own
// describeDiscountValue before its task can be passed here.
template <class T>
QString discountOutcome(QCoro::Task<T> task)
{
    return brix::testing::taskOutcome(std::move(task), [](const auto& value) { return describeDiscountValue(value); });
}

}  // namespace

// QObject stays the first base, as moc requires. The source, office, key, account and store used
// below come from the fixture base.
class DiscountRemoteDataSourceTest : public QObject, private brix::testing::RemoteSourceFixture<DiscountRemoteDataSource> {
    Q_OBJECT

    QString run(const QString& operation, const QString& accountKey)
    {
        // Building the table sends nothing; only the picked lambda calls the source. The lambdas
        // hold accountKey by reference, which works because the picked one runs before run()
        // returns. An unknown operation gives an empty std::function, and calling that throws
        // std::bad_function_call.
        const QHash<QString, std::function<QString()>> calls{
            {"search", [&] { return discountOutcome(source->searchDiscounts(accountKey, account, store, "")); }},
            {"get", [&] { return discountOutcome(source->getDiscount(accountKey, "D1", store)); }},
            {"create", [&] { return discountOutcome(source->createDiscount(accountKey, account, store, " Giảm 5% ", "PERCENT", 5)); }},
            {"update", [&] { return discountOutcome(source->updateDiscount(accountKey, "D1", store, "Giảm 12%", "PERCENT", 12)); }},
            {"delete", [&] { return discountOutcome(source->deleteDiscount(accountKey, "D2", store)); }},
        };
        return calls.value(operation)();
    }

    static QStringList routeOf(const QString& operation)
    {
        // The ids have to match those passed in run(): D1 for get and update, D2 for delete.
        static const QHash<QString, QStringList> routes{
            {"search", {"POST", "/api/discount/search"}}, {"get", {"GET", "/api/discount/D1"}},
            {"create", {"POST", "/api/discount"}},        {"update", {"PUT", "/api/discount/D1"}},
            {"delete", {"DELETE", "/api/discount/D2"}},
        };
        return routes.value(operation);
    }

private slots:
    // QTest runs init and cleanup around every data row, not just once per test function, so the
    // source is started again for the next row.
    void init() { startSource(); }
    void cleanup() { stopSource(); }

    void searchAlwaysSendsTheTrimmedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("rows");
        // Three blanks are sent as an empty searchText; the key is not left out of the body.
        QTest::newRow("blank") << "   "
            << R"({"params":{"paging":{"pageNumber":1,"pageSize":500},"searchText":"","sort":{"field":"reg_dttm","direction":"desc"}},"accountId":1001,"locationId":1})"
            << "rows [D2:Giảm 5.000đ khách quen=5000 AMOUNT,D1:Giảm 10% giờ vàng=10 PERCENT,D4:Giảm 15% thứ Hai (hết hạn)=15 PERCENT] total 3";
        QTest::newRow("text") << " giờ vàng "
            << R"({"params":{"paging":{"pageNumber":1,"pageSize":500},"searchText":"giờ vàng","sort":{"field":"reg_dttm","direction":"desc"}},"accountId":1001,"locationId":1})"
            << "rows [D1:Giảm 10% giờ vàng=10 PERCENT] total 1";
    }
    void searchAlwaysSendsTheTrimmedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QFETCH(QString, rows);
        QCOMPARE(discountOutcome(source->searchDiscounts(key, account, store, text)), rows);
        // Read after the search has been waited for. The location goes out twice, as text in the
        // query and as a number in the body.
        const auto request = office.server->lastRequest();
        QCOMPARE(request.queryItems.value("locationId"), QStringLiteral("1"));
        QCOMPARE(QString::fromStdString(request.jsonBody().dump()), body);
    }

    void replyShapes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply");  // empty: the fake's own answer
        QTest::addColumn<QString>("outcome");
        const auto row = [](const char* name, const char* op, const char* reply, const QString& outcome) {
            QTest::newRow(name) << QString::fromLatin1(op) << QByteArray(reply) << outcome;
        };
        // A numeric id becomes the text 15, a missing type becomes PERCENT, a missing name is
        // empty and a missing value is 0. In the server's value the comma groups digits, so
        // "10,000" is 10000, the opposite of how parseCatalogueAmount takes a comma in typed text.
        // The total is the reply's count, 7, not the number of rows, 2.
        row("search: count as text", "search", R"({"success": true, "data": [{"discount_id": 15, "discount_name": "A", "discount_value": "10,000"}, {"discount_id": "B", "discount_type": "AMOUNT"}], "count": "7"})", "rows [15:A=10000 PERCENT,B:=0 AMOUNT] total 7");
        row("search: count a number", "search", R"({"data": [], "count": 3})", "rows [] total 3");
        row("search: no count", "search", R"({"data": []})", "rows [] total 0");
        row("search: count of letters", "search", R"({"data": [], "count": "abc"})", "rows [] total 0");
        // Without its list the answer is no store without discounts.
        row("search: data an object", "search", R"({"success": true, "data": {}, "count": 4})",
            "ServerException: Invalid response format");
        row("search: no data", "search", R"({"success": true, "count": 4})", "ServerException: Invalid response format");
        // The entry with an empty id and the bare 5 are dropped without failing the search.
        // Without a count the total is 0 even though one row is left.
        row("search: empty id skipped", "search", R"({"data": [{"discount_id": ""}, 5, {"discount_id": "X", "discount_value": 2.5}]})", "rows [X:=2.5 PERCENT] total 0");
        // The list screen shows what the search gives: a refusal or an unreadable answer is a failure.
        row("search: refused", "search", R"({"success": false, "count": 9})", "ServerException: Server error");
        row("search: a list body", "search", R"([1])", "ServerException: Invalid response format");
        row("get: the fake", "get", "", "detail Giảm 10% giờ vàng=10 PERCENT");
        row("get: not an object", "get", R"("x")", "ServerException: Invalid response format");
        // A refusal carries the server's message when there is one; without it the source gives
        // its own text, as in the next row.
        row("get: refused with message", "get", R"({"success": false, "message": "Đã xóa"})", "ServerException: Đã xóa");
        row("get: refused", "get", R"({"success": false})", "ServerException: Discount not found");
        row("get: data a list", "get", R"({"data": []})", "ServerException: Discount not found");
        row("create: the fake", "create", "", "ok");
        row("create: refused with message", "create", R"({"success": false, "message": "Trùng tên"})", "ServerException: Trùng tên");
        row("create: refused", "create", R"({"success": false})", "ServerException: create_discount_failed");
        row("create: plain text", "create", R"("ok")", "ServerException: Invalid response format");
        row("update: the fake", "update", "", "ok");
        row("update: plain text", "update", R"("ok")", "ServerException: Invalid response format");
        row("update: refused", "update", R"({"success": false})", "ServerException: update_discount_failed");
        row("delete: the fake", "delete", "", "ok");
        row("delete: plain text", "delete", R"("deleted")", "ServerException: Invalid response format");
        row("delete: refused", "delete", R"({"success": false})", "ServerException: delete_discount_failed");
        // Saved only on the back office's word: no other answer is a saved discount.
        row("create: empty object", "create", "{}", "ServerException: Invalid response format");
        row("update: without success", "update", R"({"data": null})", "ServerException: Invalid response format");
        row("delete: empty object", "delete", "{}", "ServerException: Invalid response format");
    }
    void replyShapes()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        // The reply has to be planted before run(), which sends the request and waits for its end.
        if (!reply.isEmpty()) {
            const QStringList route = routeOf(operation);
            const std::optional<Json> parsed = tryParseJson(reply);
            office.server->fail(route[0], route[1], parsed ? Failure::body(*parsed) : Failure::text(QString::fromUtf8(reply)));
        }
        QCOMPARE(run(operation, key), outcome);
        const auto request = office.server->lastRequest();
        // Compared for refused replies as well, so the method, path and location of a request are
        // pinned whatever the server answers.
        QCOMPARE(QStringList({request.method, request.path}), routeOf(operation));
        QCOMPARE(request.queryItems.value("locationId"), QStringLiteral("1"));
    }

    // The steps build on one another: D1 is updated and D2 deleted before the two reads at the end
    // look for the result.
    void writeBodies()
    {
        QCOMPARE(run("create", key), QStringLiteral("ok"));
        // The typed name " Giảm 5% " arrives trimmed, and the value 5 goes out as the double 5.0.
        QCOMPARE(QString::fromStdString(office.server->lastRequest().jsonBody().dump()),
                 QStringLiteral(R"({"discount_name":"Giảm 5%","discount_value":5.0,"discount_type":"PERCENT","accountId":1001,"locationId":1})"));
        QCOMPARE(run("update", key), QStringLiteral("ok"));
        // Unlike a creation, an update body holds neither accountId nor locationId; the location
        // travels in the query, which replyShapes compares.
        QCOMPARE(QString::fromStdString(office.server->lastRequest().jsonBody().dump()),
                 QStringLiteral(R"({"discount_name":"Giảm 12%","discount_value":12.0,"discount_type":"PERCENT"})"));
        QCOMPARE(run("delete", key), QStringLiteral("ok"));
        QVERIFY(office.server->lastRequest().body.isEmpty());
        // The back office keeps what was written.
        QCOMPARE(discountOutcome(source->getDiscount(key, "D1", store)), QStringLiteral("detail Giảm 12%=12 PERCENT"));
        // Reading a deleted discount ends in NotFoundException, not in the ServerException
        // "Discount not found" that a refused reply gives.
        QCOMPARE(discountOutcome(source->getDiscount(key, "D2", store)), QStringLiteral("NotFoundException: Not found [NOT_FOUND]"));
    }

    void transportFailures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("outcome");
        // The planted words "Discount not found" do not reach the outcome: a 404 has its own text,
        // whereas a success:false reply passes the server's message on.
        QTest::newRow("404 with a message") << "get" << "404" << "NotFoundException: Not found [NOT_FOUND]";
        QTest::newRow("500 without body") << "search" << "500" << "ServerException: Server error [500]";
        QTest::newRow("401 without body") << "update" << "401" << "UnauthorizedException: Unauthorized access [UNAUTHORIZED]";
        QTest::newRow("no answer") << "delete" << "drop" << "NetworkException: No internet connection";
    }
    void transportFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failure);
        QFETCH(QString, outcome);
        const QStringList route = routeOf(operation);
        if (failure == QLatin1String("404"))
            office.server->fail(route[0], route[1], Failure::status(404, QStringLiteral("Discount not found")));
        else if (failure == QLatin1String("500"))
            office.server->fail(route[0], route[1], Failure::text(QString(), 500));
        else if (failure == QLatin1String("401"))
            office.server->fail(route[0], route[1], Failure::text(QString(), 401));
        else
            office.server->fail(route[0], route[1], Failure::drop(), 2);
        QCOMPARE(run(operation, key), outcome);
    }

    // The same missing session surfaces as two types: the search wraps it into a ServerException
    // with its own prefix, while a creation lets the StateError through as it is. A caller that
    // handles one of them does not thereby handle the other.
    void withoutSessionTheReadsAndWritesFailDifferently()
    {
        QCOMPARE(run("search", "ghost"), QStringLiteral("ServerException: Discount search failed: Bad state: No active session for account ghost"));
        QCOMPARE(run("create", "ghost"), QStringLiteral("StateError: No active session for account ghost"));
    }
};

BRIX_TEST_CLASS(DiscountRemoteDataSourceTest)
#include "discount_remote_data_source_test.moc"
