/*
 * Checks the invoice data source against a fake back office: the requests it sends, and the value
 * or exception it makes of each reply. Each test starts the office, reads the source from its
 * container and awaits one or more calls; the fake answers from its store unless the test has
 * queued a reply with `fail` first. The tables turn an outcome into one line of text through
 * `invoiceOutcomeOf`, so that results, exception classes, messages and codes compare as plain
 * strings. Paging tests shorten the page size and then read the server's request log to see how
 * many searches went out. A queued reply must be in place before the call it is meant for.
 */
#include "core/exceptions/app_exception.h"
#include "core/account/session_providers.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/providers/invoice_providers.h"
#include "figure_cases.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <type_traits>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// The id is dumped as JSON, so its type shows: the number 9 gives "ok 9", while a text id would
// come out in quotes. A missing id prints as null.
QString invoiceIdOf(const Json& invoice)
{
    return QStringLiteral("ok ") + toQString(invoice.value("invoice_id", Json()).dump());
}
// Here the id is already a text or absent, so a reply with 2 and one with "2" both print "ok 2".
QString invoiceIdOf(const sales_history::InvoiceDto& invoice)
{
    return QStringLiteral("ok ") + invoice.id.value_or(QStringLiteral("null"));
}
// Ids keep the order of the list, so an expected "ok [5,6]" checks the order as well as the
// content. An empty list gives "ok []", which differs from the bare "ok" of a call without a
// result.
QString invoiceIdOf(const QList<sales_history::InvoiceDto>& invoices)
{
    QStringList ids;
    for (const auto& invoice : invoices)
        ids << invoice.id.value_or(QStringLiteral("null"));
    return QStringLiteral("ok [") + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

// "ok <invoice_id>", "ok [<ids>]", "ok" or "<exception class>: <message> [<code>]".
template <class T>
QString invoiceOutcomeOf(QCoro::Task<T> task)
{
    // The task is awaited inside the try, so an exception it ends with becomes text here instead
    // of ending the test.
    try {
        // A `Task<void>` has no value to hand to `invoiceIdOf`, so that branch must not even be
        // compiled for it; this is the delete call's path.
        if constexpr (std::is_void_v<T>) {
            wait(std::move(task));
            return QStringLiteral("ok");
        } else {
            // The result type picks the overload: raw JSON for get, one DTO for update, a list for
            // search.
            return invoiceIdOf(wait(std::move(task)));
        }
    } catch (const AppException& e) {
        // The handler takes the base class, so the concrete name has to come from `className()`.
        // Without it a NotFoundException and a ServerException with the same message would look
        // alike.
        QString text = QString::fromLatin1(e.className()) + QStringLiteral(": ") + e.message();
        if (e.code())
            text += QStringLiteral(" [") + *e.code() + QLatin1Char(']');
        return text;
    } catch (const std::exception& e) {
        // No expected text starts with this prefix, so an exception of another family fails the
        // comparison and shows its own message there.
        return QStringLiteral("not of the family: ") + QString::fromUtf8(e.what());
    }
}

// Built anew on each call, so the copy a test compares with cannot have been altered by the call
// that sent the other one. The accented text also checks that UTF-8 survives the trip.
Json updatePayload()
{
    return Json{{"invoice_id", 2},
                {"customer_name", "Lê Văn Hùng"},
                {"amount", 84000},
                {"reduction_amount", 0},
                {"description", "Khách đổi ý, bỏ giảm giá"}};
}

}  // namespace

// Qt Test runs `init` and `cleanup` around each test function and around each row of a data table.
// Rows therefore share no store changes, queued replies or page size, and may be added or
// reordered freely.
class InvoiceRemoteDataSourceTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    std::shared_ptr<InvoiceRemoteDataSource> source;
    // The account that is signed in. Tests that need an account without a session pass "5"
    // instead.
    const QString key = SignedInOwnerBackOffice::kAccountKey;

