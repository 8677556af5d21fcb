/*
 * Runs the order data source, and the repository built on it, against a back office started for
 * each test, then compares results and recorded requests. Values and exceptions are both reduced
 * to one line of text, so a data row can expect either. A test that needs a special answer scripts
 * it with fail() before the call; otherwise the back office answers from its demo orders, and
 * later steps of a test see what earlier ones changed. The search parser and the failure mapping
 * are also called directly, without a request.
 */
#include "sales/data/datasources/order_remote_data_source.h"
#include "sales/data/repositories/order_repository_impl.h"
#include "platform/network/http_error.h"
#include "../remote_outcome.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::describeFailure;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// Rows and count are printed apart, so a count that differs from the list shows up. Twelve
// significant digits keep amounts exact enough to compare as text: with six, 10296.48 would print
// as 10296.5. The 'g' format drops trailing zeros, so 80.0 reads as 80.
QString describeResult(const PendingOrdersSearchResult& result)
{
    return QStringLiteral("rows %1 count %2 amount %3 tax %4")
        .arg(result.orders.size())
        .arg(result.count)
        .arg(QString::number(result.subTotalAmount, 'g', 12), QString::number(result.subTotalTaxAmount, 'g', 12));
}

// Waiting happens inside the try block, because a failure inside the coroutine surfaces when its
// task is awaited. Any exception then becomes a text through describeFailure, so a test can
// compare it just like a value.
template <class T, class Describe>
QString outcomeOf(QCoro::Task<T> task, Describe describe)
{
    try {
        // The branch is chosen at compile time. For a void task describe is not called at all,
        // which lets callers pass a lambda without parameters; its return value is never seen, and
        // success reads as "ok".
        if constexpr (std::is_void_v<T>) {
            wait(std::move(task));
            return QStringLiteral("ok");
        } else {
            return describe(wait(std::move(task)));
        }
    } catch (...) {
        return describeFailure(std::current_exception());
    }
}

// Keeps two kinds of absence apart: "none" alone means that no result came back, while "order 78
// code none" means an order whose code is missing.
QString describeCreated(const std::optional<CreateOrderResult>& result)
{
    if (!result)
        return QStringLiteral("none");
    return QStringLiteral("order %1 code %2").arg(result->orderId, result->orderCode.value_or(QStringLiteral("none")));
}

// A body that parses as JSON is handed over byte for byte with a JSON content type, so spellings
// such as a count written as text reach the data source as the test wrote them. Any other body is
// sent as text under the same status.
Failure scriptedAnswer(int status, const QByteArray& body)
{
    return tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                              : Failure::text(QString::fromUtf8(body), status);
}

// The figures agree with each other: one line of 2 at 29000 makes the 58000 given both for the
// line and for the order. A test that changes the order's totals has to decide whether the line
// changes too.
Json orderBody(int tableId, const char* tableName)
{
    return Json{{"accountId", 1001},
                {"locationId", 1},
                {"tableId", tableId},
                {"tableName", tableName},
                {"customerName", "Khách lẻ"},
                {"quantity", 2},
                {"amount", 58000},
                {"details", Json::array({Json{{"productId", "107"}, {"productName", "Bạc xỉu"}, {"quantity", 2},
                                              {"price", 29000}, {"amount", 58000}}})}};
}

}  // namespace

class OrderRemoteDataSourceTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // The source is shared with the repository, so a test can call either one and find the request
    // in the same server's record.
    std::shared_ptr<OrderRemoteDataSource> source;
    std::shared_ptr<OrderRepositoryImpl> repository;
    // Every call that should reach the server needs this key, since its session is looked up by
    // account. The expected requests below carry accountId 1 for it.
    const QString key = SignedInOwnerBackOffice::kAccountKey;

