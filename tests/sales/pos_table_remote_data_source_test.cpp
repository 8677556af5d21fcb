#include "sales/data/datasources/pos_table_remote_data_source.h"
#include "core/network/remote_error_mapper.h"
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
    // Created in init from the office's registry, so it is valid only between init and cleanup.
    std::shared_ptr<PosTableRemoteDataSource> source;
    // The usual selling scope: account key, numeric account id and store 1. whatTheScopeSends
    // builds its own, to leave the numeric id out.
    const PosScopeSession scope{SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kAccountId, 1, {}};

private slots:
    void init()
    {
        // Qt Test calls init before each test and each data row. The office has to be running
        // before its registry is handed to the source.
        QVERIFY(office.start());
        source = std::make_shared<PosTableRemoteDataSource>(office.registry());
    }
    void cleanup()
    {
        // The source goes first because it was built from the registry of the office stopped next.
        source.reset();
        office.stop();
    }

    void listsComeInPositionOrderButTheDiscounts()
    {
        // The rows arrive in reverse position order and with a text among them, so the result
        // shows both the sorting and the skipping of entries that are not objects.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"),
                            Failure::body(Json{{"data", Json::array({Json{{"area_id", 2}, {"area_name", "Lầu"}, {"position", 2}},
                                                                     Json{{"area_id", 1}, {"area_name", "Trệt"}, {"position", 1}},
                                                                     Json("not a row")})}}));
        const QList<PosArea> areas = brix::testing::wait(source->fetchAreas(scope, PosListFailure::heldError));
        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas[0].areaName, QStringLiteral("Trệt"));
        QCOMPARE(areas[1].areaName, QStringLiteral("Lầu"));

        // Discounts arrive reversed too but keep the order of the reply, so D2 with position 2
        // stays first.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/discount/active"),
                            Failure::body(Json{{"data", Json::array({Json{{"discount_id", "D2"}, {"position", 2}},
                                                                     Json{{"discount_id", "D1"}, {"position", 1}}})}}));
        const QList<PosDiscount> discounts = brix::testing::wait(source->fetchActiveDiscounts(scope, PosListFailure::heldError));
        QCOMPARE(discounts.size(), 2);
        QCOMPARE(discounts[0].id, QStringLiteral("D2"));
    }

    // What the selling scope puts on the wire: its account as a number when it has a
    // numeric id, else its key as text, and the store, in list asks and in writes alike.
    void whatTheScopeSends_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QByteArray>("areasBody");
        QTest::addColumn<QByteArray>("tablesQuery");
        QTest::addColumn<QByteArray>("createBody");
        QTest::addColumn<QByteArray>("deleteQuery");
        // Bodies are compared as dumped text, so key order and the type of accountId both matter:
        // 1001 here, the quoted key "1" in the other row. Reads of areas and creates carry the
        // scope in the body, table reads and deletes in the query.
        QTest::newRow("numeric account")
            << true
            << QByteArray(R"({"accountId":1001,"locationId":1,"params":{"filter":{"disp_status":{"equal":"1"}},"sort":{"position":"asc"}}})")
            << QByteArray("accountId=1001&locationId=1") << QByteArray(R"({"table_name":"Bàn 9","area_id":"1","accountId":1001,"locationId":1})")
            << QByteArray("accountId=1001&locationId=1");
        QTest::newRow("account key only")
            << false
            << QByteArray(R"({"accountId":"1","locationId":1,"params":{"filter":{"disp_status":{"equal":"1"}},"sort":{"position":"asc"}}})")
            << QByteArray("accountId=1&locationId=1") << QByteArray(R"({"table_name":"Bàn 9","area_id":"1","accountId":"1","locationId":1})")
            << QByteArray("accountId=1&locationId=1");
    }
    void whatTheScopeSends()
    {
        QFETCH(bool, numeric);
        // Without the numeric id the scope has only its text key to send.
        const PosScopeSession sent{SignedInOwnerBackOffice::kAccountKey,
                                   numeric ? std::optional<qint64>(SignedInOwnerBackOffice::kAccountId) : std::nullopt, 1,
                                   {}};
        // A request without a JSON body gives empty bytes, which then fail the comparison instead
        // of dereferencing nothing.
        const auto bodyOf = [](const brix::testing::RecordedRequest& request) {
            return request.json ? QByteArray::fromStdString(request.json->dump()) : QByteArray();
        };
        // Only the request matters here, so the returned list is dropped. Each call is checked at
        // once, since the next one replaces the last request.
        brix::testing::wait(source->fetchAreas(sent, PosListFailure::emptyList));
        QTEST(bodyOf(office.server->lastRequest()), "areasBody");
        // The area id passed in does not appear in the expected query, which holds account and
        // store alone.
        brix::testing::wait(source->fetchTables(sent, QStringLiteral("1"), PosListFailure::emptyList));
        QTEST(office.server->lastRequest().rawQuery, "tablesQuery");
        // The result of a write is ignored in the same way; outcome captures a failure, so an
        // unsuitable reply does not end the test before the request is looked at.
        brix::testing::outcome(source->write(sent, AreaTableWrite::createTable(QStringLiteral("Bàn 9"), QStringLiteral("1"))));
        QTEST(bodyOf(office.server->lastRequest()), "createBody");
        brix::testing::outcome(source->write(sent, AreaTableWrite::deleteTable(QStringLiteral("1"))));
        QTEST(office.server->lastRequest().rawQuery, "deleteQuery");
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
        // The 3 is skipped in both modes: one bad entry does not spoil the list.
        QTest::newRow("data list") << 200 << QByteArray(R"({"data": [{"area_id": 1}, 3]})") << "list 1" << "list 1";
        QTest::newRow("empty data list") << 200 << QByteArray(R"({"data": []})") << "list 0" << "list 0";
        // This is where the modes part. emptyList turns an unusable reply into no rows, while
        // heldError reports it, so that a fault is not taken for an empty store.
        QTest::newRow("no data") << 200 << QByteArray(R"({"success": true})") << "list 0" << unreadable;
        // The list is accepted only directly under "data"; one level deeper, or as the body
        // itself, it counts as unreadable.
        QTest::newRow("nested data list") << 200 << QByteArray(R"({"data": {"data": [{"area_id": 1}]}})") << "list 0"
                                          << unreadable;
        QTest::newRow("list body") << 200 << QByteArray(R"([{"area_id": 1}])") << "list 0" << unreadable;
        // On an HTTP error the server's own message is kept and the status is added in brackets.
        QTest::newRow("500") << 500 << QByteArray(R"({"message": "Lỗi máy chủ"})") << "list 0"
                             << "ServerException: Lỗi máy chủ [500]";
    }
    void answerRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, asEmptyList);
        QFETCH(QString, asHeldError);
        // Three calls follow, so the reply must stay in force for all of them. No method or path
        // is given, which lets it answer the area and the table request alike.
        office.server->fail(Failure{FakeReply::raw(body, "application/json", status)}, brix::testing::FakeBackOffice::Always);
        QCOMPARE(describeOutcome(source->fetchAreas(scope, PosListFailure::emptyList)), asEmptyList);
        QCOMPARE(describeOutcome(source->fetchAreas(scope, PosListFailure::heldError)), asHeldError);
        // Tables are held to the same expectation as areas, so the rules are shown not to belong
        // to one list.
        QCOMPARE(describeOutcome(source->fetchTables(scope, QStringLiteral("1"), PosListFailure::heldError)), asHeldError);
    }

    // An area or a table is saved only when the back office's envelope says so.
    void writesAreDoneOnlyOnTheBackOfficesWord_data()
    {
        // Rows carry an index because the writes themselves are built in the test. The names below
        // and the writes array there must keep the same order and length.
        QTest::addColumn<int>("write");  // index into writes()
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray json = "application/json";
        const QByteArray page = "<html><body><h1>Đăng nhập Wi-Fi</h1></body></html>";
        const char* names[] = {"create area", "rename area", "delete area", "create table", "update table",
                               "delete table"};
        // Every write gets the same seven replies, giving 6 * 7 = 42 rows. All are sent with
        // status 200, so the body alone has to decide.
        for (int write = 0; write < 6; ++write) {
            const char* name = names[write];
            // Only a boolean true under "success" counts as done; the null data beside it does not
            // matter.
            QTest::addRow("%s: acknowledged", name) << write << json << QByteArray(R"({"success":true,"data":null})")
                                                    << "done";
            // A boolean false is a refusal, an answer and not a failure; its message is optional,
            // as the next row shows.
            QTest::addRow("%s: refused", name)
                << write << json << QByteArray(R"({"success":false,"message":"Khu vực đã tồn tại"})")
                << "refused: Khu vực đã tồn tại";
            QTest::addRow("%s: refused without words", name) << write << json << QByteArray(R"({"success":false})")
                                                             << "refused";
            // Without a "success" field nothing is known about the write, so it is neither done
            // nor refused, even when data comes back as in the row below.
            QTest::addRow("%s: empty object", name) << write << json << QByteArray("{}") << "unreadable";
            QTest::addRow("%s: object without success", name)
                << write << json << QByteArray(R"({"data":{"area_id":9}})") << "unreadable";
            // The text "true" is not taken for the boolean.
            QTest::addRow("%s: success as text", name) << write << json << QByteArray(R"({"success":"true"})")
                                                       << "unreadable";
            // A network login page can answer with status 200 in place of the back office, and
            // must not pass for a saved change.
            QTest::addRow("%s: HTML page", name) << write << QByteArray("text/html") << page << "unreadable";
        }
    }
    void writesAreDoneOnlyOnTheBackOfficesWord()
    {
        QFETCH(int, write);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Same order as the names in the data slot; the row's number picks one entry.
        const AreaTableWrite writes[] = {
            AreaTableWrite::createArea(QStringLiteral("Sân vườn")),
            AreaTableWrite::renameArea(QStringLiteral("1"), QStringLiteral("Tầng 1")),
            AreaTableWrite::deleteArea(QStringLiteral("1")),
            AreaTableWrite::createTable(QStringLiteral("Bàn 9"), QStringLiteral("1")),
            AreaTableWrite::updateTable(QStringLiteral("1"), QStringLiteral("Bàn 1A"), QStringLiteral("1")),
            AreaTableWrite::deleteTable(QStringLiteral("1")),
        };
        // Set without a repeat mode, as a single request is expected.
        office.server->fail(Failure{FakeReply::raw(body, contentType, 200)});
        // The answer has three levels: a failure, a value without content meaning done, or a
        // refusal with or without a message. The failure is tested first because the value is
        // dereferenced after it.
        const auto answer = brix::testing::outcome(source->write(scope, writes[write]));
        QString said;
        if (answer.failure)
            said = isUnreadableReply(answer.failure) ? QStringLiteral("unreadable") : QStringLiteral("other failure");
        else if (!*answer.value)
            said = QStringLiteral("done");
        else if ((*answer.value)->message)
            said = QStringLiteral("refused: ") + *(*answer.value)->message;
        else
            said = QStringLiteral("refused");
        QCOMPARE(said, expected);
        // One request in total: a refused or unreadable answer does not make the source send the
        // write again, which could create an area or table twice.
        QCOMPARE(office.server->requestCount(), 1);
    }
};

// As the class is declared in a .cpp file, the .moc include has to follow it here.
BRIX_TEST_CLASS(PosTableRemoteDataSourceTest)
#include "pos_table_remote_data_source_test.moc"
