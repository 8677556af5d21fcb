/*
 * Checks how failed or odd HTTP answers become application exceptions. Table rows build an
 * HttpError or an HttpResponse by hand, so nothing goes over a network. Transport failures run
 * through throwRemoteError and are flattened to class, message and code for comparison. Replies
 * that did arrive go straight to ensureReplySucceeded, ensureWriteAcknowledged or writeRefusal,
 * which must tell success, refusal and an unreadable answer apart.
 */
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

// Stands in for a status when no reply arrived; it lies outside the HTTP status range, so no row
// can mean it by accident.
constexpr int NoReply = -1;

// Builds the failure a request would end with. The default message is a text no mapping rule
// produces, so a row that expects "transport says" proves the transport's own message came
// through.
std::exception_ptr httpFailure(HttpErrorKind kind, int status, const QByteArray& bodyJson,
                               const QString& message = QStringLiteral("transport says"))
{
    std::optional<HttpResponse> response;
    if (status != NoReply) {
        response = HttpResponse{};
        response->statusCode = status;
        // A non-empty body has to be valid JSON, because the parse result is dereferenced
        // unconditionally. A plain text body is therefore written with its quotes, as in
        // R"("Denied")". An empty body becomes a null Json.
        response->data = bodyJson.isEmpty() ? Json() : *tryParseJson(bodyJson);
    }
    return std::make_exception_ptr(HttpError(kind, HttpRequestOptions{}, message, response));
}

// What a row can compare of an exception once it has been caught and is gone.
struct Mapped {
    QString className;
    QString message;
    QString code;  // "-" when absent
};

// Runs the mapping and flattens the exception it throws. Catching by the base class AppException
// lets one helper serve every expected type, with className() telling them apart.
Mapped mapped(std::exception_ptr error, const RemoteErrorOptions& options)
{
    try {
        throwRemoteError(std::move(error), options);
    } catch (const AppException& e) {
        return {QString::fromLatin1(e.className()), e.message(), e.code().value_or(QStringLiteral("-"))};
    } catch (...) {
    }
    // Reached when something outside the AppException family is thrown, or nothing at all. The
    // text equals no expected class name, so the row fails on its comparison and not through an
    // escaping exception.
    return {QStringLiteral("not of the family"), {}, {}};
}

}  // namespace


// Slots come in pairs: QTest runs a test once for each row of the slot with the same name plus
// "_data". Renaming one of the two breaks the pair.
class RemoteErrorMapperTest : public QObject {
    Q_OBJECT
private slots:
    void mapsFailures_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("notFound");  // "unset": no NotFound rule
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");

        const QString unset = QStringLiteral("unset");
        using K = HttpErrorKind;
        // Time-outs, lost connections and cancellation expect fixed texts, although every one of
        // these failures carries "transport says". Only the Unknown kind lets that message
        // through.
        QTest::newRow("connect time-out")
            << httpFailure(K::ConnectTimeout, NoReply, {}) << unset << "TimeoutException"
            << "Request timeout" << "TIMEOUT";
        QTest::newRow("receive time-out")
            << httpFailure(K::ReceiveTimeout, NoReply, {}) << unset << "TimeoutException"
            << "Request timeout" << "TIMEOUT";
        QTest::newRow("connection error")
            << httpFailure(K::ConnectionError, NoReply, {}) << unset << "NetworkException"
            << "No internet connection" << "-";
        QTest::newRow("cancelled") << httpFailure(K::Cancelled, NoReply, {}) << unset
                                   << "NetworkException" << "Request cancelled" << "-";
        QTest::newRow("unknown with message") << httpFailure(K::Unknown, NoReply, {}) << unset
                                              << "NetworkException" << "transport says" << "-";
        // With a null message, the Unknown kind has nothing to pass on and falls back to a fixed
        // text.
        QTest::newRow("unknown without message")
            << httpFailure(K::Unknown, NoReply, {}, QString()) << unset << "NetworkException"
            << "Network error occurred" << "-";

