/*
 * Drives an HttpClient against a local fake server to check how interceptor hooks see, change,
 * reject and replace what passes through a call. Each test gets a new server and client, adds
 * interceptors in the order under test, sets up a failing or special reply where it needs one,
 * then awaits a GET to /echo. The outcome may hold a value, an HttpError or neither of them. The
 * guard's hooks also write to a shared call log, which shows which of them ran and in what order.
 */
#include "backoffice/fake_back_office.h"
#include "http_test_support.h"
#include "platform/network/http_client.h"
#include "test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using brix::HttpClient;
using brix::HttpClientConfig;
using brix::HttpError;
using brix::HttpErrorKind;
using brix::HttpInterceptor;
using brix::HttpRequestOptions;
using brix::HttpResponse;
using brix::Json;
using brix::testing::awaitOutcome;
using brix::testing::FakeBackOffice;
using brix::testing::FakeDataStore;
using brix::testing::FakeReply;
using brix::testing::Failure;
using brix::testing::RecordedRequest;

namespace {

// Stands in for an application exception carried as the cause of a rejected reply.
struct SessionRejected : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

class HttpInterceptorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<HttpClient> m_client;
    // Compared as a whole list, so an unexpected extra hook call fails a test just as a missing
    // one does.
    QStringList m_calls;

    // Rejects 2xx replies whose JSON body says the session is gone.
    HttpInterceptor sessionGuard()
    {
        HttpInterceptor guard;
        // The hooks capture this and write to m_calls, so they must not run once the test object
        // is gone.
        guard.onResponse = [this](HttpResponse& response) {
            m_calls << QStringLiteral("guard.response");
            // The is_object() check has to come first: value() throws a type error on a non-object
            // such as [1,2].
            if (response.data.is_object() && response.data.value("code", "") == "UNAUTHORIZED") {
                // Throwing turns a 200 reply into a failure. The error takes the response along so
                // the caller can still read status and body, and the exception_ptr keeps the
                // cause's concrete type.
                throw HttpError(HttpErrorKind::BadResponse, response.requestOptions,
                                QStringLiteral("Unauthorized access"), response,
                                std::make_exception_ptr(SessionRejected("Invalid token")));
            }
        };
        // Returning nullopt leaves the error standing, so this hook only observes.
        guard.onError = [this](HttpError& error) -> std::optional<HttpResponse> {
            m_calls << QStringLiteral("guard.error:") + brix::httpErrorKindName(error.kind());
            return std::nullopt;
        };
        return guard;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no interceptor
    // or log entry carries over.
    void init()
    {
        m_calls.clear();
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->listen() != 0);
        // The body is fixed and does not reflect the request; tests that care about what was sent
        // read it from lastRequest().
        m_office->route(QStringLiteral("*"), QStringLiteral("/echo"),
                        [](const RecordedRequest&, FakeDataStore&) {
                            return FakeReply::ok(Json{{"echo", true}});
                        }, FakeBackOffice::Auth::None);
        HttpClientConfig config;
        config.baseUrl = m_office->baseUrl();
        config.connectTimeout = std::chrono::seconds(5);
        config.receiveTimeout = std::chrono::seconds(5);
        m_client = std::make_unique<HttpClient>(config);
    }
    void cleanup()
    {
        // The client goes before the server it talks to.
        m_client.reset();
        m_office.reset();
    }

    void requestHooksChangeTheRequestInOrder()
    {
        HttpInterceptor auth;
        auth.onRequest = [](HttpRequestOptions& options) {
            options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer t1"));
            options.queryParameters["from"] = "auth";
        };
        HttpInterceptor second;
        // The lookup uses a lower-case name although the first hook set "Authorization", so this
        // also relies on header names ignoring case.
        second.onRequest = [](HttpRequestOptions& options) {
            // Sees the first hook's work.
            options.headers.set(QStringLiteral("X-Seen"),
                                options.headers.value(QStringLiteral("authorization")));
        };
        m_client->addInterceptor(auth);
        m_client->addInterceptor(second);
        brix::HttpCallOptions call;
        // Passed by the caller so that the test shows the hook's set() replacing the value:
        // "Bearer stale" must arrive as "Bearer t1".
        call.headers = {{"Authorization", "Bearer stale"}};
        const auto outcome =
            awaitOutcome(m_client->get(QStringLiteral("/echo"), Json::object(), call));
        QVERIFY(outcome.value);
        const RecordedRequest request = m_office->lastRequest();
        QCOMPARE(request.bearerToken(), QStringLiteral("t1"));
        QCOMPARE(request.header(QStringLiteral("X-Seen")), QStringLiteral("Bearer t1"));
        QCOMPARE(request.rawQuery, QByteArray("from=auth"));
        // The reply carries the options as they were sent.
        QCOMPARE(outcome.value->requestOptions.headers.value(QStringLiteral("Authorization")),
                 QStringLiteral("Bearer t1"));
    }

