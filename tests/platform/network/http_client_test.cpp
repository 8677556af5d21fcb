/*
 * Sends real requests from brix::HttpClient to local servers and checks both ends: what arrived
 * there and what the caller got back. The fake back office is made anew for each test row, so
 * scripted failures and recorded requests do not leak into the next one. A test scripts the server
 * first, then builds the client from a config that points at it, starts a request as a coroutine
 * task and waits for a value or an error. Where a reply has to stall, trickle or come without a
 * length, a second server that sends raw chunks takes the fake's place.
 */
#include "backoffice/fake_back_office.h"
#include "http_test_support.h"
#include "platform/network/http_client.h"
#include "test_registry.h"

#include <QLoggingCategory>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using brix::CancelToken;
using brix::HttpCallOptions;
using brix::HttpClient;
using brix::HttpClientConfig;
using brix::HttpErrorKind;
using brix::HttpMethod;
using brix::Json;
using brix::MultipartFile;
using brix::MultipartForm;
using brix::testing::awaitOutcome;
using brix::testing::FakeBackOffice;
using brix::testing::FakeDataStore;
using brix::testing::FakeReply;
using brix::testing::Failure;
using brix::testing::RecordedRequest;
using brix::testing::TricklingServer;

Q_DECLARE_METATYPE(HttpMethod)
Q_DECLARE_METATYPE(HttpErrorKind)

namespace {

// Filled by captureMessage(). It is global because a Qt message handler is a plain function
// pointer and can carry no state of its own.
QStringList g_logLines;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Q_UNUSED(type);
    Q_UNUSED(context);
    g_logLines << message;
}

}  // namespace

class HttpClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

    // Reads the address of the running fake, so it can be used only after init(). One value sets
    // both the connect and the receive limit, which lets a test shorten or lengthen the two
    // together.
    HttpClientConfig config(std::chrono::milliseconds timeout = 5s) const
    {
        HttpClientConfig config;
        config.baseUrl = m_office->baseUrl();
        config.connectTimeout = timeout;
        config.receiveTimeout = timeout;
        config.headers = {{"Content-Type", "application/json"},
                          {"Accept", "application/json"},
                          {"X-BRIX-Client", "brix-app/1.0.0 (linux)"}};
        return config;
    }

    // The form goes as a POST when there is no JSON body.
    static QCoro::Task<brix::HttpResponse> sendBody(HttpClient& client, HttpMethod method, const Json& body,
                                                    const MultipartForm& form)
    {
        const QString path = QStringLiteral("/echo");
        // Checked before the method, so a null body sends the form as a POST even when the method
        // says Patch.
        if (body.is_null())
            return client.post(path, form);
        if (method == HttpMethod::Patch)
            return client.patch(path, body);
        if (method == HttpMethod::Put)
            return client.put(path, body);
        return client.post(path, body);
    }

