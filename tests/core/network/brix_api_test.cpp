/*
 * Checks how BrixApi turns what a server sends, or fails to send, into results, errors and reports
 * of an expired session. QtTest calls init before a test function or data row, which starts a
 * local fake back office and points the environment's API address at it. A test then routes a
 * canned reply, builds a client, waits for the call through brix::testing::outcome and looks at
 * three places: the result or exception, the requests the server saw, and the session ids
 * collected in reported. Errors are also passed through the remote error mapper, so the tables fix
 * both the transport error and the exception the rest of the program gets. Environment and version
 * overrides are set through static functions, so cleanup has to take them back.
 */
#include "backoffice/fake_back_office.h"
#include "core/constants/environment.h"
#include "core/diagnostics/app_version.h"
#include "core/exceptions/app_exception.h"
#include "core/network/brix_api.h"
#include "core/network/remote_error_mapper.h"
#include "core/utils/platform_helper.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QTest>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::Failure;

namespace {

// What the client is expected to make of a reply. Passes means no exception. The next two both
// arrive as an HttpError of kind BadResponse, and only RejectedAsInvalidSession carries an inner
// error. Unreadable is recognised by isUnreadableReply. The data tables store the values as int,
// hence the casts in the rows.
enum Outcome { Passes, RejectedAsInvalidSession, FailsWithStatus, Unreadable };

// Builds a session whose id is key, the value the expiry callback is expected to receive. Its
// environment is production, so a client made from it takes its address from API_URL_PRODUCTION,
// which init sets to the fake server.
AccountSession sessionFor(const QString& key, const QString& token)
{
    AccountConfig config;
    config.id = key;
    config.domain = QStringLiteral("app");
    config.userName = QStringLiteral("user@example.com");
    config.fullName = QStringLiteral("User");
    config.orderFullname = QStringLiteral("User");
    config.baseUrl = QStringLiteral("http://unused.invalid");  // the env decides, not this
    config.env = QStringLiteral("production");
    return AccountSession(config, token, token);
}

}  // namespace

class BrixApiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> server;
    // Session ids handed to the expiry callback, in order. Tests compare the whole list, so a
    // second report of the same expiry fails as surely as a missing one.
    QStringList reported;

    // Builds a client for session "7" that writes expiry reports into reported. The callback keeps
    // a pointer to this test object, and the address comes from the environment, so call it only
    // once init has run. With timeouts left out, the client's defaults apply.
    std::unique_ptr<BrixApi> accountClient(const QString& token = QStringLiteral("tok-A"),
                                           BrixApiTimeouts timeouts = {})
    {
        return std::make_unique<BrixApi>(sessionFor(QStringLiteral("7"), token),
                                         QStringLiteral("production"),
                                         [this](const QString& key) { reported << key; }, timeouts);
    }

