/*
 * Tests CustomerRemoteDataSource against a fake back office, together with the lenient JSON
 * readers and the path from a server row through CustomerDto to Customer. The source, the account
 * key and the office come from the fixture base, which init starts and cleanup stops. Request
 * checks read lastRequest straight after the call they are about, since it reflects the latest
 * one. For error handling, a canned answer is set on the server, an operation is run by name, and
 * describeOutcome turns the result or the exception into a text to compare.
 */
#include "sales/data/datasources/customer_remote_data_source.h"
#include "json_text.h"
#include "remote_outcome.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"
#include "remote_source_fixture.h"

#include <QTest>

#include <functional>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::describeOutcome;
using brix::testing::SignedInOwnerBackOffice;

using brix::testing::parseJson;

namespace {


}  // namespace

// moc requires QObject to be the first base class, so the fixture has to come second.
class CustomerRemoteDataSourceTest : public QObject, private brix::testing::RemoteSourceFixture<CustomerRemoteDataSource> {
    Q_OBJECT

    QString run(const QString& operation)
    {
        // Table rows can only carry the name of an operation, so this maps names to calls.
        // Building the map sends nothing; a request goes out only when the chosen function is
        // called.
        const QHash<QString, std::function<QString()>> operations{
            {"searchByNameAndPhone", [&] { return describeOutcome(source->searchByNameAndPhone(key, SignedInOwnerBackOffice::kLocationId, "an")); }},
            {"getDefaultCustomer", [&] { return describeOutcome(source->getDefaultCustomer(key, SignedInOwnerBackOffice::kLocationId)); }},
            {"createCustomer", [&] { return describeOutcome(source->createCustomer(key, parseJson(R"({"customer_full_name": "Võ Thị Mai"})"), SignedInOwnerBackOffice::kLocationId)); }},
            {"updateCustomer", [&] { return describeOutcome(source->updateCustomer(key, parseJson(R"({"address": "1 Lý Tự Trọng"})"), "KH001", SignedInOwnerBackOffice::kLocationId)); }},
        };
        // An unknown name gives an empty std::function, and calling that throws
        // std::bad_function_call. Names in the answer table must therefore match the keys above
        // exactly.
        return operations.value(operation)();
    }

private slots:
    // Qt Test calls init and cleanup around each table row, not just each slot, so a canned answer
    // or a request count does not carry over to the next row.
    void init() { startSource(); }
    void cleanup() { stopSource(); }

