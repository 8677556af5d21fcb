/*
 * Checks what the promotion source asks of the back office and what it makes of each answer,
 * against a fake server set up anew for every test. The first test goes through the repository and
 * fixes the request as well as the records read. The table test feeds prepared replies to the
 * source itself and compares one line of text, so that lists and exceptions share a column. The
 * last test asks for an account that has no session.
 */
#include "sales/data/datasources/promotion_remote_data_source.h"
#include "sales/data/repositories/promotion_repository_impl.h"
#include "remote_outcome.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::describeOutcome;
using brix::testing::SignedInOwnerBackOffice;

class PromotionRemoteDataSourceTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    std::shared_ptr<PromotionRemoteDataSource> source;
    const QString key = SignedInOwnerBackOffice::kAccountKey;

private slots:
    // Qt Test runs this before each test function and each data row, so every row of answerRules
    // has its own office and source.
    void init()
    {
        QVERIFY(office.start());
        source = std::make_shared<PromotionRemoteDataSource>(office.registry());
    }
    void cleanup()
    {
        // The source was built on the office's registry, so it is released before the office
        // stops.
        source.reset();
        office.stop();
    }

    void activePromotionsOfTheStore()
    {
        PromotionRepositoryImpl repository(source);
        const QList<Json> promotions = brix::testing::wait(repository.listActive(key, 1));
        QCOMPARE(promotions.size(), 2);
        QCOMPARE(promotions[0]["promotion_program_id"], Json("KM01"));
        QCOMPARE(promotions[1]["details"][0]["product_id"], Json("103"));
        // Taken before the second call below, which would replace it as the last request.
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.rawPath, QByteArray("/api/promotion/active?locationId=1"));
        QVERIFY(request.body.isEmpty());

        const QList<Json> other = brix::testing::wait(repository.listActive(key, 2));
        QCOMPARE(other.size(), 1);
        QCOMPARE(other[0]["promotion_name"], Json("Khách thân thiết giảm 15%"));
    }

    void answerRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");  // served as JSON when it parses, else as text
        QTest::addColumn<QString>("expected");
        QTest::newRow("data list") << 200 << QByteArray(R"({"data": [{"a": 1}, {"b": 2}]})") << "list 2";
        // An object under "data" is opened once more for its own "data"; when that holds no list,
        // the answer counts as empty, as the rows below show.
        QTest::newRow("nested data list") << 200 << QByteArray(R"({"data": {"data": [{"a": 1}, {"b": 2}]}})") << "list 2";
        // The list is used even though the reply says success is false.
        QTest::newRow("success false is not read") << 200 << QByteArray(R"({"success": false, "data": [{}]})") << "list 1";
        QTest::newRow("nested null") << 200 << QByteArray(R"({"data": {"data": null}})") << "list 0";
        QTest::newRow("nested without data") << 200 << QByteArray(R"({"data": {"items": []}})") << "list 0";
        QTest::newRow("data text") << 200 << QByteArray(R"({"data": "x"})") << "list 0";
        QTest::newRow("no data") << 200 << QByteArray(R"({"success": true})") << "list 0";
        QTest::newRow("text body is unreadable") << 200 << QByteArray("no promotions") << "ServerException: Invalid response format";
        // A bare list is valid JSON without a "data" member, so it gives an empty list, whereas
        // the plain text above is an error.
        QTest::newRow("list body") << 200 << QByteArray(R"([{"a": 1}])") << "list 0";
        // One bad element fails the whole call; it is not dropped from the list.
        QTest::newRow("element not an object") << 200 << QByteArray(R"({"data": [1]})")
                                               << "ServerException: Failed to load active promotions: a promotion is not an object";
        // The 404 text is fixed and the reply's "none" is ignored, while a 401 passes on the
        // reply's message when there is one.
        QTest::newRow("404") << 404 << QByteArray(R"({"message": "none"})") << "NotFoundException: Promotions not found [NOT_FOUND]";
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"message": "Hết phiên"})")
                                          << "UnauthorizedException: Hết phiên [UNAUTHORIZED]";
        QTest::newRow("401 without message") << 401 << QByteArray("{}") << "UnauthorizedException: Server error [UNAUTHORIZED]";
        // The status decides before the body's form: an HTML page gives the general text with the
        // status as code, not a format error.
        QTest::newRow("500 HTML page") << 500 << QByteArray("<html>proxy</html>") << "ServerException: Server error [500]";
    }
    void answerRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Set before the call, so that the source meets this reply. The bytes are sent as written,
        // and parsing only picks the content type.
        office.server->fail(tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                                               : Failure::text(QString::fromUtf8(body), status));
        QCOMPARE(describeOutcome(source->listActive(key, 1)), expected);
    }

    void noSession()
    {
        // The session error is not of the source's own kind, so it comes wrapped: its text follows
        // the source's prefix.
        QCOMPARE(describeOutcome(source->listActive("5", 1)),
                 QStringLiteral("ServerException: Failed to load active promotions: Bad state: No active session for account 5"));
    }
};

BRIX_TEST_CLASS(PromotionRemoteDataSourceTest)
#include "promotion_remote_data_source_test.moc"
