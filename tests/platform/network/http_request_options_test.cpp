/*
 * Checks the values a request is built from, without sending anything: the joined URL and its
 * encoded query, header names and merging, what counts as a body, and how a cancel token notifies.
 * The table-driven tests take their rows from the matching _data functions and fetch the columns
 * by name, so a column and its QFETCH variable have to be renamed together.
 */
#include "platform/network/http_client.h"
#include "test_registry.h"

#include <QTest>
#include <QUrlQuery>

using brix::CancelToken;
using brix::HttpBody;
using brix::HttpHeaders;
using brix::HttpRequestOptions;
using brix::Json;

class HttpRequestOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void joinsBaseUrlAndPath_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "http://h:1" << "/api/x" << "http://h:1/api/x";
        // Both sides bring a slash here and one is dropped; in the next row neither does and one
        // is added.
        QTest::newRow("base with slash") << "http://h:1/" << "/api/x" << "http://h:1/api/x";
        QTest::newRow("path without slash") << "http://h:1" << "api/x" << "http://h:1/api/x";
        QTest::newRow("base with a path") << "http://h:1/v2/" << "items" << "http://h:1/v2/items";
        QTest::newRow("empty path") << "http://h:1" << "" << "http://h:1";
        // A path with its own scheme replaces the base completely, host included.
        QTest::newRow("absolute path wins") << "http://h:1" << "https://cdn.test/logo.png"
                                            << "https://cdn.test/logo.png";
        QTest::newRow("query in path kept") << "http://h:1" << "/x?a=1" << "http://h:1/x?a=1";
    }
    void joinsBaseUrlAndPath()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        HttpRequestOptions options;
        options.baseUrl = baseUrl;
        options.path = path;
        QCOMPARE(options.url().toString(), expected);
    }

    void encodesQueryParameters_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("scalars") << R"({"accountId":3,"locationId":"5","on":true,"x":1.5})"
                                 << QByteArray("accountId=3&locationId=5&on=true&x=1.5");
        // A null parameter still sends its name, with nothing after the equals sign, so it differs
        // from a parameter left out.
        QTest::newRow("null is empty") << R"({"a":null})" << QByteArray("a=");
        // A blank becomes %20 and a real plus %2B, so the two stay distinct however the receiver
        // reads a bare plus.
        QTest::newRow("reserved characters")
            << R"({"q":"a b&c=d+e/f?"})" << QByteArray("q=a%20b%26c%3Dd%2Be%2Ff%3F");
        QTest::newRow("non-ascii") << R"({"name":"Cà phê"})"
                                   << QByteArray("name=C%C3%A0%20ph%C3%AA");
        // pageSize comes before pageNumber, as in the input and against alphabetical order, so the
        // order of names has to survive parsing. The brackets around nested names are escaped as
        // %5B and %5D.
        QTest::newRow("nested")
            << R"({"params":{"paging":{"pageSize":500,"pageNumber":1}}})"
            << QByteArray("params%5Bpaging%5D%5BpageSize%5D=500&"
                          "params%5Bpaging%5D%5BpageNumber%5D=1");
        QTest::newRow("array repeats the name") << R"({"ids":[1,2]})" << QByteArray("ids=1&ids=2");
        // Unlike plain values, objects get their position in the name: a[0][b]=1, then a[1][b]=2.
        // Without it the fields of different objects could not be told apart.
        QTest::newRow("objects in an array are indexed")
            << R"({"a":[{"b":1},{"b":2}]})" << QByteArray("a%5B0%5D%5Bb%5D=1&a%5B1%5D%5Bb%5D=2");
        QTest::newRow("empty object") << R"({})" << QByteArray();
        // The elements of a top-level array have no name to be sent under, so the result is empty
        // and not an error.
        QTest::newRow("not an object") << R"([1,2])" << QByteArray();
    }
    void encodesQueryParameters()
    {
        QFETCH(QString, parameters);
        QFETCH(QByteArray, encoded);
        // Each row has to hold valid JSON, since the parse result is dereferenced straight away.
        QCOMPARE(brix::encodeQueryParameters(*brix::tryParseJson(parameters)), encoded);
    }

    void keepsEncodedQueryInTheUrl()
    {
        HttpRequestOptions options;
        options.baseUrl = QStringLiteral("http://h:1");
        options.path = QStringLiteral("/api/product");
        options.queryParameters = {
            {"params",
             {{"paging", {{"pageSize", 500}, {"pageNumber", 1}}},
              {"filter", {{"upd_dttm", {{"greaterThan", "2024-05-01 03:00:00"}}}}}}}};
        const QUrl url = options.url();
        const QUrlQuery query(url);
        // FullyDecoded turns the escaped brackets back, so names compare in readable form. Each
        // leaf value gives one item and the objects around it give none, hence three.
        const auto items = query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0), qMakePair(QStringLiteral("params[paging][pageSize]"),
                                        QStringLiteral("500")));
        QCOMPARE(items.at(1), qMakePair(QStringLiteral("params[paging][pageNumber]"),
                                        QStringLiteral("1")));
        QCOMPARE(items.at(2), qMakePair(QStringLiteral("params[filter][upd_dttm][greaterThan]"),
                                        QStringLiteral("2024-05-01 03:00:00")));
        // A '+' in a value must not turn into a space on the server.
        options.queryParameters = {{"q", "1+1"}};
        // The check is on the encoded bytes because a decoded query would read 1+1 whether the
        // plus had been escaped or not.
        QVERIFY(options.url().toEncoded().endsWith("?q=1%2B1"));
    }

    void headersCompareNamesWithoutCase()
    {
        HttpHeaders headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        // Setting a name that differs in case replaces the value in place: the size stays 2 and
        // the first spelling, Content-Type, is kept.
        headers.set(QStringLiteral("content-type"), QStringLiteral("text/plain"));
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers.fields().at(0).first, QStringLiteral("Content-Type"));
        QCOMPARE(headers.value(QStringLiteral("CONTENT-TYPE")), QStringLiteral("text/plain"));
        QVERIFY(headers.contains(QStringLiteral("accept")));
        QCOMPARE(headers.value(QStringLiteral("X-Missing"), QStringLiteral("fb")),
                 QStringLiteral("fb"));

        // ACCEPT overrides the Accept already there and X-Extra is added, so two headers merged
        // with two make three. The merged-in value wins.
        HttpHeaders call{{"ACCEPT", "text/html"}, {"X-Extra", "1"}};
        headers.merge(call);
        QCOMPARE(headers.size(), 3);
        QCOMPARE(headers.value(QStringLiteral("Accept")), QStringLiteral("text/html"));
        headers.remove(QStringLiteral("x-extra"));
        QVERIFY(!headers.contains(QStringLiteral("X-Extra")));
    }

    void nullJsonIsNoBody()
    {
        QVERIFY(HttpBody().isEmpty());
        // A null JSON value means no body, but an empty array and the number 0 are real content
        // and have to be sent.
        QVERIFY(HttpBody(Json()).isEmpty());
        QVERIFY(HttpBody(Json::array()).isJson());
        QVERIFY(HttpBody(Json(0)).isJson());
    }

    void cancelTokenRunsCallbacksOnce()
    {
        CancelToken token;
        // Copies share one state: the callbacks are registered through the copy and run when the
        // original is cancelled.
        const CancelToken copy = token;
        int calls = 0;
        const int kept = copy.subscribe([&] { ++calls; });
        // The weight of 100 makes a failed unsubscribe easy to spot: the total would be 101
        // instead of 1.
        const int dropped = copy.subscribe([&] { calls += 100; });
        copy.unsubscribe(dropped);
        token.cancel(QStringLiteral("closed"));
        // The second cancel neither runs the callback again nor replaces the first reason.
        token.cancel(QStringLiteral("again"));
        QCOMPARE(calls, 1);
        QVERIFY(copy.isCancelled());
        QCOMPARE(copy.reason(), QStringLiteral("closed"));
        // Subscribing after the fact runs at once.
        copy.subscribe([&] { ++calls; });
        QCOMPARE(calls, 2);
        Q_UNUSED(kept);
    }
};

BRIX_TEST_CLASS(HttpRequestOptionsTest)
#include "http_request_options_test.moc"