    void lenientReaders_data()
    {
        // The values are JSON source text. Text values need their own quotes, which the raw
        // strings supply: R"("1")" is a JSON text, while "1" is a number.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("1") << QByteArray("1") << qint64(1) << true;
        QTest::newRow("text 1") << QByteArray(R"("1")") << qint64(1) << true;
        // The two readers differ: true counts as a set flag but gives no points.
        QTest::newRow("true") << QByteArray("true") << qint64(0) << true;
        // The word is matched without regard to case, while "yes" below is not accepted.
        QTest::newRow("text TRUE") << QByteArray(R"("TRUE")") << qint64(0) << true;
        QTest::newRow("0") << QByteArray("0") << qint64(0) << false;
        QTest::newRow("text 0") << QByteArray(R"("0")") << qint64(0) << false;
        QTest::newRow("text yes") << QByteArray(R"("yes")") << qint64(0) << false;
        // Points drop the fraction instead of rounding, so 2.5 gives 2 and 12.9 gives 12.
        QTest::newRow("2.5") << QByteArray("2.5") << qint64(2) << false;
        QTest::newRow("12.9") << QByteArray("12.9") << qint64(12) << false;
        QTest::newRow("text 15") << QByteArray(R"("15")") << qint64(15) << false;
        QTest::newRow("text abc") << QByteArray(R"("abc")") << qint64(0) << false;
        QTest::newRow("null") << QByteArray("null") << qint64(0) << false;
        // Numbers no 64-bit integer holds read as nothing, like unreadable text.
        QTest::newRow("1e300") << QByteArray("1e300") << qint64(0) << false;
        // The smallest qint64 is about -9.22e18, so -1e19 is out of range. Converting such a
        // double directly would be undefined behaviour in C++.
        QTest::newRow("-1e19") << QByteArray("-1e19") << qint64(0) << false;
        // 2^64 - 1 does not fit a qint64, so points read 0. The flag is still true, which shows
        // that it is not worked out from the points value.
        QTest::newRow("largest unsigned") << QByteArray("18446744073709551615") << qint64(0) << true;
    }
    void lenientReaders()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, points);
        QFETCH(bool, isDefault);
        // Dereferenced without a check, so each value in the table has to be valid JSON.
        const Json json = *tryParseJson(value);
        QCOMPARE(intFromJson(json), points);
        QCOMPARE(boolFromJson(json), isDefault);
        Json row = Json::object();
        // The same value goes through the DTO as well, to show that its fields follow the rules of
        // the bare readers.
        row["loyalty_points"] = json;
        row["is_default"] = json;
        const CustomerDto dto = CustomerDto::fromJson(row);
        QCOMPARE(dto.loyaltyPoints, points);
        QCOMPARE(dto.isDefault, isDefault);
    }

    void serverRowToCustomer()
    {
        // Has both phone keys, so it shows which one wins: contact_phone is taken, and mobile
        // serves only when it is missing.
        const Customer both = CustomerDto::fromJson(parseJson(R"({"customer_id": "KH009", "customer_full_name": "Trần Văn Tâm",
            "contact_phone": "0901", "mobile": "0902", "avatar": "tam.png", "disp_status": "1", "loyalty_points": 40})")).toDomain();
        QCOMPARE(both.phone, std::optional<QString>(QStringLiteral("0901")));
        QCOMPARE(both.imageUrl, std::optional<QString>(QStringLiteral("tam.png")));
        QVERIFY(both.isActive);
        QCOMPARE(both.loyaltyPoints, qint64(40));
        QCOMPARE(CustomerDto::fromJson(parseJson(R"({"mobile": "0902"})")).toDomain().phone,
                 std::optional<QString>(QStringLiteral("0902")));
        // Of the values tried here only "1" makes a customer active; a missing status does not.
        for (const char* status : {R"({"disp_status": "0"})", R"({"disp_status": "2"})", "{}"})
            QVERIFY(!CustomerDto::fromJson(parseJson(status)).toDomain().isActive);
        // An empty row is no error at this level: the id and the name become empty texts.
        const Customer nameless = CustomerDto::fromJson(parseJson("{}")).toDomain();
        QCOMPARE(nameless.id, QString());
        QCOMPARE(nameless.name, QString());
        // Ids and statuses are strict, unlike points and flags: a number where a text belongs
        // makes the read fail.
        QVERIFY_THROWS_EXCEPTION(std::exception, CustomerDto::fromJson(parseJson(R"({"customer_id": 9})")));
        QVERIFY_THROWS_EXCEPTION(std::exception, CustomerDto::fromJson(parseJson(R"({"disp_status": 1})")));

        const Json json = both.toJson();
        // Pins the number of keys written, so a field added to toJson has to be counted here too.
        QCOMPARE(json.size(), size_t(14));
        QCOMPARE(Customer::fromJson(json), both);
        // Equal customers must hash alike, or QHash and QSet would not find them.
        QCOMPARE(qHash(Customer::fromJson(json)), qHash(both));
        // The domain reader also cuts fractions, but below it throws on numbers out of range,
        // where the DTO reader gives 0.
        QCOMPARE(Customer::fromJson(parseJson(R"({"id": "1", "name": "A", "loyaltyPoints": 3.9})")).loyaltyPoints, qint64(3));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Customer::fromJson(parseJson(R"({"id": "1", "name": "A", "loyaltyPoints": 1e300})")));
        // Just below the qint64 minimum of about -9.22e18, so it checks the lower bound closely.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Customer::fromJson(parseJson(R"({"id": "1", "name": "A", "loyaltyPoints": -9.3e18})")));
        // The domain form requires a name, whereas a server row may lack one.
        QVERIFY_THROWS_EXCEPTION(std::exception, Customer::fromJson(parseJson(R"({"id": "1"})")));
        QVERIFY_THROWS_EXCEPTION(std::exception, Customer::fromJson(parseJson(R"({"id": "1", "name": "A", "phone": 9})")));
        const CustomerDto dto = CustomerDto::fromJson(parseJson(R"({"customer_id": "KH1", "is_default": "1"})"));
        QCOMPARE(CustomerDto::fromJson(dto.toJson()), dto);
        // The text "1" was read as a flag and is written as a real boolean. The round trip
        // compares equal because both forms read as true.
        QCOMPARE(dto.toJson()["is_default"], Json(true));
    }

    void searchAndDefaultCustomer()
    {
        const QList<CustomerDto> found = brix::testing::wait(source->searchByNameAndPhone(key, SignedInOwnerBackOffice::kLocationId, "0912000002"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].toDomain().name, QStringLiteral("Phạm Thị Bình"));
        auto request = office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/customer/searchByNameAndPhone"));
        // Searches send the store in the body and leave the query string empty; create and update
        // below put it in the query string instead.
        QCOMPARE(request.jsonBody(), parseJson(R"({"query": "0912000002", "locationId": 1})"));
        QVERIFY(request.rawQuery.isEmpty());
        QCOMPARE(brix::testing::wait(source->searchByNameAndPhone(key, SignedInOwnerBackOffice::kLocationId, "le van")).size(), 1);

        const auto walkIn = brix::testing::wait(source->getDefaultCustomer(key, SignedInOwnerBackOffice::kLocationId));
        // Stops the slot when there is no customer, before the dereferences below.
        QVERIFY(walkIn);
        QCOMPARE(walkIn->name, std::optional<QString>(QStringLiteral("Khách lẻ")));
        QVERIFY(walkIn->isDefault);
        request = office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/customer/search"));
        // The default customer is found with an ordinary search that filters on the flag and asks
        // for a page of one row.
        QCOMPARE(request.jsonBody(), parseJson(R"({"params": {"filter": {"is_default": {"equal": 1}},
            "paging": {"pageSize": 1, "pageNumber": 1}}, "locationId": 1})"));
    }

    // The steps build on each other: the first create makes KH004, the second collides with its
    // phone number, and the update then changes that same record.
    void createAndUpdate()
    {
        QCOMPARE(describeOutcome(source->createCustomer(key, parseJson(R"({"customer_full_name": "Võ Thị Mai", "mobile": "0987654321"})"), SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("ok"));
        auto request = office.server->lastRequest();
        QCOMPARE(request.rawPath, QByteArray("/api/customer?locationId=1"));
        QCOMPARE(request.jsonBody(), parseJson(R"({"customer_full_name": "Võ Thị Mai", "mobile": "0987654321"})"));
        // Reads the customer back with a search, since the "ok" above does not show what was
        // stored.
        const auto created = brix::testing::wait(source->searchByNameAndPhone(key, SignedInOwnerBackOffice::kLocationId, "0987654321"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(created[0].id, std::optional<QString>(QStringLiteral("KH004")));

        // The back office refuses a phone number that another customer has.
        QCOMPARE(describeOutcome(source->createCustomer(key, parseJson(R"({"customer_full_name": "Mai 2", "mobile": "0987654321"})"), SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("ServerException: Số điện thoại đã tồn tại"));

        QCOMPARE(describeOutcome(source->updateCustomer(key, parseJson(R"({"address": "1 Lý Tự Trọng"})"), "KH004", SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("ok"));
        request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.rawPath, QByteArray("/api/customer/KH004?locationId=1"));
        // Looks straight into the fake server's data, so the check does not depend on the source's
        // own reading.
        QCOMPARE((*office.server->store().find("customers", "customer_id", "KH004"))["address"], Json("1 Lý Tự Trọng"));
        // The id holds slashes and dots that would change the path if sent as they are. Encoded as
        // KH%2F..%2F1 it stays a single segment, and the server answers that there is no such
        // customer.
        QCOMPARE(describeOutcome(source->updateCustomer(key, Json::object(), "KH/../1", SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("NotFoundException: Customer not found [NOT_FOUND]"));
        QCOMPARE(office.server->lastRequest().rawPath, QByteArray("/api/customer/KH%2F..%2F1?locationId=1"));
    }

    // What each operation gives for each kind of answer.
    void answerRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");  // served as JSON when it parses, else as text
        QTest::addColumn<QString>("expected");

        // Success is false but a list is present. The search and the default lookup both use the
        // list and ignore the flag, so this one body serves a row for each.
        const QByteArray refused = R"({"success": false, "data": [{"customer_id": "KH7"}]})";
        QTest::newRow("search: empty list") << "searchByNameAndPhone" << 200 << QByteArray(R"({"success": true, "data": []})") << "list 0";
        // Not read, and no "no customer found" either: an answer without its list is unreadable.
        QTest::newRow("search: nested list is not read") << "searchByNameAndPhone" << 200
                                                         << QByteArray(R"({"data": {"data": [{}]}})")
                                                         << "ServerException: Invalid response format";
        QTest::newRow("search: not JSON") << "searchByNameAndPhone" << 200 << QByteArray("busy") << "ServerException: Invalid response format";
        QTest::newRow("search ignores success false") << "searchByNameAndPhone" << 200 << refused << "list 1";
        // Refused with no list: a failure, never "no customer found".
        QTest::newRow("search: refused without a list") << "searchByNameAndPhone" << 200
            << QByteArray(R"({"success": false, "message": "Không có quyền"})") << "ServerException: Không có quyền";
        // A single bad row fails the whole search instead of being left out of the list.
        QTest::newRow("search: row not an object") << "searchByNameAndPhone" << 200 << QByteArray(R"({"data": [1]})")
                                                   << "ServerException: Failed to search customers: a customer row is not an object";
        // The reader's own message is kept after the prefix, so the outcome names the key and the
        // type that was found.
        QTest::newRow("search: unreadable row") << "searchByNameAndPhone" << 200
                                                << QByteArray(R"({"data": [{"customer_id": 7}]})")
                                                << "ServerException: Failed to search customers: \"customer_id\" must be a text or null, got number";
        QTest::newRow("search: 404") << "searchByNameAndPhone" << 404 << QByteArray("{}")
                                     << "NotFoundException: Customer not found [NOT_FOUND]";
        QTest::newRow("default: two rows give the first") << "getDefaultCustomer" << 200
                                                           << QByteArray(R"({"data": [{"customer_id": "A"}, {"customer_id": "B"}]})")
                                                           << "customer A";
        QTest::newRow("default ignores success false") << "getDefaultCustomer" << 200 << refused << "customer KH7";
        QTest::newRow("default: empty list") << "getDefaultCustomer" << 200 << QByteArray(R"({"data": []})") << "none";
        QTest::newRow("default: not JSON") << "getDefaultCustomer" << 200 << QByteArray("busy") << "ServerException: Invalid response format";
        // The search throws on this same row, but the default lookup treats it as having no
        // default customer.
        QTest::newRow("default: unreadable row") << "getDefaultCustomer" << 200
                                                 << QByteArray(R"({"data": [{"customer_id": 7}]})") << "none";
        // A 404 also means no default customer, while 500 and 401 below are still reported as
        // errors.
        QTest::newRow("default: 404") << "getDefaultCustomer" << 404 << QByteArray("{}") << "none";
        QTest::newRow("default: 500") << "getDefaultCustomer" << 500 << QByteArray(R"({"message": "x"})")
                                      << "ServerException: x [500]";
        // The body is not JSON and so has no message to show; the general text is used, and the
        // status alone picks the exception type.
        QTest::newRow("default: 401") << "getDefaultCustomer" << 401 << QByteArray("oops")
                                      << "UnauthorizedException: Server error [UNAUTHORIZED]";
        // Both writing operations follow the same rules and differ only in the fallback code.
        for (const char* op : {"createCustomer", "updateCustomer"}) {
            // Becomes the error message when a refusal brings none of its own.
            const QString code = QString::fromLatin1(op).startsWith("create") ? "create_customer_failed"
                                                                              : "update_customer_failed";
            QTest::addRow("%s: not JSON", op) << op << 200 << QByteArray("OK") << "ServerException: Invalid response format";
            QTest::addRow("%s: success false", op) << op << 200 << QByteArray(R"({"success": false})")
                                                   << "ServerException: " + code;
            // A message of another type is turned into text, so the number 42 still reaches the
            // user as the reason.
            QTest::addRow("%s: message that is a number", op) << op << 200 << QByteArray(R"({"success": false, "message": 42})")
                                                              << "ServerException: 42";
            // The acknowledgement is enough; the saved customer need not be in the answer.
            QTest::addRow("%s: acknowledged", op) << op << 200 << QByteArray(R"({"success": true, "data": null})") << "ok";
            // Not the back office's envelope saying so: no saved customer.
            const QString unreadable = QStringLiteral("ServerException: Invalid response format");
            QTest::addRow("%s: no success", op) << op << 200 << QByteArray(R"({"message": "ok"})") << unreadable;
            QTest::addRow("%s: empty object", op) << op << 200 << QByteArray("{}") << unreadable;
            // Only the boolean true counts as success. The text "true" is rejected here, although
            // the lenient flag reader would accept it.
            QTest::addRow("%s: success as text", op) << op << 200 << QByteArray(R"({"success": "true"})") << unreadable;
            // A page from something other than the back office can arrive with status 200, so the
            // status by itself does not prove that anything was saved.
            QTest::addRow("%s: HTML page", op) << op << 200 << QByteArray("<html><body>Wi-Fi</body></html>") << unreadable;
            QTest::addRow("%s: 404", op) << op << 404 << QByteArray("{}") << "NotFoundException: Customer not found [NOT_FOUND]";
            QTest::addRow("%s: 502 text", op) << op << 502 << QByteArray("Bad gateway") << "ServerException: Server error [502]";
        }
    }
    void answerRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // JSON bodies are sent as raw bytes, exactly as the table has them. Naming Failure in the
        // first branch gives both sides of the conditional the same type.
        office.server->fail(tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                                               : Failure::text(QString::fromUtf8(body), status));
        QCOMPARE(run(operation), expected);
        // One request per operation, error statuses included: a retry would raise the count and
        // could hide the canned answer behind a normal one.
        QCOMPARE(office.server->requestCount(), 1);
    }

    // No account "9" is signed in, so these calls fail for lack of a session and not because of an
    // answer. Each operation puts its own prefix before the same cause.
    void failuresWithoutAnswer()
    {
        QCOMPARE(describeOutcome(source->searchByNameAndPhone("9", SignedInOwnerBackOffice::kLocationId, "a")),
                 QStringLiteral("ServerException: Failed to search customers: Bad state: No active session for account 9"));
        QCOMPARE(describeOutcome(source->createCustomer("9", Json::object(), SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("ServerException: Failed to create customer: Bad state: No active session for account 9"));
        QCOMPARE(describeOutcome(source->updateCustomer("9", Json::object(), "KH1", SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("ServerException: Failed to update customer: Bad state: No active session for account 9"));
        // Where the other three throw, the default lookup turns the missing session into no
        // customer.
        QCOMPARE(describeOutcome(source->getDefaultCustomer("9", SignedInOwnerBackOffice::kLocationId)), QStringLiteral("none"));
        // Always keeps dropping connections, so a repeated request would not get through either.
        office.server->fail(Failure::drop(), brix::testing::FakeBackOffice::Always);
        // A lost connection is the exception to the quiet handling above: it is reported, so being
        // offline is not mistaken for having no default customer.
        QCOMPARE(describeOutcome(source->getDefaultCustomer(key, SignedInOwnerBackOffice::kLocationId)), QStringLiteral("NetworkException: No internet connection"));
    }
};

// As with any Q_OBJECT class in a .cpp file, the moc include below must come after the class
// definition.
BRIX_TEST_CLASS(CustomerRemoteDataSourceTest)
#include "customer_remote_data_source_test.moc"
