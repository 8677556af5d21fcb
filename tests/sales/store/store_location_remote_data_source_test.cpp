/*
 * Checks how one store record is fetched and how its failures are told apart. A reply that arrives
 * but refuses or has the wrong shape becomes a StateError with a short message, while HTTP
 * failures keep their own type. Each test starts with a new signed-in office, and the failure rows
 * replace the server's answer for one request before making it. The static refusalCode reader is
 * tested on bodies alone.
 */
#include "core/exceptions/app_exception.h"
#include "sales/store/store_location_remote_data_source.h"
#include "platform/network/http_error.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;

class StoreLocationRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedInBackOffice> office;

    // Needs the office that init created; the shared pointer it returns lives until the waiting
    // expression around it is done.
    std::shared_ptr<StoreLocationRemoteDataSource> source()
    {
        return office->container->read(storeLocationRemoteDataSourceProvider);
    }

    // The failure message of getLocation, or "" when it succeeded.
    QString failureOf(qint64 storeId)
    {
        // Catches StateError alone, so an HttpError or another type escapes and fails the test
        // rather than being compared as text.
        try {
            testing::wait(source()->getLocation(QStringLiteral("1"), storeId));
        } catch (const StateError& error) {
            // The bare message, without the "Bad state: " that the same kind of error shows when
            // it is written out as text.
            return error.message();
        }
        return QString();
    }

private slots:
    void init()
    {
        // Renewed for each data row, so the failure planned by one row is gone in the next.
        office = std::make_unique<SignedInBackOffice>();
        office->signIn();
    }
    void cleanup() { office.reset(); }

    void readsTheStoreRecordWithItsContacts()
    {
        const Json record = testing::wait(source()->getLocation(QStringLiteral("1"), 1));
        const auto request = office->server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/location/1"));
        // The store id travels in the path, so the query must be empty.
        QVERIFY(request.rawQuery.isEmpty());
        QCOMPARE(record.value("location_name", ""), std::string("Brix Coffee Lê Lợi"));
        QCOMPARE(record.value("mobile", ""), std::string("0909123456"));
        QCOMPARE(record.value("logo_image_path", ""), std::string("/uploads/logos/brix-coffee-le-loi.png"));
        // The same record read for the store page.
        const StoreLocationRecord read = testing::wait(source()->getLocationRecord(QStringLiteral("1"), 1));
        // The typed read has to keep the very JSON that the plain read returned; the texts below
        // are taken from it.
        QCOMPARE(read.record, record);
        QCOMPARE(read.locationName, QStringLiteral("Brix Coffee Lê Lợi"));
        QCOMPARE(read.mobile, QStringLiteral("0909123456"));
        QCOMPARE(read.logoImagePath, QStringLiteral("/uploads/logos/brix-coffee-le-loi.png"));
    }

    void replyLevelFailuresAreStateErrors_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // Success must be the boolean true. The text "true" and the number 1 are both refusals,
        // and with no errors and no message the fallback key is given.
        QTest::newRow("success as text") << R"({"success": "true", "data": {}})" << "get_location_failed";
        QTest::newRow("success as 1") << R"({"success": 1, "data": {}})" << "get_location_failed";
        // The field errors win over "message", and the first entry of the field's list is used.
        QTest::newRow("errors before message")
            << R"({"success": false, "errors": {"location_id": ["error_location_not_found"]}, "message": "x"})"
            << "error_location_not_found";
        // A field may also hold its error as plain text; " bad " shows that it is trimmed.
        QTest::newRow("errors as plain text") << R"({"success": false, "errors": {"email": " bad "}})" << "bad";
        // A null first error does not end the search: the message is used next, and it is trimmed
        // too, from " m " to "m".
        QTest::newRow("null first error") << R"({"success": false, "errors": {"a": [null]}, "message": " m "})"
                                          << "m";
        QTest::newRow("message") << R"({"success": false, "message": "Không có quyền"})" << "Không có quyền";
        // Success alone is not enough, as the data must be an object. Null and a list share one
        // message, while a body that is itself a list gets another.
        QTest::newRow("no data") << R"({"success": true, "data": null})" << "Invalid location data";
        QTest::newRow("data is a list") << R"({"success": true, "data": []})" << "Invalid location data";
        QTest::newRow("list body") << R"([{"success": true}])" << "Invalid location response";
    }
    void replyLevelFailuresAreStateErrors()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        // Planned for this method and path only, so it must name the same store as the
        // failureOf(1) call below. The parse result is dereferenced unchecked, so each row's body
        // has to be valid JSON.
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"),
                             Failure::body(*tryParseJson(body)));
        QCOMPARE(failureOf(1), message);
    }

    void transportFailuresPassThroughUnchanged()
    {
        // A store of another account: the back office answers 404.
        QVERIFY_THROWS_EXCEPTION(HttpError, testing::wait(source()->getLocation(QStringLiteral("1"), 99)));
        // Store 1 answers normally elsewhere, so the planned status is what causes this HttpError.
        // It must not be turned into a StateError as refusals are.
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"), Failure::status(500));
        QVERIFY_THROWS_EXCEPTION(HttpError, testing::wait(source()->getLocation(QStringLiteral("1"), 1)));
        // No session for the key: the registry's own error.
        try {
            testing::wait(source()->getLocation(QStringLiteral("nobody"), 1));
            // Without this line a call that wrongly succeeded would skip the catch block and the
            // test would pass.
            QFAIL("expected a failure");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("No active session for account nobody"));
        }
    }

    void refusalCodesAreTheReplysMessageText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("code");  // "<none>" for none
        QTest::newRow("text") << R"({"message": "error_location_not_found"})" << "error_location_not_found";
        // Unlike the failure message of a refused load, the code is not trimmed.
        QTest::newRow("untrimmed") << R"({"success": false, "message": " x "})" << " x ";
        // An empty message is still a code and must stay distinct from no code at all.
        QTest::newRow("empty") << R"({"message": ""})" << "";
        // A number is not converted to text here; it counts as no code, like null, a missing
        // message or a body that is not an object.
        QTest::newRow("number") << R"({"message": 42})" << "<none>";
        QTest::newRow("null") << R"({"message": null})" << "<none>";
        QTest::newRow("missing") << R"({"errors": {"a": "b"}})" << "<none>";
        QTest::newRow("not an object") << R"(["message"])" << "<none>";
    }
    void refusalCodesAreTheReplysMessageText()
    {
        QFETCH(QString, body);
        QFETCH(QString, code);
        const std::optional<QString> read = StoreLocationRemoteDataSource::refusalCode(*tryParseJson(body));
        // The marker keeps an empty code apart from a missing one, which an empty default would
        // merge.
        QCOMPARE(read.value_or(QStringLiteral("<none>")), code);
    }
};

BRIX_TEST_CLASS(StoreLocationRemoteDataSourceTest)
#include "store_location_remote_data_source_test.moc"
