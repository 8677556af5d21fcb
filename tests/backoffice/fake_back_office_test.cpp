/*
 * Exercises the fake back office over loopback sockets: its demo data, request log, sign-in,
 * replaceable routes, scripted failures and connection limits. Most tests go through send() or
 * get(), which block in a local event loop until the reply has finished. Malformed bytes are sent
 * through a plain socket with rawExchange(), and IdleLimitRig puts the server's timers on a fake
 * clock for the tests about time. init() gives each test a new server and client, so logs, scripts
 * and changed records do not carry over. Tokens mostly come from tokenFor(), which adds no entry
 * to the request log.
 */
#include "backoffice/fake_back_office.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <QSet>

#include <functional>
#include <memory>

using brix::Json;
using brix::testing::FakeBackOffice;
using brix::testing::FakeDataStore;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::RecordedRequest;

namespace {

// Copied out of the reply, so it stays valid after the reply is deleted. status remains 0 when no
// HTTP answer came, as after a drop or a time-out, and error then gives the cause. Qt also sets
// error for 4xx and 5xx answers, so the tests look at status for those.
struct Answer {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // A body that does not parse gives a null value instead of an exception.
    Json json() const
    {
        auto parsed = brix::tryParseJson(body);
        return parsed ? *parsed : Json();
    }
};

// A blocking request; transferTimeoutMs stands in for the client's receive time-out.
Answer send(QNetworkAccessManager& nam, const QByteArray& method, const QString& url,
            const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {},
            int transferTimeoutMs = 10000)
{
    QNetworkRequest request{QUrl(url)};
    // Ends a transfer that makes no progress for this long, so a server that stays silent cannot
    // block the loop below without end.
    request.setTransferTimeout(transferTimeoutMs);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // The generic call takes the verb as text, so one helper serves GET, POST, PUT and DELETE.
    QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
    QEventLoop loop;
    // The finished signal comes from the event loop, and nothing runs that loop before this
    // connection is made, so the signal cannot be missed.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    answer.error = reply->error();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply ended by the time-out has been closed, and a closed device cannot be read. The body
    // then stays empty.
    if (reply->isOpen())
        answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The caller has to free the reply. Everything needed was copied above, so it can go at the
    // next turn of an event loop.
    reply->deleteLater();
    return answer;
}

// Sends raw bytes on a new connection and gives what came back by the time the server
// closed it (or 5 s passed, so that a server that never answers fails the test).
QByteArray rawExchange(quint16 port, const QByteArray& bytes)
{
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so the timer is dropped with the loop when the
    // server closes sooner.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The connection is not made yet. QTcpSocket keeps the bytes and sends them once it is.
    socket.write(bytes);
    loop.exec();
    // Adds bytes that may still be in the socket's buffer after the last readyRead.
    return received + socket.readAll();
}

// A server whose idle limit (30 s) runs on a fake clock, and a client connected to it.
struct IdleLimitRig {
    // Declared first and so destroyed last: the server's timers come from this clock.
    brix::FakeClock clock;
    FakeBackOffice server;
    QTcpSocket socket;
    QByteArray received;

    IdleLimitRig()
    {
        // Clock and limits are set before listen(), so the first connection is already timed by
        // them.
        server.setTimerFactory(clock);
        FakeBackOffice::Limits limits;
        limits.idleTimeout = std::chrono::seconds(30);
        server.setLimits(limits);
        server.listen();
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        // Starts the connection without waiting for it. A test that depends on the connection has
        // to wait for its state itself.
        socket.connectToHost(QHostAddress::LocalHost, server.port());
    }
};

QByteArray bearer(const QString& token)
{
    return "Bearer " + token.toUtf8();
}

QByteArray loginBody(const QString& user, const QString& password)
{
    return brix::jsonToBytes(Json{{"user_name", user.toStdString()},
                                  {"password", password.toStdString()},
                                  {"domain", "app"}});
}

}  // namespace

class FakeBackOfficeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;

    QString url(const QString& pathAndQuery) const { return m_server->baseUrl() + pathAndQuery; }

    // Without a token the Authorization header is left out altogether rather than sent empty,
    // which is the case the 401 checks need.
    Answer get(const QString& path, const QString& token = {})
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty())
            headers.append({"Authorization", bearer(token)});
        return send(*m_nam, "GET", url(path), {}, headers);
    }

