/*
 * Runs an HttpClient against two local fake servers and checks when a 302 answer is followed. The
 * first server is the client's base URL and redirects one path to itself and another to the second
 * server; the servers' own request records show where each call ended. The three calls run in
 * order on the same servers, so the request counts build on one another.
 */
#include "backoffice/fake_back_office.h"
#include "http_test_support.h"
#include "platform/network/http_client.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;

namespace {

// The target is captured by value because the handler runs later, when a request arrives, long
// after this function has returned.
void redirect(FakeBackOffice& from, const QString& path, const QString& target)
{
    from.route(QStringLiteral("GET"), path, [target](const auto&, auto&) {
        FakeReply reply = FakeReply::raw(QByteArray(), "text/plain", 302);
        reply.headers.append({"Location", target.toUtf8()});
        return reply;
    }, FakeBackOffice::Auth::None);
}

void serve(FakeBackOffice& server, const QString& path)
{
    server.route(QStringLiteral("GET"), path, [](const auto&, auto&) { return FakeReply::ok(Json::object()); },
                 FakeBackOffice::Auth::None);
}

}  // namespace

class HttpRedirectTest : public QObject {
    Q_OBJECT
private slots:
    void credentialsNeverFollowARedirectToAnotherOrigin()
    {
        FakeBackOffice origin;
        FakeBackOffice elsewhere;
        QVERIFY(origin.listen());
        QVERIFY(elsewhere.listen());
        serve(elsewhere, QStringLiteral("/target"));
        serve(origin, QStringLiteral("/target"));
        redirect(origin, QStringLiteral("/away"), elsewhere.baseUrl() + QStringLiteral("/target"));
        redirect(origin, QStringLiteral("/here"), origin.baseUrl() + QStringLiteral("/target"));

        HttpClientConfig config;
        config.baseUrl = origin.baseUrl();
        HttpClient client(config);
        HttpCallOptions withToken;
        withToken.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer secret"));

        // Followed within the origin, with the token.
        QVERIFY(brix::testing::awaitOutcome(client.get(QStringLiteral("/here"), Json::object(), withToken)).value);
        QCOMPARE(origin.lastRequest().path, QStringLiteral("/target"));
        QCOMPARE(origin.lastRequest().bearerToken(), QStringLiteral("secret"));

        // Refused towards another origin: the token goes nowhere else.
        QVERIFY(brix::testing::awaitOutcome(client.get(QStringLiteral("/away"), Json::object(), withToken)).error);
        // The client has to stop before contacting the second server at all, and the call ends as
        // an error instead of handing back the 302.
        QCOMPARE(elsewhere.requestCount(), 0);

        // Without credentials, redirects are followed as usual.
        QVERIFY(brix::testing::awaitOutcome(client.get(QStringLiteral("/away"))).value);
        // One and not two, because the refused call above left the count at zero.
        QCOMPARE(elsewhere.requestCount(), 1);
    }
};

BRIX_TEST_CLASS(HttpRedirectTest)
#include "http_redirect_test.moc"