private slots:
    void init()
    {
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->listen() != 0);
        // The reply is the same whatever was sent; what the client sent is read from the fake's
        // record of requests.
        const auto echo = [](const RecordedRequest&, FakeDataStore&) {
            return FakeReply::ok(Json{{"echo", true}});
        };
        // A star takes any verb, and Auth::None lets requests in without a token, so a test that
        // sends no Authorization header still gets its reply.
        m_office->route(QStringLiteral("*"), QStringLiteral("/echo"), echo,
                        FakeBackOffice::Auth::None);
        m_office->route(QStringLiteral("*"), QStringLiteral("/echo/:id"), echo,
                        FakeBackOffice::Auth::None);
    }
    void cleanup() { m_office.reset(); }

    void sendsEachVerb_data()
    {
        QTest::addColumn<HttpMethod>("method");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<bool>("withBody");
        QTest::newRow("get") << HttpMethod::Get << "GET" << false;
        QTest::newRow("post") << HttpMethod::Post << "POST" << true;
        QTest::newRow("put") << HttpMethod::Put << "PUT" << true;
        QTest::newRow("patch") << HttpMethod::Patch << "PATCH" << true;
        QTest::newRow("delete") << HttpMethod::Delete << "DELETE" << false;
    }
    void sendsEachVerb()
    {
        QFETCH(HttpMethod, method);
        QFETCH(QString, verb);
        QFETCH(bool, withBody);
        HttpClient client(config());
        // The order b before a and the pair 2 and 2.0 are there for the byte comparison below: a
        // body that was sorted or had its numbers rewritten on the way would differ.
        const Json body = Json::parse(R"({"b":2,"a":2.0,"price":5000.0,"name":"Trà đá"})");
        const Json query = {{"locationId", 5}};
        // The lambda is called on the spot, so the switch can initialise the task directly. body
        // and query are declared outside it and live until the task has finished.
        QCoro::Task<brix::HttpResponse> task = [&] {
            switch (method) {
            case HttpMethod::Get: return client.get(QStringLiteral("/echo/7"), query);
            case HttpMethod::Post: return client.post(QStringLiteral("/echo/7"), body, query);
            case HttpMethod::Put: return client.put(QStringLiteral("/echo/7"), body, query);
            case HttpMethod::Patch: return client.patch(QStringLiteral("/echo/7"), body, query);
            case HttpMethod::Delete: return client.deleteResource(QStringLiteral("/echo/7"), query);
            }
            // None of the rows gets here; the lambda only needs a return after the switch.
            return client.get(QString());
        }();
        const auto outcome = awaitOutcome(std::move(task));
        QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "no reply");
        QCOMPARE(outcome.value->statusCode, 200);
        QCOMPARE(outcome.value->data["data"]["echo"], Json(true));
        QCOMPARE(outcome.value->requestOptions.method, method);
        QCOMPARE(outcome.value->requestOptions.path, QStringLiteral("/echo/7"));

        QCOMPARE(m_office->requestCount(), 1);
        const RecordedRequest request = m_office->lastRequest();
        QCOMPARE(request.method, verb);
        QCOMPARE(request.path, QStringLiteral("/echo/7"));
        // The query goes into the URL for the verbs with a body too, and is not mixed into that
        // body.
        QCOMPARE(request.rawQuery, QByteArray("locationId=5"));
        QCOMPARE(request.header(QStringLiteral("X-BRIX-Client")),
                 QStringLiteral("brix-app/1.0.0 (linux)"));
        QCOMPARE(request.header(QStringLiteral("Accept")), QStringLiteral("application/json"));
        QVERIFY(request.header(QStringLiteral("Cookie")).isEmpty());
        if (withBody) {
            // Sent as written: key order and number forms kept.
            QCOMPARE(request.body, brix::jsonToBytes(body));
            QCOMPARE(request.header(QStringLiteral("Content-Type")),
                     QStringLiteral("application/json"));
        } else {
            QVERIFY(request.body.isEmpty());
        }
    }

    void deleteSendsParametersAsQueryWithoutBody()
    {
        HttpClient client(config());
        const auto outcome = awaitOutcome(client.deleteResource(
            QStringLiteral("/echo/42"), Json{{"accountId", 3}, {"locationId", 5}}));
        QVERIFY(outcome.value);
        const RecordedRequest request = m_office->lastRequest();
        QCOMPARE(request.method, QStringLiteral("DELETE"));
        QCOMPARE(request.rawQuery, QByteArray("accountId=3&locationId=5"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.json.has_value());
    }

    void sendsNestedQueryParameters()
    {
        HttpClient client(config());
        // Nested objects flatten to bracketed names, one item for each leaf: params, paging,
        // pageSize with 500 becomes params[paging][pageSize]=500. The three leaves here give three
        // items, and the levels above them give none of their own.
        const Json params = {
            {"params",
             {{"paging", {{"pageSize", 500}, {"pageNumber", 1}}},
              {"filter", {{"upd_dttm", {{"greaterThan", "2024-05-01 03:00:00"}}}}}}}};
        QVERIFY(awaitOutcome(client.get(QStringLiteral("/echo"), params)).value);
        const RecordedRequest request = m_office->lastRequest();
        QCOMPARE(request.queryItems.value(QStringLiteral("params[paging][pageSize]")),
                 QStringLiteral("500"));
        QCOMPARE(request.queryItems.value(QStringLiteral("params[paging][pageNumber]")),
                 QStringLiteral("1"));
        QCOMPARE(request.queryItems.value(QStringLiteral("params[filter][upd_dttm][greaterThan]")),
                 QStringLiteral("2024-05-01 03:00:00"));
        QCOMPARE(request.queryItems.size(), 3);
    }

    void callHeadersOverrideDefaults()
    {
        HttpClient client(config());
        HttpCallOptions call;
        // Header names do not depend on case: accept has to replace the client's Accept, not join
        // it as a second header.
        call.headers = {{"accept", "text/plain"}, {"X-Trace", "t1"}};
        QVERIFY(awaitOutcome(client.get(QStringLiteral("/echo"), Json::object(), call)).value);
        const RecordedRequest request = m_office->lastRequest();
        QCOMPARE(request.header(QStringLiteral("Accept")), QStringLiteral("text/plain"));
        QCOMPARE(request.header(QStringLiteral("X-Trace")), QStringLiteral("t1"));
        // The client's own defaults are left as they were.
        QCOMPARE(client.config().headers.value(QStringLiteral("Accept")),
                 QStringLiteral("application/json"));
    }

    void headerValuesCannotAddHeaders_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("sent");
        // A carriage return and a line feed turn into one space each, so CR LF leaves two spaces
        // and a bare line feed one. The other control characters in the rows below are dropped,
        // and what follows stays on the same header line.
        QTest::newRow("line break") << QStringLiteral("a\r\nX-Injected: 1") << QByteArray("a  X-Injected: 1");
        QTest::newRow("bare line feed") << QStringLiteral("a\nX-Injected: 1") << QByteArray("a X-Injected: 1");
        QTest::newRow("NUL") << (QStringLiteral("a") + QChar(0) + "b") << QByteArray("ab");
        QTest::newRow("vertical tab") << QStringLiteral("a\vb") << QByteArray("ab");
        QTest::newRow("form feed") << QStringLiteral("a\fb") << QByteArray("ab");
        // The literal is split because b is a hex digit: written as one, \x7fb would be read as a
        // single escape.
        QTest::newRow("DEL") << QStringLiteral("a\x7f" "b") << QByteArray("ab");
        QTest::newRow("next line U+0085") << (QStringLiteral("a") + QChar(0x85) + "b") << QByteArray("ab");
        QTest::newRow("Vietnamese kept") << QStringLiteral("Cà phê") << QStringLiteral("Cà phê").toUtf8();
    }
    void headerValuesCannotAddHeaders()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, sent);
        HttpClient client(config());
        HttpCallOptions call;
        call.headers = {{"X-Note", value}};
        QVERIFY(awaitOutcome(client.get(QStringLiteral("/echo"), Json::object(), call)).value);
        const RecordedRequest request = m_office->lastRequest();
        QVERIFY(!request.hasHeader(QStringLiteral("X-Injected")));
        // Takes the bytes from the recorded list as they came, since the expected value is given
        // in UTF-8 bytes and a decoded string could hide a wrong encoding.
        QByteArray received;
        for (const auto& [name, v] : request.headers)
            if (name == "X-Note")
                received = v;
        QCOMPARE(received, sent);
    }

    void multipartNamesStayInsideTheirQuotes()
    {
        HttpClient client(config());
        MultipartForm form;
        // A name ending in a backslash would escape the closing quote if it were sent as it is; a
        // quote or a line break would end the name or the header line early.
        form.addField(QStringLiteral("note\\"), QStringLiteral("x"))
            .addField(QStringLiteral("a\"b") + QChar(0) + QChar(0x85) + "\r\nX: 1", QStringLiteral("y"))
            .addFile(MultipartFile{QStringLiteral("file\\"), QStringLiteral("evil.txt\\"), QByteArray("z"),
                                   QStringLiteral("text/plain\v")});
        QVERIFY(awaitOutcome(client.post(QStringLiteral("/echo"), form)).value);
        const QByteArray body = m_office->lastRequest().body;
        QVERIFY2(body.contains("Content-Disposition: form-data; name=\"note\\\\\"\r\n"), body.constData());
        // The second name, step by step: the quote becomes %22, NUL and U+0085 vanish, and CR and
        // LF become a space each, which gives a%22b, two spaces and X: 1.
        QVERIFY2(body.contains("Content-Disposition: form-data; name=\"a%22b  X: 1\"\r\n"), body.constData());
        QVERIFY2(body.contains("Content-Disposition: form-data; name=\"file\\\\\"; filename=\"evil.txt\\\\\"\r\n"),
                 body.constData());
        // The vertical tab after text/plain is gone, as in header values.
        QVERIFY2(body.contains("Content-Type: text/plain\r\n"), body.constData());
    }

    void sendsMultipartForm()
    {
        HttpClient client(config());
        MultipartForm form;
        form.addField(QStringLiteral("name"), QStringLiteral("Cà phê"))
            .addField(QStringLiteral("price"), QStringLiteral("25000"))
            .addFile(MultipartFile{QStringLiteral("image"), QStringLiteral("logo.png"),
                                   QByteArray("\x89PNG\r\n\x1a\n-bytes-", 15),
                                   QStringLiteral("image/png")});
        const auto outcome = awaitOutcome(client.post(QStringLiteral("/echo"), form));
        QVERIFY(outcome.value);
        const RecordedRequest request = m_office->lastRequest();
        const QString contentType = request.header(QStringLiteral("Content-Type"));
        QVERIFY2(contentType.startsWith(QStringLiteral("multipart/form-data; boundary=")),
                 qPrintable(contentType));
        // The boundary may be quoted in the header but is not quoted in the body, so the quotes go
        // before it is searched for.
        const QByteArray boundary =
            contentType.section(QStringLiteral("boundary="), 1).remove(QLatin1Char('"')).toUtf8();
        QCOMPARE(request.body.count("--" + boundary), 4);  // three parts and the closing line
        QVERIFY(request.body.contains("Content-Disposition: form-data; name=\"name\"\r\n\r\n" +
                                      QStringLiteral("Cà phê").toUtf8() + "\r\n"));
        QVERIFY(request.body.contains("name=\"price\"\r\n\r\n25000\r\n"));
        QVERIFY(request.body.contains(
            "Content-Disposition: form-data; name=\"image\"; filename=\"logo.png\""));
        QVERIFY(request.body.contains("Content-Type: image/png"));
        // Eight signature bytes and seven more make the 15. The 0x89 is not valid UTF-8 on its own
        // and the signature holds its own line breaks, so any text handling of the file would
        // show.
        QVERIFY(request.body.contains(QByteArray("\x89PNG\r\n\x1a\n-bytes-", 15)));
    }

    // Qt sends a request again by itself when the connection closes before any answer: a
    // create the back office already stored would be stored twice.
    void createsDroppedAfterStoringAreSentOnce_data()
    {
        QTest::addColumn<HttpMethod>("method");
        QTest::addColumn<bool>("multipart");
        QTest::newRow("post json") << HttpMethod::Post << false;
        QTest::newRow("post multipart") << HttpMethod::Post << true;
        QTest::newRow("patch json") << HttpMethod::Patch << false;
    }
    void createsDroppedAfterStoringAreSentOnce()
    {
        QFETCH(HttpMethod, method);
        QFETCH(bool, multipart);
        const QString verb = QString::fromLatin1(brix::httpMethodName(method));
        // The fake handles the request and then closes without a reply, which from the client's
        // side looks the same as a request that never got through.
        m_office->fail(verb, QStringLiteral("/echo"), Failure::dropAfterHandling());
        HttpClient client(config());
        const Json body = {{"tableId", 4}};
        MultipartForm form;
        form.addField(QStringLiteral("tableId"), QStringLiteral("4"));
        // A null Json makes sendBody() choose the form; with a body given, the form is ignored.
        QCoro::Task<brix::HttpResponse> task = sendBody(client, method, multipart ? Json() : body, form);
        const auto outcome = awaitOutcome(std::move(task));
        // Asked by verb and path, so a repeat sent with the same verb shows as a second entry.
        QCOMPARE(m_office->requests(verb, QStringLiteral("/echo")).size(), 1);
        QVERIFY(!outcome.value);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), HttpErrorKind::ConnectionError);
        // Nothing came back, so the error carries no response; a caller cannot tell from it
        // whether the create was stored.
        QVERIFY(!outcome.error->response());
        QVERIFY2(outcome.error->message().startsWith("Connection error: Connection closed"), outcome.error->what());
    }

    // A redirect that keeps the method would send the create a second time: it is refused
    // as an answer, not taken for a lost connection; one that turns it into a GET is followed.
    void createsFollowOnlyRedirectsThatDropTheirBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");
        QTest::newRow("302") << 302 << true;
        QTest::newRow("303") << 303 << true;
        QTest::newRow("307") << 307 << false;
        QTest::newRow("308") << 308 << false;
    }
    void createsFollowOnlyRedirectsThatDropTheirBody()
    {
        QFETCH(int, status);
        QFETCH(bool, followed);
        FakeReply hop = FakeReply::raw(QByteArray(), "text/plain", status);
        hop.headers.append({"Location", (m_office->baseUrl() + "/echo").toUtf8()});
        // /hop has no route of its own; the scripted failure answers it, and only for POST.
        m_office->fail(QStringLiteral("POST"), QStringLiteral("/hop"), Failure{hop});
        HttpClient client(config());
        const auto outcome = awaitOutcome(client.post(QStringLiteral("/hop"), Json{{"tableId", 4}}));
        QCOMPARE(m_office->requests(QStringLiteral("POST"), QStringLiteral("/hop")).size(), 1);
        // Holds for the followed rows too: after 302 or 303 the client goes on to /echo with a
        // GET, so no POST may show up there.
        QCOMPARE(m_office->requests(QStringLiteral("POST"), QStringLiteral("/echo")).size(), 0);
        QCOMPARE(bool(outcome.value), followed);
        if (!followed) {
            // Neither ConnectionError nor BadResponse: callers that treat a lost connection in
            // their own way must not take a refused redirect for one.
            QCOMPARE(outcome.error->kind(), HttpErrorKind::Unknown);
            QVERIFY2(outcome.error->message().startsWith("Redirect not followed"), outcome.error->what());
        }
    }

    void largeBodiesArriveWhole_data()
    {
        // Borrows the columns and the three rows of the other test, so it must come before the
        // first newRow() here; the PUT makes four.
        createsDroppedAfterStoringAreSentOnce_data();
        QTest::newRow("put json") << HttpMethod::Put << false;
    }
    void largeBodiesArriveWhole()
    {
        QFETCH(HttpMethod, method);
        QFETCH(bool, multipart);
        // Several megabytes: more than one write to the socket.
        QByteArray content(3 * 1024 * 1024 + 17, '\0');
        // The pattern repeats after 26 bytes, which no power of two is a multiple of, so a block
        // of such a size lost or moved breaks it. Lower-case letters need no escaping in JSON, so
        // the text keeps its size.
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char('a' + i % 26);
        const Json body = {{"note", content.toStdString()}};
        MultipartForm form;
        form.addFile(MultipartFile{QStringLiteral("image"), QStringLiteral("menu.png"), content,
                                   QStringLiteral("image/png")});
        HttpClient client(config());
        QCoro::Task<brix::HttpResponse> task = sendBody(client, method, multipart ? Json() : body, form);
        const auto outcome = awaitOutcome(std::move(task));
        QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "no reply");
        QCOMPARE(m_office->requestCount(), 1);
        const RecordedRequest request = m_office->lastRequest();
        // The search runs from the file name to the dashes of the closing boundary, so a missing
        // or extra byte at either end of the content fails too.
        if (multipart) {
            QVERIFY(request.body.contains("filename=\"menu.png\"\r\nContent-Type: image/png\r\n\r\n" + content + "\r\n--"));
        } else {
            QCOMPARE(request.body, brix::jsonToBytes(body));
        }
    }

    // "{base}" stands for the fake back office, "{other}" for a second server.
    void confinedClientStaysUnderItsBaseUrl_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sent");
        QTest::newRow("relative path") << "" << "/echo" << true;
        QTest::newRow("path without slash") << "" << "echo" << true;
        QTest::newRow("absolute URL of the same origin") << "" << "{base}/echo" << true;
        // It must be taken as a path below the base URL; read as a URL reference of its own, the
        // two slashes would introduce another host.
        QTest::newRow("double slash stays on the host") << "" << "//{other-host}/echo" << true;
        QTest::newRow("absolute URL elsewhere") << "" << "{other}/echo" << false;
        QTest::newRow("scheme without slashes") << "" << "http:{other-host}/echo" << false;
        // Refused although the host is the fake's own: credentials in the URL are not accepted.
        QTest::newRow("user info") << "" << "http://user:pw@{base-host}/echo" << false;
        // /echo with /1/../2 resolves to /echo/2, still below the base path, and matches the
        // /echo/:id route.
        QTest::newRow("inside the base path") << "/echo" << "/1/../2" << true;
        QTest::newRow("out of the base path") << "/echo" << "../steal" << false;
        // /echoes begins with the same letters as /echo but is another path, so a plain prefix
        // test would let it through.
        QTest::newRow("sibling of the base path") << "/echo" << "{base}/echoes" << false;
        QTest::newRow("hook moves the request elsewhere") << "" << "hook:{other}/echo" << false;
    }
    void confinedClientStaysUnderItsBaseUrl()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, path);
        QFETCH(bool, sent);
        FakeBackOffice other;
        QVERIFY(other.listen() != 0);
        const auto expand = [&](QString text) {
            return text.replace("{base-host}", m_office->baseUrl().mid(7))
                .replace("{base}", m_office->baseUrl())
                .replace("{other-host}", other.baseUrl().mid(7))
                .replace("{other}", other.baseUrl());
        };
        HttpClientConfig cfg = config();
        cfg.baseUrl += basePath;
        cfg.confineToBaseUrl = true;
        HttpClient client(cfg);
        QString moveTo;
        // For these rows the path under test goes to the interceptor and the call itself asks for
        // the allowed /echo. The check must therefore look at the request after the interceptors
        // have run.
        if (path.startsWith("hook:")) {
            moveTo = expand(path.mid(5));
            path = QStringLiteral("/echo");
        }
        // Copies moveTo, so that has to be filled in before this point. The token it sets is what
        // must not leave for another server.
        client.addInterceptor({[moveTo](brix::HttpRequestOptions& options) {
                                   options.headers.set("Authorization", "Bearer secret");
                                   if (!moveTo.isEmpty())
                                       options.path = moveTo;
                               }, {}, {}});
        const auto outcome = awaitOutcome(client.get(expand(path)));
        // Counted for the allowed rows as well: whatever the path, nothing may reach the second
        // server.
        QCOMPARE(other.requestCount(), 0);
        QCOMPARE(m_office->requestCount(), sent ? 1 : 0);
        if (!sent) {
            QVERIFY(outcome.error);
            QCOMPARE(outcome.error->kind(), HttpErrorKind::Unknown);
            QVERIFY2(outcome.error->message().startsWith("Refused"), outcome.error->what());
        }
    }

    void redirectsOfAConfinedClient_data()
    {
        QTest::addColumn<bool>("confined");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<bool>("followed");
        QTest::newRow("confined, same origin") << true << true << true;
        QTest::newRow("confined, other origin") << true << false << false;
        // Credentials never follow a redirect to another origin, confined or not.
        QTest::newRow("free, other origin") << false << false << false;
    }
    void redirectsOfAConfinedClient()
    {
        QFETCH(bool, confined);
        QFETCH(bool, sameOrigin);
        QFETCH(bool, followed);
        FakeBackOffice other;
        QVERIFY(other.listen() != 0);
        // The second server would answer /echo properly, so if nothing arrives there it is the
        // client that stayed away, not a missing route.
        other.route(QStringLiteral("GET"), QStringLiteral("/echo"),
                    [](const RecordedRequest&, FakeDataStore&) { return FakeReply::ok(Json()); },
                    FakeBackOffice::Auth::None);
        FakeReply hop = FakeReply::raw(QByteArray(), "text/plain", 302);
        hop.headers.append({"Location", ((sameOrigin ? m_office->baseUrl() : other.baseUrl()) + "/echo").toUtf8()});
        m_office->fail(QStringLiteral("GET"), QStringLiteral("/hop"), Failure{hop});
        HttpClientConfig cfg = config();
        cfg.confineToBaseUrl = confined;
        HttpClient client(cfg);
        HttpCallOptions call;
        call.headers = {{"Authorization", "Bearer secret"}};
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/hop"), Json::object(), call));
        FakeBackOffice& target = sameOrigin ? *m_office : other;
        const QList<RecordedRequest> arrived = target.requests(QStringLiteral("GET"), QStringLiteral("/echo"));
        QCOMPARE(arrived.size(), followed ? 1 : 0);
        QCOMPARE(bool(outcome.value), followed);
        // On the same origin the Authorization header has to survive the hop, or the followed
        // request would arrive without its token.
        if (confined && followed)
            QCOMPARE(arrived.first().bearerToken(), QStringLiteral("secret"));
    }

    void decodesReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expectedData");  // JSON text of HttpResponse::data
        QTest::newRow("object") << 200 << QByteArray(R"({"success":true,"data":[1]})")
                                << QByteArray("application/json")
                                << R"({"success":true,"data":[1]})";
        QTest::newRow("list") << 201 << QByteArray("[1,2]") << QByteArray("application/json")
                              << "[1,2]";
        QTest::newRow("plain text") << 200 << QByteArray("OK done") << QByteArray("text/plain")
                                    << R"("OK done")";
        // The text is cut off but labelled as JSON. That is not an error: data becomes the raw
        // text as one JSON string, which is why the expected value is quoted and escaped.
        QTest::newRow("malformed json") << 200 << QByteArray(R"({"success": true, "data": [1, 2)")
                                        << QByteArray("application/json")
                                        << QString::fromLatin1("\"{\\\"success\\\": true, \\\"data\\\": [1, 2\"");
        // No body gives a JSON null, not an empty string.
        QTest::newRow("empty") << 204 << QByteArray() << QByteArray("text/plain") << "null";
    }
    void decodesReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expectedData);
        m_office->fail(QStringLiteral("GET"), QStringLiteral("/echo"),
                       Failure{FakeReply::raw(body, contentType, status)});
        HttpClient client(config());
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/echo")));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->statusCode, status);
        QCOMPARE(brix::jsonToQString(outcome.value->data), expectedData);
        QCOMPARE(outcome.value->rawBody, body);
        QVERIFY(outcome.value->headers.value(QStringLiteral("content-type"))
                    .startsWith(QString::fromLatin1(contentType)));
    }

    void refusesRepliesOverTheSizeLimit_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("refused");
        QTest::newRow("announced length over") << "announced" << true;
        QTest::newRow("no length, keeps coming") << "streamed" << true;
        QTest::newRow("exactly the limit") << "at limit" << false;
    }
    void refusesRepliesOverTheSizeLimit()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, refused);
        // 1 MiB, or 1048576 bytes: a body of just that size passes and 1048577 is refused.
        const qint64 limit = 1024 * 1024;
        // Time-outs far above what a loaded machine takes: only the limit may end the read.
        HttpClientConfig cfg = config(60s);
        cfg.maxResponseBytes = limit;
        // Declared outside the branches so that it outlives the request; only the streamed row
        // starts it.
        TricklingServer streaming;
        if (scenario == QLatin1String("announced")) {
            m_office->fail(QStringLiteral("GET"), QStringLiteral("/echo"), Failure::oversizedBody(limit + 1));
        } else if (scenario == QLatin1String("at limit")) {
            m_office->fail(QStringLiteral("GET"), QStringLiteral("/echo"), Failure::oversizedBody(limit));
        } else {
            // No length: the body would run on for ever; the client stops reading at the
            // limit instead of waiting for the end or a time-out.
            streaming.head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
            // Forty chunks of 256 KiB are 10 MiB. Four fill the limit exactly, so the fifth is the
            // one that breaks it.
            for (int i = 0; i < 40; ++i)
                streaming.chunks << QByteArray(256 * 1024, ' ');
            streaming.intervalMs = 1;
            streaming.listen();
            cfg.baseUrl = streaming.baseUrl();
        }
        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/echo")));
        if (!refused) {
            QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "");
            // The reply at the limit has to be whole and still decode as JSON.
            QCOMPARE(outcome.value->rawBody.size(), limit);
            QCOMPARE(outcome.value->data["success"], Json(true));
            return;
        }
        QVERIFY(!outcome.value);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), HttpErrorKind::ResponseTooLarge);
        QVERIFY(outcome.error->message().contains(QLatin1String("too large")));
        // The reply was given up part way, so no half-read response is handed out.
        QVERIFY(!outcome.error->response());
    }

    void cutsLongTextsOfReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expectedData");
        // 802 bytes in all. The two x shift the cut into a letter: 2 + 3 * 20 = 62, C is byte 63
        // and à would need 64 and 65, so the text ends at 63 bytes, not at 64.
        const QByteArray name = "xx" + QStringLiteral("Cà phê sữa đá ").repeated(40).toUtf8();
        // "Cà phê sữa đá " is 20 UTF-8 bytes; 64 bytes end inside the "à" of the fourth.
        QTest::newRow("texts in records")
            << brix::jsonToBytes(Json{{"data", Json::array({Json{{"id", 1}, {"name", name.toStdString()}},
                                                             Json{{"id", 2}, {"name", "Trà"}}})}})
            << QByteArray("application/json")
            << QStringLiteral(R"({"data":[{"id":1,"name":"xxCà phê sữa đá Cà phê sữa đá Cà phê sữa đá C"},{"id":2,"name":"Trà"}]})");
        // The six bytes of the html tag and 58 of the 200 x make 64. A text reply is one long
        // string, so the same limit cuts it.
        QTest::newRow("html page") << QByteArray("<html>") + QByteArray(200, 'x') << QByteArray("text/html")
                                   << QString(QLatin1Char('"') + QStringLiteral("<html>") + QString(58, QLatin1Char('x'))
                                              + QLatin1Char('"'));
    }
    void cutsLongTextsOfReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expectedData);
        m_office->fail(QStringLiteral("GET"), QStringLiteral("/echo"), Failure{FakeReply::raw(body, contentType)});
        HttpClientConfig cfg = config();
        // The limit is for each text, not for the whole reply: in the row with two records the
        // second comes through untouched.
        cfg.maxTextBytes = 64;
        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/echo")));
        QVERIFY(outcome.value);
        QCOMPARE(brix::jsonToQString(outcome.value->data), expectedData);
    }

    void largeRepliesDecodeLikeSmallOnes_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<bool>("announced");
        // Past the size decoded on a worker thread, and past many of the pieces the body is
        // read in, with its length announced or not.
        QTest::newRow("worker size") << qsizetype(brix::offThreadDecodeBytes) * 3 << true;
        QTest::newRow("many pieces") << qsizetype(3 * 1024 * 1024) << true;
        QTest::newRow("many pieces, no length") << qsizetype(3 * 1024 * 1024) << false;
    }
    void largeRepliesDecodeLikeSmallOnes()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(bool, announced);
        Json rows = Json::array();
        // Writing out the list to measure it is slow, so the size is looked at only when i is a
        // multiple of 1000; the list ends with a round number of thousands and at least the size
        // asked for.
        for (int i = 0; i % 1000 != 0 || rows.dump().size() < size_t(bytes); ++i)
            rows.push_back(Json{{"id", i}, {"name", "Bánh mì " + std::to_string(i)}, {"price", 25000.0}});
        const Json body{{"data", rows}};
        HttpClientConfig cfg = config(60s);
        TricklingServer streaming;
        if (announced) {
            m_office->fail(QStringLiteral("GET"), QStringLiteral("/echo"), Failure::body(body));
        } else {
            streaming.head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
            const QByteArray text = brix::jsonToBytes(body);
            // Slices of 300 KiB, so 3 MiB takes eleven or more. They are cut by bytes and can
            // split a character or a number, which the client has to join again.
            for (qsizetype at = 0; at < text.size(); at += 300 * 1024)
                streaming.chunks << text.mid(at, 300 * 1024);
            streaming.intervalMs = 1;
            // Without a Content-Length the close of the connection is what marks the end of the
            // body.
            streaming.closeAtEnd = true;
            streaming.listen();
            cfg.baseUrl = streaming.baseUrl();
        }
        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/echo")));
        QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "");
        // The list is compared as a value and the raw body as bytes, so a piece lost, repeated or
        // out of order fails.
        QCOMPARE(outcome.value->data["data"], rows);
        QCOMPARE(outcome.value->rawBody, brix::jsonToBytes(body));
    }

    void failsWithKind_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<int>("status");  // 0: no reply
        QTest::newRow("server error") << "status 500" << HttpErrorKind::BadResponse << 500;
        QTest::newRow("unauthorized") << "status 401" << HttpErrorKind::BadResponse << 401;
        QTest::newRow("not found") << "unknown path" << HttpErrorKind::BadResponse << 404;
        QTest::newRow("plain-text error") << "text 502" << HttpErrorKind::BadResponse << 502;
        QTest::newRow("dropped connection") << "drop" << HttpErrorKind::ConnectionError << 0;
        QTest::newRow("refused") << "refused" << HttpErrorKind::ConnectionError << 0;
        // ConnectTimeout also covers a server that took the connection but has sent no headers
        // yet. In the next row the headers have come, so the wait for the rest counts as
        // ReceiveTimeout.
        QTest::newRow("no answer in time") << "delay" << HttpErrorKind::ConnectTimeout << 0;
        QTest::newRow("stalls while receiving") << "stall" << HttpErrorKind::ReceiveTimeout << 0;
        QTest::newRow("not http") << "bad scheme" << HttpErrorKind::Unknown << 0;
    }
    void failsWithKind()
    {
        QFETCH(QString, scenario);
        QFETCH(HttpErrorKind, kind);
        QFETCH(int, status);

        // Short, because two rows wait for it to run out; the delayed reply takes 2000 ms, ten
        // times as long.
        HttpClientConfig cfg = config(200ms);
        QString path = QStringLiteral("/echo");
        TricklingServer trickling;
        if (scenario == QLatin1String("status 500")) {
            m_office->fail(Failure::status(500, QStringLiteral("Boom")));
        } else if (scenario == QLatin1String("status 401")) {
            m_office->fail(Failure::status(401, QStringLiteral("Invalid token")));
        } else if (scenario == QLatin1String("unknown path")) {
            // No route matches, so the fake answers 404 by itself.
            path = QStringLiteral("/nowhere");
        } else if (scenario == QLatin1String("text 502")) {
            m_office->fail(Failure::text(QStringLiteral("Bad gateway"), 502));
        } else if (scenario == QLatin1String("drop")) {
            // Qt sends a request again once when the connection closes before any reply.
            m_office->fail(Failure::drop(), FakeBackOffice::Always);
        } else if (scenario == QLatin1String("refused")) {
            // The address is read while the fake still listens; once it is closed, nothing takes
            // connections on that port.
            const QString url = m_office->baseUrl();
            m_office->close();
            cfg.baseUrl = url;
        } else if (scenario == QLatin1String("delay")) {
            m_office->fail(Failure::delay(2000));
        } else if (scenario == QLatin1String("stall")) {
            // The fake back office holds whole replies back; this one stops mid-body.
            trickling.head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                             "Content-Length: 100\r\n\r\n";
            // Ten of the 100 bytes announced, then silence: the headers are complete, so the
            // receive limit is the one that runs out.
            trickling.chunks = {"first part"};
            trickling.intervalMs = 10;
            trickling.listen();
            cfg.baseUrl = trickling.baseUrl();
        } else if (scenario == QLatin1String("bad scheme")) {
            cfg.baseUrl = QStringLiteral("gopher://127.0.0.1:1");
        }

        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(path, Json{{"token", "q-secret"}}));
        QVERIFY(!outcome.value);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), kind);
        QVERIFY(!outcome.error->message().isEmpty());
        QCOMPARE(QString::fromUtf8(outcome.error->what()), outcome.error->message());
        QCOMPARE(outcome.error->requestOptions().path, path);
        // Without a reply the error has neither a response nor a status code; with one it has
        // both, so they must be tested before they are dereferenced.
        if (status == 0) {
            QVERIFY(!outcome.error->response());
            QVERIFY(!outcome.error->statusCode());
        } else {
            QVERIFY(outcome.error->response());
            QCOMPARE(*outcome.error->statusCode(), status);
            QCOMPARE(outcome.error->response()->requestOptions.path, path);
        }
        if (scenario == QLatin1String("status 500")) {
            // The error keeps the decoded body, so a caller can read the server's own message.
            QCOMPARE(outcome.error->response()->data["message"], Json("Boom"));
            QCOMPARE(outcome.error->response()->data["success"], Json(false));
        }
        if (scenario == QLatin1String("text 502"))
            QCOMPARE(outcome.error->response()->data, Json("Bad gateway"));
    }

    void timeoutMessagesNameTimeouts_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::newRow("connect") << HttpErrorKind::ConnectTimeout;
        QTest::newRow("receive") << HttpErrorKind::ReceiveTimeout;
    }
    void timeoutMessagesNameTimeouts()
    {
        QFETCH(HttpErrorKind, kind);
        TricklingServer trickling;
        if (kind == HttpErrorKind::ConnectTimeout) {
            trickling.head = QByteArray();  // never answers
        } else {
            // Two of ten bytes arrive with the headers and nothing more, so this is a stall in the
            // body.
            trickling.head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab";
        }
        trickling.listen();
        HttpClientConfig cfg;
        cfg.baseUrl = trickling.baseUrl();
        cfg.connectTimeout = 150ms;
        cfg.receiveTimeout = 150ms;
        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/x")));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), kind);
        QVERIFY(outcome.error->message().contains(QLatin1String("timeout"), Qt::CaseInsensitive));
    }

    // The receive limit is on silence, not on the whole transfer.
    void slowButSteadyReplyIsReceived()
    {
        TricklingServer trickling;
        trickling.head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                         "Content-Length: 11\r\n\r\n";
        trickling.chunks = {"[1,", "2,", "3,", "4,", "5]"};  // 11 bytes in 5 chunks
        // Five chunks 150 ms apart need at least 600 ms, as long as the limit itself, but a single
        // gap is only a quarter of it. A limit on the whole transfer would end this reply.
        trickling.intervalMs = 150;
        trickling.listen();
        HttpClientConfig cfg;
        cfg.baseUrl = trickling.baseUrl();
        cfg.connectTimeout = 600ms;
        cfg.receiveTimeout = 600ms;
        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/slow")));
        QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "");
        QCOMPARE(outcome.value->data, Json::parse("[1,2,3,4,5]"));
    }

    // However it trickles in, no request outlives its deadline; a reply whole within it is
    // read as usual.
    void deadlineEndsWhatNeverFinishes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("chunks");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<HttpErrorKind>("kind");
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n";
        // 200 bytes at 40 ms each would take 8 s; at 300 ms only a handful have come. The headers
        // are in by then, which makes it ReceiveTimeout; in the next row they are not, which makes
        // it ConnectTimeout.
        QTest::newRow("body one byte at a time") << head << 200 << 300 << true << HttpErrorKind::ReceiveTimeout;
        QTest::newRow("headers never come") << QByteArray() << 0 << 300 << true << HttpErrorKind::ConnectTimeout;
        // Four bytes take about 160 ms, well within the 5 s.
        QTest::newRow("whole within the deadline")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\n") << 4
            << 5000 << false << HttpErrorKind::Unknown;
        // A deadline of 0 means none, not one that has already passed.
        QTest::newRow("no deadline set")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\n") << 4
            << 0 << false << HttpErrorKind::Unknown;
    }
    void deadlineEndsWhatNeverFinishes()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, chunks);
        QFETCH(int, deadlineMs);
        QFETCH(bool, fails);
        QFETCH(HttpErrorKind, kind);
        TricklingServer trickling;
        trickling.head = head;
        // The length matches the Content-Length where the row has a head: 4 for [12], otherwise as
        // many spaces as there are chunks. The spaces are not decoded, since that row is cut off.
        const QByteArray body = chunks == 4 ? QByteArray("[12]") : QByteArray(chunks, ' ');
        for (const char c : body)
            trickling.chunks << QByteArray(1, c);
        trickling.intervalMs = 40;
        trickling.listen();
        HttpClientConfig cfg;
        cfg.baseUrl = trickling.baseUrl();
        // Each chunk comes well inside these: only the deadline can end it.
        cfg.connectTimeout = 10s;
        cfg.receiveTimeout = 10s;
        cfg.totalTimeout = std::chrono::milliseconds(deadlineMs);
        HttpClient client(cfg);
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/trickle")));
        if (!fails) {
            QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "");
            QCOMPARE(outcome.value->data, Json::parse("[12]"));
            return;
        }
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), kind);
        // The same kinds are used for the other time-outs; the message shows it was the deadline
        // that ended the request.
        QVERIFY2(outcome.error->message().startsWith(QLatin1String("Deadline timeout")),
                 qPrintable(outcome.error->message()));
        QCOMPARE(outcome.error->requestOptions().totalTimeout, std::chrono::milliseconds(deadlineMs));
    }

    // Replies held on every connection the client may open to a host end at their deadline,
    // and the request queued behind them then gets through.
    void trickledRepliesFreeTheirConnections()
    {
        // Six scripted slow replies, one for each of the connections Qt opens to a host at a time.
        m_office->fail(QStringLiteral("GET"), QStringLiteral("/echo/slow"), Failure::trickle(50), 6);
        HttpClientConfig cfg = config(10s);
        cfg.totalTimeout = 400ms;
        HttpClient client(cfg);
        std::vector<QCoro::Task<brix::HttpResponse>> held;
        // QCoro tasks start when they are made, so all six requests are under way before the first
        // is awaited.
        for (int i = 0; i < 6; ++i)
            held.push_back(client.get(QStringLiteral("/echo/slow")));
        HttpCallOptions patient;
        // The call's own 20 s replaces the client's 400 ms; otherwise the time spent waiting
        // behind the six could use up its deadline.
        patient.totalTimeout = 20s;
        auto behind = client.get(QStringLiteral("/echo/next"), Json::object(), patient);
        for (auto& task : held) {
            const auto outcome = awaitOutcome(std::move(task));
            QVERIFY(outcome.error);
            // A byte every 50 ms: even the headers are not whole by the deadline.
            QCOMPARE(outcome.error->kind(), HttpErrorKind::ConnectTimeout);
            QVERIFY(outcome.error->message().startsWith(QLatin1String("Deadline timeout")));
        }
        const auto outcome = awaitOutcome(std::move(behind));
        QVERIFY2(outcome.value, outcome.error ? outcome.error->what() : "");
        QCOMPARE(outcome.value->data["data"]["echo"], Json(true));
        // Still six: none of the cut-off requests was sent again.
        QCOMPARE(m_office->requests(QStringLiteral("GET"), QStringLiteral("/echo/slow")).size(), 6);
    }

    void perCallTimeoutOverridesClient()
    {
        // The reply comes after 1500 ms and the client would wait 10 s, so only the call's 150 ms
        // can give a time-out.
        m_office->fail(Failure::delay(1500));
        HttpClient client(config(10s));
        HttpCallOptions call;
        call.connectTimeout = 150ms;
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/echo"), Json::object(), call));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), HttpErrorKind::ConnectTimeout);
        QCOMPARE(outcome.error->requestOptions().connectTimeout, 150ms);
    }

    void cancelTokenAbortsRequestInFlight()
    {
        // 3 s leave ample time for the cancel to come before the reply.
        m_office->fail(Failure::delay(3000));
        HttpClient client(config());
        CancelToken token;
        HttpCallOptions call;
        call.cancelToken = token;
        // Cancels once the request has reached the server, so it is in flight for certain. The
        // lambda has a copy of the token and the call another; copies share their state, so
        // cancelling one ends the call.
        connect(m_office.get(), &FakeBackOffice::requestReceived, this,
                [token]() mutable { token.cancel(QStringLiteral("screen closed")); });
        const auto outcome = awaitOutcome(client.get(QStringLiteral("/echo"), Json::object(), call));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), HttpErrorKind::Cancelled);
        QVERIFY(outcome.error->message().contains(QLatin1String("screen closed")));
        QCOMPARE(m_office->requestCount(), 1);
    }

    void cancelledTokenSendsNothing()
    {
        HttpClient client(config());
        CancelToken token;
        // Cancelled before the call is made, so the client has to look at the token before it
        // sends.
        token.cancel();
        HttpCallOptions call;
        call.cancelToken = token;
        const auto outcome = awaitOutcome(client.post(QStringLiteral("/echo"), Json{{"a", 1}},
                                                      Json::object(), call));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), HttpErrorKind::Cancelled);
        QTest::qWait(50);  // a request, had one been sent, would have arrived by now
        QCOMPARE(m_office->requestCount(), 0);
    }

    void requestOutlivesItsClient()
    {
        m_office->fail(Failure::delay(100));
        auto client = std::make_unique<HttpClient>(config());
        auto task = client->get(QStringLiteral("/echo"));
        // The request is waiting for its reply, held back 100 ms, when the client goes; it must
        // not depend on the client object any more.
        client.reset();
        const auto outcome = awaitOutcome(std::move(task));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->statusCode, 200);
    }

    void clientsShareTheThreadsManager()
    {
        HttpClient first(config());
        HttpClient second(config());
        QCOMPARE(brix::sharedNetworkAccessManager(), brix::sharedNetworkAccessManager());
        // An injected manager is used next to the shared one; the three requests show that the
        // clients do not get in each other's way.
        auto own = std::make_shared<QNetworkAccessManager>();
        HttpClient injected(config(), own);
        QVERIFY(awaitOutcome(injected.get(QStringLiteral("/echo"))).value);
        QVERIFY(awaitOutcome(first.get(QStringLiteral("/echo"))).value);
        QVERIFY(awaitOutcome(second.get(QStringLiteral("/echo"))).value);
    }

    void concurrentRequestsEachGetTheirReply()
    {
        m_office->route(QStringLiteral("GET"), QStringLiteral("/item/:id"),
                        [](const RecordedRequest& request, FakeDataStore&) {
                            return FakeReply::json(
                                Json{{"id", request.pathParams.value("id").toStdString()}});
                        }, FakeBackOffice::Auth::None);
        // Holds the first reply back 150 ms, so the answers come in the opposite order to the
        // requests and a mix-up would show in the ids.
        m_office->fail(QStringLiteral("GET"), QStringLiteral("/item/1"), Failure::delay(150));
        HttpClient client(config());
        auto first = client.get(QStringLiteral("/item/1"));
        auto second = client.get(QStringLiteral("/item/2"));
        const auto b = awaitOutcome(std::move(second));
        const auto a = awaitOutcome(std::move(first));
        QVERIFY(a.value && b.value);
        QCOMPARE(a.value->data["id"], Json("1"));
        QCOMPARE(b.value->data["id"], Json("2"));
    }

    void neverLogsSecrets()
    {
        // Turned on so that there are lines to look at; the check further down that the list is
        // not empty guards against a test that passes because nothing was logged.
        QLoggingCategory::setFilterRules(QStringLiteral("brix.network.*=true"));
        g_logLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        HttpClient client(config());
        HttpCallOptions call;
        call.headers = {{"Authorization", "Bearer header-secret"}};
        // header-secret and query-secret share the word secret, so one search later covers both.
        const auto ok = awaitOutcome(
            client.get(QStringLiteral("/echo"), Json{{"access_token", "query-secret"}}, call));
        // Scripted only now, so the first request succeeds and the second fails, and the captured
        // log covers both outcomes.
        m_office->fail(Failure::status(401));
        const auto failed = awaitOutcome(
            client.get(QStringLiteral("/echo"), Json{{"access_token", "query-secret"}}, call));
        // Put back before the checks: a failing QVERIFY returns at once and would leave the
        // capturing handler in place for the tests that follow.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(ok.value);
        QVERIFY(failed.error);
        QVERIFY(!g_logLines.isEmpty());
        for (const QString& line : std::as_const(g_logLines)) {
            QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
        }
        // The error text may be logged by a caller, so it has to be free of them too.
        QVERIFY(!QString::fromUtf8(failed.error->what()).contains(QLatin1String("secret")));
    }
};

BRIX_TEST_CLASS(HttpClientTest)
#include "http_client_test.moc"
