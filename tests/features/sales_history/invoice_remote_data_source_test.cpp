/*
 * Checks how the invoice data source speaks to the server and what it makes of the answers: the
 * method, path and body of a request, the conversion of numbers sent as text, and the choice
 * between a result and an exception. The source comes from the container of a signed-in test
 * office, whose server records requests and can be told to give a chosen reply. A helper folds
 * results and exceptions into one line of text, so a table row can state either.
 */
#include "core/exceptions/app_exception.h"
#include "core/account/session_providers.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// "ok <invoice_id>" or "<exception class>: <message> [<code>]".
QString invoiceOutcomeOf(QCoro::Task<Json> task)
{
    try {
        // The exception of a failed task surfaces in the wait, so this has to stay inside the try.
        // A QCoro task can't be copied, hence the move.
        const Json invoice = wait(std::move(task));
        // The id is written as JSON: a number 9 gives "ok 9", and an object without an id gives
        // "ok null".
        return QStringLiteral("ok ") + toQString(invoice.value("invoice_id", Json()).dump());
    } catch (const AppException& e) {
        QString text = QString::fromLatin1(e.className()) + QStringLiteral(": ") + e.message();
        if (e.code())
            text += QStringLiteral(" [") + *e.code() + QLatin1Char(']');
        return text;
    } catch (const std::exception& e) {
        // None of the expected texts begins like this, so an error that escapes without being
        // turned into an AppException fails the comparison but still shows its message.
        return QStringLiteral("not of the family: ") + QString::fromUtf8(e.what());
    }
}

Json updatePayload()
{
    return Json{{"invoice_id", 2},
                {"customer_name", "Lê Văn Hùng"},
                {"amount", 84000},
                {"reduction_amount", 0},
                {"description", "Khách đổi ý, bỏ giảm giá"}};
}

}  // namespace

class InvoiceRemoteDataSourceTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    std::shared_ptr<InvoiceRemoteDataSource> source;
    // The account the office is signed in to. A test that needs an account without a session
    // passes another key.
    const QString key = SignedInOwnerBackOffice::kAccountKey;

