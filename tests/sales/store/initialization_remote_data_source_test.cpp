/*
 * Runs the initialization data source against a signed-in test back office and pins the requests
 * it sends, the reply shapes it accepts and the exact text of its failures. The office built
 * before each test owns both the container that supplies the data source and the server that
 * records requests and plays failures. A test may first tell the server how to fail, then waits
 * for the call, and then reads either the result, the thrown exception's text or the last request.
 * The static reply readers are also tested directly, with no request sent.
 */
#include "core/exceptions/app_exception.h"
#include "sales/store/initialization_remote_data_source.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;

namespace {

// The text goes through UTF-8, so the Vietnamese messages in the test bodies reach the parser
// intact. Malformed JSON throws here, which makes a broken test body fail loudly.
Json parse(const QString& text)
{
    return Json::parse(text.toStdString());
}

// The failure's text form, or "" when the call succeeded.
template <class F>
QString failureText(F&& call)
{
    // Only exceptions derived from std::exception are turned into text; anything else escapes and
    // fails the test. The expected texts below show the form: "AppException: ", the message, a
    // space, then the code in brackets if there is one. That is why failures without a code end in
    // a space.
    try {
        call();
    } catch (const std::exception& e) {
        return exceptionText(e);
    }
    return {};
}

}  // namespace

class InitializationRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedInBackOffice> office;

    // Resolves through the current office, so it works only between init and cleanup. The returned
    // pointer is a temporary that lives to the end of the full expression, which keeps the data
    // source alive while testing::wait runs around the call.
    std::shared_ptr<InitializationRemoteDataSource> source()
    {
        return office->container->read(initializationRemoteDataSourceProvider);
    }