private slots:
    // Qt Test calls this before each test function and, for functions with data, before each row.
    // If start() fails, QVERIFY ends init and Qt Test skips the test, so it does not run with an
    // unset source or repository.
    void init()
    {
        QVERIFY(office.start());
        source = std::make_shared<OrderRemoteDataSource>(office.registry());
        repository = std::make_shared<OrderRepositoryImpl>(source);
    }
    void cleanup()
    {
        // Taken down in the reverse order of init: the repository holds the source, and the source
        // works with the office's registry, so the office stops last.
        repository.reset();
        source.reset();
        office.stop();
    }

    void parseSearchPendingOrdersResponse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // An answer of another shape is unreadable, never a store without open orders.
        QTest::newRow("not an object") << QByteArray(R"([{"order_id": 1}])")
                                       << "ServerException: Invalid response format";
        // Amounts may be numbers or numeric text, and text that is no number adds nothing: 1000 +
        // 2500.5 gives 3500.5, while the tax is 80 + 0. Without a count in the answer, the number
        // of rows serves.
        QTest::newRow("rows from data")
            << QByteArray(R"({"success": true, "data": [{"amount": 1000, "tax_amount": 80}, {"amount": "2500.5", "tax_amount": "x"}]})")
            << "rows 2 count 2 amount 3500.5 tax 80";
        QTest::newRow("rows from data.data, count as text")
            << QByteArray(R"({"success": true, "count": "2", "data": {"data": [{"amount": 1}, {"amount": 2}]}})")
            << "rows 2 count 2 amount 3 tax 0";
        // An unreadable count is treated like a missing one: the two rows give count 2. Empty
        // objects are still accepted as rows and add 0 to both sums.
        QTest::newRow("count text not a number")
            << QByteArray(R"({"success": true, "count": "abc", "data": {"data": [{}, {}]}})") << "rows 2 count 2 amount 0 tax 0";
        // The search accepts an answer without "success", unlike the operations in answerRules,
        // where its absence makes the answer unreadable. If present, it must be a boolean.
        QTest::newRow("count integer") << QByteArray(R"({"count": 1, "data": [{}]})") << "rows 1 count 1 amount 0 tax 0";
        // Rows that are no orders, or fewer than the count, are no list of the open orders.
        QTest::newRow("a row that is no order") << QByteArray(R"({"success": true, "data": [{"amount": 1000}, 7]})")
                                                << "ServerException: Invalid response format";
        QTest::newRow("a null row") << QByteArray(R"({"success": true, "data": [null]})")
                                    << "ServerException: Invalid response format";
        QTest::newRow("a text row in data.data") << QByteArray(R"({"success": true, "data": {"data": [{}, "x"]}})")
                                                 << "ServerException: Invalid response format";
        // Zero rows against a count of 3 must fail: read as an empty list, this answer would make
        // occupied tables look free.
        QTest::newRow("rows short of the count") << QByteArray(R"({"success": true, "count": 3, "data": []})")
                                                 << "ServerException: Invalid response format";
        // The count is converted before it is compared, so "7" as text still exposes the list of
        // two rows as incomplete.
        QTest::newRow("rows short of a count as text")
            << QByteArray(R"({"success": true, "count": "7", "data": {"data": [{"amount": 1}, {"amount": 2}]}})")
            << "ServerException: Invalid response format";
        // The text "false" is neither a refusal nor a success. Without the check on its type, the
        // empty list beside it would read as a store without open orders.
        QTest::newRow("success a text") << QByteArray(R"({"success": "false", "data": []})")
                                        << "ServerException: Invalid response format";
        QTest::newRow("success a number") << QByteArray(R"({"success": 1, "data": []})")
                                          << "ServerException: Invalid response format";
        // The rows alone would sum to amount 1 and tax 1. The totals given by the back office
        // replace both sums, and they may be text or number, with the tax spelled taxAmount or
        // tax_amount.
        QTest::newRow("sub_totals win over rows")
            << QByteArray(R"({"data": [{"amount": 1, "tax_amount": 1}], "sub_totals": {"amount": "150000", "taxAmount": 12000}})")
            << "rows 1 count 1 amount 150000 tax 12000";
        QTest::newRow("subTotals camel case")
            << QByteArray(R"({"data": [], "subTotals": {"amount": 5, "tax_amount": 2}})") << "rows 0 count 0 amount 5 tax 2";
        // Only " 12.5 " counts here, after its spaces are trimmed. The boolean true is not taken
        // as 1, the null tax gives 0, and "12,5" with a decimal comma is no number, so the sum
        // stays 12.5 over three rows.
        QTest::newRow("lenient amounts")
            << QByteArray(R"({"data": [{"amount": true, "tax_amount": null}, {"amount": " 12.5 "}, {"amount": "12,5"}]})")
            << "rows 3 count 3 amount 12.5 tax 0";
        QTest::newRow("data neither list nor nested list") << QByteArray(R"({"data": {"rows": []}})")
                                                           << "ServerException: Invalid response format";
        // A count of 0 does not stand in for the list: without data the answer is unreadable, even
        // though it seems to say that nothing is open.
        QTest::newRow("no data") << QByteArray(R"({"success": true, "count": 0})") << "ServerException: Invalid response format";
        QTest::newRow("success false") << QByteArray(R"({"success": false, "message": "Hết hạn dùng thử"})")
                                       << "ServerException: Hết hạn dùng thử";
        // A refusal that brings no words gets a fixed text, so the exception's message is not
        // empty.
        QTest::newRow("success false without message") << QByteArray(R"({"success": false})")
                                                       << "ServerException: search-pending failed";
    }
    void parseSearchPendingOrdersResponse()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QString outcome;
        try {
            // The parser takes parsed JSON, so each body in the table above must be valid JSON:
            // the result of tryParseJson is dereferenced without a check. Bodies that are plain
            // text are covered through real requests in answerRules.
            outcome = describeResult(OrderRemoteDataSource::parseSearchPendingOrdersResponse(*tryParseJson(body)));
        } catch (...) {
            outcome = describeFailure(std::current_exception());
        }
        QCOMPARE(outcome, expected);
    }

    void answerRules_data()
    {
        // The operation selects the call in answerRules, and the expected text depends on it:
        // create gives a description of the result, get gives "order" or "none", while update and
        // delete give "ok".
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The numeric id 77 comes out as the text "77", so callers handle one type of id whichever
        // way the back office writes it.
        QTest::newRow("create") << "create" << 200 << QByteArray(R"({"success": true, "data": {"order_id": 77, "order_code": "DH000077"}})")
                                << "order 77 code DH000077";
        QTest::newRow("create orderId number") << "create" << 200 << QByteArray(R"({"success": true, "data": {"orderId": 78}})")
                                               << "order 78 code none";
        // An empty code is treated as no code, so it reads the same as the missing one in the row
        // before.
        QTest::newRow("create empty code") << "create" << 200 << QByteArray(R"({"success": true, "data": {"order_id": "5", "order_code": ""}})")
                                           << "order 5 code none";
        // An empty id counts as no id, and then there is no result at all, even though a code is
        // present. With success true this is "none" and not an error; the next two rows, without
        // an id or without an object in data, end the same way.
        QTest::newRow("create empty id") << "create" << 200 << QByteArray(R"({"success": true, "data": {"order_id": "", "order_code": "X"}})")
                                         << "none";
        QTest::newRow("create without id") << "create" << 200 << QByteArray(R"({"success": true, "data": {"order_code": "X"}})") << "none";
        QTest::newRow("create data not object") << "create" << 200 << QByteArray(R"({"success": true, "data": "x"})") << "none";
        QTest::newRow("create list body") << "create" << 200 << QByteArray("[1]") << "ServerException: Invalid response format";
        // An object without "success" neither confirms nor refuses the creation, so it is
        // unreadable and must not end as "none", which stands for a confirmed creation without a
        // usable id.
        QTest::newRow("create empty object") << "create" << 200 << QByteArray("{}") << "ServerException: Invalid response format";
        QTest::newRow("create text body") << "create" << 200 << QByteArray("created") << "ServerException: Invalid response format";
        QTest::newRow("create refused") << "create" << 200 << QByteArray(R"({"success": false, "message": "Bàn đã có đơn"})")
                                        << "ServerException: Bàn đã có đơn";
        // Without words of its own a refusal carries the code; the screens say it.
        QTest::newRow("create refused without words") << "create" << 200 << QByteArray(R"({"success": false})")
                                                      << "ServerException: create_order_failed";
        QTest::newRow("delete refused without words") << "delete" << 200 << QByteArray(R"({"success": false})")
                                                      << "ServerException: delete_order_failed";
        // When the refusal has no message, a text in data supplies the words before the code
        // create_order_failed is used.
        QTest::newRow("create refused with data") << "create" << 200 << QByteArray(R"({"success": false, "data": "Thiếu bàn"})")
                                                  << "ServerException: Thiếu bàn";
        // An id in data does not make up for the missing confirmation: "success" has to be there
        // as a boolean before data counts.
        QTest::newRow("create success missing") << "create" << 200 << QByteArray(R"({"data": {"order_id": 1}})")
                                                << "ServerException: Invalid response format";
        QTest::newRow("create success text") << "create" << 200 << QByteArray(R"({"success": "true"})")
                                             << "ServerException: Invalid response format";
        QTest::newRow("update refused") << "update" << 200 << QByteArray(R"({"success": false})")
                                        << "ServerException: update_order_failed";
        // An update needs no data back, so null is fine here. The same null makes a merge
        // unreadable, because a merge has to return the merged order.
        QTest::newRow("update acknowledged") << "update" << 200 << QByteArray(R"({"success": true, "data": null})") << "ok";
        QTest::newRow("update refused with data") << "update" << 200 << QByteArray(R"({"success": false, "data": "Đơn đã thanh toán"})")
                                                  << "ServerException: Đơn đã thanh toán";
        QTest::newRow("update without success") << "update" << 200 << QByteArray(R"({"message": "ok"})") << "ServerException: Invalid response format";
        QTest::newRow("update empty object") << "update" << 200 << QByteArray("{}") << "ServerException: Invalid response format";
        QTest::newRow("update success text") << "update" << 200 << QByteArray(R"({"success": "yes"})") << "ServerException: Invalid response format";
        // A deletion is done on the back office's word, or on nothing to say.
        QTest::newRow("delete acknowledged") << "delete" << 200 << QByteArray(R"({"success": true})") << "ok";
        QTest::newRow("delete empty body") << "delete" << 200 << QByteArray() << "ok";
        // A 204 carries no body by definition, and it counts as done just like a 200 with an empty
        // body. An empty object is different: it is an answer that says nothing about success, and
        // it fails further down.
        QTest::newRow("delete 204") << "delete" << 204 << QByteArray() << "ok";
        QTest::newRow("delete refused") << "delete" << 200 << QByteArray(R"({"success": false, "message": "Đơn đang thanh toán"})")
                                        << "ServerException: Đơn đang thanh toán";
        QTest::newRow("delete empty object") << "delete" << 200 << QByteArray("{}") << "ServerException: Invalid response format";
        QTest::newRow("delete without success") << "delete" << 200 << QByteArray(R"({"data": null})") << "ServerException: Invalid response format";
        QTest::newRow("update text body") << "update" << 200 << QByteArray("done") << "ServerException: Invalid response format";
        QTest::newRow("get") << "get" << 200 << QByteArray(R"({"success": true, "data": {"order_id": 3}})") << "order";
        QTest::newRow("get success missing") << "get" << 200 << QByteArray(R"({"data": {"order_id": 3}})")
                                             << "ServerException: Invalid response format";
        QTest::newRow("get data list") << "get" << 200 << QByteArray(R"({"success": true, "data": []})")
                                       << "ServerException: Invalid response format";
        // A merge hands its order on to the caller, so data must be an object; null is not read as
        // "no order" the way getOrder reads it.
        QTest::newRow("merge data not object") << "merge" << 200 << QByteArray(R"({"success": true, "data": null})")
                                               << "ServerException: Invalid response format";
        QTest::newRow("merge refused") << "merge" << 200 << QByteArray(R"({"success": false})") << "ServerException: merge_tables_failed";
        QTest::newRow("merge refused with message") << "merge" << 200 << QByteArray(R"({"success": false, "message": "Bàn trống"})")
                                                    << "ServerException: Bàn trống";
        QTest::newRow("merge text body") << "merge" << 200 << QByteArray("ok") << "ServerException: Invalid response format";
        QTest::newRow("merge without success") << "merge" << 200 << QByteArray(R"({"data": {"order_id": 1}})") << "ServerException: Invalid response format";
        // Transport failures.
        QTest::newRow("status with message") << "delete" << 500 << QByteArray(R"({"message": "Lỗi máy chủ"})")
                                             << "ServerException: Lỗi máy chủ [500]";
        // The words of a failed status come from whichever place has them: message, error, data
        // written out as JSON, or the plain text body. An empty object or a list offers none and
        // falls back to "Server error". The status follows in brackets, so a 500 can be told from
        // a refusal sent with status 200.
        QTest::newRow("status with error") << "delete" << 500 << QByteArray(R"({"error": "E42"})") << "ServerException: E42 [500]";
        QTest::newRow("status with data only") << "delete" << 500 << QByteArray(R"({"data": {"a": 1}})")
                                               << "ServerException: {\"a\":1} [500]";
        QTest::newRow("status with empty object") << "delete" << 500 << QByteArray("{}") << "ServerException: Server error [500]";
        QTest::newRow("status with text") << "delete" << 502 << QByteArray("Bad gateway") << "ServerException: Bad gateway [502]";
        QTest::newRow("status with list") << "delete" << 500 << QByteArray("[1]") << "ServerException: Server error [500]";
        // An expired session gets no exception type of its own here: the 401 shows only as the
        // code in brackets.
        QTest::newRow("401 stays a server error") << "get" << 401 << QByteArray(R"({"message": "Hết phiên"})")
                                                  << "ServerException: Hết phiên [401]";
    }
    void answerRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The answer is scripted before the operation starts and names no method or path, so it
        // meets whichever request the operation sends.
        office.server->fail(scriptedAnswer(status, body));
        QString outcome;
        // The last branch is the deletion, so an operation name that matches none of the others
        // would run deleteOrder. A new operation in the data needs its own branch here.
        if (operation == QLatin1String("create"))
            outcome = outcomeOf(source->createOrder(key, orderBody(4, "Bàn 104")), describeCreated);
        else if (operation == QLatin1String("update"))
            outcome = outcomeOf(source->updateOrder(key, 1, "1", orderBody(2, "Bàn 102")), [] { return QString(); });
        else if (operation == QLatin1String("get"))
            outcome = outcomeOf(source->getOrder(key, 1, "1"), [](const std::optional<Json>& order) {
                return order ? QStringLiteral("order") : QStringLiteral("none");
            });
        else if (operation == QLatin1String("merge"))
            outcome = outcomeOf(source->mergeTableOrders(key, 1, {"2"}, "1"), [](const Json&) { return QStringLiteral("merged"); });
        else
            outcome = outcomeOf(source->deleteOrder(key, 1, "1"), [] { return QString(); });
        QCOMPARE(outcome, expected);
    }

    // Only an order, or the back office's word that it has none, is an answer about an
    // order; the table's open order is unknown (never absent) unless the table has no open
    // order row at all.
    void answersAboutATablesOpenOrder_data()
    {
        // Each row scripts one of the two requests that a table lookup makes: the search for the
        // table's rows, or the fetch of the order that the search named. The other request is
        // answered from the demo orders.
        QTest::addColumn<QString>("scripted");  // "get" or "search"
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("order");     // what getOrder gives
        QTest::addColumn<QString>("tables");    // what the table's open order is
        const QString unreadable = QStringLiteral("ServerException: Invalid response format");
        QTest::newRow("an order") << "get" << QByteArray(R"({"success": true, "data": {"order_id": 1, "amount": 5000}})")
                                  << "order" << "order";
        // A refusal to give the order fails the table lookup with the same words; it must not turn
        // into "none", which would show the table as free.
        QTest::newRow("refused") << "get" << QByteArray(R"({"success": false})")
                                 << "ServerException: get_order_failed" << "ServerException: get_order_failed";
        QTest::newRow("refused in its words") << "get" << QByteArray(R"({"success": false, "message": "Đơn đang bị khóa"})")
                                              << "ServerException: Đơn đang bị khóa" << "ServerException: Đơn đang bị khóa";
        QTest::newRow("empty object") << "get" << QByteArray("{}") << unreadable << unreadable;
        QTest::newRow("data a text") << "get" << QByteArray(R"({"success": true, "data": "x"})") << unreadable << unreadable;
        QTest::newRow("data a list") << "get" << QByteArray(R"({"success": true, "data": [{"order_id": 1}]})") << unreadable
                                     << unreadable;
        QTest::newRow("data missing") << "get" << QByteArray(R"({"success": true})") << unreadable << unreadable;
        QTest::newRow("success not a boolean") << "get" << QByteArray(R"({"success": 1, "data": {"order_id": 1}})")
                                               << unreadable << unreadable;
        QTest::newRow("a list") << "get" << QByteArray(R"([{"order_id": 1}])") << unreadable << unreadable;
        // The search has just named the order: that it is gone is no news of a free table.
        QTest::newRow("no such order") << "get" << QByteArray(R"({"success": true, "data": null})") << "none"
                                       << "ServerException: Không tải được đơn đang mở của bàn";
        // From here on only the search is scripted. The direct getOrder call does not search, so
        // it still finds demo order 1 and gives "order", while the table lookup meets the odd
        // answer.
        QTest::newRow("row without order_id") << "search" << QByteArray(R"({"success": true, "data": [{"table_id": "2"}]})")
                                              << "order" << unreadable;
        QTest::newRow("row with a null order_id")
            << "search" << QByteArray(R"({"success": true, "data": [{"order_id": null, "table_id": "2"}]})") << "order"
            << unreadable;
        QTest::newRow("row with an empty order_id")
            << "search" << QByteArray(R"({"success": true, "data": [{"order_id": "", "table_id": "2"}]})") << "order"
            << unreadable;
        QTest::newRow("search success a text") << "search" << QByteArray(R"({"success": "false", "data": []})") << "order"
                                               << unreadable;
        QTest::newRow("search row null") << "search" << QByteArray(R"({"success": true, "data": [null]})") << "order"
                                         << unreadable;
        QTest::newRow("search rows short of the count")
            << "search" << QByteArray(R"({"success": true, "count": 3, "data": []})") << "order" << unreadable;
        // The search asked for table 2, so a row of table 5 shows that the answer does not fit the
        // question. Neither taking that order nor calling table 2 free would be right.
        QTest::newRow("search row of another table")
            << "search" << QByteArray(R"({"success": true, "count": 1, "data": [{"order_id": 1, "table_id": "5"}]})")
            << "order" << unreadable;
        // The number 2 matches the table id "2" given as text, so the lookup goes on to fetch
        // order 1.
        QTest::newRow("search row of this table")
            << "search" << QByteArray(R"({"success": true, "count": 1, "data": [{"order_id": 1, "table_id": 2}]})")
            << "order" << "order";
        // How the back office says that the table has no open order.
        QTest::newRow("no open order")
            << "search"
            << QByteArray(R"({"success": true, "message": "Success", "count": 0, "sub_totals": {"amount": 0, "tax_amount": 0}, "data": []})")
            << "order" << "none";
    }
    void answersAboutATablesOpenOrder()
    {
        QFETCH(QString, scripted);
        QFETCH(QByteArray, body);
        QFETCH(QString, order);
        QFETCH(QString, tables);
        const bool get = scripted == QLatin1String("get");
        // The script has to last beyond one request, because both calls below run against it: a
        // scripted GET answers getOrder first and then the fetch inside the table lookup. The :id
        // in the path stands for any order id.
        office.server->fail(get ? QStringLiteral("GET") : QStringLiteral("POST"),
                            get ? QStringLiteral("/api/order/:id") : QStringLiteral("/api/order/search-pending"),
                            scriptedAnswer(200, body), brix::testing::FakeBackOffice::Always);
        const auto found = [](const std::optional<Json>& answer) {
            return answer ? QStringLiteral("order") : QStringLiteral("none");
        };
        QCOMPARE(outcomeOf(source->getOrder(key, 1, "1"), found), order);
        // Bàn 102 holds order 1.
        QCOMPARE(outcomeOf(repository->getPendingOrderWithDetailsForTable(key, 1, "2"), found), tables);
    }

    void failuresWithoutReplyAreNetworkErrors()
    {
        // handleDioError takes an exception pointer and gives back the mapped one, so these cases
        // need no server. An error of unknown kind, without a reply or words, becomes a network
        // error with a default text.
        const HttpError silent(HttpErrorKind::Unknown, HttpRequestOptions{}, QString());
        QCOMPARE(describeFailure(OrderRemoteDataSource::handleDioError(std::make_exception_ptr(silent))),
                 QStringLiteral("NetworkException: Network error"));
        // A late answer or one too large to read is no missing connection.
        const HttpError timeout(HttpErrorKind::ReceiveTimeout, HttpRequestOptions{}, QStringLiteral("Receive timeout"));
        // The timeout's own words, "Receive timeout", are replaced by a common text, and the code
        // TIMEOUT is added in brackets.
        QCOMPARE(describeFailure(OrderRemoteDataSource::handleDioError(std::make_exception_ptr(timeout))),
                 QStringLiteral("TimeoutException: Request timeout [TIMEOUT]"));
        // Here the error's words are kept, but its type becomes a server error, since an answer
        // did arrive.
        const HttpError tooLarge(HttpErrorKind::ResponseTooLarge, HttpRequestOptions{}, QStringLiteral("Response too large"));
        QCOMPARE(describeFailure(OrderRemoteDataSource::handleDioError(std::make_exception_ptr(tooLarge))),
                 QStringLiteral("ServerException: Response too large"));

        // A dropped connection (the network layer resends once).
        office.server->fail(Failure::drop(), 2);
        // Both drops are needed: after a single one, the resent request would get through to the
        // back office. Only the prefix is compared, which leaves the wording of the connection
        // failure open.
        QVERIFY(outcomeOf(source->deleteOrder(key, 1, "1"), [] { return QString(); })
                    .startsWith(QStringLiteral("NetworkException: ")));
    }

    void otherFailuresPassUnchanged()
    {
        // Account 5 has no session, so the call fails before a request is sent, as the count of 0
        // confirms. The failure is no server, network or timeout error, and it must keep its own
        // text instead of being mapped to one.
        const QString outcome = outcomeOf(source->getOrder("5", 1, "1"), [](const auto&) { return QString(); });
        QVERIFY2(outcome.startsWith(QStringLiteral("not of the family: ")), qPrintable(outcome));
        QVERIFY(outcome.contains(QStringLiteral("No active session for account 5")));
        QCOMPARE(office.server->requestCount(), 0);
    }

    void aTableOrderFromCreationToDeletion()
    {
        // Bàn 104 has no open order yet.
        QCOMPARE(wait(repository->getPendingOrderWithDetailsForTable(key, 1, "4")), std::nullopt);

        const auto created = wait(repository->createOrder(key, orderBody(4, "Bàn 104")));
        // QVERIFY leaves the test function when it fails, so the dereferences below are not
        // reached without a result.
        QVERIFY(created);
        QVERIFY(!created->orderId.isEmpty());
        QVERIFY(created->orderCode && created->orderCode->startsWith(QStringLiteral("DH")));
        // The record is copied before the next call, since lastRequest() moves on with each
        // request that is sent.
        const RecordedRequest create = office.server->lastRequest();
        QCOMPARE(create.rawPath, QByteArray("/api/order"));
        // The body goes out as the caller built it: accountId stays 1001, although the session
        // belongs to the account that the other requests name as 1.
        QCOMPARE(create.jsonBody(), orderBody(4, "Bàn 104"));

        // Quantity and amount rise together, 3 x 29000 = 87000, while the detail line stays at 2
        // for 58000. Reading 87000 back below therefore shows that the amount sent was stored, not
        // one summed from the lines.
        Json changed = orderBody(4, "Bàn 104");
        changed["amount"] = 87000;
        changed["quantity"] = 3;
        wait(repository->updateOrder(key, 1, created->orderId, changed));
        const RecordedRequest update = office.server->lastRequest();
        QCOMPARE(update.method, QStringLiteral("PUT"));
        // The order's id is part of the path, and the account and location travel in the query.
        // The body is the changed order and nothing else.
        QCOMPARE(update.rawPath, QByteArray("/api/order/") + created->orderId.toUtf8() + "?accountId=1&locationId=1");
        QCOMPARE(update.jsonBody(), changed);

        const auto open = wait(repository->getPendingOrderWithDetailsForTable(key, 1, "4"));
        QVERIFY(open);
        // The id read back is compared as JSON text; a number with the same digits would not be
        // equal.
        QCOMPARE((*open)["order_id"], Json(created->orderId.toStdString()));
        QCOMPARE((*open)["amount"], Json(87000));
        QCOMPARE((*open)["details"][0]["productName"], Json("Bạc xỉu"));

        // Every open order of the store: the two demo orders and this one; the paid one is not.
        const PendingOrdersSearchResult all = wait(source->searchPendingOrdersFull(key, 1));
        // The new order brings 87000 of the 226000, and the two demo orders the other 139000,
        // which is also the amount that mergingTables expects for them together.
        QCOMPARE(describeResult(all), QStringLiteral("rows 3 count 3 amount 226000 tax 10296.48"));
        // The second argument is the location: location 2 has one open order of its own, and the
        // three of location 1 are not among its rows.
        QCOMPARE(wait(repository->getPendingOrders(key, 2)).size(), 1);

        wait(repository->deleteOrder(key, 1, created->orderId));
        const RecordedRequest remove = office.server->lastRequest();
        QCOMPARE(remove.method, QStringLiteral("DELETE"));
        QCOMPARE(remove.rawPath, QByteArray("/api/order/") + created->orderId.toUtf8() + "?accountId=1&locationId=1");
        // A deletion is described fully by its URL, so nothing is sent in the body.
        QVERIFY(remove.body.isEmpty());
        // With the order gone, the search finds no row and the table is free again, without an
        // exception.
        QCOMPARE(wait(repository->getPendingOrderWithDetailsForTable(key, 1, "4")), std::nullopt);

        // Deleting it again: the back office's 404 stays a server error.
        QCOMPARE(outcomeOf(repository->deleteOrder(key, 1, created->orderId), [] { return QString(); }),
                 QStringLiteral("ServerException: Không tìm thấy đơn hàng [404]"));
    }

    void searchPendingBodies()
    {
        // The whole body is compared as text, so the order of keys and the types count as well:
        // accountId and the table id are texts, locationId is a number. The null condition on
        // ref_transaction_code is part of each pending search, with or without a table.
        wait(source->searchPendingOrders(key, 1, QStringLiteral("2")));
        QCOMPARE(office.server->lastRequest().jsonBody().dump(),
                 std::string(R"({"params":{"filter":{"ref_transaction_code":{"equal":null},"table_id":{"equal":"2"}},)"
                             R"("paging":{"pageNumber":1,"pageSize":99999}},"accountId":"1","locationId":1})"));
        // An empty table id leaves the table condition out altogether. Sent as an empty text, it
        // would ask for orders of a table with an empty id instead of those of the whole store.
        wait(source->searchPendingOrders(key, 1, QString()));
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["filter"].dump(),
                 std::string(R"({"ref_transaction_code":{"equal":null}})"));
    }

    void theFirstOpenOrderOfATableUnderItsRowId()
    {
        // Two rows come back for one table, and the first is used. Its id is the number 11, and
        // neither row names a table, so both are taken to belong to table 2.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"),
                            Failure::body(Json{{"success", true}, {"data", Json::array({Json{{"order_id", 11}}, Json{{"order_id", "12"}}})}}));
        // The fetched order deliberately calls itself 99 and not 11, to show which of the two ids
        // the result carries.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/order/:id"),
                            Failure::body(Json{{"success", true}, {"data", Json{{"order_id", "99"}, {"amount", 5000}}}}));
        const auto order = wait(repository->getPendingOrderWithDetailsForTable(key, 1, "2"));
        QVERIFY(order);
        // The id comes from the search row, turned into text, and replaces the 99 of the fetched
        // order; the other fields, such as the amount, are those of the fetched order. Later calls
        // thus use the id under which the search listed it.
        QCOMPARE((*order)["order_id"], Json("11"));
        QCOMPARE((*order)["amount"], Json(5000));
        // Order 11 was fetched exactly once, so the second row caused no extra request for the
        // first one's id.
        QCOMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/order/11")).size(), 1);
    }

    void orderIdsAreOnePathSegment()
    {
        // The outcome is ignored, since only the path that was sent matters. Slashes become %2F,
        // the question mark %3F and the equals sign %3D, so the id remains one segment. Left as
        // they are, the slashes would lead to another path and x=1 would mix with the real query.
        outcomeOf(source->deleteOrder(key, 1, QStringLiteral("7/../../invoice?x=1")), [] { return QString(); });
        QCOMPARE(office.server->lastRequest().rawPath,
                 QByteArray("/api/order/7%2F..%2F..%2Finvoice%3Fx%3D1?accountId=1&locationId=1"));
    }

    void ordersOfADateRange()
    {
        // The times of day are dropped and the range covers whole days: 15:30 on the 13th becomes
        // 00:00:00 of that day, and 08:00 on the 14th becomes 23:59:59, so both end days are
        // included in full.
        const QList<Json> rows = wait(source->searchOrders(key, 1, QDateTime(QDate(2026, 12, 13), QTime(15, 30)),
                                                           QDateTime(QDate(2026, 12, 14), QTime(8, 0))));
        QStringList codes;
        for (const Json& row : rows)
            codes << QString::fromStdString(row["order_code"].get<std::string>());
        // The list keeps the order of the answer, which the request asks to have sorted by
        // order_date descending. The codes are therefore not in numeric order.
        QCOMPARE(codes, (QStringList{"DH000002", "DH000001", "DH000003"}));
        // The filter holds only the dates, without the ref_transaction_code condition of the
        // pending search, so this search is not limited to open orders.
        QCOMPARE(office.server->lastRequest().jsonBody().dump(),
                 std::string(R"({"params":{"filter":{"order_date":{"greaterEqual":"2026-12-13 00:00:00","lessEqual":"2026-12-14 23:59:59"}},)"
                             R"("paging":{"pageNumber":1,"pageSize":999999},"sort":{"order_date":"desc"}},"accountId":"1","locationId":1})"));
    }

    void mergingTables()
    {
        // Order 2 is merged into order 1. The list names the sources and the last argument the
        // target, whose id the merged order keeps.
        const Json merged = wait(repository->mergeTableOrders(key, 1, {"2"}, "1"));
        QCOMPARE(merged["order_id"], Json(1));
        QCOMPARE(merged["details"].size(), size_t(4));
        QCOMPARE(merged["amount"], Json(139000.0));
        // This has to be read before the lookups below, which send requests of their own. The ids
        // go out as texts, although the merged order comes back with the number 1.
        QCOMPARE(office.server->lastRequest().jsonBody().dump(),
                 std::string(R"({"accountId":"1","locationId":1,"targetOrderId":"1","sourceOrderIds":["2"]})"));
        // Two orders were open at location 1 before the merge and one is left: the source no
        // longer counts as open, and table 5 is free.
        QCOMPARE(wait(repository->getPendingOrders(key, 1)).size(), 1);
        QCOMPARE(wait(repository->getPendingOrderWithDetailsForTable(key, 1, "5")), std::nullopt);
    }
};

BRIX_TEST_CLASS(OrderRemoteDataSourceTest)
#include "order_remote_data_source_test.moc"