private slots:
    void init()
    {
        QVERIFY(office.start());
        // Read again for each test, after the start, because the source has to belong to the
        // container of the running office.
        source = office.container->read(invoiceRemoteDataSourceProvider);
    }
    void cleanup()
    {
        // Gives up the test's own reference before the office stops, so the source is not kept
        // alive by this class beyond that point.
        source.reset();
        office.stop();
    }

    void rawMapWithNumbersNormalised()
    {
        const Json invoice = wait(source->getInvoiceRawMap(key, 1, QStringLiteral("1")));
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        // Reading sends no location, unlike the update, which adds it to the query.
        QCOMPARE(request.rawPath, QByteArray("/api/invoice/1"));
        QCOMPARE(invoice["invoice_code"], Json("HD000001"));
        QCOMPARE(invoice["location_id"], Json(1));
        // JSON numbers compare equal across types, 1 and 1.0 alike, so the check above can't show
        // that the id became an integer.
        QVERIFY(invoice["location_id"].is_number_integer());
        QCOMPARE(invoice["amount"], Json(25000.0));
        QCOMPARE(invoice["pre_tax_amount"], Json(23148.15));
        QCOMPARE(invoice["tax_percent"], Json(8.0));
        QCOMPARE(invoice["surcharge_percent"], Json(0));
        QCOMPARE(invoice["payment_by_cash"], Json(25000.0));
        QCOMPARE(invoice["payments"][0]["amount"], Json(25000.0));
        QCOMPARE(invoice["details"][0]["product_name"], Json("Bánh mì thịt"));
    }

    // The results are compared as written text, so the kind of number counts: an amount becomes
    // 1000.0, an id becomes 26. A value that can't be converted is kept rather than dropped or
    // refused.
    void normalisation_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("amount with blanks") << QByteArray(R"({"pay_amount": " 15000.5 "})") << QByteArray(R"({"pay_amount":15000.5})");
        QTest::newRow("text that does not parse stays") << QByteArray(R"({"amount": "mười nghìn"})") << QByteArray(R"({"amount":"mười nghìn"})");
        // The 0x prefix is understood: 1A is 1 * 16 + 10 = 26.
        QTest::newRow("store id hexadecimal") << QByteArray(R"({"location_id": "0x1A"})") << QByteArray(R"({"location_id":26})");
        // This percentage is read as a whole number, so 2.5 does not parse and keeps its text
        // instead of being cut to 2.
        QTest::newRow("surcharge percent fraction stays text") << QByteArray(R"({"surcharge_percent": "2.5"})")
                                                               << QByteArray(R"({"surcharge_percent":"2.5"})");
        QTest::newRow("numbers untouched") << QByteArray(R"({"amount": 5, "location_id": 2})") << QByteArray(R"({"amount":5,"location_id":2})");
        // The conversion goes by key and does not descend into the details, so the amount there
        // remains text.
        QTest::newRow("other keys untouched") << QByteArray(R"({"invoice_id": "7", "details": [{"amount": "1"}]})")
                                              << QByteArray(R"({"invoice_id":"7","details":[{"amount":"1"}]})");
        // Payment rows, in contrast, are converted one by one. An entry that isn't an object and
        // an amount that can't be read both pass through without stopping the other rows.
        QTest::newRow("payment rows") << QByteArray(R"({"payments": [{"amount": "1000"}, 3, {"amount": "x"}]})")
                                      << QByteArray(R"({"payments":[{"amount":1000.0},3,{"amount":"x"}]})");
    }
    void normalisation()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(InvoiceRemoteDataSource::normalizeInvoiceResponse(*tryParseJson(invoice)).dump()),
                 expected);
    }

    // The location goes into the query, which leaves the body exactly equal to the payload.
    void updateSendsThePayloadUnchanged()
    {
        const Json updated = wait(source->updateInvoice(key, 1, QStringLiteral("2"), updatePayload()));
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.rawPath, QByteArray("/api/invoice/2?locationId=1"));
        QCOMPARE(request.jsonBody(), updatePayload());
        QCOMPARE(updated["description"], Json("Khách đổi ý, bỏ giảm giá"));
        QCOMPARE(updated["reduction_amount"], Json(0));
        // Reads the invoice again to show that the server kept the new amount, not just that the
        // reply repeated it.
        QCOMPARE(wait(source->getInvoiceRawMap(key, 1, QStringLiteral("2")))["amount"], Json(84000));
    }

    // Each row gives a status and body and the single line of text they must lead to. A usable
    // reply needs an object as its body with the invoice inside; the success flag does not stand
    // in for it.
    void answerRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("get list body") << "get" << 200 << QByteArray("[1]") << "ServerException: Invalid response format";
        QTest::newRow("get text body") << "get" << 200 << QByteArray("ok") << "ServerException: Invalid response format";
        QTest::newRow("get without data") << "get" << 200 << QByteArray(R"({"success": true})") << "ServerException: Invoice not found";
        // For a read the data decides: the invoice is returned although the flag says false.
        QTest::newRow("get refused, data kept") << "get" << 200 << QByteArray(R"({"success": false, "data": {"invoice_id": 9}})") << "ok 9";
        // The server's own message is replaced by a fixed one, unlike the 500 below, which passes
        // its message on.
        QTest::newRow("get 404") << "get" << 404 << QByteArray(R"({"message": "missing"})") << "NotFoundException: Invoice not found [NOT_FOUND]";
        // The message is followed by the whole response, written with unquoted keys and texts, and
        // the status becomes the code.
        QTest::newRow("get 500") << "get" << 500 << QByteArray(R"({"message": "X"})") << "ServerException: X\nResponse: {message: X} [500]";
        // Without a message the data itself is written out and takes its place.
        QTest::newRow("get 500 data only") << "get" << 500 << QByteArray(R"({"data": [1, 2.5, null, true]})")
                                           << "ServerException: [1, 2.5, null, true]\nResponse: {data: [1, 2.5, null, true]} [500]";
        // A plain text body serves as the message, with no response line after it.
        QTest::newRow("get 502 text") << "get" << 502 << QByteArray("Bad gateway") << "ServerException: Bad gateway [502]";
        QTest::newRow("get 401") << "get" << 401 << QByteArray(R"({"message": "Hết phiên"})")
                                 << "UnauthorizedException: Hết phiên\nResponse: {message: Hết phiên} [UNAUTHORIZED]";
        QTest::newRow("update from invoice") << "update" << 200 << QByteArray(R"({"success": true, "invoice": {"invoice_id": 2}})") << "ok 2";
        // An update may carry the invoice under either key; when both are present, data is
        // preferred.
        QTest::newRow("update data wins") << "update" << 200 << QByteArray(R"({"data": {"invoice_id": 3}, "invoice": {"invoice_id": 2}})") << "ok 3";
        QTest::newRow("update without invoice") << "update" << 200 << QByteArray(R"({"success": true})") << "ServerException: Failed to update invoice";
        QTest::newRow("update list body") << "update" << 200 << QByteArray("[]") << "ServerException: Invalid response format";
    }
    void answerRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // A body that parses is sent as JSON, and the rest, "ok" and "Bad gateway", as text. The
        // reply must be set before the call that is to receive it.
        office.server->fail(tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                                               : Failure::text(QString::fromUtf8(body), status));
        const QString outcome = operation == QLatin1String("get")
                                    ? invoiceOutcomeOf(source->getInvoiceRawMap(key, 1, QStringLiteral("1")))
                                    : invoiceOutcomeOf(source->updateInvoice(key, 1, QStringLiteral("2"), updatePayload()));
        QCOMPARE(outcome, expected);
    }

    // Account 5 has no session, so both calls fail before anything is sent. The inner error is
    // wrapped in a ServerException that names the operation, which keeps it within the family
    // callers catch.
    void noSessionSendsNothing()
    {
        QCOMPARE(invoiceOutcomeOf(source->getInvoiceRawMap(QStringLiteral("5"), 1, QStringLiteral("1"))),
                 QStringLiteral("ServerException: Failed to get invoice: Bad state: No active session for account 5"));
        QCOMPARE(invoiceOutcomeOf(source->updateInvoice(QStringLiteral("5"), 1, QStringLiteral("1"), updatePayload())),
                 QStringLiteral("ServerException: Failed to update invoice: Bad state: No active session for account 5"));
        QCOMPARE(office.server->requestCount(), 0);
    }

    // The slashes in the id are escaped as %2F, so the request stays below /api/invoice/ whatever
    // the id contains. The outcome is ignored, as just the path matters here.
    void invoiceIdsAreOnePathSegment()
    {
        invoiceOutcomeOf(source->getInvoiceRawMap(key, 1, QStringLiteral("1/../../order/1")));
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/invoice/1%2F..%2F..%2Forder%2F1"));
    }

    void providerFollowsTheRegistry()
    {
        // Without a change in between, reading the provider again gives the same instance.
        QCOMPARE(office.container->read(invoiceRemoteDataSourceProvider), source);
        office.container->invalidate(sessionManagerProvider);
        // The member still holds the old source, so its address can't be reused and a differing
        // pointer really means a new object.
        QVERIFY(office.container->read(invoiceRemoteDataSourceProvider) != source);
    }
};

BRIX_TEST_CLASS(InvoiceRemoteDataSourceTest)
#include "invoice_remote_data_source_test.moc"