        // A 401 has its own class, and its code is the word UNAUTHORIZED where other statuses give
        // their number.
        QTest::newRow("401 with message")
            << httpFailure(K::BadResponse, 401, R"({"success":false,"message":"Hết phiên"})") << unset
            << "UnauthorizedException" << "Hết phiên" << "UNAUTHORIZED";
        QTest::newRow("401 without body") << httpFailure(K::BadResponse, 401, {}) << unset
                                          << "UnauthorizedException" << "Unauthorized access"
                                          << "UNAUTHORIZED";
        // Without a "message", the "error" text is taken before the fixed wording is considered.
        QTest::newRow("401 with an error text")
            << httpFailure(K::BadResponse, 401, R"({"error":"Token revoked"})") << unset
            << "UnauthorizedException" << "Token revoked" << "UNAUTHORIZED";
        QTest::newRow("401 text body") << httpFailure(K::BadResponse, 401, R"("Denied")") << unset
                                       << "UnauthorizedException" << "Denied" << "UNAUTHORIZED";
        QTest::newRow("401 object without message")
            << httpFailure(K::BadResponse, 401, R"({"success":false})") << unset
            << "UnauthorizedException" << "Unauthorized access" << "UNAUTHORIZED";
        // A "message" that is an object gives no usable text, so the 401 wording is used. The same
        // shape under status 400 is expected to end in "Server error (status: 400)".
        QTest::newRow("401 message not text")
            << httpFailure(K::BadResponse, 401, R"({"message":{"token":"expired"}})") << unset
            << "UnauthorizedException" << "Unauthorized access" << "UNAUTHORIZED";
        // NotFoundException depends on the caller's options, not on the status alone: with no rule
        // set, 404 is handled like any other status and its number becomes the code "404".
        QTest::newRow("404 without rule is a server error")
            << httpFailure(K::BadResponse, 404, R"({"message":"No route"})") << unset
            << "ServerException" << "No route" << "404";
        // A text given in the options wins over the server's own "No route".
        QTest::newRow("404 with a fixed text")
            << httpFailure(K::BadResponse, 404, R"({"message":"No route"})") << "Product not found"
            << "NotFoundException" << "Product not found" << "NOT_FOUND";
        QTest::newRow("404 with the server's text")
            << httpFailure(K::BadResponse, 404, R"({"message":"No route"})") << ""
            << "NotFoundException" << "No route" << "NOT_FOUND";
        QTest::newRow("500 with error text")
            << httpFailure(K::BadResponse, 500, R"({"error":"Boom"})") << unset << "ServerException"
            << "Boom" << "500";
        QTest::newRow("message before error")
            << httpFailure(K::BadResponse, 422, R"({"message":"Bad qty","error":"E"})") << unset
            << "ServerException" << "Bad qty" << "422";
        // A null "message" counts as absent, so "error" is read next and gives "E". Any other
        // value that is not text does not fall through this way.
        QTest::newRow("null message falls to error")
            << httpFailure(K::BadResponse, 422, R"({"message":null,"error":"E"})") << unset
            << "ServerException" << "E" << "422";
        QTest::newRow("object without either") << httpFailure(K::BadResponse, 503, R"({"success":false})")
                                               << unset << "ServerException" << "Server error" << "503";
        // Here "message" is present but unreadable, and the expected text names the status. An
        // object with neither key gets the plain "Server error".
        QTest::newRow("message not text")
            << httpFailure(K::BadResponse, 400, R"({"message":{"qty":"required"}})") << unset
            << "ServerException" << "Server error (status: 400)" << "400";
        QTest::newRow("text body") << httpFailure(K::BadResponse, 502, R"("Bad gateway")") << unset
                                   << "ServerException" << "Bad gateway" << "502";
        QTest::newRow("list body") << httpFailure(K::BadResponse, 500, "[1]") << unset
                                   << "ServerException" << "Server error" << "500";

