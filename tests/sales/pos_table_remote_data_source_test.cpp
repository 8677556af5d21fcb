#include "sales/data/datasources/pos_table_remote_data_source.h"
#include "remote_outcome.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::describeOutcome;
using brix::testing::SignedInOwnerBackOffice;

class PosTableRemoteDataSourceTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    std::shared_ptr<PosTableRemoteDataSource> source;
    const PosScopeSession scope{SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kAccountId, 1, {}};

private slots:
    void init()
    {
        QVERIFY(office.start());
        source = std::make_shared<PosTableRemoteDataSource>(office.registry());
    }
    void cleanup()
    {
        source.reset();
        office.stop();
    }

    void listsComeInPositionOrderButTheDiscounts()
    {
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"),
                            Failure::body(Json{{"data", Json::array({Json{{"area_id", 2}, {"area_name", "Lầu"}, {"position", 2}},
                                                                     Json{{"area_id", 1}, {"area_name", "Trệt"}, {"position", 1}},
                                                                     Json("not a row")})}}));
        const QList<PosArea> areas = brix::testing::wait(source->fetchAreas(scope, PosListFailure::heldError));
        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas[0].areaName, QStringLiteral("Trệt"));
        QCOMPARE(areas[1].areaName, QStringLiteral("Lầu"));

        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/discount/active"),
                            Failure::body(Json{{"data", Json::array({Json{{"discount_id", "D2"}, {"position", 2}},
                                                                     Json{{"discount_id", "D1"}, {"position", 1}}})}}));
        const QList<PosDiscount> discounts = brix::testing::wait(source->fetchActiveDiscounts(scope, PosListFailure::heldError));
        QCOMPARE(discounts.size(), 2);
        QCOMPARE(discounts[0].id, QStringLiteral("D2"));
    }

    // What each failure kind makes of a reply: an empty list, or the failure a list provider
    // keeps as its error.
    void answerRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("asEmptyList");
        QTest::addColumn<QString>("asHeldError");
        const QString unreadable = QStringLiteral("ServerException: Invalid response format");
        QTest::newRow("data list") << 200 << QByteArray(R"({"data": [{"area_id": 1}, 3]})") << "list 1" << "list 1";
        QTest::newRow("empty data list") << 200 << QByteArray(R"({"data": []})") << "list 0" << "list 0";
        QTest::newRow("no data") << 200 << QByteArray(R"({"success": true})") << "list 0" << unreadable;
        QTest::newRow("nested data list") << 200 << QByteArray(R"({"data": {"data": [{"area_id": 1}]}})") << "list 0"
                                          << unreadable;
        QTest::newRow("list body") << 200 << QByteArray(R"([{"area_id": 1}])") << "list 0" << unreadable;
        QTest::newRow("500") << 500 << QByteArray(R"({"message": "Lỗi máy chủ"})") << "list 0"
                             << "ServerException: Lỗi máy chủ [500]";
    }
    void answerRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, asEmptyList);
        QFETCH(QString, asHeldError);
        office.server->fail(Failure{FakeReply::raw(body, "application/json", status)}, brix::testing::FakeBackOffice::Always);
        QCOMPARE(describeOutcome(source->fetchAreas(scope, PosListFailure::emptyList)), asEmptyList);
        QCOMPARE(describeOutcome(source->fetchAreas(scope, PosListFailure::heldError)), asHeldError);
        QCOMPARE(describeOutcome(source->fetchTables(scope, QStringLiteral("1"), PosListFailure::heldError)), asHeldError);
    }
};

BRIX_TEST_CLASS(PosTableRemoteDataSourceTest)
#include "pos_table_remote_data_source_test.moc"