private slots:
    // The container belongs to the started office, so the source can be read only after `start`
    // has succeeded.
    void init()
    {
        QVERIFY(office.start());
        source = office.container->read(invoiceRemoteDataSourceProvider);
    }
    void cleanup()
    {
        // The test's own reference goes before the office stops, so the source is not kept alive
        // by this member past the office it talks to.
        source.reset();
        office.stop();
    }

    void rawMapWithNumbersNormalised()
    {
        const Json invoice = wait(source->getInvoiceRawMap(key, 1, QStringLiteral("1")));
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        // The get carries no store in its address although store 1 is passed in, unlike update,
        // delete and search, which append `locationId`.
        QCOMPARE(request.rawPath, QByteArray("/api/invoice/1"));
        QCOMPARE(invoice["invoice_code"], Json("HD000001"));
        QCOMPARE(invoice["location_id"], Json(1));
        // JSON numbers compare by value, so 1 and 1.0 would both pass the line above. This one
        // makes sure that the store id is an integer and not a floating number.
        QVERIFY(invoice["location_id"].is_number_integer());
        QCOMPARE(invoice["amount"], Json(25000.0));
        QCOMPARE(invoice["pre_tax_amount"], Json(23148.15));
        QCOMPARE(invoice["tax_percent"], Json(8.0));
        QCOMPARE(invoice["surcharge_percent"], Json(0));
        QCOMPARE(invoice["payment_by_cash"], Json(25000.0));
        // Amounts inside the payment rows are converted as well, not just those at the top level
        // of the invoice.
        QCOMPARE(invoice["payments"][0]["amount"], Json(25000.0));
        QCOMPARE(invoice["details"][0]["product_name"], Json("Bánh mì thịt"));
    }

    // Expected texts are compact dumps: no blanks, keys in the order of the input, and a converted
    // amount written with its fraction, as in 1000.0.
    void normalisation_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QByteArray>("expected");
        // Blanks around the digits do not stop the conversion: " 15000.5 " becomes 15000.5.
        QTest::newRow("amount with blanks") << QByteArray(R"({"pay_amount": " 15000.5 "})") << QByteArray(R"({"pay_amount":15000.5})");
        // A text that is no number is left as it was, not turned into 0 or null, so whoever reads
        // the invoice next can still refuse it.
        QTest::newRow("text that does not parse stays") << QByteArray(R"({"amount": "mười nghìn"})") << QByteArray(R"({"amount":"mười nghìn"})");
        // A store id is read as an integer, with the hexadecimal form accepted: 0x1A is 1 * 16 +
        // 10 = 26.
        QTest::newRow("store id hexadecimal") << QByteArray(R"({"location_id": "0x1A"})") << QByteArray(R"({"location_id":26})");
        // The surcharge percent is read as a whole number, so "2.5" does not parse and stays text,
        // where an amount of the same form would be converted.
        QTest::newRow("surcharge percent fraction stays text") << QByteArray(R"({"surcharge_percent": "2.5"})")
                                                               << QByteArray(R"({"surcharge_percent":"2.5"})");
        QTest::newRow("numbers untouched") << QByteArray(R"({"amount": 5, "location_id": 2})") << QByteArray(R"({"amount":5,"location_id":2})");
        // Conversion goes by key and place: an id keeps its text, and an amount inside `details`
        // is left alone although the same key is converted at the top level.
        QTest::newRow("other keys untouched") << QByteArray(R"({"invoice_id": "7", "details": [{"amount": "1"}]})")
                                              << QByteArray(R"({"invoice_id":"7","details":[{"amount":"1"}]})");
        // Each payment row stands for itself: "1000" is converted, the bare 3 is passed through
        // because it is no object, and "x" stays text without spoiling the others.
        QTest::newRow("payment rows") << QByteArray(R"({"payments": [{"amount": "1000"}, 3, {"amount": "x"}]})")
                                      << QByteArray(R"({"payments":[{"amount":1000.0},3,{"amount":"x"}]})");
    }
    void normalisation()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QByteArray, expected);
        // Comparing dumps rather than JSON values tells 1000.0 from 1000. The parsed input is
        // dereferenced unchecked, so each row's `invoice` must be valid JSON.
        QCOMPARE(QByteArray::fromStdString(InvoiceRemoteDataSource::normalizeInvoiceResponse(*tryParseJson(invoice)).dump()),
                 expected);
    }

    void updateSendsThePayloadUnchanged()
    {
        const sales_history::InvoiceDto updated = wait(source->updateInvoice(key, 1, QStringLiteral("2"), updatePayload()));
        // Taken before the invoice is read back at the end, because that get would then be the
        // last request.
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.rawPath, QByteArray("/api/invoice/2?locationId=1"));
        // The whole body is compared, so a key added, dropped or converted on the way out fails
        // the test.
        QCOMPARE(request.jsonBody(), updatePayload());
        QCOMPARE(updated.id, QStringLiteral("2"));
        QCOMPARE(updated.description, QStringLiteral("Khách đổi ý, bỏ giảm giá"));
        QCOMPARE(updated.reductionAmount, 0.0);
        QCOMPARE(updated.customerName, QStringLiteral("Lê Văn Hùng"));
        // A fresh get shows that the change reached the server's store, and that the DTO above was
        // not merely an echo of the payload.
        QCOMPARE(wait(source->getInvoiceRawMap(key, 1, QStringLiteral("2")))["amount"], Json(84000));
    }

    // Each row scripts one reply to one operation and gives the outcome text. The same body can
    // mean different things to different operations, so a rule has to be checked for each of them.
    void answerRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("get list body") << "get" << 200 << QByteArray("[1]") << "ServerException: Invalid response format";
        QTest::newRow("get text body") << "get" << 200 << QByteArray("ok") << "ServerException: Invalid response format";
        // A bare {} is no word of the back office: unreadable, not a missing invoice.
        QTest::newRow("get {}") << "get" << 200 << QByteArray("{}") << "ServerException: Invalid response format";
        // An envelope with success but no data does mean a missing invoice, unlike the bare {}
        // above, which is not recognised as an answer at all.
        QTest::newRow("get without data") << "get" << 200 << QByteArray(R"({"success": true})") << "ServerException: Invoice not found";
        // For get the data counts more than the success flag. Update is stricter: there a refusal
        // wins even when an invoice comes with it.
        QTest::newRow("get refused, data kept") << "get" << 200 << QByteArray(R"({"success": false, "data": {"invoice_id": 9, "details": []}})") << "ok 9";
        // Its lines of another shape or missing: unreadable, never an invoice without lines.
        QTest::newRow("get lines as an object") << "get" << 200
            << QByteArray(R"({"success": true, "data": {"invoice_id": 9, "details": {"0": {"product_id": 1}}}})")
            << "ServerException: Invalid response format";
        QTest::newRow("get lines missing") << "get" << 200 << QByteArray(R"({"success": true, "data": {"invoice_id": 9}})")
                                           << "ServerException: Invalid response format";
        QTest::newRow("get lines null") << "get" << 200 << QByteArray(R"({"success": true, "data": {"invoice_id": 9, "details": null}})")
                                        << "ServerException: Invalid response format";
        // A 404 always gets this fixed message and code; the server's own "missing" does not
        // appear.
        QTest::newRow("get 404") << "get" << 404 << QByteArray(R"({"message": "missing"})") << "NotFoundException: Invoice not found [NOT_FOUND]";
        // For other error statuses the server's message comes first, then the parsed reply printed
        // without quotes, and the code is the status itself.
        QTest::newRow("get 500") << "get" << 500 << QByteArray(R"({"message": "X"})") << "ServerException: X\nResponse: {message: X} [500]";
        // With no message to show, the data takes its place, printed in the same unquoted style.
        QTest::newRow("get 500 data only") << "get" << 500 << QByteArray(R"({"data": [1, 2.5, null, true]})")
                                           << "ServerException: [1, 2.5, null, true]\nResponse: {data: [1, 2.5, null, true]} [500]";
        // A body that is not JSON is itself the message, and no "Response" line follows, since
        // there is no parsed reply to print.
        QTest::newRow("get 502 text") << "get" << 502 << QByteArray("Bad gateway") << "ServerException: Bad gateway [502]";
        QTest::newRow("get 401") << "get" << 401 << QByteArray(R"({"message": "Hết phiên"})")
                                 << "UnauthorizedException: Hết phiên\nResponse: {message: Hết phiên} [UNAUTHORIZED]";
        // Update accepts the invoice under `invoice` when there is no `data`; the next row shows
        // that `data` is preferred when both are present.
        QTest::newRow("update from invoice") << "update" << 200 << QByteArray(R"({"success": true, "invoice": {"invoice_id": 2}})") << "ok 2";
        QTest::newRow("update data wins") << "update" << 200 << QByteArray(R"({"success": true, "data": {"invoice_id": 3}, "invoice": {"invoice_id": 2}})") << "ok 3";
        // Not the back office's envelope saying so: no saved invoice.
        QTest::newRow("update without success") << "update" << 200 << QByteArray(R"({"data": {"invoice_id": 3}})") << "ServerException: Invalid response format";
        QTest::newRow("update empty object") << "update" << 200 << QByteArray("{}") << "ServerException: Invalid response format";
        // The envelope is valid and reports success, so this is no format error, yet without the
        // saved invoice the update still cannot be reported as done.
        QTest::newRow("update without invoice") << "update" << 200 << QByteArray(R"({"success": true})") << "ServerException: Failed to update invoice";
        QTest::newRow("update list body") << "update" << 200 << QByteArray("[]") << "ServerException: Invalid response format";
        QTest::newRow("update refused with data") << "update" << 200
                                                  << QByteArray(R"({"success": false, "message": "Hoá đơn đã khoá sổ", "data": {"invoice_id": 2}})")
                                                  << "ServerException: Hoá đơn đã khoá sổ";
        QTest::newRow("update refused without message") << "update" << 200 << QByteArray(R"({"success": false, "invoice": {"invoice_id": 2}})")
                                                        << "ServerException: Failed to update invoice";
        // A row that cannot be converted names the operation, the key and the type found, so it
        // can be told from an answer of the wrong shape.
        QTest::newRow("update row unreadable") << "update" << 200 << QByteArray(R"({"success": true, "data": {"invoice_id": [2]}})")
                                               << "ServerException: Failed to update invoice: \"invoice_id\" must be a text or null, got array";
        QTest::newRow("delete done") << "delete" << 200 << QByteArray(R"({"success": true, "data": null})") << "ok";
        // An empty body counts as a finished delete, while a text or a bare {} does not, as the
        // next two rows show.
        QTest::newRow("delete answered with nothing") << "delete" << 200 << QByteArray() << "ok";
        QTest::newRow("delete answered with text") << "delete" << 200 << QByteArray("OK") << "ServerException: Invalid response format";
        QTest::newRow("delete answered with an empty object") << "delete" << 200 << QByteArray("{}") << "ServerException: Invalid response format";
        QTest::newRow("delete refused") << "delete" << 200 << QByteArray(R"({"success": false, "message": "Không thể xoá hoá đơn đã chốt ca"})")
                                        << "ServerException: Không thể xoá hoá đơn đã chốt ca";
        QTest::newRow("delete refused without message") << "delete" << 200 << QByteArray(R"({"success": false})")
                                                        << "ServerException: Failed to delete invoice";
        QTest::newRow("delete 404") << "delete" << 404 << QByteArray(R"({"message": "x"})") << "NotFoundException: Invoice not found [NOT_FOUND]";
        // The message may also come under `error`.
        QTest::newRow("delete 500") << "delete" << 500 << QByteArray(R"({"error": "Lỗi"})") << "ServerException: Lỗi\nResponse: {error: Lỗi} [500]";
        // The rows may sit one level deeper, under `data.data`. The 7 is skipped because it is no
        // object, and the text id "5" and the number 6 print alike because the DTO holds ids as
        // text.
        QTest::newRow("search nested rows") << "search" << 200 << QByteArray(R"({"data": {"data": [{"invoice_id": "5"}, 7, {"invoice_id": 6}]}})")
                                            << "ok [5,6]";
        QTest::newRow("search empty rows") << "search" << 200 << QByteArray(R"({"data": []})") << "ok []";
        // One invoice in the nested place is read as a list of one. Directly under the outer
        // `data`, in the next row, the same object is refused.
        QTest::newRow("search nested single invoice") << "search" << 200 << QByteArray(R"({"data": {"data": {"invoice_id": "5"}}})") << "ok [5]";
        // No list where the invoices belong: an answer of another shape, never a day without sales.
        QTest::newRow("search invoice directly under data") << "search" << 200 << QByteArray(R"({"data": {"invoice_id": "5"}})")
                                                            << "ServerException: Invalid response format";
        QTest::newRow("search without data") << "search" << 200 << QByteArray(R"({"success": true, "data": null})")
                                             << "ServerException: Invalid response format";
        QTest::newRow("search data of another kind") << "search" << 200 << QByteArray(R"({"data": 5})") << "ServerException: Invalid response format";
        // With no list to read, the refusal's own message is shown instead of a format error.
        QTest::newRow("search refused without invoices") << "search" << 200
            << QByteArray(R"({"success": false, "message": "Không có quyền", "data": null})") << "ServerException: Không có quyền";
        // A refusal that still carries a list is read when it is the first page. On a later page
        // the same kind of reply fails the search.
        QTest::newRow("search refused still read") << "search" << 200 << QByteArray(R"({"success": false, "data": [{"invoice_id": "5"}]})") << "ok [5]";
        QTest::newRow("search list body") << "search" << 200 << QByteArray("[]") << "ServerException: Invalid response format";
        QTest::newRow("search text body") << "search" << 200 << QByteArray("xin chào") << "ServerException: Invalid response format";
        // One unreadable row fails the whole search; the good invoice "5" is not returned alone,
        // because a shortened list would pass for the full one.
        QTest::newRow("search row unreadable") << "search" << 200 << QByteArray(R"({"data": [{"invoice_id": "5"}, {"invoice_id": ["6"]}]})")
                                               << "ServerException: Failed to search invoices: \"invoice_id\" must be a text or null, got array";
        QTest::newRow("search 401") << "search" << 401 << QByteArray("Unauthorized") << "UnauthorizedException: Unauthorized [UNAUTHORIZED]";
    }
    void answerRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // A body that parses is sent byte for byte as JSON, anything else as plain text. `fail`
        // only queues the next reply, which is why rows with status 200 go through it as well.
        office.server->fail(tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                                               : Failure::text(QString::fromUtf8(body), status));
        QString outcome;
        // The ids passed here do not matter to the result, since the queued reply answers in place
        // of the store. A word other than get, update or delete falls through to search, so a
        // misspelt operation in a new row would test the wrong call.
        if (operation == QLatin1String("get"))
            outcome = invoiceOutcomeOf(source->getInvoiceRawMap(key, 1, QStringLiteral("1")));
        else if (operation == QLatin1String("update"))
            outcome = invoiceOutcomeOf(source->updateInvoice(key, 1, QStringLiteral("2"), updatePayload()));
        else if (operation == QLatin1String("delete"))
            outcome = invoiceOutcomeOf(source->deleteInvoice(key, 1, QStringLiteral("3")));
        else
            outcome = invoiceOutcomeOf(source->searchInvoices(key, 1, std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(outcome, expected);
    }

    // Each operation wraps the missing session in a ServerException under its own prefix, so
    // callers have one family of exceptions to handle.
    void noSessionSendsNothing()
    {
        QCOMPARE(invoiceOutcomeOf(source->getInvoiceRawMap(QStringLiteral("5"), 1, QStringLiteral("1"))),
                 QStringLiteral("ServerException: Failed to get invoice: Bad state: No active session for account 5"));
        QCOMPARE(invoiceOutcomeOf(source->updateInvoice(QStringLiteral("5"), 1, QStringLiteral("1"), updatePayload())),
                 QStringLiteral("ServerException: Failed to update invoice: Bad state: No active session for account 5"));
        QCOMPARE(invoiceOutcomeOf(source->searchInvoices(QStringLiteral("5"), 1, std::nullopt, std::nullopt, std::nullopt)),
                 QStringLiteral("ServerException: Failed to search invoices: Bad state: No active session for account 5"));
        QCOMPARE(invoiceOutcomeOf(source->deleteInvoice(QStringLiteral("5"), 1, QStringLiteral("1"))),
                 QStringLiteral("ServerException: Failed to delete invoice: Bad state: No active session for account 5"));
        // Checked once after all four calls: none of them may reach the server before the session
        // is found to be missing.
        QCOMPARE(office.server->requestCount(), 0);
    }

    // Slashes in an id are escaped as %2F, so "1/../../order/1" stays a single segment below
    // /api/invoice. Sent as they are, the dots and slashes would lead to another address. Only the
    // request matters here, so the outcome is dropped.
    void invoiceIdsAreOnePathSegment()
    {
        invoiceOutcomeOf(source->getInvoiceRawMap(key, 1, QStringLiteral("1/../../order/1")));
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/invoice/1%2F..%2F..%2Forder%2F1"));
    }

    // An invalid date stands for one that is not given. The query needs a marker of its own,
    // because an empty text is a case to be tested too.
    void searchBody_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("query");  // "<none>": not given
        QTest::addColumn<QByteArray>("params");
        const QDateTime morning(QDate(2026, 12, 8), QTime(9, 30));
        const QDateTime evening(QDate(2026, 12, 14), QTime(20, 15));
        // The first page and the page size that the source asks for when `setSearchPageSize` has
        // not been called.
        const QByteArray paging = R"("paging": {"pageNumber": 1, "pageSize": 20000})";
        QTest::newRow("no dates, no query") << QDateTime() << QDateTime() << "<none>"
                                            << R"({"filter": {"disp_status": {"notEqual": "3"}}, )" + paging + "}";
        // The start is moved back from 09:30 to the beginning of its day, and an empty query
        // leaves `searchText` out altogether.
        QTest::newRow("from only, empty query") << morning << QDateTime() << ""
                                                << R"({"filter": {"invoice_date": {"greaterEqual": "2026-12-08 00:00:00"}, "disp_status": {"notEqual": "3"}}, )"
                                                       + paging + "}";
        // The end is moved from 20:15 to the last second of its day. Two blanks are not an empty
        // query, so they are sent untrimmed.
        QTest::newRow("both, blanks sent as they are")
            << morning << evening << "  "
            << R"({"searchText": "  ", "filter": {"invoice_date": {"greaterEqual": "2026-12-08 00:00:00", "lessEqual": "2026-12-14 23:59:59"},
                 "disp_status": {"notEqual": "3"}}, )" + paging + "}";
        // The day is taken after conversion from UTC: 17:00 on the 13th is 00:00 on the 14th in a
        // zone seven hours ahead, so the bound becomes the end of the 14th. Taking the date
        // straight from the UTC value would lose a whole day.
        QTest::newRow("to only, untrimmed query")
            << QDateTime() << QDateTime(QDate(2026, 12, 13), QTime(17, 0), QTimeZone::utc()) << " Lê Văn "
            << R"({"searchText": " Lê Văn ", "filter": {"invoice_date": {"lessEqual": "2026-12-14 23:59:59"}, "disp_status": {"notEqual": "3"}}, )"
                   + paging + "}";
    }
    void searchBody()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, query);
        QFETCH(QByteArray, params);
        // Turns the table's invalid date back into an absent argument, which is how the search
        // knows that a bound is open.
        const auto optionalDate = [](const QDateTime& d) { return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt; };
        wait(source->searchInvoices(key, 1, optionalDate(from), optionalDate(to),
                                    query == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(query)));
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.rawPath, QByteArray("/api/invoice/search?locationId=1"));
        QCOMPARE(request.jsonBody(), Json({{"params", *tryParseJson(params)}}));
        // The dump also tells apart numbers that compare equal, such as 1 and 1.0, so the paging
        // must go out as whole numbers.
        QCOMPARE(request.jsonBody().dump(), Json({{"params", *tryParseJson(params)}}).dump());
    }

    void searchOfTheDemoWeek_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("ids");
        // The ids do not follow the dates, so this order can only come from sorting by date: 14 is
        // first, yet 2 and 1 come before 13.
        QTest::newRow("the week, newest first, no cancelled, this account and store only")
            << QDate(2026, 12, 8) << QDate(2026, 12, 14) << "" << "ok [14,2,1,13,12,11,9,8,6,5,4,3]";
        // Both bounds are the midnight that starts the 13th. The day's invoices are found only
        // because the search widens the upper bound to 23:59:59.
        QTest::newRow("one day") << QDate(2026, 12, 13) << QDate(2026, 12, 13) << "" << "ok [1,13]";
        // Accents and case are ignored in the match: "le van" finds customers such as "Lê Văn
        // Hùng".
        QTest::newRow("customer name without accents") << QDate(2026, 12, 8) << QDate(2026, 12, 14) << "le van" << "ok [2,11,9,4,3]";
        QTest::newRow("invoice code") << QDate(2026, 12, 8) << QDate(2026, 12, 14) << "HD000006" << "ok [6]";
        QTest::newRow("before the week") << QDate(2026, 11, 1) << QDate(2026, 12, 7) << "" << "ok []";
    }
    void searchOfTheDemoWeek()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, query);
        QFETCH(QString, ids);
        QCOMPARE(invoiceOutcomeOf(source->searchInvoices(key, 1, from.startOfDay(), to.startOfDay(),
                                                         query.isEmpty() ? std::nullopt : std::optional<QString>(query))),
                 ids);
    }

    // A long range of a busy store comes page after page of the same search, each well
    // inside the reply limit; the whole range arrives once, with the same total as one
    // reply would give, and the progress follows the pages.
    void aLongRangeComesInPages_data()
    {
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("pages");
        // With pages of 50, 30 invoices fit in one. Exactly 50 must not cause a second, empty page
        // to be fetched, and 101 need 50 + 50 + 1, so three.
        QTest::newRow("fewer than a page") << 30 << 1;
        QTest::newRow("exactly a page") << 50 << 1;
        QTest::newRow("two pages and one more invoice") << 101 << 3;
    }
    void aLongRangeComesInPages()
    {
        QFETCH(int, invoices);
        QFETCH(int, pages);
        // Pages as the back office's, made short so that the fake answers at once.
        constexpr qint64 kPage = 50;
        source->setSearchPageSize(kPage);
        const Json sample = office.server->store().collection("invoices").at(0);
        Json all = Json::array();
        double expectedTotal = 0;
        const QDateTime first(QDate(2026, 1, 1), QTime(7, 0));
        for (int i = 0; i < invoices; ++i) {
            // Each copy keeps the sample's other fields and gets its own id, code, date and
            // amount, so that the rows can be told apart.
            Json invoice = sample;
            invoice["invoice_id"] = 100000 + i;
            invoice["invoice_code"] = QStringLiteral("HD%1").arg(100000 + i).toStdString();
            // One invoice a day from 1 January at 07:00. The longest row ends at i = 100, which is
            // 11 April, so every invoice lies within the year searched below.
            invoice["invoice_date"] =
                first.addSecs(qint64(i) * 86400).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
            // Amounts run from 15000 to 51000 and start again at i = 37, so a page lost or read
            // twice would normally change the total. They are stored as text, which makes the
            // search convert them.
            const int amount = 15000 + (i % 37) * 1000;
            invoice["amount"] = QString::number(amount).toStdString();
            expectedTotal += amount;
            all.push_back(std::move(invoice));
        }
        office.server->store().setCollection("invoices", std::move(all));
        QList<QPair<qint64, qint64>> progress;
        const auto rows = wait(source->searchInvoices(key, 1, QDate(2026, 1, 1).startOfDay(),
                                                      QDate(2026, 12, 31).startOfDay(), std::nullopt,
                                                      [&](qint64 loaded, qint64 total) { progress.append({loaded, total}); }));
        QCOMPARE(rows.size(), invoices);
        QSet<QString> ids;
        double total = 0;
        for (const auto& row : rows) {
            ids.insert(row.id.value_or(QString()));
            total += row.amount;
        }
        // Repeated ids collapse in the set, so equal sizes here and above mean that no invoice
        // came twice.
        QCOMPARE(ids.size(), invoices);
        QCOMPARE(total, expectedTotal);
        const auto requests = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"));
        QCOMPARE(requests.size(), pages);
        for (int page = 0; page < pages; ++page) {
            const Json& params = requests[page].jsonBody()["params"];
            QCOMPARE(params["paging"], Json({{"pageNumber", page + 1}, {"pageSize", kPage}}));
            // Page numbers are only meaningful while each page asks the same question; a filter
            // that changed midway would shift the rows between pages.
            QCOMPARE(params["filter"], requests[0].jsonBody()["params"]["filter"]);
        }
        QCOMPARE(progress.size(), pages);
        // The last report must reach the full total, for example (101, 101), not the size of a
        // full third page, 150.
        QCOMPARE(progress.last(), qMakePair(qint64(invoices), qint64(invoices)));
        // Covers the pages before the last one: for 101 invoices (50, 101) and then (100, 101).
        // With a single page the loop does not run.
        for (int page = 0; page + 1 < pages; ++page)
            QCOMPARE(progress[page], qMakePair(qint64(page + 1) * kPage, qint64(invoices)));
    }

    // The pages moved while they were read: an invoice met on two pages is kept once, by the
    // search as read and by the search that makes each page the sales history's records as it
    // goes; those records are the invoices as read, each converted whole.
    void anInvoiceMetOnTwoPagesIsKeptOnce()
    {
        source->setSearchPageSize(2);
        const Json sample = office.server->store().collection("invoices").at(0);
        auto invoice = [&](int id, const char* amount) {
            Json row = sample;
            row["invoice_id"] = id;
            row["amount"] = amount;
            return row;
        };
        // Queues two replies, one for each page. The pages hold 1, 2 and then 2, 3: four rows for
        // a count of 3. A search uses up both replies, so they are queued again before the second
        // one.
        auto scriptPages = [&] {
            office.server->fail(Failure::body(
                Json{{"data", Json::array({invoice(1, "15000"), invoice(2, "27000.5")})}, {"count", 3}}));
            office.server->fail(
                Failure::body(Json{{"data", Json::array({invoice(2, "27000.5"), invoice(3, "8000")})}, {"count", 3}}));
        };
        scriptPages();
        const auto read = wait(source->searchInvoices(key, 1, std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(invoiceIdOf(read), QStringLiteral("ok [1,2,3]"));
        scriptPages();
        const auto summaries = wait(source->searchInvoiceSummaries(key, 1, std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(summaries.size(), read.size());
        // The two lists are compared by index, so the summaries must also keep the order of the
        // invoices. The sizes are checked first so that the index stays within both.
        for (qsizetype i = 0; i < read.size(); ++i)
            QVERIFY(summaries[i] == sales_history::InvoiceSummary::of(read[i].toDomain()));
        // Two searches of two pages each. A different number would mean that a search stopped
        // early or asked for a page more.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), 4);
    }

    // A later page that fails, is refused or comes without its list fails the whole search:
    // the invoices before it are no whole range, whatever the first page's count said.
    void aLaterPageThatFailsFailsTheSearch_data()
    {
        QTest::addColumn<Failure>("secondPage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused without invoices")
            << Failure::body(Json{{"success", false}, {"message", "Máy chủ bận"}, {"data", nullptr}})
            << QStringLiteral("ServerException: Máy chủ bận");
        // The empty list is well formed, but a refused later page is not read at all. The
        // refusal's message wins over the shortfall it would otherwise cause.
        QTest::newRow("refused with invoices")
            << Failure::body(Json{{"success", false}, {"message", "Máy chủ bận"}, {"data", Json::array()}})
            << QStringLiteral("ServerException: Máy chủ bận");
        QTest::newRow("without its list") << Failure::body(Json{{"success", true}, {"data", nullptr}, {"count", 3}})
                                          << QStringLiteral("ServerException: Invalid response format");
        QTest::newRow("no data at all") << Failure::body(Json{{"success", true}})
                                        << QStringLiteral("ServerException: Invalid response format");
        // The first page counted 3; a later page that brings none of the rest lost them.
        QTest::newRow("short of the count")
            << Failure::body(Json{{"success", true}, {"data", Json::array()}, {"count", 3}})
            << QStringLiteral("ServerException: Invalid response format: the pages ended at 2 of the 3 records counted");
        // The expected text shows the envelope that `Failure::status` builds around the message,
        // so it has to change together with that helper.
        QTest::newRow("status 500") << Failure::status(500, QStringLiteral("Lỗi"))
                                    << QStringLiteral("ServerException: Lỗi\nResponse: {success: false, message: Lỗi, data: null, count: 0} [500]");
    }
    void aLaterPageThatFailsFailsTheSearch()
    {
        QFETCH(Failure, secondPage);
        QFETCH(QString, expected);
        source->setSearchPageSize(2);
        const Json sample = office.server->store().collection("invoices").at(0);
        auto invoice = [&](int id) {
            Json row = sample;
            row["invoice_id"] = id;
            return row;
        };
        // A good first page with 2 of 3 invoices makes the search ask for the second page, where
        // the row's reply is waiting.
        office.server->fail(Failure::body(
            Json{{"success", true}, {"data", Json::array({invoice(1), invoice(2)})}, {"count", 3}}));
        office.server->fail(secondPage);
        QCOMPARE(invoiceOutcomeOf(source->searchInvoices(key, 1, std::nullopt, std::nullopt, std::nullopt)), expected);
        // Exactly two requests: the failed page is neither asked for again nor skipped in favour
        // of a third.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), 2);
    }

    // More invoices in the range than one search holds: refused as a whole at the first
    // page, in the shop's words, never as an unreadable answer.
    void aRangeTooLargeIsRefusedAtOnce()
    {
        const Json sample = office.server->store().collection("invoices").at(0);
        // The count alone decides: the reply holds a single invoice but claims one more than the
        // limit. The expected text spells out 150001, so it must be changed along with
        // `kMaxSearchInvoices`.
        office.server->fail(Failure::body(Json{{"success", true},
                                               {"message", "Success"},
                                               {"data", Json::array({sample})},
                                               {"count", InvoiceRemoteDataSource::kMaxSearchInvoices + 1}}));
        QCOMPARE(invoiceOutcomeOf(source->searchInvoices(key, 1, std::nullopt, std::nullopt, std::nullopt)),
                 QStringLiteral("InvoiceRangeTooLargeException: Too many invoices in the range: 150001 [RANGE_TOO_LARGE]"));
        // No second page is requested once the count is known to be too large.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), 1);
    }

    void searchRowsAreNormalised()
    {
        // The row has text where numbers are expected and a number where the DTO holds text. The
        // surcharge "2.5" stays text after normalisation and still must not make the row
        // unreadable. The reply has no `count`, and its one row is returned all the same.
        office.server->fail(Failure::body(Json{{"data", Json::array({Json{{"invoice_id", 12},
                                                                            {"location_id", "12"},
                                                                            {"pay_amount", "15000.5"},
                                                                            {"surcharge_percent", "2.5"},
                                                                            {"account_id", 1001}}})}}));
        const auto rows = wait(source->searchInvoices(key, 1, std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].id, QStringLiteral("12"));
        QCOMPARE(rows[0].accountId, QStringLiteral("1001"));
        QCOMPARE(rows[0].locationId, qint64(12));
        QCOMPARE(rows[0].payAmount, 15000.5);
    }

    // What an invoice came to and how it was paid are what the sales history and the
    // dashboard show: digits in a text read, a missing one is 0, a word fails the search as
    // an unreadable answer rather than an invoice at 0.
    void searchFiguresAreReadOrRefused_data() { brix::testing::addFigureRows(); }
    // Tries each value in three places: a plain amount, a cash payment and the amount of a payment
    // row. Each round queues its own reply, so the rounds do not affect one another.
    void searchFiguresAreReadOrRefused()
    {
        QFETCH(Json, value);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        const Json sample = office.server->store().collection("invoices").at(0);
        for (const QByteArray& field : {QByteArray("amount"), QByteArray("payment_by_cash"), QByteArray("payments")}) {
            Json invoice = sample;
            invoice["invoice_id"] = 12;
            const bool paymentLine = field == "payments";
            // The payment row starts with nothing but its type, so its amount comes from
            // `setFigure` alone.
            if (paymentLine)
                invoice["payments"] = Json::array({Json{{"payment_type", "1"}}});
            brix::testing::setFigure(paymentLine ? invoice["payments"][0] : invoice,
                                     paymentLine ? "amount" : field.constData(), value);
            office.server->fail(Failure::body(Json{{"success", true}, {"data", Json::array({invoice})}, {"count", 1}}));
            try {
                const auto rows = wait(source->searchInvoices(key, 1, std::nullopt, std::nullopt, std::nullopt));
                // Getting this far means that the search accepted the value, which is wrong for a
                // row marked unreadable. The field is named because all three share one table row.
                QVERIFY2(readable, field.constData());
                QCOMPARE(rows.size(), 1);
                // For payment rows only acceptance or refusal is checked; their figure is not
                // compared here.
                if (field == "amount")
                    QCOMPARE(rows[0].amount, expected);
                else if (field == "payment_by_cash")
                    QCOMPARE(rows[0].paymentByCash, expected);
            } catch (const ServerException& e) {
                QVERIFY2(!readable, qPrintable(QString::fromLatin1(field) + QStringLiteral(": ") + e.message()));
                QVERIFY(e.message().startsWith(QStringLiteral("Invalid response format")));
            }
        }
    }

    void deleteRemovesTheInvoice()
    {
        wait(source->deleteInvoice(key, 1, QStringLiteral("3")));
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("DELETE"));
        QCOMPARE(request.rawPath, QByteArray("/api/invoice/3?locationId=1"));
        QVERIFY(request.body.isEmpty());
        // The store is looked at directly, since a successful answer alone does not prove that the
        // invoice is gone.
        QVERIFY(!office.server->store().find("invoices", "invoice_id", Json(3)));
        // Another store's invoice, and one deleted already, are not found.
        QCOMPARE(invoiceOutcomeOf(source->deleteInvoice(key, 1, QStringLiteral("10"))),
                 QStringLiteral("NotFoundException: Invoice not found [NOT_FOUND]"));
        QCOMPARE(invoiceOutcomeOf(source->deleteInvoice(key, 1, QStringLiteral("3"))),
                 QStringLiteral("NotFoundException: Invoice not found [NOT_FOUND]"));
        // Invoice 10 must still exist: the "not found" above has to be a refusal, not a delete
        // reported wrongly.
        QVERIFY(office.server->store().find("invoices", "invoice_id", Json(10)));
    }

    void providerFollowsTheRegistry()
    {
        // Reading the provider again gives the very same object, compared by pointer, for as long
        // as the sessions behind it stay unchanged.
        QCOMPARE(office.container->read(invoiceRemoteDataSourceProvider), source);
        office.container->invalidate(sessionManagerProvider);
        // The member still holds the old source, so the new one cannot have been given the same
        // address, and the pointers differ only if the provider was rebuilt.
        QVERIFY(office.container->read(invoiceRemoteDataSourceProvider) != source);
    }
};

// `Q_OBJECT` is used in a source file, so the generated .moc has to be included after the class.
// Without it the meta-object that Qt Test uses to find the slots would be undefined.
BRIX_TEST_CLASS(InvoiceRemoteDataSourceTest)
#include "invoice_remote_data_source_test.moc"