private slots:
    void init()
    {
        // Qt Test runs init before each test function and each data row, so a planned failure, a
        // closed server or a recorded request cannot leak into the next one. Signing in belongs
        // here because calls for an account without a session fail, as the last test shows.
        office = std::make_unique<SignedInBackOffice>();
        office->signIn();
    }
    void cleanup() { office.reset(); }

    void readsTheOwnersStoresAndTheirConfiguration()
    {
        const auto stores = testing::wait(source()->getMyLocations(QStringLiteral("1")));
        // QCOMPARE wants both sides to have the same type, hence the explicit std::size_t here and
        // the spelled-out std::optional below. It also returns from the test on a mismatch, so the
        // indexing that follows never runs on a shorter list.
        QCOMPARE(stores.size(), std::size_t(2));
        QCOMPARE(stores[0].locationName, QStringLiteral("Brix Coffee Lê Lợi"));
        QCOMPARE(stores[0].isDefault, std::optional<bool>(true));
        QCOMPARE(office->server->lastRequest().path, QStringLiteral("/api/auth/my-locations"));
        QVERIFY(office->server->lastRequest().bearerToken().size() > 0);

        const SystemParameters parameters = testing::wait(source()->getConfig(QStringLiteral("1"), 2));
        // The store id 2 passed as a number travels in the query, where it is compared as the text
        // "2".
        QCOMPARE(office->server->lastRequest().queryItems.value(QStringLiteral("locationId")), QStringLiteral("2"));
        QVERIFY(parameters.is_object());
        // Without this check an empty map would pass the loop below without comparing anything.
        QVERIFY(!parameters.empty());
        // The map is keyed by parameter name, so each key must repeat its record's own
        // "param_name". The empty default turns a missing name into a mismatch instead of an
        // exception.
        for (const auto& [name, record] : parameters.items())
            QCOMPARE(record.value("param_name", std::string()), name);
    }

    void readsOneParameterAndWritesParameters()
    {
        const auto vat = testing::wait(
            source()->getConfigByParamName(QStringLiteral("1"), 1, QStringLiteral("SP_SELL_VAT_VALUE")));
        // Must come before the dereference: a missing parameter is an empty optional, and QVERIFY
        // leaves the test when it fails.
        QVERIFY(vat.has_value());
        QCOMPARE(vat->value("param_name", std::string()), std::string("SP_SELL_VAT_VALUE"));
        // A name from outside stays one path segment.
        testing::outcome(source()->getConfigByParamName(QStringLiteral("1"), 1, QStringLiteral("a/b?c")));
        // The undecoded path is checked because decoding would hide the difference. In "a/b?c" the
        // slash becomes %2F and the question mark %3F, so the one unescaped question mark at the
        // end is what starts the real query.
        QVERIFY(office->server->lastRequest().rawPath.startsWith("/api/config/by-param-name/a%2Fb%3Fc?"));

        const Json configs = Json::array({Json{{"param_name", "SP_SELL_VAT_VALUE"}, {"param_value", "10"}}});
        testing::wait(source()->updateConfigs(QStringLiteral("1"), configs, 1));
        // Kept as a copy, since the reads further down replace the server's last request.
        const auto request = office->server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        // The list is sent unchanged under "configs", with the store id beside it as a number
        // rather than in the query.
        QCOMPARE(request.jsonBody(), (Json{{"locationId", 1}, {"configs", configs}}));
        const SystemParameters after = testing::wait(source()->getConfig(QStringLiteral("1"), 1));
        QCOMPARE(systemParameterText(after, "SP_SELL_VAT_VALUE"), std::optional<QString>(QStringLiteral("10")));
        // The value was written as the text "10" and comes back here as the number 10. The path
        // checked next shows that the percent is fetched by its parameter name, not picked out of
        // the whole configuration.
        QCOMPARE(testing::wait(source()->getSellVatPercent(QStringLiteral("1"), 1)), std::optional<double>(10));
        QVERIFY(office->server->lastRequest().rawPath.startsWith("/api/config/by-param-name/SP_SELL_VAT_VALUE?"));
    }

    // A refused reply is never taken for data: the store would otherwise get the refusal as
    // its parameters (or no stores at all) while the start-up reports success.
    void refusalsAndFormatFailures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("config refused") << "config" << R"({"success": false, "message": "Không có quyền"})"
                                        << "AppException: Không có quyền ";
        QTest::newRow("config refused, error key") << "config" << R"({"success": false, "error": "denied"})"
                                                   << "AppException: denied ";
        // The text "no" is not a success either, and with neither "message" nor "error" in the
        // body the operation's own sentence is used.
        QTest::newRow("config refused, no reason") << "config" << R"({"success": "no"})"
                                                   << "AppException: Failed to get config ";
        // For a configuration a bare list is a format failure, although a list inside "data" is
        // accepted. The failure quotes the body it received.
        QTest::newRow("config list body") << "config" << R"([1])"
                                          << "AppException: Invalid response format: expected Map, got List. "
                                             "Response: [1] ";
        // The quoted response is the parsed body written out again, so the blanks after the colons
        // and commas are gone.
        QTest::newRow("config data text") << "config" << R"({"success": true, "data": "x"})"
                                          << "AppException: Invalid response format: expected List or Map in data "
                                             "field, got String. Response: {\"success\":true,\"data\":\"x\"} ";
        // The refusal is judged before the data: the null "data" would otherwise give the format
        // failure of the next row.
        QTest::newRow("stores refused") << "stores" << R"({"success": false, "message": "Hết hạn", "data": null})"
                                        << "AppException: Hết hạn ";
        // For stores the envelope is opened first, so the failure names and quotes the null inside
        // it and not the whole body.
        QTest::newRow("stores not a list") << "stores" << R"({"success": true, "data": null})"
                                           << "AppException: Invalid response format: expected List, got Null. "
                                              "Response: null ";
        // A missing id reads as null, and the conversion error is wrapped in the operation's
        // sentence.
        QTest::newRow("store without id") << "stores" << R"([{"location_name": "A"}])"
                                          << "AppException: Failed to get locations: Cannot convert null to int ";
        QTest::newRow("update refused, numeric message") << "update" << R"({"success": false, "message": 42})"
                                                         << "AppException: 42 ";
        QTest::newRow("update refused, nothing said") << "update" << R"({"success": false})"
                                                      << "AppException: Failed to update config ";
    }
    void refusalsAndFormatFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, body);
        QFETCH(QString, failure);
        // The failure has to be in place before the call below. It names no method or path, so the
        // same line serves all three operations.
        office->server->fail(Failure::body(parse(body)));
        const QString text = failureText([&] {
            // Any operation name other than "config" and "stores" runs the update, so a misspelt
            // name in a new row would test the wrong call.
            if (operation == QStringLiteral("config"))
                testing::wait(source()->getConfig(QStringLiteral("1"), 1));
            else if (operation == QStringLiteral("stores"))
                testing::wait(source()->getMyLocations(QStringLiteral("1")));
            else
                testing::wait(source()->updateConfigs(QStringLiteral("1"), Json::array(), 1));
        });
        QCOMPARE(text, failure);
    }

    void replyShapes()
    {
        // The bare list and the enveloped list give the same stores.
        const Json store = Json{{"location_id", "7"}, {"location_name", "Quầy 7"}, {"is_default", 1}};
        // The id is given as text and the default flag as 1 on purpose: the reader must turn "7"
        // into the integer 7, as checked below.
        const auto bare = InitializationRemoteDataSource::readLocations(Json::array({store}));
        const auto wrapped = InitializationRemoteDataSource::readLocations(
            Json{{"success", true}, {"data", Json::array({store})}});
        QCOMPARE(bare, wrapped);
        QCOMPARE(bare.front().locationId, qint64(7));

        // A list of records is folded by name; an object is the map as it stands.
        const Json folded = InitializationRemoteDataSource::readConfig(parse(
            R"({"success": true, "data": [{"param_name": "SP_SELL_VAT_VALUE", "param_value": 8}, {"x": 1}, 3]})"));
        // Of the three list entries one survives: {"x": 1} has no name to be filed under and 3 is
        // not a record, and both are dropped without a failure.
        QCOMPARE(folded, parse(R"({"SP_SELL_VAT_VALUE": {"param_name": "SP_SELL_VAT_VALUE", "param_value": 8}})"));
        const Json plain = InitializationRemoteDataSource::readConfig(parse(R"({"SP_SELL_VAT_OPTION": "1"})"));
        QCOMPARE(systemParameterText(plain, "SP_SELL_VAT_OPTION"), std::optional<QString>(QStringLiteral("1")));

        // Reading a single parameter reports a refusal, or data that is not a record, as an empty
        // optional, where the other readers throw.
        QCOMPARE(InitializationRemoteDataSource::readConfigByParamName(parse(R"({"success": false, "data": {}})")),
                 std::nullopt);
        QCOMPARE(InitializationRemoteDataSource::readConfigByParamName(parse(R"({"success": true, "data": "x"})")),
                 std::nullopt);

        // Only the back office's acknowledgement counts as saved.
        const auto reply = [](const Json& body) {
            // Status and method stay fixed at a successful PUT, so the body alone decides the
            // outcome.
            HttpResponse response;
            response.statusCode = 200;
            response.data = body;
            response.requestOptions.method = HttpMethod::Put;
            return response;
        };
        // Passes by not throwing; an exception would leave the test function and fail it.
        InitializationRemoteDataSource::checkUpdateReply(reply(parse(R"({"success": true})")));
        // None of these carries the boolean true under "success". Even the text "true" is
        // rejected, so an unclear reply is reported as a failure and not as a save.
        for (const char* body : {R"({"message": "ok"})", "{}", R"("OK")", "[]", R"({"success": "true"})"}) {
            QCOMPARE(failureText([&] { InitializationRemoteDataSource::checkUpdateReply(reply(parse(body))); }),
                     QStringLiteral("AppException: Invalid response format "));
        }
        QCOMPARE(failureText([&] {
                     InitializationRemoteDataSource::checkUpdateReply(reply(parse(R"({"success": false})")));
                 }),
                 QStringLiteral("AppException: Failed to update config "));
    }

    void transportFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        // Status 401 gets the named code UNAUTHORIZED, while 500 appears as its own number. The
        // server's message is kept in both.
        QTest::newRow("401") << 401 << "AppException: Token expired (Code: UNAUTHORIZED)";
        QTest::newRow("500") << 500 << "AppException: Token expired (Code: 500)";
    }
    void transportFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        office->server->fail(Failure::status(status, QStringLiteral("Token expired")));
        QCOMPARE(failureText([&] { testing::wait(source()->getMyLocations(QStringLiteral("1"))); }), failure);

        // Closed only after the status check, which still needs a reply. From here on the call
        // cannot connect and must report the missing connection.
        office->server->close();
        QCOMPARE(failureText([&] { testing::wait(source()->getConfig(QStringLiteral("1"), 1)); }),
                 QStringLiteral("AppException: No internet connection "));
    }

    void anAccountWithoutSessionFailsWithTheOperationsSentence()
    {
        // Nobody signed in as 99. The session error does not come out as it is: its text is placed
        // behind the operation's sentence inside an AppException.
        const QString text = failureText([&] { testing::wait(source()->getConfig(QStringLiteral("99"), 1)); });
        QCOMPARE(text, QStringLiteral("AppException: Failed to get config: Bad state: No active session for account 99 "));
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file, and
// its generated code has to be compiled where the class is visible.
BRIX_TEST_CLASS(InitializationRemoteDataSourceTest)
#include "initialization_remote_data_source_test.moc"