private slots:
    // Gives every test function and every data row a fresh server, so request counts start at zero
    // and no route is left over from the row before.
    void init()
    {
        server = std::make_unique<FakeBackOffice>();
        // The server has to be listening before its base URL is put into the environment below. A
        // failed check here makes QtTest skip the test body, so no request goes out without a
        // server.
        QVERIFY(server->listen() != 0);
        Environment::setValuesForTesting({{QStringLiteral("API_URL_PRODUCTION"), server->baseUrl()}});
        // A fixed version makes the client header predictable: sendsHeaders expects brix-app/1.2.3
        // whatever the real build says.
        AppVersion::setForTesting(AppVersion::PackageInfo{QStringLiteral("1.2.3"), QString()});
        // Clears both build texts. The second one is the client tag, which sendsHeaders sets again
        // for its own rows.
        AppVersion::setBuildTextsForTesting(std::nullopt, std::nullopt);
        reported.clear();
    }

    // QtTest also runs this after a failed check, so the overrides don't leak into the next test
    // even when a QVERIFY left the function early.
    void cleanup()
    {
        server.reset();
        Environment::setValuesForTesting({});
        AppVersion::setForTesting(std::nullopt);
        AppVersion::setBuildTextsForTesting(std::nullopt, std::nullopt);
    }

    // The rule in table form. A 401 counts as an expired session except on the login, register and
    // forgot-password paths. A 2xx reply counts when success is not the JSON value true and either
    // the code is UNAUTHORIZED in any letter case, or the message speaks of an invalid token or
    // holds both "token" and "unauthorized". The outcome and the report are separate columns
    // because a 401 on login fails without being reported.
    void invalidSessionRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("reportedExpiry");
        QTest::addColumn<QString>("mappedMessage");  // message of the mapped AppException

        const QString catalogue = QStringLiteral("/api/product/search");
        QTest::newRow("401 on a catalogue path")
            << catalogue << 401 << QByteArray(R"({"success":false,"message":"Token expired"})")
            << int(FailsWithStatus) << true << "Token expired";
        // With no body there is no server message to show, so the mapper's own text "Unauthorized
        // access" is expected.
        QTest::newRow("401 without body") << catalogue << 401 << QByteArray() << int(FailsWithStatus)
                                          << true << "Unauthorized access";
        // The exemption does not cover everything under /api/auth: this path depends on the
        // session, so its 401 is reported.
        QTest::newRow("401 on /api/auth/me") << "/api/auth/me" << 401 << QByteArray("{}")
                                             << int(FailsWithStatus) << true << "Unauthorized access";
        // Here a 401 speaks of the password just typed and not of a running session. The server's
        // message must still reach the user.
        QTest::newRow("401 on login is not an expiry")
            << "/api/auth/login" << 401 << QByteArray(R"({"message":"Wrong password"})")
            << int(FailsWithStatus) << false << "Wrong password";
        QTest::newRow("401 on register") << "/api/auth/register" << 401 << QByteArray("{}")
                                         << int(FailsWithStatus) << false << "Unauthorized access";
        // The exemption reaches below forgot-password, so the extra path segment must not turn the
        // 401 into an expiry.
        QTest::newRow("401 under forgot-password")
            << "/api/auth/forgot-password/confirm" << 401 << QByteArray("{}")
            << int(FailsWithStatus) << false << "Unauthorized access";
        // For an error status the body's code is not consulted: UNAUTHORIZED inside a 500 stays a
        // server error.
        QTest::newRow("500 is no expiry") << catalogue << 500 << QByteArray(R"({"code":"UNAUTHORIZED"})")
                                          << int(FailsWithStatus) << false << "Server error";

        QTest::newRow("success false, code in lower case")
            << catalogue << 200 << QByteArray(R"({"success":false,"code":"unauthorized"})")
            << int(RejectedAsInvalidSession) << true << "Unauthorized access";
        QTest::newRow("success false, code and message")
            << catalogue << 200
            << QByteArray(R"({"success":false,"code":"Unauthorized","message":"Phiên đã hết hạn"})")
            << int(RejectedAsInvalidSession) << true << "Phiên đã hết hạn";
        // A JSON null must be treated like an absent message and not be turned into text.
        QTest::newRow("null message falls back")
            << catalogue << 200 << QByteArray(R"({"success":false,"code":"UNAUTHORIZED","message":null})")
            << int(RejectedAsInvalidSession) << true << "Unauthorized access";
        QTest::newRow("success true wins over code")
            << catalogue << 200 << QByteArray(R"({"success":true,"code":"UNAUTHORIZED"})")
            << int(Passes) << false << "";
        // Only the boolean true ends the check early. The string "true" does not, so the code is
        // still looked at and rejects the reply.
        QTest::newRow("success as the text true is not true")
            << catalogue << 200 << QByteArray(R"({"success":"true","code":"UNAUTHORIZED"})")
            << int(RejectedAsInvalidSession) << true << "Unauthorized access";
        // A missing success field is handled like false, so the code alone is enough.
        QTest::newRow("no success, code UNAUTHORIZED")
            << catalogue << 200 << QByteArray(R"({"code":"UNAUTHORIZED"})")
            << int(RejectedAsInvalidSession) << true << "Unauthorized access";
        QTest::newRow("201 reply counts too")
            << catalogue << 201 << QByteArray(R"({"success":false,"code":"UNAUTHORIZED"})")
            << int(RejectedAsInvalidSession) << true << "Unauthorized access";
        QTest::newRow("message invalid token, any case")
            << catalogue << 200 << QByteArray(R"({"success":false,"message":"Invalid Token"})")
            << int(RejectedAsInvalidSession) << true << "Invalid Token";
        QTest::newRow("message token then unauthorized")
            << catalogue << 200 << QByteArray(R"({"success":false,"message":"TOKEN is UnAuthorized"})")
            << int(RejectedAsInvalidSession) << true << "TOKEN is UnAuthorized";
        QTest::newRow("message unauthorized then token")
            << catalogue << 200
            << QByteArray(R"({"success":false,"message":"Unauthorized: bad token"})")
            << int(RejectedAsInvalidSession) << true << "Unauthorized: bad token";
        // The word "unauthorized" alone may be about a missing right. Without "token" beside it
        // the reply passes and the caller deals with success being false.
        QTest::newRow("message unauthorized without token passes")
            << catalogue << 200 << QByteArray(R"({"success":false,"message":"Unauthorized user"})")
            << int(Passes) << false << "";
        // success true settles the matter before the message is read, just as it does for the
        // code.
        QTest::newRow("success true with invalid token message passes")
            << catalogue << 200 << QByteArray(R"({"success":true,"message":"invalid token"})")
            << int(Passes) << false << "";
        QTest::newRow("other code passes")
            << catalogue << 200 << QByteArray(R"({"success":false,"code":"FORBIDDEN","message":"No right"})")
            << int(Passes) << false << "";
        // A list has no code or message field to look at, so the word inside it means nothing.
        QTest::newRow("list body passes") << catalogue << 200 << QByteArray(R"(["UNAUTHORIZED"])")
                                          << int(Passes) << false << "";
        // Not the back office's JSON: no session verdict can be read from it.
        QTest::newRow("text body is unreadable") << catalogue << 200 << QByteArray("unauthorized token")
                                                 << int(Unreadable) << false << kUnreadableReplyMessage;
        QTest::newRow("malformed JSON is unreadable") << catalogue << 200 << QByteArray(R"({"code":)")
                                                      << int(Unreadable) << false << kUnreadableReplyMessage;
        // The exempt paths are exempt from the body rule too: the same body on the catalogue path
        // would be rejected.
        QTest::newRow("invalid-token body on login passes")
            << "/api/auth/login" << 200 << QByteArray(R"({"success":false,"code":"UNAUTHORIZED"})")
            << int(Passes) << false << "";
    }
    // Serves the row's reply, makes one GET and checks in order the request count, the report, the
    // raw error and the mapped exception. Passes and Unreadable rows return early, so
    // mappedMessage is compared only for the rows that end in an HttpError.
    void invalidSessionRule()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(bool, reportedExpiry);
        QFETCH(QString, mappedMessage);

        // The handler holds the row's locals by reference, while the server lives on until
        // cleanup. That works because outcome waits for the reply and nothing is requested after
        // this function returns.
        server->route(QStringLiteral("GET"), path,
                      [&](const auto&, auto&) {
                          return FakeReply::raw(body, "application/json", status);
                      },
                      FakeBackOffice::Auth::None);
        auto client = accountClient();
        const auto result = brix::testing::outcome(client->get(path));
        const std::exception_ptr error = result.failure;

        // A refusal must not be retried: one call, one request.
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(reported, reportedExpiry ? QStringList{QStringLiteral("7")} : QStringList{});
        if (outcome == Passes) {
            QVERIFY(!error);
            QCOMPARE(result.value->statusCode, status);
            return;
        }
        QVERIFY(error);
        if (outcome == Unreadable) {
            QVERIFY(isUnreadableReply(error));
            // An unreadable reply already has its final form, so the mapper must hand back the
            // very same exception object and not a new one.
            QVERIFY(mapRemoteError(error, {}) == error);
            return;
        }
        // A rejected 2xx reply looks like a bad response but keeps its real status. For the 201
        // row, kind is BadResponse, statusCode is 201 and the inner error is set; for a plain 401
        // the inner error is empty.
        try {
            std::rethrow_exception(error);
        } catch (const HttpError& e) {
            QCOMPARE(e.kind(), HttpErrorKind::BadResponse);
            QCOMPARE(e.statusCode(), std::optional<int>(status));
            QCOMPARE(bool(e.innerError()), outcome == RejectedAsInvalidSession);
        }
        // The expected messages do not contain the prefix "Failed to search products: ": for these
        // errors the mapper passes on the server's text or its fixed fallback.
        try {
            throwRemoteError(error, {QStringLiteral("Failed to search products: "), std::nullopt});
        } catch (const UnauthorizedException& e) {
            // Being mapped to UnauthorizedException is wider than being reported: the 401 on login
            // ends here too, although reported stayed empty.
            QVERIFY(status == 401 || outcome == RejectedAsInvalidSession);
            QCOMPARE(e.message(), mappedMessage);
            QCOMPARE(e.code(), std::optional<QString>(QStringLiteral("UNAUTHORIZED")));
        } catch (const ServerException& e) {
            QCOMPARE(status, 500);
            QCOMPARE(e.message(), mappedMessage);
        }
    }

    // What a proxy, a hotel's or café's log-in page, or a broken server puts in a 2xx: not
    // the back office's answer, so no caller may take it for one (a write "accepted" by a
    // captive portal never reached the server).
    void answersThatAreNotTheBackOfficesAreUnreadable_data()
    {
        // A readable answer is a JSON object or list, or a 204 without a body. DELETE is more
        // lenient and also takes an empty or blank 200, since there is nothing to return. The
        // expected verdict is in the last column.
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("readable");

        const QByteArray json = "application/json";
        const QByteArray html = "text/html; charset=utf-8";
        const QByteArray loginPage =
            "<!DOCTYPE html><html><head><title>Đăng nhập Wi-Fi</title></head>"
            "<body><form action=\"/login\"><input name=\"room\"></form></body></html>";
        // Nine replies for each of three verbs, 27 rows, so that reading and writing calls are
        // held to the same rule.
        for (const QString method : {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT")}) {
            // addRow takes a printf format, so the verb is needed as plain bytes for %s.
            const QByteArray m = method.toLatin1();
            QTest::addRow("%s log-in page 200", m.constData()) << method << 200 << html << loginPage << false;
            // The same reply is accepted for DELETE further down. For these verbs an empty 200
            // would leave a caller believing in data or a write that nobody confirmed.
            QTest::addRow("%s empty 200", m.constData()) << method << 200 << json << QByteArray() << false;
            QTest::addRow("%s malformed JSON 200", m.constData()) << method << 200 << json << QByteArray("{\"success\": true, \"data\": {") << false;
            QTest::addRow("%s bare text 201", m.constData()) << method << 201 << QByteArray("text/plain") << QByteArray("Created") << false;
            // Valid JSON is not enough: a bare string or number has no fields and is refused like
            // a page.
            QTest::addRow("%s JSON text 200", m.constData()) << method << 200 << json << QByteArray("\"ok\"") << false;
            QTest::addRow("%s JSON number 200", m.constData()) << method << 200 << json << QByteArray("1") << false;
            QTest::addRow("%s object 200", m.constData()) << method << 200 << json << QByteArray("{\"success\": true, \"data\": null}") << true;
            QTest::addRow("%s list 200", m.constData()) << method << 200 << json << QByteArray("[]") << true;
            QTest::addRow("%s 204", m.constData()) << method << 204 << QByteArray() << QByteArray() << true;
        }
        // Bytes where no picture or file was asked for are no answer, whatever their type.
        QTest::newRow("GET image 200") << "GET" << 200 << QByteArray("image/jpeg") << QByteArray("\xff\xd8\xff\xe0 JFIF") << false;
        QTest::newRow("POST octet-stream 200") << "POST" << 200 << QByteArray("application/octet-stream")
                                               << QByteArray("\x01\x02\x03") << false;
        QTest::newRow("PUT PDF 200") << "PUT" << 200 << QByteArray("application/pdf") << QByteArray("%PDF-1.4") << false;
        QTest::newRow("GET picture bytes served as a page 200") << "GET" << 200 << html << QByteArray("\xff\xd8\xff\xe0 JFIF") << false;
        const QString del = QStringLiteral("DELETE");
        QTest::newRow("DELETE empty 200") << del << 200 << json << QByteArray() << true;
        // White space counts as empty, so a stray line break after a deletion does not turn
        // success into a failure.
        QTest::newRow("DELETE blank 200") << del << 200 << json << QByteArray(" \r\n") << true;
        QTest::newRow("DELETE 204") << del << 204 << QByteArray() << QByteArray() << true;
        QTest::newRow("DELETE object 200") << del << 200 << json << QByteArray("{\"success\": true}") << true;
        // The leniency of DELETE covers a missing body only. A body that is present must still be
        // readable.
        QTest::newRow("DELETE log-in page 200") << del << 200 << html << loginPage << false;
        QTest::newRow("DELETE malformed JSON 200") << del << 200 << json << QByteArray("{\"succ") << false;
    }
    // Sends the row's reply to the verb it names and checks that success and readable agree. The
    // server answers with no authentication check, so the body alone decides.
    void answersThatAreNotTheBackOfficesAreUnreadable()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, readable);

        const QString path = QStringLiteral("/api/invoice");
        server->route(method, path, [&](const auto&, auto&) { return FakeReply::raw(body, contentType, status); },
                      FakeBackOffice::Auth::None);
        auto client = accountClient();
        std::exception_ptr error;
        if (method == QLatin1String("GET"))
            error = brix::testing::outcome(client->get(path)).failure;
        else if (method == QLatin1String("POST"))
            error = brix::testing::outcome(client->post(path, Json{{"amount", 27000}})).failure;
        else if (method == QLatin1String("PUT"))
            error = brix::testing::outcome(client->put(path, Json{{"amount", 27000}})).failure;
        else
            error = brix::testing::outcome(client->deleteResource(path, Json{{"locationId", 5}})).failure;

        QCOMPARE(server->requestCount(), 1);
        // A foreign page says nothing about the session, so it must not log the user out.
        QVERIFY(reported.isEmpty());
        QCOMPARE(!error, readable);
        if (readable)
            return;
        QVERIFY(isUnreadableReply(error));
        // Every data source maps it to the same failure, whatever operation it names.
        const std::exception_ptr mapped =
            mapRemoteError(error, {QStringLiteral("Failed to create invoice: "), QString()});
        try {
            std::rethrow_exception(mapped);
        } catch (const ServerException& e) {
            // The whole message is compared, so neither the operation's prefix nor anything from
            // the foreign body may be mixed in.
            QCOMPARE(e.message(), QString::fromLatin1(kUnreadableReplyMessage));
            QVERIFY(!e.code());
        } catch (...) {
            QFAIL("not a ServerException");
        }
    }

    // A request that asks for a picture or a file takes its bytes; a page stays no answer.
    void filesAreBytesWhereOneWasAskedFor_data()
    {
        // For the three byte formats the verdict equals wantsFile: accepted when asked for,
        // refused otherwise. The HTML rows are false both times, because asking for a file must
        // not let a log-in page be saved as one.
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("wantsFile");
        QTest::addColumn<bool>("readable");
        for (const bool wantsFile : {true, false}) {
            const char* asked = wantsFile ? "asked" : "not asked";
            QTest::addRow("jpeg, %s", asked) << QByteArray("image/jpeg") << wantsFile << wantsFile;
            QTest::addRow("octet-stream, %s", asked) << QByteArray("application/octet-stream") << wantsFile << wantsFile;
            QTest::addRow("PDF, %s", asked) << QByteArray("application/pdf") << wantsFile << wantsFile;
            QTest::addRow("HTML page, %s", asked) << QByteArray("text/html") << wantsFile << false;
        }
    }
    // Every row sends the same bytes, so only the content type and the wantsFile option can change
    // the verdict.
    void filesAreBytesWhereOneWasAskedFor()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, wantsFile);
        QFETCH(bool, readable);
        const QString path = QStringLiteral("/api/product/P1/image");
        server->route(QStringLiteral("GET"), path,
                      [&](const auto&, auto&) { return FakeReply::raw("\xff\xd8\xff\xe0 JFIF", contentType); },
                      FakeBackOffice::Auth::None);
        auto client = accountClient();
        HttpCallOptions options;
        options.wantsFile = wantsFile;
        const auto answer = brix::testing::outcome(client->get(path, Json::object(), options));
        QCOMPARE(!answer.failure, readable);
        if (!readable)
            QVERIFY(isUnreadableReply(answer.failure));
    }

    // isUnreadableReply has to tell its failure apart by type, text and missing status together.
    // The rows change one of these at a time, with hand-made exceptions, so no request is needed.
    void unreadableIsNoOtherFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("unreadable answer")
            << std::make_exception_ptr(ServerException(QString::fromLatin1(kUnreadableReplyMessage))) << true;
        // Same type and same text, but with a status: the server did answer, so callers must not
        // treat the outcome as unknown.
        QTest::newRow("with a status it is a refusal")
            << std::make_exception_ptr(ServerException(QString::fromLatin1(kUnreadableReplyMessage), 500)) << false;
        QTest::newRow("another reader's wording")
            << std::make_exception_ptr(ServerException(QStringLiteral("Invalid response format: expected Map, got List")))
            << false;
        QTest::newRow("refusal") << std::make_exception_ptr(ServerException(QStringLiteral("Hết hàng"))) << false;
        // The right text in the wrong exception class does not count.
        QTest::newRow("no connection")
            << std::make_exception_ptr(NetworkException(QString::fromLatin1(kUnreadableReplyMessage))) << false;
        // A null exception pointer means success and must give false, so a caller may pass on a
        // failure field without testing it first.
        QTest::newRow("none") << std::exception_ptr() << false;
    }
    void unreadableIsNoOtherFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, unreadable);
        QCOMPARE(isUnreadableReply(error), unreadable);
    }

    // Without a session there is nothing that could expire. A 401 still fails the call, but the
    // UNAUTHORIZED body that invalidSessionRule rejects for an account client passes here, and the
    // callback stays silent both times.
    void sessionlessClientSendsNoTokenAndReportsNothing()
    {
        // The callback is wired up although no call is expected, so that a wrong report would show
        // in reported.
        BrixApi client(std::nullopt, QStringLiteral("pro"),
                       [this](const QString& key) { reported << key; });
        server->route(QStringLiteral("GET"), QStringLiteral("/api/auth/me"),
                      [](const auto&, auto&) { return FakeReply::error(401, QStringLiteral("No token")); },
                      FakeBackOffice::Auth::None);
        server->route(QStringLiteral("GET"), QStringLiteral("/api/product"),
                      [](const auto&, auto&) {
                          return FakeReply::json(Json{{"success", false}, {"code", "UNAUTHORIZED"}});
                      },
                      FakeBackOffice::Auth::None);

        const std::exception_ptr error = brix::testing::outcome(client.get(QStringLiteral("/api/auth/me"))).failure;
        QVERIFY(error);
        QVERIFY(!brix::testing::outcome(client.get(QStringLiteral("/api/product"))).failure);
        QVERIFY(reported.isEmpty());
        QCOMPARE(server->requestCount(), 2);
        QVERIFY(!server->lastRequest().hasHeader(QStringLiteral("Authorization")));
        QCOMPARE(client.http().config().baseUrl, server->baseUrl());  // "pro" is production
    }

    void tokenGoesToTheSessionServerOnly_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::newRow("account client refuses") << true;
        QTest::newRow("sign-in client has no token to lose") << false;
    }
    // Calls a second server by absolute URL, while the client's own address is the first one. A
    // client with a session must refuse, so its token cannot reach a foreign host; a client
    // without one may go ahead.
    void tokenGoesToTheSessionServerOnly()
    {
        QFETCH(bool, withSession);
        FakeBackOffice elsewhere;
        QVERIFY(elsewhere.listen() != 0);
        elsewhere.route(QStringLiteral("GET"), QStringLiteral("/api/probe"),
                        [](const auto&, auto&) { return FakeReply::ok(Json::object()); },
                        FakeBackOffice::Auth::None);
        std::unique_ptr<BrixApi> client =
            withSession ? accountClient(QStringLiteral("tok-A"))
                        : std::make_unique<BrixApi>(std::nullopt, QStringLiteral("pro"), nullptr);
        const auto result = brix::testing::outcome(client->get(elsewhere.baseUrl() + QStringLiteral("/api/probe")));
        QCOMPARE(!result.succeeded(), withSession);
        // Zero requests prove that the refusal comes before anything is sent, not after the token
        // has already left.
        QCOMPARE(elsewhere.requestCount(), withSession ? 0 : 1);
        for (const auto& request : elsewhere.requests())
            QVERIFY(!request.hasHeader(QStringLiteral("Authorization")));
        QVERIFY(reported.isEmpty());
    }

    void sendsHeaders_data()
    {
        QTest::addColumn<QString>("clientTag");
        QTest::addColumn<QString>("expectedClient");
        // Worked out at run time, so the expected header holds on whatever platform the test runs.
        const QString platform = PlatformHelper::platformName().toLower();
        QTest::newRow("no tag") << QString() << QStringLiteral("brix-app/1.2.3 (%1)").arg(platform);
        // A tag of spaces counts as no tag. Otherwise the header would end in an empty part after
        // the semicolon.
        QTest::newRow("blank tag") << QStringLiteral("  ")
                                   << QStringLiteral("brix-app/1.2.3 (%1)").arg(platform);
        QTest::newRow("tag") << QStringLiteral("kiosk")
                             << QStringLiteral("brix-app/1.2.3 (%1; kiosk)").arg(platform);
    }
    void sendsHeaders()
    {
        QFETCH(QString, clientTag);
        QFETCH(QString, expectedClient);
        AppVersion::setBuildTextsForTesting(std::nullopt, clientTag);
        // The star accepts any method, so one route serves both the GET and the POST below.
        server->route(QStringLiteral("*"), QStringLiteral("/api/probe"),
                      [](const auto&, auto&) { return FakeReply::ok(Json::object()); },
                      FakeBackOffice::Auth::None);
        auto client = accountClient(QStringLiteral("tok-A"));
        HttpCallOptions options;
        // Only the GET tries to bring its own token; the POST goes without options. Both must
        // arrive with the session's token.
        options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer other"));
        QVERIFY(!brix::testing::outcome(client->get(QStringLiteral("/api/probe"), Json::object(), options)).failure);
        QVERIFY(!brix::testing::outcome(client->post(QStringLiteral("/api/probe"), Json{{"a", 1}})).failure);

        QCOMPARE(server->requestCount(), 2);
        for (const auto& request : server->requests()) {
            // Expected on the GET as well, although it has no body: the client sends the same set
            // of headers for both verbs.
            QCOMPARE(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
            QCOMPARE(request.header(QStringLiteral("Accept")), QStringLiteral("application/json"));
            QCOMPARE(request.header(QStringLiteral("X-BRIX-Client")), expectedClient);
            // The session's token replaces whatever the call set.
            QCOMPARE(request.header(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-A"));
        }
        QCOMPARE(server->lastRequest().jsonBody(), (Json{{"a", 1}}));
    }

    // The session says test while the constructor argument says production. The address must
    // follow the session, whereas env() still returns the argument. Only the configuration is
    // read; no request is sent.
    void usesTheSessionEnvironmentAndDefaults()
    {
        Environment::setValuesForTesting({{QStringLiteral("API_URL_TEST"), server->baseUrl()}});
        AccountSession session = sessionFor(QStringLiteral("7"), QStringLiteral("t"));
        session.config.env = QStringLiteral("test");
        BrixApi client(session, QStringLiteral("production"), {});
        QCOMPARE(client.http().config().baseUrl, server->baseUrl());
        // No time-outs were passed in, so these are the defaults: 30 seconds to connect, 30 to
        // receive and 60 in total.
        QCOMPARE(client.http().config().connectTimeout, std::chrono::milliseconds(30000));
        QCOMPARE(client.http().config().receiveTimeout, std::chrono::milliseconds(30000));
        QCOMPARE(client.http().config().totalTimeout, std::chrono::milliseconds(60000));
        QCOMPARE(client.env(), QStringLiteral("production"));
        QCOMPARE(client.session()->token, QStringLiteral("t"));
    }

    // Shows where each verb puts its arguments. DELETE turns its JSON object into the query and
    // sends no body; PUT sends the first object as the body and the second as the query.
    void verbsSendWhatTheyShould()
    {
        server->route(QStringLiteral("*"), QStringLiteral("/api/probe/:id"),
                      [](const auto&, auto&) { return FakeReply::ok(Json::object()); },
                      FakeBackOffice::Auth::None);
        auto client = accountClient();
        QVERIFY(!brix::testing::outcome(client->deleteResource(QStringLiteral("/api/probe/15"),
                                                   Json{{"accountId", 3}, {"locationId", 5}})).failure);
        // A copy, so it has to be fetched again after the PUT below.
        auto request = server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("DELETE"));
        QCOMPARE(request.path, QStringLiteral("/api/probe/15"));
        QCOMPARE(request.rawQuery, QByteArray("accountId=3&locationId=5"));
        QVERIFY(request.body.isEmpty());

        QVERIFY(!brix::testing::outcome(client->put(QStringLiteral("/api/probe/15"), Json{{"status", 2}},
                                        Json{{"locationId", 5}})).failure);
        request = server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.rawQuery, QByteArray("locationId=5"));
        QCOMPARE(request.jsonBody(), (Json{{"status", 2}}));
    }

    // Failures where no reply arrives. A server that takes the request and stays silent is
    // expected as ConnectTimeout and becomes a TimeoutException, while a dropped connection and a
    // closed port both become a NetworkException.
    void transportFailuresAreMapped_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mappedClass");
        QTest::addColumn<QString>("mappedMessage");
        QTest::newRow("server silent past the time-out")
            << "delay" << int(HttpErrorKind::ConnectTimeout) << "TimeoutException" << "Request timeout";
        QTest::newRow("dropped connection") << "drop" << int(HttpErrorKind::ConnectionError)
                                            << "NetworkException" << "No internet connection";
        QTest::newRow("nobody listening") << "closed" << int(HttpErrorKind::ConnectionError)
                                          << "NetworkException" << "No internet connection";
    }
    void transportFailuresAreMapped()
    {
        QFETCH(QString, failure);
        QFETCH(int, kind);
        QFETCH(QString, mappedClass);
        QFETCH(QString, mappedMessage);
        server->route(QStringLiteral("GET"), QStringLiteral("/api/probe"),
                      [](const auto&, auto&) { return FakeReply::ok(Json::object()); },
                      FakeBackOffice::Auth::None);
        if (failure == QLatin1String("delay"))
            server->fail(Failure::delay(3000));
        else if (failure == QLatin1String("drop"))
            server->fail(Failure::drop(), FakeBackOffice::Always);  // the transport retries once
        // Even both limits together, 150 + 150 = 300 ms, end long before the 3000 ms delay, so the
        // time-out always wins and the test stays quick.
        auto client = accountClient(QStringLiteral("tok-A"),
                                    {std::chrono::milliseconds(150), std::chrono::milliseconds(150)});
        // Closed only now, after init stored the address: the client still calls the old port and
        // finds nobody there.
        if (failure == QLatin1String("closed"))
            server->close();

        const std::exception_ptr error = brix::testing::outcome(client->get(QStringLiteral("/api/probe"))).failure;
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const HttpError& e) {
            QCOMPARE(int(e.kind()), kind);
            // No response object is what sets these apart from BadResponse: there is no status or
            // body to judge.
            QVERIFY(!e.response());
        }
        QVERIFY(reported.isEmpty());
        try {
            throwRemoteError(error, {QStringLiteral("Failed to probe: "), std::nullopt});
        } catch (const AppException& e) {
            // The catch takes the common base class, so className() is what tells which kind was
            // thrown.
            QCOMPARE(QString::fromLatin1(e.className()), mappedClass);
            QCOMPARE(e.message(), mappedMessage);
        }
    }

    // The expiry handler may drop the client while its request is being answered.
    void clientMayBeDroppedByTheExpiryCallback()
    {
        server->route(QStringLiteral("GET"), QStringLiteral("/api/probe"),
                      [](const auto&, auto&) { return FakeReply::error(401, QStringLiteral("expired")); },
                      FakeBackOffice::Auth::None);
        // Declared before it is filled so that the callback can capture it by reference and empty
        // it later.
        std::unique_ptr<BrixApi> client;
        client = std::make_unique<BrixApi>(sessionFor(QStringLiteral("7"), QStringLiteral("t")),
                                           QStringLiteral("production"),
                                           [&](const QString& key) {
                                               // The key is a reference, so it is read before the
                                               // reset, which destroys the client that may own it.
                                               reported << key;
                                               client.reset();
                                           });
        // The client disappears in the middle of this call. The running request must therefore not
        // touch it after the callback returns, and still has to end with the 401 error.
        const std::exception_ptr error = brix::testing::outcome(client->get(QStringLiteral("/api/probe"))).failure;
        QVERIFY(error);
        // An empty pointer proves that the callback really dropped the client, and the single
        // entry in reported that it ran once.
        QVERIFY(!client);
        QCOMPARE(reported, QStringList{QStringLiteral("7")});
    }
};

// The .moc include after this line is needed because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code that way.
BRIX_TEST_CLASS(BrixApiTest)
#include "brix_api_test.moc"