private slots:
    // listen() gives the port, or 0 on failure. The client is new as well, so it holds no
    // kept-alive connection to an earlier test's server.
    void init()
    {
        m_server = std::make_unique<FakeBackOffice>();
        QVERIFY(m_server->listen() != 0);
        m_nam = std::make_unique<QNetworkAccessManager>();
    }

    // The client goes first, taking its connections and unfinished replies with it while the
    // server still exists.
    void cleanup()
    {
        m_nam.reset();
        m_server.reset();
    }

    void listensOnLoopbackWithEphemeralPort()
    {
        QVERIFY(m_server->isListening());
        QVERIFY(m_server->port() != 0);
        QCOMPARE(m_server->baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
        // Both servers listen at the same time, so the second must get another port. This is what
        // lets each test start its own.
        FakeBackOffice second;
        QVERIFY(second.listen() != 0);
        QVERIFY(second.port() != m_server->port());
    }

    // ------------------------------------------------------------------ fixtures

    void fixturesLoad_data()
    {
        // The numbers are lower bounds, so the demo data can grow without breaking these rows.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::newRow("users") << "users" << 2;
        QTest::newRow("locations") << "locations" << 2;
        QTest::newRow("areas") << "areas" << 2;
        QTest::newRow("tables") << "tables" << 4;
        QTest::newRow("products") << "products" << 3;
        QTest::newRow("toppings") << "toppings" << 1;
        QTest::newRow("customers") << "customers" << 2;
        QTest::newRow("promotions") << "promotions" << 1;
        QTest::newRow("configs") << "configs" << 2;
    }
    void fixturesLoad()
    {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        const Json& list = m_server->store().collection(name.toStdString());
        QVERIFY(list.is_array());
        QVERIFY2(int(list.size()) >= minimum, qPrintable(name));
        for (const Json& record : list)
            QVERIFY(record.is_object());
    }

    void fixturesDescribeTheDemoAccount()
    {
        auto& store = m_server->store();
        QVERIFY(store.collection("account").is_object());
        const Json* owner = store.find("users", "user_name", "owner@demo.vn");
        const Json* staff = store.find("users", "user_name", "staff@demo.vn");
        QVERIFY(owner && staff);
        QCOMPARE((*owner)["user_type"].get<std::string>(), std::string("1"));
        QVERIFY((*staff)["user_type"].get<std::string>() != "1");
        // The staff user's store must be one that exists, since the staff tests for stores and
        // settings build on it.
        QVERIFY(store.find("locations", "location_id", (*staff)["location_id"]));
        // Products carry units and toppings in the server's shape, ids as text.
        const Json& product = store.collection("products").front();
        QVERIFY(product["product_id"].is_string());
        QVERIFY(!product["product_unit_products"].empty());
        bool someToppings = false;
        for (const Json& p : store.collection("products"))
            someToppings = someToppings || !p["toppings"].empty();
        QVERIFY(someToppings);
    }

    void resetDataSeedsAgain()
    {
        // This reference is taken before the reset and read again after it, so resetData() has to
        // refill the same store object.
        auto& store = m_server->store();
        const auto before = store.collection("customers").size();
        store.insert("customers", Json{{"customer_full_name", "New"}}, "customer_id");
        QCOMPARE(store.collection("customers").size(), before + 1);
        m_server->resetData();
        QCOMPARE(store.collection("customers").size(), before);
    }

    void storeInsertsFindsAndRemoves()
    {
        auto& store = m_server->store();
        store.setCollection("things", Json::array({Json{{"id", 4}}, Json{{"id", "9"}}}));
        // The ids are the number 4 and the text "9". Text counts by its number, so the highest is
        // 9 and the next id is 10.
        QCOMPARE(store.nextId("things", "id"), qint64(10));
        // A reference to the stored record, read at once, before a later insert or remove can move
        // it.
        const Json& added = store.insert("things", Json{{"name", "x"}}, "id");
        QCOMPARE(added["id"].get<qint64>(), qint64(10));
        QVERIFY(store.find("things", "id", "4"));   // text matches a number
        QVERIFY(store.find("things", "id", 9));     // and a number matches text
        QCOMPARE(store.remove("things", "id", 4), 1);
        QVERIFY(!store.find("things", "id", 4));
        // A deleted id is not given again: a new order would take a paid order's code.
        QCOMPARE(store.remove("things", "id", 10), 1);
        // After 10 is removed the highest id left is 9, yet the new record gets 11: the store
        // remembers what it has given out.
        QCOMPARE(store.insert("things", Json{{"name", "y"}}, "id")["id"].get<qint64>(), qint64(11));
    }

    // ------------------------------------------------------------------ recording

    void recordsRequests()
    {
        // Accented text, a set key order and the number 2.0 are there to show whether parsing and
        // writing the body back changes a byte.
        const QByteArray body = R"({"name":"Cà phê","qty":2,"price":2.0})";
        // The query mixes percent-encoded and plain brackets, and writes a blank as a plus sign.
        // All three must come out decoded.
        const Answer answer =
            send(*m_nam, "POST",
                 url("/api/auth/login?accountId=3&params%5Bpaging%5D%5BpageSize%5D=500"
                     "&params[paging][pageNumber]=1&searchText=c%C3%A0+ph%C3%AA"),
                 body, {{"X-BRIX-Client", "brix-app/1.0.0 (linux)"}, {"Accept", "application/json"}});
        QCOMPARE(answer.status, 400);  // not a sign-in body; recorded all the same
        QCOMPARE(m_server->requestCount(), 1);
        const RecordedRequest r = m_server->lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/auth/login"));
        QCOMPARE(r.route, QStringLiteral("/api/auth/login"));
        // queryItems is flat and keyed by the decoded name, while query holds the same values
        // nested by their brackets. Values stay text in both, so the page size is "500", not a
        // number.
        QCOMPARE(r.queryItems.value("accountId"), QStringLiteral("3"));
        QCOMPARE(r.queryItems.value("params[paging][pageSize]"), QStringLiteral("500"));
        QCOMPARE(r.queryItems.value("searchText"), QStringLiteral("cà phê"));
        QCOMPARE(r.query["params"]["paging"]["pageSize"].get<std::string>(), std::string("500"));
        QCOMPARE(r.query["params"]["paging"]["pageNumber"].get<std::string>(), std::string("1"));
        // The header was sent as "X-BRIX-Client", so this lookup shows that case does not matter.
        QCOMPARE(r.header("x-brix-client"), QStringLiteral("brix-app/1.0.0 (linux)"));
        QCOMPARE(r.header("Content-Type"), QStringLiteral("application/json"));
        QVERIFY(!r.hasHeader("Authorization"));
        QCOMPARE(r.body, body);
        QVERIFY(r.json.has_value());
        QCOMPARE(brix::jsonToBytes(*r.json), body);  // key order and 2.0 kept
    }

    void recordsEveryMethodAndFilters()
    {
        // "*" takes any method. The handler echoes what it was given, and Auth::None lets the
        // requests through without a token.
        m_server->route("*", "/api/echo/:id", [](const RecordedRequest& r, auto&) {
            return FakeReply::ok(Json{{"method", r.method.toStdString()},
                                      {"id", r.pathParams.value("id").toStdString()}});
        }, FakeBackOffice::Auth::None);
        for (const QByteArray method : {"GET", "POST", "PUT", "DELETE"})
            QCOMPARE(send(*m_nam, method, url("/api/echo/7?accountId=3&locationId=5")).status, 200);
        QCOMPARE(m_server->requestCount(), 4);
        // The filter takes the concrete path here and the route pattern further down. Both find
        // the DELETE request.
        const auto deletes = m_server->requests("DELETE", "/api/echo/7");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().queryItems.value("locationId"), QStringLiteral("5"));
        QVERIFY(deletes.first().body.isEmpty());
        // An empty body is recorded as no JSON at all, not as an empty object.
        QVERIFY(!deletes.first().json.has_value());
        QCOMPARE(m_server->requests("*", "/api/echo/:id").size(), 4);  // by route pattern
        QCOMPARE(deletes.first().pathParams.value("id"), QStringLiteral("7"));
        m_server->clearRequests();
        QCOMPARE(m_server->requestCount(), 0);
        // With nothing recorded, lastRequest() gives a blank record, recognisable by its empty
        // method.
        QVERIFY(m_server->lastRequest().method.isEmpty());
    }

    void recordsMalformedBodyRaw()
    {
        send(*m_nam, "POST", url("/api/auth/login"), "{not json");
        const RecordedRequest r = m_server->lastRequest();
        QCOMPARE(r.body, QByteArray("{not json"));
        QVERIFY(!r.json.has_value());
        // json tells that parsing failed, while jsonBody() gives an empty object, so a handler can
        // look up fields without checking first.
        QVERIFY(r.jsonBody().is_object() && r.jsonBody().empty());
    }

    void decodesBracketedQuery_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("a=1&b=x") << R"({"a":"1","b":"x"})";
        QTest::newRow("bracketed raw")
            << QByteArray("params[paging][pageSize]=500&params[sort][upd_dttm]=asc")
            << R"({"params":{"paging":{"pageSize":"500"},"sort":{"upd_dttm":"asc"}}})";
        QTest::newRow("bracketed encoded")
            << QByteArray("params%5Bfilter%5D%5Bupd_dttm%5D%5BgreaterThan%5D=2024-01-01%2000%3A00%3A00")
            << R"({"params":{"filter":{"upd_dttm":{"greaterThan":"2024-01-01 00:00:00"}}}})";
        QTest::newRow("plus is a blank") << QByteArray("q=tr%C3%A0+s%E1%BB%AFa") << R"({"q":"trà sữa"})";
        // Empty brackets collect values into a list, whereas a plain name given twice keeps its
        // last value: "ids[]=1&ids[]=2" gives two entries, "a=1&a=2" gives "2".
        QTest::newRow("list") << QByteArray("ids[]=1&ids[]=2") << R"({"ids":["1","2"]})";
        QTest::newRow("no value") << QByteArray("flag&x=") << R"({"flag":"","x":""})";
        QTest::newRow("unclosed bracket is literal") << QByteArray("a[b=1") << "{\"a[b\":\"1\"}";
        QTest::newRow("empty") << QByteArray() << "{}";
        QTest::newRow("later value wins") << QByteArray("a=1&a=2") << R"({"a":"2"})";
    }
    void decodesBracketedQuery()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        // Compares the written JSON text, so the order of the keys counts as well as their values.
        QCOMPARE(brix::jsonToQString(brix::testing::decodeBracketedQuery(raw)), expected);
    }

    // ------------------------------------------------------------------ sign-in and bearer

    void loginAnswersInTheEnvelope_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("owner") << "owner@demo.vn" << "demo123" << 200;
        QTest::newRow("staff") << "staff@demo.vn" << "demo123" << 200;
        QTest::newRow("wrong password") << "owner@demo.vn" << "demo124" << 401;
        // The trailing blank makes this a different password. If the server trimmed it, this row
        // would answer 200.
        QTest::newRow("password is not trimmed") << "owner@demo.vn" << "demo123 " << 401;
        QTest::newRow("unknown user") << "nobody@demo.vn" << "demo123" << 401;
        // A missing user name is an incomplete request and gets 400, while wrong credentials get
        // 401.
        QTest::newRow("empty user") << "" << "demo123" << 400;
    }
    void loginAnswersInTheEnvelope()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        const Answer answer = send(*m_nam, "POST", url("/api/auth/login"), loginBody(user, password));
        QCOMPARE(answer.status, status);
        QVERIFY(answer.contentType.startsWith("application/json"));
        const Json body = answer.json();
        QVERIFY(body.is_object());
        QCOMPARE(body["success"].get<bool>(), status == 200);
        // The four envelope fields are present for failures too, so a client can read them without
        // knowing the outcome.
        QVERIFY(body.contains("message") && body.contains("data") && body.contains("count"));
        if (status == 200) {
            QVERIFY(body["data"]["token"].is_string());
            QCOMPARE(body["data"]["token_type"].get<std::string>(), std::string("Bearer"));
            QVERIFY(body["data"]["expires_in"].is_number());
            QCOMPARE(body["count"].get<int>(), 1);
            // The token is JWT-shaped: three base64url parts, the payload names the user.
            const QString token = QString::fromStdString(body["data"]["token"].get<std::string>());
            const QStringList parts = token.split('.');
            QCOMPARE(parts.size(), 3);
            // The middle part is the payload. It is encoded with the URL alphabet, so plain base64
            // decoding would be wrong for it.
            const auto payload = brix::tryParseJson(QByteArray::fromBase64(
                parts[1].toLatin1(), QByteArray::Base64UrlEncoding));
            QVERIFY(payload && (*payload)["exp"].is_number());
        } else {
            QVERIFY(body["data"].is_null());
        }
    }

    void meNeedsAValidBearerToken_data()
    {
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<int>("status");
        // "valid" is a marker, not a header value. The token does not exist when the rows are
        // made, so the test replaces the marker with one from a fresh sign-in.
        QTest::newRow("valid") << "valid" << 200;
        QTest::newRow("no header") << "" << 401;
        QTest::newRow("wrong token") << "Bearer nope" << 401;
        QTest::newRow("not bearer") << "Basic abc" << 401;
    }
    void meNeedsAValidBearerToken()
    {
        QFETCH(QString, authorization);
        QFETCH(int, status);
        const Answer login = send(*m_nam, "POST", url("/api/auth/login"),
                                  loginBody("staff@demo.vn", "demo123"));
        const QString token = QString::fromStdString(login.json()["data"]["token"].get<std::string>());
        QList<QPair<QByteArray, QByteArray>> headers;
        if (authorization == "valid")
            headers.append({"Authorization", bearer(token)});
        else if (!authorization.isEmpty())
            headers.append({"Authorization", authorization.toUtf8()});
        const Answer answer = send(*m_nam, "GET", url("/api/auth/me"), {}, headers);
        QCOMPARE(answer.status, status);
        const Json body = answer.json();
        QCOMPARE(body["success"].get<bool>(), status == 200);
        if (status == 200) {
            QCOMPARE(body["data"]["user_id"].get<int>(), 2);
            QCOMPARE(body["data"]["user_full_name"].get<std::string>(), std::string("Trần Thị Thu Ngân"));
            QVERIFY(body["data"]["location_id"].is_number());
            // The profile must leave out the password field of the user.
            QVERIFY(!body["data"].contains("password"));
        }
    }

    // Every picture the menu products name is served, without a token, each in its own colour.
    void productPicturesAreServed()
    {
        // Calls get() without a token, so each picture request also shows that the route asks for
        // none.
        const auto pictureOf = [&](const QString& file) { return get(QStringLiteral("/uploads/products/") + file); };
        const Answer coffee = pictureOf(QStringLiteral("cf11.png"));
        QCOMPARE(coffee.status, 200);
        QCOMPARE(coffee.contentType, QByteArray("image/png"));
        const QImage image = QImage::fromData(coffee.body, "PNG");
        QCOMPARE(image.size(), QSize(96, 96));
        const QImage tea = QImage::fromData(pictureOf(QStringLiteral("tr11.png")).body, "PNG");
        // Compares one pixel near the corner of each picture. Two products with the same colour
        // there would fail.
        QVERIFY(tea.pixel(2, 2) != image.pixel(2, 2));
        // The name is known but the extension is not a picture's, so the route must look at the
        // whole file name.
        QCOMPARE(pictureOf(QStringLiteral("cf11.txt")).status, 404);
    }

    void revokedTokenIsRejected()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        // The token works before it is revoked, so the 401 that follows is due to the revocation.
        QCOMPARE(get("/api/auth/me", token).status, 200);
        m_server->store().revokeToken(token);
        QCOMPARE(get("/api/auth/me", token).status, 401);
    }

    void myLocationsPerUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<int>>("locations");
        QTest::newRow("owner sees every store") << "owner@demo.vn" << QList<int>{1, 2};
        QTest::newRow("staff sees its own") << "staff@demo.vn" << QList<int>{1};
    }
    void myLocationsPerUser()
    {
        QFETCH(QString, user);
        QFETCH(QList<int>, locations);
        const Json body = get("/api/auth/my-locations", m_server->tokenFor(user)).json();
        QVERIFY(body["success"].get<bool>());
        QCOMPARE(body["count"].get<int>(), locations.size());
        QList<int> got;
        for (const Json& location : body["data"]) {
            got << location["location_id"].get<int>();
            QVERIFY(location["location_name"].is_string());
        }
        // Compares the lists as they are, so the order in which the stores are sent counts too.
        QCOMPARE(got, locations);
    }

    void configOfAStore_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("owner, store 2") << "owner@demo.vn" << "?locationId=2" << 200;
        QTest::newRow("staff, own store") << "staff@demo.vn" << "?locationId=1" << 200;
        // A store the user may not see answers 404, just like one that does not exist. A request
        // that names no store gets 400.
        QTest::newRow("staff, other store") << "staff@demo.vn" << "?locationId=2" << 404;
        QTest::newRow("unknown store") << "owner@demo.vn" << "?locationId=99" << 404;
        QTest::newRow("no store") << "owner@demo.vn" << "" << 400;
    }
    void configOfAStore()
    {
        QFETCH(QString, user);
        QFETCH(QString, query);
        QFETCH(int, status);
        const Answer answer = get("/api/config" + query, m_server->tokenFor(user));
        QCOMPARE(answer.status, status);
        const Json body = answer.json();
        QCOMPARE(body["success"].get<bool>(), status == 200);
        if (status == 200) {
            QVERIFY(body["data"].is_array() && !body["data"].empty());
            for (const Json& record : body["data"]) {
                QVERIFY(record["param_name"].is_string());
                QVERIFY(record.contains("param_value"));
            }
        }
    }

    void configByParamNameAndUpdate()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        Json body = get("/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=1", token).json();
        QVERIFY(body["success"].get<bool>());
        QCOMPARE(body["data"]["param_value"].get<std::string>(), std::string("8"));
        body = get("/api/config/by-param-name/SP_NOTHING?locationId=1", token).json();
        QVERIFY(!body["success"].get<bool>());

        // One update changes two parameters of store 1: the first goes from "8" to "12", the
        // second becomes "Hello". Each is read back by its own request to show that both were
        // stored.
        const Json update = {{"locationId", 1},
                             {"configs", Json::array({Json{{"param_name", "SP_SELL_VAT_VALUE"},
                                                           {"param_value", "12"}},
                                                      Json{{"param_name", "SP_SELL_NOTE"},
                                                           {"param_value", "Hello"}}})}};
        const Answer put = send(*m_nam, "PUT", url("/api/config"), brix::jsonToBytes(update),
                                {{"Authorization", bearer(token)}});
        QCOMPARE(put.status, 200);
        QVERIFY(put.json()["success"].get<bool>());
        body = get("/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=1", token).json();
        QCOMPARE(body["data"]["param_value"].get<std::string>(), std::string("12"));
        body = get("/api/config/by-param-name/SP_SELL_NOTE?locationId=1", token).json();
        QCOMPARE(body["data"]["param_value"].get<std::string>(), std::string("Hello"));
        // The other store is untouched.
        body = get("/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=2", token).json();
        QCOMPARE(body["data"]["param_value"].get<std::string>(), std::string("10"));
    }

    void unknownRouteIsNotFound()
    {
        const Answer answer = get("/api/nothing-here", m_server->tokenFor("owner@demo.vn"));
        QCOMPARE(answer.status, 404);
        QVERIFY(!answer.json()["success"].get<bool>());
        // The request is logged even though no route took it, and its empty route field tells the
        // two cases apart.
        QVERIFY(m_server->lastRequest().route.isEmpty());
    }

    void customRoutesOverrideAndCapturePathParams()
    {
        // Registered before the literal "search" route below. That route must win for its own path
        // all the same, so the order of registration does not decide between the two.
        m_server->route("GET", "/api/customer/:id", [](const RecordedRequest& r, auto& store) {
            const Json* customer = store.find("customers", "customer_id",
                                              r.pathParams.value("id").toStdString());
            // find() gives null for an unknown id, which becomes the 404 for KH999.
            return customer ? FakeReply::ok(*customer) : FakeReply::error(404, "Customer not found");
        });
        m_server->route("GET", "/api/customer/search", [](const RecordedRequest&, auto&) {
            return FakeReply::ok(Json::array());
        });
        const QString token = m_server->tokenFor("owner@demo.vn");
        QCOMPARE(get("/api/customer/KH001", token).json()["data"]["customer_id"].get<std::string>(),
                 std::string("KH001"));
        QCOMPARE(get("/api/customer/KH999", token).status, 404);
        // The route was registered without an Auth argument, so a request without a token gets 401
        // and the handler's answer is not sent.
        QCOMPARE(get("/api/customer/KH001").status, 401);  // bearer by default
        // A literal segment beats a parameter.
        QVERIFY(get("/api/customer/search", token).json()["data"].is_array());
        // A later registration replaces a built-in route.
        m_server->route("GET", "/api/auth/me", [](const RecordedRequest&, auto&) {
            return FakeReply::ok(Json{{"user_id", 42}});
        }, FakeBackOffice::Auth::None);
        QCOMPARE(get("/api/auth/me").json()["data"]["user_id"].get<int>(), 42);
    }

    // ------------------------------------------------------------------ scripted failures

    void scriptedReplies_data()
    {
        // kind is the index into the failures array of the test below, so rows and array must be
        // kept in the same order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("status") << 0 << 503
                                << QByteArray(R"({"success":false,"message":"Down","data":null,"count":0})");
        QTest::newRow("object body") << 1 << 200 << QByteArray(R"({"user_id":7})");
        QTest::newRow("list body") << 2 << 200 << QByteArray("[1,2]");
        QTest::newRow("plain text") << 3 << 502 << QByteArray("Bad gateway");
        // The JSON stops in the middle of a list while the status is still 200, so a client cannot
        // judge this answer by its status.
        QTest::newRow("malformed json") << 4 << 200 << QByteArray(R"({"success": true, "data": [1, 2)");
        QTest::newRow("invalid token") << 5 << 200
                                       << QByteArray(R"({"success":false,"code":"UNAUTHORIZED",)"
                                                     R"("message":"Invalid token","data":null,"count":0})");
        QTest::newRow("success false") << 6 << 200
                                       << QByteArray(R"({"success":false,"message":"Nope","data":null,"count":0})");
        QTest::newRow("html with 200") << 7 << 200
                                       << QByteArray("<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title>"
                                                     "</head>\n<body><center><h1>502 Bad Gateway</h1></center>"
                                                     "<hr><center>proxy</center></body></html>\n");
    }
    void scriptedReplies()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const Failure failures[] = {
            Failure::status(503, "Down"),   Failure::body(Json{{"user_id", 7}}),
            Failure::body(Json::array({1, 2})), Failure::text("Bad gateway", 502),
            Failure::malformedJson(),       Failure::invalidToken(),
            Failure::successFalse("Nope"),  Failure::htmlPage(),
        };
        const QString token = m_server->tokenFor("owner@demo.vn");
        // No count is given, so the script serves one request and is then used up.
        m_server->fail("GET", "/api/auth/me", failures[kind]);
        Answer answer = get("/api/auth/me", token);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body, body);
        if (kind == 3)
            QVERIFY(answer.contentType.startsWith("text/plain"));
        if (kind == 7)
            QVERIFY(answer.contentType.startsWith("text/html"));
        // Once only: the next request gets the usual answer.
        answer = get("/api/auth/me", token);
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.json()["success"].get<bool>());
        // The two requests are the two get() calls.
        QCOMPARE(m_server->requestCount(), 2);  // failed requests are recorded too
    }

    void scriptsMatchByRouteAndMethod()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        // The script names the route pattern, not a path, so it hits a request for any parameter
        // name. Its single use is spent by the first, and the second is answered as usual.
        m_server->fail("GET", "/api/config/by-param-name/:name", Failure::status(500), 1);
        m_server->fail("POST", "/api/auth/me", Failure::status(500), 1);  // other method
        QCOMPARE(get("/api/auth/me", token).status, 200);
        QCOMPARE(get("/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=1", token).status, 500);
        QCOMPARE(get("/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=1", token).status, 200);
    }

    void scriptsCountAlwaysAndGlobal()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        // This script names no route, so two requests to different routes use it up together and
        // the third gets the normal answer.
        m_server->fail(Failure::status(500), 2);
        QCOMPARE(get("/api/auth/me", token).status, 500);
        QCOMPARE(get("/api/auth/my-locations", token).status, 500);
        QCOMPARE(get("/api/auth/me", token).status, 200);

        // Two lasting scripts at once: a request matching both gets the one for its route, and the
        // general one takes the rest. Neither wears off until clearFailures().
        m_server->fail("*", "/api/auth/me", Failure::successFalse(), FakeBackOffice::Always);
        m_server->fail(Failure::status(418), FakeBackOffice::Always);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(get("/api/auth/me", token).json()["success"].get<bool>(), false);  // route first
            QCOMPARE(get("/api/auth/my-locations", token).status, 418);
        }
        m_server->clearFailures();
        QCOMPARE(get("/api/auth/me", token).status, 200);
        QCOMPARE(get("/api/auth/my-locations", token).status, 200);
    }

    void oversizedBodyIsValidJsonOfTheSize()
    {
        // This is 3145735 bytes. The odd 7 at the end shows that the size is met exactly and not
        // rounded to some block.
        const qint64 size = 3 * 1024 * 1024 + 7;
        m_server->fail("GET", "/api/auth/me", Failure::oversizedBody(size));
        const Answer answer = get("/api/auth/me", m_server->tokenFor("owner@demo.vn"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body.size(), size);
        QVERIFY(answer.json()["success"].get<bool>());
    }

    void hugeListGrowsTheRoutesOwnList()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        const QByteArray search = R"({"locationId":1})";
        const QList<QPair<QByteArray, QByteArray>> auth{{"Authorization", bearer(token)}};
        const Json usual = send(*m_nam, "POST", url("/api/customer/search"), search, auth).json();
        // The rows may sit in data itself or one level deeper in data.data. The reference points
        // into usual, which therefore has to stay alive and unchanged.
        const Json& usualRows = usual["data"].is_array() ? usual["data"] : usual["data"]["data"];
        QVERIFY(usualRows.is_array() && usualRows.size() > 1);

        m_server->fail("POST", "/api/customer/search", Failure::hugeList(1000));
        const Json huge = send(*m_nam, "POST", url("/api/customer/search"), search, auth).json();
        const Json& rows = huge["data"].is_array() ? huge["data"] : huge["data"]["data"];
        QCOMPARE(rows.size(), size_t(1000));
        QCOMPARE(rows[0], usualRows[0]);
        // Copies keep the records' shape but are told apart by their own id.
        QSet<QString> ids;
        // dump() writes numbers and texts alike, so the comparison works for either kind of id.
        for (const Json& row : rows)
            ids.insert(QString::fromStdString(row["customer_id"].dump()));
        QCOMPARE(ids.size(), 1000);
        // The index is one past the usual rows, which makes this the first added copy. It matches
        // the first record in store and name and differs in its id.
        QCOMPARE(rows[usualRows.size()]["location_id"], usualRows[0]["location_id"]);
        QCOMPARE(rows[usualRows.size()]["customer_full_name"], usualRows[0]["customer_full_name"]);
        if (huge.contains("count"))
            QCOMPARE(huge["count"].get<qint64>(), 1000);
    }

    void longStringsLengthenTextsButNotIdsOrDates()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        const QByteArray search = R"({"locationId":1})";
        const QList<QPair<QByteArray, QByteArray>> auth{{"Authorization", bearer(token)}};
        const Json usual = send(*m_nam, "POST", url("/api/customer/search"), search, auth).json();
        const qsizetype length = 1024 * 1024;
        m_server->fail("POST", "/api/customer/search", Failure::longStrings(length, 3));
        const Answer answer = send(*m_nam, "POST", url("/api/customer/search"), search, auth);
        const Json lengthened = answer.json();
        // Three texts of 1 MiB are expected, so the body is above 3 MiB. Staying under 4 MiB shows
        // that no fourth was lengthened.
        QVERIFY(answer.body.size() > 3 * length);
        QVERIFY(answer.body.size() < 4 * length);

        int longTexts = 0;
        // Walks both answers side by side, the usual one leading. key is the name of the nearest
        // object field, which array elements take over from their list. A std::function is used so
        // that the lambda can call itself.
        std::function<void(const Json&, const Json&, const std::string&)> compare =
            [&](const Json& before, const Json& after, const std::string& key) {
                if (before.is_string()) {
                    const std::string a = after.get<std::string>();
                    if (a == before.get<std::string>())
                        return;
                    // A text that changed must not be an id or a time stamp, as the other fields
                    // refer to records by these. The check returns from this call, so the walk
                    // goes on elsewhere.
                    QVERIFY(!key.ends_with("_id") && !key.ends_with("dttm"));
                    QCOMPARE(qsizetype(a.size()), length);
                    // The original text stays at the front, and the filling comes after it.
                    QVERIFY(a.starts_with(before.get<std::string>()));
                    ++longTexts;
                } else if (before.is_array()) {
                    for (size_t i = 0; i < before.size(); ++i)
                        compare(before[i], after[i], key);
                } else if (before.is_object()) {
                    for (const auto& [k, v] : before.items())
                        compare(v, after[k], k);
                }
            };
        compare(usual["data"], lengthened["data"], "data");
        QCOMPARE(longTexts, 3);
    }

    void delayLongerThanTheClientTimeOut()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        // The answer is held for 3000 ms while the client gives up after 200 ms, so the client
        // sees a cancelled transfer and no status. The script is spent by then, and the next
        // request is answered normally.
        m_server->fail("GET", "/api/auth/me", Failure::delay(3000));
        const Answer late = send(*m_nam, "GET", url("/api/auth/me"), {},
                                 {{"Authorization", bearer(token)}}, 200);
        QCOMPARE(late.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(late.status, 0);
        // The server keeps serving other connections meanwhile.
        QCOMPARE(get("/api/auth/me", token).status, 200);
    }

    void delayedScriptedReplyArrives()
    {
        // The delay and the status are combined in one script: the 500 still arrives, 50 ms late
        // and well within the client's 10 s.
        m_server->fail("GET", "/api/auth/me", Failure::status(500).withDelay(50));
        const Answer answer = get("/api/auth/me", m_server->tokenFor("owner@demo.vn"));
        QCOMPARE(answer.status, 500);
    }

    void droppedConnection()
    {
        const QString token = m_server->tokenFor("owner@demo.vn");
        // Two drops for one call, because the client sends the request a second time on its own.
        // That is why the log holds two requests before the third succeeds.
        m_server->fail("GET", "/api/auth/me", Failure::drop(), 2);
        const Answer answer = get("/api/auth/me", token);
        QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(answer.status, 0);
        QVERIFY(answer.body.isEmpty());
        QCOMPARE(m_server->requestCount(), 2);
        QCOMPARE(get("/api/auth/me", token).status, 200);
    }

    void droppedOnceIsResentByTheClient()
    {
        // QNetworkAccessManager sends a request again, once, when the connection closes
        // before any answer; the header tells users to script two drops.
        m_server->fail("GET", "/api/auth/me", Failure::drop(), 1);
        const Answer answer = get("/api/auth/me", m_server->tokenFor("owner@demo.vn"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(m_server->requestCount(), 2);
    }

    // An answer lost on the way back: the route still handled (and stored) the request.
    void droppedAfterHandling()
    {
        // Counts how often the handler really ran, which the client cannot see from the lost
        // answer.
        int handled = 0;
        m_server->route("POST", "/api/probe", [&handled](const RecordedRequest&, auto&) {
            ++handled;
            return FakeReply::ok(Json::object());
        }, FakeBackOffice::Auth::None);
        m_server->fail("POST", "/api/probe", Failure::dropAfterHandling(), 2);
        const Answer answer = send(*m_nam, "POST", url("/api/probe"), "{}");
        QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(answer.status, 0);
        // The caller sent one POST and the route handled it twice, once for the client's own
        // resend. A handler that stores records would have stored two.
        QCOMPARE(handled, 2);
    }

    void statusAfterHandling()
    {
        int handled = 0;
        m_server->route("POST", "/api/probe", [&handled](const RecordedRequest&, auto&) {
            ++handled;
            return FakeReply::ok(Json::object());
        }, FakeBackOffice::Auth::None);
        m_server->fail("POST", "/api/probe", Failure::statusAfterHandling(502));
        // The handler runs and its own answer is replaced by the 502. An answer did arrive, so the
        // client does not resend and handled stays at 1.
        const Answer answer = send(*m_nam, "POST", url("/api/probe"), "{}");
        QCOMPARE(answer.status, 502);
        QCOMPARE(answer.json()["message"], Json("Bad Gateway"));
        QCOMPARE(handled, 1);
    }

    // An idempotency key answers the invoice stored under it for its own account only.
    void invoiceKeysAreKeptPerAccount()
    {
        FakeDataStore& store = m_server->store();
        // Copied by value, because the copy is edited and then appended to the same collection
        // that find() pointed into.
        Json otherOwner = *store.find("users", "user_name", "owner@demo.vn");
        otherOwner["user_id"] = 91;
        otherOwner["user_name"] = "chu.quan.hai@demo.vn";
        otherOwner["email"] = "chu.quan.hai@demo.vn";
        otherOwner["account_id"] = 2002;
        store.collection("users").push_back(otherOwner);
        // The second owner needs a store under the same new account id, 2002. Store 9001 is the
        // one its invoices are created in.
        Json otherShop = *store.find("locations", "location_id", 1);
        otherShop["location_id"] = 9001;
        otherShop["account_id"] = 2002;
        otherShop["location_name"] = "Quán Cô Hai";
        store.collection("locations").push_back(otherShop);

        // Each call sends the same key and the same amount, so the user and the store are what can
        // make the results differ.
        const auto create = [&](const QString& user, int location) {
            const QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", bearer(m_server->tokenFor(user))},
                                                                {"Idempotency-Key", "invoice|create|DH.261215.7"}};
            const Answer answer = send(*m_nam, "POST", url(QStringLiteral("/api/invoice?locationId=%1").arg(location)),
                                       R"({"amount": 45000.0})", headers);
            return answer.json()["data"]["invoice_id"];
        };
        const Json first = create(QStringLiteral("owner@demo.vn"), 1);
        QVERIFY(first.is_number_integer());
        // The same account and key give the same invoice id again, which is how a resent request
        // avoids a second invoice.
        QCOMPARE(create(QStringLiteral("owner@demo.vn"), 1), first);
        const Json other = create(QStringLiteral("chu.quan.hai@demo.vn"), 9001);
        QVERIFY(other.is_number_integer());
        QVERIFY(other != first);
        QCOMPARE(create(QStringLiteral("chu.quan.hai@demo.vn"), 9001), other);
    }

    // Hostile requests get an answer and a closed connection; the server stays up.
    void refusesWhatItCannotServe_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("statusLine");
        // Has no blank line at the end, so each row can add its own length headers and close the
        // header itself.
        const QByteArray post = "POST /api/auth/login HTTP/1.1\r\nHost: x\r\n";
        QTest::newRow("negative length") << post + "Content-Length: -100000\r\n\r\n"
                                         << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("length not a number") << post + "Content-Length: 12abc\r\n\r\n"
                                             << QByteArray("HTTP/1.1 400 ");
        // The body would fit either length in part, so the server must refuse the contradiction
        // instead of picking one.
        QTest::newRow("two different lengths")
            << post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}x" << QByteArray("HTTP/1.1 400 ");
        // The largest signed 64-bit number: adding anything to it, such as the header's size,
        // would overflow.
        QTest::newRow("largest length") << post + "Content-Length: 9223372036854775807\r\n\r\n"
                                        << QByteArray("HTTP/1.1 413 ");
        // The number fits no 64-bit type, yet it is made of digits, so it must count as too large
        // (413) and not as malformed (400).
        QTest::newRow("length beyond 64 bits")
            << post + "Content-Length: 99999999999999999999999\r\n\r\n" << QByteArray("HTTP/1.1 413 ");
        // This is 32 MiB plus one byte. No body follows, so the refusal has to come from the
        // announced length alone.
        QTest::newRow("body over the limit") << post + "Content-Length: 33554433\r\n\r\n"
                                             << QByteArray("HTTP/1.1 413 ");
        // The blank line that ends a header is not sent, so the server has to answer on the amount
        // received instead of waiting for more.
        QTest::newRow("header without end") << "GET / HTTP/1.1\r\nX-Long: " + QByteArray(70 * 1024, 'a')
                                            << QByteArray("HTTP/1.1 431 ");
        QTest::newRow("header too long") << "GET / HTTP/1.1\r\nX-Long: " + QByteArray(70 * 1024, 'a')
                                                + "\r\n\r\n"
                                         << QByteArray("HTTP/1.1 431 ");
    }
    void refusesWhatItCannotServe()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, statusLine);
        const QByteArray answer = rawExchange(m_server->port(), bytes);
        QVERIFY2(answer.startsWith(statusLine), answer.left(200).constData());
        // Requests refused at this stage do not reach the log.
        QCOMPARE(m_server->requestCount(), 0);
        // Still serving.
        QCOMPARE(get("/api/auth/me", m_server->tokenFor("owner@demo.vn")).status, 200);
    }

    void deepQueryKeysAreTakenLiterally()
    {
        // One key with 20000 bracket levels, 60001 bytes long, which stays below the 70 KiB header
        // refused in the test above. Taken as nesting, it would build a tree 20000 objects deep.
        const QByteArray deep = "k" + QByteArray("[x]").repeated(20000);
        // "Connection: close" makes the server end the connection, so rawExchange() returns
        // without waiting out its 5 s.
        const QByteArray answer =
            rawExchange(m_server->port(), "GET /nowhere?" + deep + "=1&ok[a]=2 HTTP/1.1\r\nConnection: close\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 404 "), answer.left(200).constData());
        const RecordedRequest request = m_server->lastRequest();
        QCOMPARE(request.queryItems.value(QString::fromLatin1(deep)), QStringLiteral("1"));
        QCOMPARE(request.query.at(deep.toStdString()), Json("1"));
        // The ordinary key in the same query is still nested, so the literal treatment applies per
        // key.
        QCOMPARE(request.query.at("ok").at("a"), Json("2"));
        // A key right at the limit is still nested. Each bracket adds one object inside the outer
        // one, so a single level such as k[x]=1 has two opening braces, and the limit has
        // maxQueryDepth + 1.
        const QByteArray limit = "k" + QByteArray("[x]").repeated(brix::testing::maxQueryDepth);
        QCOMPARE(brix::jsonToQString(brix::testing::decodeBracketedQuery(limit + "=1"))
                     .count(QLatin1Char('{')),
                 brix::testing::maxQueryDepth + 1);
    }

    void idleConnectionsAreClosed()
    {
        IdleLimitRig rig;
        QVERIFY(rig.server.port() != 0);
        rig.socket.write("GET /nowhere HTTP/1.1\r\n\r\n");
        QTRY_VERIFY(rig.received.startsWith("HTTP/1.1 404 "));  // kept alive after the answer
        rig.clock.advance(std::chrono::milliseconds(29999));
        // Gives an early close the chance to reach the client socket. Without it the next check
        // could pass merely because the event was not handled yet.
        QCoreApplication::processEvents();
        QCOMPARE(rig.socket.state(), QAbstractSocket::ConnectedState);
        // This millisecond completes the 30 s, counted from a clock that stood still while the
        // request was answered.
        rig.clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
    }

    // A held-back answer runs on the server's timers: given the test's fake clock, it comes
    // when that clock reaches it, however long the test takes meanwhile, and the idle limit
    // passing on the way does not close the connection that waits for it.
    void aHeldAnswerComesWhenTheServersClockReachesIt()
    {
        IdleLimitRig rig;
        // The answer is held for 60 s, twice the idle limit of the rig, so the limit passes while
        // the request is waiting.
        rig.server.fail(Failure::delay(60000));
        QTRY_COMPARE(rig.socket.state(), QAbstractSocket::ConnectedState);
        rig.socket.write("GET /nowhere HTTP/1.1\r\n\r\n");
        // The request is logged when it arrives, before its answer. Moving the clock sooner could
        // let part of the delay pass before the server had started it.
        QTRY_COMPARE(rig.server.requestCount(), 1);
        rig.clock.advance(std::chrono::milliseconds(59999));
        QCoreApplication::processEvents();
        QCOMPARE(rig.received, QByteArray());
        rig.clock.advance(std::chrono::milliseconds(1));
        // The delay changes when the answer comes, not what it is: this is the usual 404 for an
        // unknown path.
        QTRY_VERIFY(rig.received.startsWith("HTTP/1.1 404 "));
        QCOMPARE(rig.socket.state(), QAbstractSocket::ConnectedState);
    }

    // The limit is one per request: a request that trickles in a byte every 5 s does not
    // keep its connection open past it.
    void aTricklingRequestIsClosedAtTheLimit()
    {
        IdleLimitRig rig;
        QTRY_COMPARE(rig.socket.state(), QAbstractSocket::ConnectedState);
        // The server has taken the connection and times it: the clock runs from here.
        QTRY_COMPARE(rig.clock.pendingTimerCount(), 1);
        // The request is 25 bytes long and the loop sends at most 24, so it can never be complete
        // and no answer can be the reason for the close.
        const QByteArray request = "GET /nowhere HTTP/1.1\r\n\r\n";
        int seconds = 0;
        // Until the server's timer has fired, whenever the client gets to see the close.
        for (int i = 0; i < request.size() - 1 && rig.clock.pendingTimerCount() > 0; ++i) {
            rig.socket.write(request.mid(i, 1));
            rig.socket.flush();
            // The fake clock does not drive the sockets, so the byte needs a moment of real time
            // to arrive before the fake 5 s pass.
            QTest::qWait(20);  // the server reads the byte
            rig.clock.advance(std::chrono::seconds(5));
            seconds += 5;
        }
        QTRY_COMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
        // Six bytes at 5 s each reach the limit. If each byte started the limit anew, the loop
        // would run through all 24 bytes and stop at 120 s.
        QCOMPARE(seconds, 30);
        // The connection ends without an error answer, and the unfinished request is not logged.
        QCOMPARE(rig.received, QByteArray());
        QCOMPARE(rig.server.requestCount(), 0);
    }

    // Only the latest requests are kept: the demo server runs for hours.
    void theRequestLogKeepsTheLatest()
    {
        FakeBackOffice::Limits limits;
        // The other limits keep their defaults. The log size is set before the first request of
        // this test.
        limits.maxRecordedRequests = 3;
        m_server->setLimits(limits);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(get(QStringLiteral("/nowhere/%1").arg(i)).status, 404);
        // Five requests were sent. requestCount() gives the three still kept, not the number
        // served.
        QCOMPARE(m_server->requestCount(), 3);
        QStringList paths;
        for (const RecordedRequest& request : m_server->requests())
            paths << request.path;
        // The oldest entries are dropped first and the rest stay in the order of arrival.
        QCOMPARE(paths, (QStringList{"/nowhere/3", "/nowhere/4", "/nowhere/5"}));
        QCOMPARE(m_server->lastRequest().path, QStringLiteral("/nowhere/5"));
    }

    void serverStopsCleanlyWithOpenConnections()
    {
        // An ordinary request first, so the server has already served this client when it is told
        // to stop.
        QCOMPARE(get("/api/auth/me", m_server->tokenFor("owner@demo.vn")).status, 200);
        m_server->fail(Failure::delay(5000));
        QNetworkRequest request{QUrl(url("/api/auth/me"))};
        QNetworkReply* pending = m_nam->get(request);
        // Waits until the second request has arrived, so that close() happens while its answer is
        // being held back.
        QTRY_VERIFY(m_server->requestCount() == 2);
        m_server->close();
        QVERIFY(!m_server->isListening());
        // The reply must end because the server went away. If the client tries again, the port no
        // longer listens, so the result is still an error.
        QTRY_VERIFY(pending->isFinished());
        QVERIFY(pending->error() != QNetworkReply::NoError);
        pending->deleteLater();
    }
};

BRIX_TEST_CLASS(FakeBackOfficeTest)
#include "fake_back_office_test.moc"
