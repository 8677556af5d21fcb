/*
 * Runs ToppingRemoteDataSource against a fake back office and compares outcomes as text. A task's
 * value or exception becomes one string through toppingOutcome, so a table row can expect success
 * or failure in the same column. The reply and failure tables name an operation; run() turns that
 * name into a call on the source, and routeOf() into the request it must produce. The fake's last
 * request is read after the call, to check the path, query and body sent. Search bodies, write
 * round trips and path encoding have tests of their own.
 */
#include "core/exceptions/app_exception.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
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

// The count and order of rows show in the text, so a dropped or swapped row changes it: two rows
// give "rows [T1:Thêm topping,T2:Độ ngọt]".
QString describeToppingValue(const QList<ToppingListRow>& rows)
{
    QStringList parts;
    for (const ToppingListRow& row : rows)
        parts << row.id + QLatin1Char(':') + row.name;
    return QStringLiteral("rows [") + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The "products" prefix keeps an empty list of links distinct from an empty search, which reads
// "rows []".
QString describeToppingValue(const QList<ToppingLinkedProductRow>& rows)
{
    QStringList parts;
    for (const ToppingLinkedProductRow& row : rows)
        parts << row.id + QLatin1Char(':') + row.name;
    return QStringLiteral("products [") + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A missing option id or description prints as "-" and an empty one as nothing, so the text tells
// nullopt from "". QString::number keeps six significant digits by default: 12500 and 12.5 print
// as they are, but a price of 1234567 would turn into exponent form.
QString describeToppingValue(const ToppingDetail& detail)
{
    QStringList options;
    for (const ToppingOptionRow& option : detail.options)
        options << option.id.value_or(QStringLiteral("-")) + QLatin1Char(':') + option.name + QLatin1Char('=')
                       + QString::number(option.price);
    // The three values go into one arg() call, so a "%1" inside a name is not taken for a
    // placeholder.
    return QStringLiteral("detail %1 (%2) [%3]")
        .arg(detail.name, detail.description.value_or(QStringLiteral("-")), options.join(QLatin1Char(',')));
}

// Only createTopping gives this type; a creation that succeeded without an id reads "none".
QString describeToppingValue(const std::optional<QString>& id)
{
    return id ? QStringLiteral("id ") + *id : QStringLiteral("none");
}

// The generic lambda picks the describeToppingValue overload by the task's value type. The
// overloads sit in an unnamed namespace and are found from this point of definition, so a new one
// must be declared above. None of them yields the "ok" expected of update and delete; that text
// comes from taskOutcome.
template <class T>
QString toppingOutcome(QCoro::Task<T> task)
{
    return brix::testing::taskOutcome(std::move(task), [](const auto& value) { return describeToppingValue(value); });
}

// One option with an id, to be changed, and one without, to be added, so a single update covers
// both cases.
QList<ToppingOptionWrite> toppingOptions()
{
    return {{QStringLiteral("TO1"), QStringLiteral("Trân châu đen"), 6000.0},
            {std::nullopt, QStringLiteral("Pudding trứng"), 8000.0}};
}

}  // namespace

// The fixture base supplies the source, the fake office and the key, account and store used in the
// calls. Qt Test runs only the private slots and pairs a slot with its _data function by name, so
// run() and routeOf() must stay outside that section.
class ToppingRemoteDataSourceTest : public QObject, private brix::testing::RemoteSourceFixture<ToppingRemoteDataSource> {
    Q_OBJECT

    QString run(const QString& operation, const QString& accountKey)
    {
        // The map is rebuilt on each call because its lambdas hold references to this call's
        // accountKey. Building it sends nothing; only the chosen lambda runs. Ids are fixed, T2
        // for delete and T1 for the others that take one, and must agree with the paths in
        // routeOf().
        const QHash<QString, std::function<QString()>> calls{
            {"search", [&] { return toppingOutcome(source->searchToppings(accountKey, account, store)); }},
            {"get", [&] { return toppingOutcome(source->getTopping(accountKey, store, "T1")); }},
            {"linked", [&] { return toppingOutcome(source->getLinkedProducts(accountKey, store, "T1")); }},
            {"create", [&] { return toppingOutcome(source->createTopping(accountKey, account, store, "Size", std::nullopt, {})); }},
            {"update", [&] { return toppingOutcome(source->updateTopping(accountKey, account, store, "T1", "Thêm topping", "", toppingOptions())); }},
            {"delete", [&] { return toppingOutcome(source->deleteTopping(accountKey, store, "T2")); }},
        };
        // An unknown operation name gives an empty std::function, and calling it throws
        // std::bad_function_call.
        return calls.value(operation)();
    }

    // Method and path are joined by one space, as in "GET /api/topping/T1". replyShapes() splits
    // on that space, so a path here can't contain one.
    static QString routeOf(const QString& operation)
    {
        static const QHash<QString, QPair<QString, QString>> routes{
            {"search", {"POST", "/api/topping/search"}},      {"get", {"GET", "/api/topping/T1"}},
            {"linked", {"GET", "/api/topping/T1/linked-products"}}, {"create", {"POST", "/api/topping"}},
            {"update", {"PUT", "/api/topping/T1"}},            {"delete", {"DELETE", "/api/topping/T2"}},
        };
        return routes.value(operation).first + QLatin1Char(' ') + routes.value(operation).second;
    }

private slots:
    // Qt Test calls this before each data row, not just once per test function, so every row
    // starts its own source.
    void init() { startSource(); }
    void cleanup() { stopSource(); }

    // Bodies are compared as dumped text, so key order and spacing count as well as the values.
    void searchSendsTheFilterOnlyForAText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("rows");
        // Three spaces count as no text: the body has no filter key at all, and both toppings come
        // back.
        QTest::newRow("blank") << "   " << 500
                               << R"({"params":{"page":1,"items_per_page":500},"accountId":1001,"locationId":1})"
                               << "rows [T1:Thêm topping,T2:Độ ngọt]";
        // The text is trimmed before sending, "  ngot " becoming "ngot", and the fake matches it
        // to "ngọt" despite the accent.
        QTest::newRow("text, folded like") << "  ngot " << 1000
            << R"({"params":{"page":1,"items_per_page":1000,"filter":{"topping_name":{"like":"ngot"}}},"accountId":1001,"locationId":1})"
            << "rows [T2:Độ ngọt]";
        // Of the fake's two toppings only the first comes back, which shows that the page size
        // takes effect.
        QTest::newRow("one per page") << "" << 1
                                      << R"({"params":{"page":1,"items_per_page":1},"accountId":1001,"locationId":1})"
                                      << "rows [T1:Thêm topping]";
    }
    void searchSendsTheFilterOnlyForAText()
    {
        QFETCH(QString, text);
        QFETCH(int, perPage);
        QFETCH(QString, body);
        QFETCH(QString, rows);
        QCOMPARE(toppingOutcome(source->searchToppings(key, account, store, text, perPage)), rows);
        const auto request = office.server->lastRequest();
        // The store travels twice, in the query here and as locationId in the body below.
        QCOMPARE(request.queryItems.value("locationId"), QStringLiteral("1"));
        QCOMPARE(QString::fromStdString(request.jsonBody().dump()), body);
    }

    // What each operation makes of each reply shape.
    void replyShapes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply");  // empty: the fake's own answer
        QTest::addColumn<QString>("outcome");
        // The reply is wrapped in QByteArray because streaming a plain char pointer into a row
        // stores a QString, which would not match the column's type.
        const auto row = [](const char* name, const char* op, const char* reply, const QString& outcome) {
            QTest::newRow(name) << QString::fromLatin1(op) << QByteArray(reply) << outcome;
        };
        // Of four entries one survives: an empty id, a missing id and the bare 7 are skipped
        // without failing the search. The number 12 becomes the text "12", and a count of 3 beside
        // one usable row is no error.
        row("search: nested data", "search", R"({"success": true, "data": {"data": [{"topping_id": 12, "topping_name": "Size"}, {"topping_id": ""}, {"topping_name": "no id"}, 7], "count": 3}})", "rows [12:Size]");
        // The list may also sit directly under data. A missing name becomes empty, hence "A:".
        row("search: flat data", "search", R"({"success": true, "data": [{"topping_id": "A"}]})", "rows [A:]");
        // The list screen shows what the search gives: a refusal or an unreadable answer is a failure.
        row("search: data a number", "search", R"({"success": true, "data": 5})", "ServerException: Invalid response format");
        row("search: data another object", "search", R"({"success": true, "data": {"x": 1}})", "ServerException: Invalid response format");
        row("search: inner data not a list", "search", R"({"success": true, "data": {"data": {}}})", "ServerException: Invalid response format");
        row("search: no data", "search", R"({"success": true})", "ServerException: Invalid response format");
        // An empty list is a valid answer, unlike the missing or misshapen data above.
        row("search: empty list", "search", R"({"success": true, "data": {"data": [], "count": 0}})", "rows []");
        row("search: refused", "search", R"({"success": false, "message": "no"})", "ServerException: no");
        row("search: a list body", "search", R"([1, 2])", "ServerException: Invalid response format");
        row("search: the fake", "search", "", "rows [T1:Thêm topping,T2:Độ ngọt]");
        row("get: the fake", "get", "", "detail Thêm topping (-) [TO1:Trân châu đen=5000,TO2:Thạch cà phê=7000,TO3:Kem cheese=10000]");
        // Text prices lose their thousands comma, so "12,500" gives 12500, while "abc" and a
        // missing price give 0. Options without an id are kept, unlike search rows, and an empty
        // id or description reads as absent.
        row("get: prices and ids", "get", R"({"success": true, "data": {"topping_name": "Size", "description": "", "options": [{"topping_option_id": "", "topping_option_name": "L", "price": "12,500"}, {"topping_option_id": 4, "price": "abc"}, {"topping_option_name": "M"}, {"price": 12.5}]}})", "detail Size (-) [-:L=12500,4:=0,-:M=0,-:=12.5]");
        // Reading a topping does not need a success key, and options of the wrong shape give an
        // empty list.
        row("get: options not a list", "get", R"({"data": {"topping_name": "Size", "description": "Cỡ ly", "options": {}}})", "detail Size (Cỡ ly) []");
        row("get: not an object", "get", R"("plain")", "ServerException: Invalid response format");
        row("get: refused with message", "get", R"({"success": false, "message": "Đã xóa"})", "ServerException: Đã xóa");
        row("get: refused without message", "get", R"({"success": false})", "ServerException: Topping not found");
        // With success true but no object in data, the outcome is the same as for a refusal
        // without message.
        row("get: data not an object", "get", R"({"success": true, "data": []})", "ServerException: Topping not found");
        row("linked: the fake", "linked", "", "products [103:Trà sữa trân châu,104:Trà đào cam sả]");
        // The topping page sets its applied products from these: an answer of another shape
        // or a refusal is a failure, never a topping on no product.
        row("linked: data not a list", "linked", R"({"success": true, "data": {"data": []}})",
            "ServerException: Invalid response format");
        row("linked: refused", "linked", R"({"success": false})", "ServerException: Linked products refused");
        row("linked: refused with message", "linked", R"({"success": false, "message": "Không có quyền"})",
            "ServerException: Không có quyền");
        // Rows without a usable id are skipped, as in the search, and a missing success key is
        // accepted here too.
        row("linked: rows", "linked", R"({"data": [{"product_id": 9, "product_name": "Bánh mì"}, {"product_id": ""}, "x"]})", "products [9:Bánh mì]");
        row("create: the fake", "create", "", "id T3");
        // The new id is looked for both inside data and at the top level, and a number is turned
        // into text.
        row("create: id in data", "create", R"({"success": true, "data": {"topping_id": 7}})", "id 7");
        row("create: id at the top", "create", R"({"success": true, "topping_id": 9})", "id 9");
        // A confirmed creation without an id still succeeds, so callers must handle nullopt.
        row("create: no id", "create", R"({"success": true})", "none");
        row("create: refused", "create", R"({"success": false})", "ServerException: create_topping_failed");
        row("create: refused with message", "create", R"({"success": false, "message": "Trùng tên"})", "ServerException: Trùng tên");
        row("create: plain text", "create", R"("ok")", "ServerException: Invalid response format");
        row("update: the fake", "update", "", "ok");
        row("update: plain text", "update", R"("ok")", "ServerException: Invalid response format");
        row("update: refused", "update", R"({"success": false})", "ServerException: update_topping_failed");
        // Saved only on the back office's word: no other answer is a saved topping.
        row("update: success missing", "update", R"({"data": null})", "ServerException: Invalid response format");
        // Unlike get and linked, the writes fail when success is missing.
        row("create: empty object", "create", "{}", "ServerException: Invalid response format");
        row("update: empty object", "update", "{}", "ServerException: Invalid response format");
        // Only a JSON boolean counts: the text "true" is refused as an unreadable answer.
        row("update: success as text", "update", R"({"success": "true"})", "ServerException: Invalid response format");
        row("delete: empty object", "delete", "{}", "ServerException: Invalid response format");
        row("delete: the fake", "delete", "", "ok");
        row("delete: plain text", "delete", R"("deleted")", "ServerException: Invalid response format");
        // A message that is not text is still shown, so 42 becomes "42".
        row("delete: refused", "delete", R"({"success": false, "message": 42})", "ServerException: 42");
    }
    void replyShapes()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        // The prepared reply is tied to the operation's own method and path. It is dereferenced
        // straight after parsing, so a row's reply must be valid JSON even where it is meant to be
        // a wrong shape, such as the quoted "plain".
        if (!reply.isEmpty()) {
            const QStringList route = routeOf(operation).split(QLatin1Char(' '));
            office.server->fail(route[0], route[1], Failure::body(*tryParseJson(reply)));
        }
        QCOMPARE(run(operation, key), outcome);
        // Checked for prepared replies as well as the fake's own, so the route is verified in
        // every row.
        QCOMPARE(office.server->lastRequest().method + QLatin1Char(' ') + office.server->lastRequest().path,
                 routeOf(operation));
        QCOMPARE(office.server->lastRequest().queryItems.value("locationId"), QStringLiteral("1"));
    }

    void failureMapping_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("kind");  // 0 status with message, 1 status without body, 2 dropped, 3 no session
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        // Five rows for each of the six operations, whose errors must map alike. The server's
        // message survives for 422 but not for 404, where the fixed "Not found" replaces it.
        for (const char* op : {"search", "get", "linked", "create", "update", "delete"}) {
            const QString o = QString::fromLatin1(op);
            QTest::addRow("%s 404 with message", op) << o << 0 << 404 << "NotFoundException: Not found [NOT_FOUND]";
            QTest::addRow("%s 500 without body", op) << o << 1 << 500 << "ServerException: Server error [500]";
            QTest::addRow("%s 422 with message", op) << o << 0 << 422 << "ServerException: Tên không hợp lệ [422]";
            QTest::addRow("%s 401 without body", op) << o << 1 << 401 << "UnauthorizedException: Unauthorized access [UNAUTHORIZED]";
            QTest::addRow("%s dropped", op) << o << 2 << 0 << "NetworkException: No internet connection";
        }
        // Without a session the reads and writes differ: search, get and linked wrap the error in
        // a ServerException with a prefix of their own, while create, update and delete let the
        // StateError through.
        const QString noSession = QStringLiteral("No active session for account 99");
        QTest::newRow("search no session") << "search" << 3 << 0 << "ServerException: Topping search failed: Bad state: " + noSession;
        QTest::newRow("get no session") << "get" << 3 << 0 << "ServerException: Get topping failed: Bad state: " + noSession;
        QTest::newRow("linked no session") << "linked" << 3 << 0 << "ServerException: Linked products failed: Bad state: " + noSession;
        QTest::newRow("create no session") << "create" << 3 << 0 << "StateError: " + noSession;
        QTest::newRow("update no session") << "update" << 3 << 0 << "StateError: " + noSession;
        QTest::newRow("delete no session") << "delete" << 3 << 0 << "StateError: " + noSession;
    }
    void failureMapping()
    {
        QFETCH(QString, operation);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        QString accountKey = key;
        // The failure is set without a route, so the same call serves all operations. The last
        // case sets none and instead passes a key that has no session.
        if (kind == 0)
            office.server->fail(Failure::status(status, QStringLiteral("Tên không hợp lệ")));
        else if (kind == 1)
            office.server->fail(Failure::text(QString(), status));
        else if (kind == 2)
            office.server->fail(Failure::drop(), 2);
        else
            accountKey = QStringLiteral("99");
        QCOMPARE(run(operation, accountKey), outcome);
    }

    // The steps build on one another in a single fake: the create must come first to get T3, and
    // the later reads see what the earlier writes left.
    void writesReachTheFakeAndItsReads()
    {
        const auto id = brix::testing::wait(source->createTopping(key, account, store, "  Size ly ", QStringLiteral("  Cỡ ly "),
                                                                  QList<ToppingOptionWrite>{{std::nullopt, QStringLiteral("Lớn"), 6000.0}}));
        // Name and description are trimmed before sending, and an option without an id is sent
        // without the topping_option_id key.
        QCOMPARE(id, std::optional<QString>(QStringLiteral("T3")));
        QCOMPARE(QString::fromStdString(office.server->lastRequest().jsonBody().dump()),
                 QString::fromUtf8(R"({"topping_name":"Size ly","description":"Cỡ ly","options":[{"topping_option_name":"Lớn","price":6000.0}],"accountId":1001,"locationId":1})"));
        QCOMPARE(toppingOutcome(source->searchToppings(key, account, store, "size")), QStringLiteral("rows [T3:Size ly]"));

        // A blank description is sent as "" on an update, while a creation leaves the key out.
        brix::testing::wait(source->updateTopping(key, account, store, "T1", " Thêm topping ", "  ", toppingOptions()));
        QCOMPARE(QString::fromStdString(office.server->lastRequest().jsonBody().dump()),
                 QString::fromUtf8(R"({"topping_name":"Thêm topping","description":"","options":[{"topping_option_name":"Trân châu đen","price":6000.0,"topping_option_id":"TO1"},{"topping_option_name":"Pudding trứng","price":8000.0}],"accountId":1001,"locationId":1})"));
        // The options sent replace the whole list: TO2 and TO3 are gone, TO1 has its new price of
        // 6000, and the option sent without an id has become TO7.
        QCOMPARE(toppingOutcome(source->getTopping(key, store, "T1")),
                 QStringLiteral("detail Thêm topping (-) [TO1:Trân châu đen=6000,TO7:Pudding trứng=8000]"));
        // The links are kept: the products still list the topping.
        QCOMPARE(toppingOutcome(source->getLinkedProducts(key, store, "T1")),
                 QStringLiteral("products [103:Trà sữa trân châu,104:Trà đào cam sả]"));

        // A creation without description sends none.
        brix::testing::wait(source->createTopping(key, account, store, "Đá", QStringLiteral("   "), {}));
        QVERIFY(!office.server->lastRequest().jsonBody().contains("description"));

        brix::testing::wait(source->deleteTopping(key, store, "T2"));
        // Reading the topping back shows that the delete took effect in the fake, beyond the "ok"
        // checked in replyShapes().
        QCOMPARE(toppingOutcome(source->getTopping(key, store, "T2")), QStringLiteral("NotFoundException: Not found [NOT_FOUND]"));
    }

    // An id with reserved characters must stay one path segment. Left as it is, "/" would start a
    // new segment, "?" the query and "#" a fragment.
    void idsInPathsAreOneSegment()
    {
        QCOMPARE(toppingOutcome(source->getTopping(key, store, "T1/../x?y=#")),
                 QStringLiteral("NotFoundException: Not found [NOT_FOUND]"));
        // The not-found outcome alone would not prove the encoding, so the undecoded path is
        // compared: "/" must be sent as %2F, "?" as %3F, "=" as %3D and "#" as %23.
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/topping/T1%2F..%2Fx%3Fy%3D%23?locationId=1"));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the .moc include below must stay, after the class: it
// brings in the generated meta-object code that linking needs.
BRIX_TEST_CLASS(ToppingRemoteDataSourceTest)
#include "topping_remote_data_source_test.moc"