        // The reply's status is 200, so the status cannot be what yields UnauthorizedException.
        // The HttpError also holds a ready-made exception as its last argument, and the row
        // expects that class, message and code.
        QTest::newRow("rejected session carries its exception")
            << std::make_exception_ptr(HttpError(
                   K::BadResponse, HttpRequestOptions{}, QStringLiteral("Unauthorized access"),
                   HttpResponse{200, {}, {}, Json{{"code", "UNAUTHORIZED"}}, {}, {}},
                   std::make_exception_ptr(UnauthorizedException(QStringLiteral("Unauthorized access")))))
            << unset << "UnauthorizedException" << "Unauthorized access" << "UNAUTHORIZED";
        // An exception already in the family keeps its message as it is: the "Failed to get
        // config: " prefix must not appear in front of it.
        QTest::newRow("application exception passes")
            << std::make_exception_ptr(ServerException(QStringLiteral("Invalid response format: expected Map, got List")))
            << unset << "ServerException" << "Invalid response format: expected Map, got List" << "-";
        // "Bad state: " is not part of the text passed to StateError, yet it is expected between
        // the operation's prefix and that text.
        QTest::newRow("state error names the operation")
            << std::make_exception_ptr(StateError(QStringLiteral("No active session for account 7")))
            << unset << "ServerException"
            << "Failed to get config: Bad state: No active session for account 7" << "-";
        // For a standard exception the what() text follows the prefix directly, which is why the
        // prefix brings its own colon and blank.
        QTest::newRow("other exception names the operation")
            << std::make_exception_ptr(std::runtime_error("type mismatch")) << unset << "ServerException"
            << "Failed to get config: type mismatch" << "-";
    }
    void mapsFailures()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, notFound);
        QFETCH(QString, className);
        QFETCH(QString, message);
        QFETCH(QString, code);

        // The prefix is the same for all rows, so rows whose expected message lacks it also prove
        // that it is left out for HTTP failures and application exceptions.
        RemoteErrorOptions options{QStringLiteral("Failed to get config: "), std::nullopt};
        // The word "unset" leaves the optional empty, meaning no rule; any other value, even an
        // empty one, is stored as a rule.
        if (notFound != QLatin1String("unset"))
            options.notFoundMessage = notFound;
        // Mapped once, so that class, message and code are compared from one and the same
        // exception.
        const Mapped result = mapped(error, options);
        QCOMPARE(result.className, className);
        QCOMPARE(result.message, message);
        QCOMPARE(result.code, code);
    }

    // With the third option set, only a textual "message" is passed on. The body {"error":"E"},
    // which gives "E" under the default options, must give "Server error" here.
    void replyMessageOption_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("text message") << 500 << QByteArray(R"({"message":"Lỗi","error":"E"})") << "Lỗi";
        QTest::newRow("error only") << 500 << QByteArray(R"({"error":"E"})") << "Server error";
        QTest::newRow("message not text") << 400 << QByteArray(R"({"message":42})") << "Server error";
        QTest::newRow("text body") << 502 << QByteArray(R"("Bad gateway")") << "Server error";
        // The option also governs 401: neither "denied" nor the usual "Unauthorized access" is
        // expected.
        QTest::newRow("401 text body") << 401 << QByteArray(R"("denied")") << "Server error";
    }
    void replyMessageOption()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        RemoteErrorOptions options{QStringLiteral("Failed: "), std::nullopt, textMessageOrServerError};
        // Only the message is compared, since class and code are covered by mapsFailures.
        QCOMPARE(mapped(httpFailure(HttpErrorKind::BadResponse, status, body), options).message, message);
    }

    // Two exception_ptr values compare equal only when they refer to the same exception object, so
    // a rethrown copy with equal class and text would fail this test.
    void applicationExceptionIsTheSameObject()
    {
        const auto original = std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout")));
        QVERIFY(mapRemoteError(original, {}) == original);
    }

    // Refusals take their words from "message", then "error", then the caller's fallback. The
    // message column has no effect in rows where nothing is refused.
    void refusedRepliesFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("success true") << QByteArray(R"({"success":true,"message":"ok"})") << false << "";
        // A missing "success" passes here, as does an answer that is no object.
        // ensureWriteAcknowledged is stricter and calls such answers unreadable.
        QTest::newRow("no success key") << QByteArray(R"({"data":[]})") << false << "";
        QTest::newRow("list") << QByteArray("[]") << false << "";
        QTest::newRow("text") << QByteArray(R"("done")") << false << "";
        QTest::newRow("success false with message")
            << QByteArray(R"({"success":false,"message":"Hết hàng"})") << true << "Hết hàng";
        QTest::newRow("success false with error") << QByteArray(R"({"success":false,"error":"E1"})")
                                                  << true << "E1";
        QTest::newRow("success false bare") << QByteArray(R"({"success":false})") << true << "Fallback";
        // A "success" that is no boolean refuses nothing: the answer is unreadable.
        QTest::newRow("success as text") << QByteArray(R"({"success":"true"})") << true << "Invalid response format";
        QTest::newRow("success as a text number") << QByteArray(R"({"success":"1"})") << true << "Invalid response format";
        QTest::newRow("success as a number") << QByteArray(R"({"success":0})") << true << "Invalid response format";
    }
    void refusedRepliesFail()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        HttpResponse response;
        response.statusCode = 200;
        response.data = *tryParseJson(body);
        try {
            ensureReplySucceeded(response, QStringLiteral("Fallback"));
            // Reached only if nothing was thrown, so a row that expected a refusal fails here.
            QVERIFY(!refused);
        } catch (const ServerException& e) {
            QVERIFY(refused);
            QCOMPARE(e.message(), message);
            // The reply came with status 200, so there is no failing status to report; mapped HTTP
            // failures such as 500 do carry one as their code.
            QVERIFY(!e.code());
        }
    }

    // Only the back office's envelope saying so acknowledges a write; "success" false is a
    // refusal; anything else leaves nobody knowing whether it was stored.
    void writesAreAcknowledgedOnlyByTheEnvelope_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");  // "stored", "unreadable", or the refusal's message
        const QString post = QStringLiteral("POST");
        QTest::newRow("success true") << post << 200 << QByteArray(R"({"success":true,"data":{"id":1}})") << "stored";
        // The flag alone acknowledges the write; a null "data" beside it takes nothing away.
        QTest::newRow("success true, data null") << post << 201 << QByteArray(R"({"success":true,"data":null})")
                                                 << "stored";
        QTest::newRow("success false with message")
            << post << 200 << QByteArray(R"({"success":false,"message":"Hết hàng"})") << "Hết hàng";
        QTest::newRow("success false with error") << post << 200 << QByteArray(R"({"success":false,"error":"E1"})")
                                                  << "E1";
        QTest::newRow("success false bare") << post << 200 << QByteArray(R"({"success":false})") << "Fallback";
        QTest::newRow("empty object") << post << 200 << QByteArray("{}") << "unreadable";
        // An "error" text without a "success" flag is not read as a refusal, because it may not
        // come from the back office at all.
        QTest::newRow("a gateway's JSON") << post << 200 << QByteArray(R"({"error":"login required"})") << "unreadable";
        QTest::newRow("list") << post << 200 << QByteArray("[]") << "unreadable";
        QTest::newRow("data without success") << post << 200 << QByteArray(R"({"data":null})") << "unreadable";
        QTest::newRow("success as text") << post << 200 << QByteArray(R"({"success":"yes"})") << "unreadable";
        QTest::newRow("success as text true") << post << 200 << QByteArray(R"({"success":"true"})") << "unreadable";
        // A null flag is neither yes nor no, and the "message" beside it must not turn it into a
        // refusal.
        QTest::newRow("success null") << post << 200 << QByteArray(R"({"success":null,"message":"?"})")
                                      << "unreadable";
        QTest::newRow("success as number") << post << 200 << QByteArray(R"({"success":1})") << "unreadable";
        QTest::newRow("JSON text") << post << 200 << QByteArray(R"("ok")") << "unreadable";
        QTest::newRow("HTML page") << post << 200 << QByteArray("<html><body>Wi-Fi</body></html>") << "unreadable";
        // An empty body with status 200 tells nothing about a POST, while the same body is enough
        // for a DELETE or with status 204.
        QTest::newRow("empty body") << post << 200 << QByteArray() << "unreadable";
        QTest::newRow("PUT empty object") << QStringLiteral("PUT") << 200 << QByteArray("{}") << "unreadable";
        // Nothing was to be said.
        QTest::newRow("204") << post << 204 << QByteArray() << "stored";
        QTest::newRow("DELETE empty body") << QStringLiteral("DELETE") << 200 << QByteArray() << "stored";
        QTest::newRow("DELETE success true") << QStringLiteral("DELETE") << 200 << QByteArray(R"({"success":true})")
                                             << "stored";
        // DELETE is excused only for an empty body. Once there is content, it is judged like any
        // other write, so an object without the flag stays unreadable.
        QTest::newRow("DELETE empty object") << QStringLiteral("DELETE") << 200 << QByteArray("{}") << "unreadable";
        QTest::newRow("DELETE success false")
            << QStringLiteral("DELETE") << 200 << QByteArray(R"({"success":false,"message":"Đang dùng"})")
            << "Đang dùng";
    }
    void writesAreAcknowledgedOnlyByTheEnvelope()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        HttpResponse response;
        response.statusCode = status;
        response.rawBody = body;
        // decodeResponseBody is used in place of a dereferenced tryParseJson because some rows
        // hold HTML or no bytes at all. The raw bytes are set beside it, so both views describe
        // the same body.
        response.data = decodeResponseBody(body);
        // Any method text other than DELETE or PUT ends up as POST, so a row for a further method
        // needs a new branch here.
        response.requestOptions.method = method == QLatin1String("DELETE") ? HttpMethod::Delete
                                         : method == QLatin1String("PUT")  ? HttpMethod::Put
                                                                           : HttpMethod::Post;
        // Kept as a pointer because it is examined twice: by isUnreadableReply and then, rethrown,
        // for its type and message.
        std::exception_ptr error;
        try {
            ensureWriteAcknowledged(response, QStringLiteral("Fallback"));
        } catch (...) {
            error = std::current_exception();
        }
        // Stored rows must leave here, since rethrowing a null exception_ptr further down would be
        // undefined behaviour.
        if (outcome == QLatin1String("stored")) {
            QVERIFY(!error);
            return;
        }
        QVERIFY(error);
        // Checked in both directions: a refusal such as "E1" must not be classed as unreadable, or
        // a caller could not tell a definite no from an unknown result.
        QCOMPARE(isUnreadableReply(error), outcome == QLatin1String("unreadable"));
        try {
            std::rethrow_exception(error);
        } catch (const ServerException& e) {
            QVERIFY(!e.code());
            // For unreadable answers the outcome column holds a marker and not the expected
            // message, so there is no text to compare.
            if (outcome != QLatin1String("unreadable"))
                QCOMPARE(e.message(), outcome);
        } catch (...) {
            QFAIL("not a ServerException");
        }
    }

    // The widened forms of a refusal: a failure flag in "success" or "data", or a refusing
    // "data" object; what none of them refuses is read as every write's answer is.
    void widenedRefusalForms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("forms");    // l: lenient flags, d: "data" flag refuses, i: inner "data" refuses, r: its reply's words
        QTest::addColumn<QString>("outcome");  // "stored", "unreadable", or the refusal's words
        // This body appears twice, with and without "l", to show that the text "false" refuses
        // only when lenient flags are asked for.
        QTest::newRow("text false, lenient") << QByteArray(R"({"success":"false","message":"Hết"})") << "l" << "Hết";
        QTest::newRow("text false, strict") << QByteArray(R"({"success":"false","message":"Hết"})") << "" << "unreadable";
        QTest::newRow("0, lenient") << QByteArray(R"({"success":0})") << "l" << "Fallback";
        QTest::newRow("0, strict") << QByteArray(R"({"success":0})") << "" << "unreadable";
        // Lenient reading must ignore surrounding blanks and case for this to count as a failure
        // flag.
        QTest::newRow("' Error ', lenient") << QByteArray(R"({"success":" Error "})") << "l" << "Fallback";
        // Lenient does not mean that any number will do: 0 refuses, but 2 is no known flag and
        // leaves the answer unreadable.
        QTest::newRow("2, lenient") << QByteArray(R"({"success":2})") << "l" << "unreadable";
        // "success" is true here, so the refusal can come only from "data" being false. Without
        // "d", the next row expects the same body to count as stored.
        QTest::newRow("data false, data flag") << QByteArray(R"({"success":true,"data":false})") << "ld" << "Fallback";
        QTest::newRow("data false, no data flag") << QByteArray(R"({"success":true,"data":false})") << "l" << "stored";
        // The inner object's words win; the outer "ok" belongs to an envelope that reported
        // success.
        QTest::newRow("inner refusal with words")
            << QByteArray(R"({"success":true,"message":"ok","data":{"success":false,"message":"Trùng số"}})") << "i"
            << "Trùng số";
        // The outer message is not borrowed unless "r" asks for it, as it may be a success text
        // like this one, which would read wrongly as the reason for a refusal.
        QTest::newRow("inner refusal, own fallback")
            << QByteArray(R"({"success":true,"message":"Đã lưu","data":{"success":false}})") << "i" << "Fallback";
        QTest::newRow("inner refusal, reply's words")
            << QByteArray(R"({"success":true,"message":"Không được","data":{"success":false}})") << "ir" << "Không được";
        QTest::newRow("inner refusal not asked") << QByteArray(R"({"success":true,"data":{"success":false}})") << ""
                                                 << "stored";
        // Widening adds ways to refuse, not ways to succeed: with every form on, an answer without
        // a flag is still unreadable.
        QTest::newRow("empty object, every form") << QByteArray("{}") << "ldir" << "unreadable";
        QTest::newRow("text body, every form") << QByteArray("ok") << "ldir" << "unreadable";
    }
    void widenedRefusalForms()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, forms);
        QFETCH(QString, outcome);
        HttpResponse response;
        response.statusCode = 200;
        response.rawBody = body;
        response.data = decodeResponseBody(body);
        response.requestOptions.method = HttpMethod::Put;
        // All four switches are assigned from the letters, so the struct's defaults have no
        // influence on any row.
        WriteRefusalForms read;
        read.lenientFlags = forms.contains(QLatin1Char('l'));
        read.dataFlagRefuses = forms.contains(QLatin1Char('d'));
        read.dataRefuses = forms.contains(QLatin1Char('i'));
        read.replyWordsForData = forms.contains(QLatin1Char('r'));
        // Three results are possible: a text means refused, an empty optional means stored, and an
        // exception means unreadable.
        std::optional<QString> refusal;
        try {
            refusal = writeRefusal(response, QStringLiteral("Fallback"), read);
        } catch (...) {
            QVERIFY(isUnreadableReply(std::current_exception()));
            QCOMPARE(QStringLiteral("unreadable"), outcome);
            return;
        }
        QCOMPARE(refusal.value_or(QStringLiteral("stored")), outcome);
    }
};

// Q_OBJECT is used inside a .cpp file, so the moc output has to be included below the class for
// the meta-object code to be compiled.
BRIX_TEST_CLASS(RemoteErrorMapperTest)
#include "remote_error_mapper_test.moc"