    void responseHookRejectsSuccessfulReply_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("unauthorized code") << R"({"success":false,"code":"UNAUTHORIZED"})" << true;
        QTest::newRow("plain success") << R"({"success":true,"data":[]})" << false;
        QTest::newRow("list body") << R"([1,2])" << false;
    }
    void responseHookRejectsSuccessfulReply()
    {
        QFETCH(QString, body);
        QFETCH(bool, rejected);
        m_client->addInterceptor(sessionGuard());
        // Serves the row's body with status 200, so the client treats it as a success and runs the
        // response hooks. The dereference requires each row to hold valid JSON.
        m_office->fail(Failure::body(*brix::tryParseJson(body), 200));
        const auto outcome = awaitOutcome(m_client->get(QStringLiteral("/echo")));
        if (!rejected) {
            QVERIFY(outcome.value);
            QCOMPARE(m_calls, QStringList{QStringLiteral("guard.response")});
            return;
        }
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), HttpErrorKind::BadResponse);
        QCOMPARE(outcome.error->message(), QStringLiteral("Unauthorized access"));
        QCOMPARE(*outcome.error->statusCode(), 200);
        QCOMPARE(outcome.error->response()->data["code"], Json("UNAUTHORIZED"));
        // Must hold before the rethrow below, because rethrowing a null exception_ptr is
        // undefined.
        QVERIFY(outcome.error->innerError());
        try {
            std::rethrow_exception(outcome.error->innerError());
        } catch (const SessionRejected& inner) {
            QCOMPARE(QString::fromUtf8(inner.what()), QStringLiteral("Invalid token"));
        } catch (...) {
            QFAIL("inner error lost its type");
        }
        // The rejection goes through the error hooks like any failure.
        QCOMPARE(m_calls, (QStringList{QStringLiteral("guard.response"),
                                       QStringLiteral("guard.error:badResponse")}));
    }

    void errorHookSeesStatusErrorsOnly()
    {
        m_client->addInterceptor(sessionGuard());
        m_office->fail(Failure::status(401, QStringLiteral("Invalid token")));
        const auto outcome = awaitOutcome(m_client->get(QStringLiteral("/echo")));
        QVERIFY(outcome.error);
        QCOMPARE(*outcome.error->statusCode(), 401);
        // Non-2xx replies skip the response hooks.
        QCOMPARE(m_calls, QStringList{QStringLiteral("guard.error:badResponse")});
    }

    void errorHookMayResolveOrChangeTheError_data()
    {
        QTest::addColumn<bool>("resolve");
        QTest::newRow("resolve") << true;
        QTest::newRow("change and pass on") << false;
    }
    void errorHookMayResolveOrChangeTheError()
    {
        QFETCH(bool, resolve);
        HttpInterceptor first;
        first.onError = [resolve](HttpError& error) -> std::optional<HttpResponse> {
            // An error without a status compares unequal to 404 and falls through to the rewriting
            // branch.
            if (resolve && error.statusCode() == 404) {
                // Copying the failed reply keeps its other fields, such as the request options;
                // only status and data are replaced.
                HttpResponse fallback = *error.response();
                fallback.statusCode = 200;
                fallback.data = Json::array();
                return fallback;
            }
            // The error is passed by reference, so assigning to it changes what the second hook
            // and the caller receive.
            error = HttpError(error.kind(), error.requestOptions(),
                              QStringLiteral("changed: ") + error.message(), error.response());
            return std::nullopt;
        };
        // Captured by reference, so the second hook may run only until this function returns,
        // though the client lives on until cleanup().
        QString seenBySecond;
        HttpInterceptor second;
        second.onError = [&seenBySecond](HttpError& error) -> std::optional<HttpResponse> {
            seenBySecond = error.message();
            return std::nullopt;
        };
        m_client->addInterceptor(first);
        m_client->addInterceptor(second);
        m_office->fail(Failure::status(404, QStringLiteral("Not here")));
        const auto outcome = awaitOutcome(m_client->get(QStringLiteral("/echo")));
        if (resolve) {
            QVERIFY(outcome.value);
            QCOMPARE(outcome.value->data, Json::array());
            // A returned response ends the error chain, so the second hook never ran.
            QVERIFY(seenBySecond.isEmpty());
        } else {
            QVERIFY(outcome.error);
            QVERIFY(outcome.error->message().startsWith(QLatin1String("changed: ")));
            QCOMPARE(seenBySecond, outcome.error->message());
        }
    }

    void requestHookMayFailBeforeSending()
    {
        HttpInterceptor refuse;
        refuse.onRequest = [](HttpRequestOptions& options) {
            throw HttpError(HttpErrorKind::Unknown, options, QStringLiteral("No session"));
        };
        m_client->addInterceptor(refuse);
        // Added after the refusing interceptor, yet its error hook must still see the failure; its
        // response hook must not run.
        m_client->addInterceptor(sessionGuard());
        const auto outcome = awaitOutcome(m_client->get(QStringLiteral("/echo")));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->message(), QStringLiteral("No session"));
        QCOMPARE(m_calls, QStringList{QStringLiteral("guard.error:unknown")});
        // Gives a request sent by mistake time to reach the server, since a count of 0 read at
        // once would prove little.
        QTest::qWait(50);
        QCOMPARE(m_office->requestCount(), 0);
    }

    void otherExceptionsReachTheCallerUnchanged()
    {
        HttpInterceptor hook;
        // Not an HttpError, so it skips the guard's error hook, and the outcome has neither value
        // nor error, only the text "state error".
        hook.onResponse = [](HttpResponse&) { throw std::runtime_error("state error"); };
        m_client->addInterceptor(hook);
        m_client->addInterceptor(sessionGuard());
        const auto outcome = awaitOutcome(m_client->get(QStringLiteral("/echo")));
        QVERIFY(!outcome.value && !outcome.error);
        QCOMPARE(outcome.errorText(), QStringLiteral("state error"));
        QVERIFY(m_calls.isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included after the definition.
BRIX_TEST_CLASS(HttpInterceptorTest)
#include "http_interceptor_test.moc"
