/*
 * Checks how the shop details printed on an invoice are put together from a back office location
 * record, the session's system parameters, and the session's own configuration and store list. The
 * earlier tests build a session in memory with sessionWith and compare the resulting profile,
 * footer, paper size or logo address with literal values. The later ones sign in to a test back
 * office, resolve the profile through the remote data source and count location requests to tell a
 * cached answer from a fetched one. The record cache and the environment values outlive a single
 * test, so both are reset before and after every test function.
 */
#include "core/account/session_providers.h"
#include "../pos_test_metatypes.h"
#include "json_text.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "sales/store/store_location_remote_data_source.h"
#include "platform/time/fake_clock.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;


using brix::testing::parseJson;

namespace {

// init installs this as API_URL_SHOP. The logo rows spell the same address out in their expected
// values, so a change here has to be repeated there.
const QString kBase = QStringLiteral("https://bo.brix.vn");

// Builds a session without any server. The chosen store is id 2, the second in the list, so a
// lookup that just took the first entry would give "Chi nhánh 1" and fail. The default env "shop"
// goes with the API_URL_SHOP value that the tests install.
AccountSession sessionWith(std::optional<Json> parameters, QString env = QStringLiteral("shop"))
{
    AccountConfig config;
    config.id = QStringLiteral("7");
    config.env = std::move(env);
    config.locationId = 2;
    auto store = [](qint64 id, const QString& name, const QString& address) {
        Location location;
        location.locationId = id;
        location.locationName = name;
        location.address = address;
        return location;
    };
    config.locations = std::vector<Location>{store(1, QStringLiteral("Chi nhánh 1"), QStringLiteral("1 Trần Hưng Đạo")),
                                             store(2, QStringLiteral("Chi nhánh 2"), QStringLiteral("2 Pasteur"))};
    config.systemParameters = std::move(parameters);
    return AccountSession(config, QStringLiteral("secret-token"), QStringLiteral("refresh"));
}

}  // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply the rows for the slot of the same name without that ending.
class InvoicePrintStoreProfileTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again before each data row, so a record cached by one
    // test cannot answer for the next, and a row may replace the environment without affecting
    // later rows.
    void init()
    {
        invalidateInvoicePrintStoreProfileCache();
        Environment::setValuesForTesting({{QStringLiteral("API_URL_SHOP"), kBase}});
    }
    // Runs after a failed test too, which keeps the test address and cached records from reaching
    // whatever runs next in the process.
    void cleanup()
    {
        invalidateInvoicePrintStoreProfileCache();
        Environment::setValuesForTesting({});
    }

    // Uses one session with and without a record, so any difference between the two profiles comes
    // from the record alone.
    void aRecordAtHandIsReadBeforeTheParameters()
    {
        const auto session = sessionWith(parseJson(R"({"SP_SELL_LOCATION_PHONE": "0281", "SP_SELL_STORE_NAME": "Tên cũ",
                                                  "SP_SELL_LOCATION_ADDRESS": {"param_value": " 9 Nguyễn Huệ "}})"));
        // Covers the untidy values a record may hold: a name padded with blanks is trimmed, the
        // number 909 becomes the text "909", and a null address counts as missing.
        const auto withRecord = buildInvoicePrintStoreProfile(
            session, parseJson(R"({"location_name": " Brix Pasteur ", "phone": "", "mobile": 909, "address": null})"));
        QCOMPARE(withRecord.storeName, QStringLiteral("Brix Pasteur"));
        QCOMPARE(withRecord.phone, QString());  // no parameter fallback when a record is at hand
        QCOMPARE(withRecord.mobile, QStringLiteral("909"));
        // The parameter address "9 Nguyễn Huệ" is skipped here; the address comes from the list
        // entry whose id equals the session's location id, 2.
        QCOMPARE(withRecord.address, QStringLiteral("2 Pasteur"));  // the store list still backs it

        const auto withoutRecord = buildInvoicePrintStoreProfile(session);
        QCOMPARE(withoutRecord.storeName, QStringLiteral("Tên cũ"));
        QCOMPARE(withoutRecord.phone, QStringLiteral("0281"));
        // The parameter is an object, so its param_value is taken out first and then trimmed.
        QCOMPARE(withoutRecord.address, QStringLiteral("9 Nguyễn Huệ"));
    }

    // Removes one source at a time: the configured name wins while it is set, then the list entry
    // for the chosen store, then nothing.
    void storeNameFallsBackToTheConfigurationThenTheStoreList()
    {
        AccountSession session = sessionWith(std::nullopt);
        session.config.locationName = QStringLiteral("  Quầy Pasteur ");
        QCOMPARE(buildInvoicePrintStoreProfile(session).storeName, QStringLiteral("Quầy Pasteur"));
        session.config.locationName.reset();
        QCOMPARE(buildInvoicePrintStoreProfile(session).storeName, QStringLiteral("Chi nhánh 2"));
        // No list entry has id 3. The name must stay empty rather than borrow that of another
        // store.
        session.config.locationId = 3;
        QCOMPARE(buildInvoicePrintStoreProfile(session).storeName, QString());
        QCOMPARE(buildInvoicePrintStoreProfile(std::nullopt), InvoicePrintStoreProfile{});
    }

    // Two footer lines count as the same once trimmed: the receipt footer differs from the
    // thank-you message only by its outer blanks. With the record's "Hẹn gặp lại" as thank-you
    // line they no longer match, so the receipt footer is printed as well. The record's empty
    // supply_message removes the Wifi line instead of falling back to the parameter.
    void repeatedFooterLinesPrintOnce()
    {
        const auto parameters = parseJson(R"({"SP_SELL_THANK_MESSAGE": "Cảm ơn quý khách!",
                                         "SP_SELL_RECEIPT_FOOTER": " Cảm ơn quý khách! ",
                                         "SP_SELL_INVOICE_FOOTER": "không đọc",
                                         "SP_SELL_SUPPLY_MESSAGE": "Wifi: brix"})");
        QCOMPARE(composeInvoicePrintFooter(parameters, std::nullopt),
                 QStringLiteral("Cảm ơn quý khách!\nWifi: brix"));
        // A record replaces the thank-you and supply lines, never the receipt footer.
        QCOMPARE(composeInvoicePrintFooter(parameters, parseJson(R"({"thank_message": "Hẹn gặp lại", "supply_message": ""})")),
                 QStringLiteral("Hẹn gặp lại\nCảm ơn quý khách!"));
        QCOMPARE(composeInvoicePrintFooter(std::nullopt, std::nullopt), QString());
    }

    // The tax row is shown unless the parameter turns it off; absent and null both leave it on.
    // Text is compared without regard to outer blanks being harmless: " 1" is not trimmed and so
    // reads as false, while the number 1 inside param_value reads as true.
    void taxRowSwitch_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("showVat");
        QTest::newRow("absent") << "{}" << true;
        QTest::newRow("0") << R"({"SP_SELL_VAT_OPTION": "0"})" << false;
        QTest::newRow("TRUE") << R"({"SP_SELL_VAT_OPTION": "TRUE"})" << true;
        QTest::newRow("1 with a blank") << R"({"SP_SELL_VAT_OPTION": " 1"})" << false;
        QTest::newRow("number 1") << R"({"SP_SELL_VAT_OPTION": {"param_value": 1}})" << true;
        QTest::newRow("boolean false") << R"({"SP_SELL_VAT_OPTION": false})" << false;
        QTest::newRow("null") << R"({"SP_SELL_VAT_OPTION": null})" << true;
    }
    void taxRowSwitch()
    {
        QFETCH(QString, parameters);
        QFETCH(bool, showVat);
        QCOMPARE(buildInvoicePrintStoreProfile(sessionWith(tryParseJson(parameters))).showVat, showVat);
        // Passes false as the default, the opposite of what the profile uses. The absent and null
        // rows must therefore give false, and the other rows must still give their own value.
        // Those two cases are recognised by the row's text, so a new row that merely contains the
        // word null would be treated as having no value.
        QCOMPARE(invoicePrintBoolSystemParam(tryParseJson(parameters), false),
                 parameters == QLatin1String("{}") || parameters.contains(QLatin1String("null")) ? false : showVat);
    }

    // Names are matched with their case, so "k58" is not recognised and falls back to k80, as
    // absent and blank values do. Numeric codes work as a number or as text, and text is trimmed
    // first: " 4 " gives a4.
    void paperParameter_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::newRow("absent") << "{}" << InvoicePaperSize::k80;
        QTest::newRow("A5_LANDSCAPE") << R"({"SP_SELL_PAPER_SIZE": "A5_LANDSCAPE"})" << InvoicePaperSize::a5;
        QTest::newRow("k58 lower case") << R"({"SP_SELL_PAPER_SIZE": "k58"})" << InvoicePaperSize::k80;
        QTest::newRow("3 as number") << R"({"SP_SELL_PAPER_SIZE": 3})" << InvoicePaperSize::k58;
        QTest::newRow("padded 4") << R"({"SP_SELL_PAPER_SIZE": {"param_value": " 4 "}})" << InvoicePaperSize::a4;
        QTest::newRow("A5_PORTRAIT") << R"({"SP_SELL_PAPER_SIZE": "A5_PORTRAIT"})" << InvoicePaperSize::a5Portrait;
        QTest::newRow("blank") << R"({"SP_SELL_PAPER_SIZE": "  "})" << InvoicePaperSize::k80;
    }
    void paperParameter()
    {
        QFETCH(QString, parameters);
        QFETCH(InvoicePaperSize, paper);
        QCOMPARE(invoicePaperSizeFromSystemParams(tryParseJson(parameters)), paper);
    }

    void currencyAndPhones()
    {
        QCOMPARE(buildInvoicePrintStoreProfile(sessionWith(std::nullopt)).currencyUnit, QStringLiteral("VND"));
        // A blank first key does not end the search; the next key supplies the unit.
        QCOMPARE(buildInvoicePrintStoreProfile(sessionWith(parseJson(R"({"SP_CURRENCY_UNIT": " ", "SP_SELL_CURRENCY_UNIT": "đ"})")))
                     .currencyUnit,
                 QStringLiteral("đ"));
        // primaryPhone prefers the phone and turns to the mobile when the phone is only blanks.
        // Both are trimmed on the way out, so the stored fields may keep their padding.
        InvoicePrintStoreProfile profile;
        profile.phone = QStringLiteral("   ");
        profile.mobile = QStringLiteral(" 0909 ");
        QCOMPARE(profile.primaryPhone(), QStringLiteral("0909"));
        profile.phone = QStringLiteral(" 028 ");
        QCOMPARE(profile.primaryPhone(), QStringLiteral("028"));
        // The title comes from the caller, while the currency, tax switch and footer must arrive
        // from the profile unchanged.
        const auto config = buildInvoicePrintConfig(profile, QStringLiteral("HÓA ĐƠN THANH TOÁN"));
        QCOMPARE(config.title, QStringLiteral("HÓA ĐƠN THANH TOÁN"));
        QCOMPARE(config.currencyUnit, profile.currencyUnit);
        QCOMPARE(config.showVat, profile.showVat);
        QCOMPARE(config.footerText, profile.footerText);
    }

    void logoAddresses_data()
    {
        QTest::addColumn<QString>("record");      // JSON, "" for no record
        QTest::addColumn<QString>("parameters");  // JSON
        QTest::addColumn<QString>("logo");
        QTest::newRow("record path") << R"({"logo_image_path": "/uploads/a.png"})" << "{}"
                                     << "https://bo.brix.vn/uploads/a.png";
        // A full address in a record keeps only its path: scheme, host and port are replaced by
        // those of the back office. The upper-case HTTP shows that the scheme is recognised in any
        // case.
        QTest::newRow("record address re-based") << R"({"logo_image_path": "HTTP://cdn.other.vn:8080/img/a.png"})"
                                                 << "{}" << "https://bo.brix.vn/img/a.png";
        // A data address carries the image itself, so it is trimmed but not joined to the back
        // office address.
        QTest::newRow("record data address") << R"({"logo_image_path": " data:image/png;base64,AAAA "})" << "{}"
                                             << "data:image/png;base64,AAAA";
        QTest::newRow("record wins over parameter") << R"({"logo_image_path": "a.png"})"
                                                    << R"({"SP_SELL_LOCATION_LOGO": "https://cdn.vn/b.png"})"
                                                    << "https://bo.brix.vn/a.png";
        // A blank path in the record counts as no logo and lets the parameter in. Unlike a
        // record's address, a parameter's full address keeps its own host.
        QTest::newRow("parameter address used whole") << R"({"logo_image_path": "  "})"
                                                      << R"({"SP_SELL_LOCATION_LOGO": "https://cdn.vn/b.png"})"
                                                      << "https://cdn.vn/b.png";
        // The two leading slashes are reduced to one, so "logo" stays part of the path and is not
        // read as a host name.
        QTest::newRow("parameter path") << "" << R"({"SP_SELL_LOGO_IMAGE_PATH": "//logo/c.png"})"
                                        << "https://bo.brix.vn/logo/c.png";
        QTest::newRow("none") << "" << "{}" << "";
    }
    void logoAddresses()
    {
        QFETCH(QString, record);
        QFETCH(QString, parameters);
        QFETCH(QString, logo);
        // An empty cell stands for "no record", which differs from a record without a logo, so it
        // is not passed to the parser.
        const std::optional<Json> data = record.isEmpty() ? std::nullopt : tryParseJson(record);
        QCOMPARE(resolveInvoicePrintLocationLogoUrl(QStringLiteral("shop"), data, tryParseJson(parameters)), logo);
    }

    // The bearer token goes with the logo only to the account's own back office.
    void logoTokenOnlyForTheBackOfficeOrigin_data()
    {
        // The token is sent when scheme, host and port all agree with the configured base address.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("parameterLogo");
        QTest::addColumn<bool>("token");
        QTest::newRow("path on the back office") << "https://bo.brix.vn" << "/uploads/a.png" << true;
        // Port 443 is the https default and host names ignore case, so this is the same origin as
        // the base although the text differs.
        QTest::newRow("explicit default port") << "https://bo.brix.vn" << "https://BO.brix.vn:443/a.png" << true;
        QTest::newRow("other host") << "https://bo.brix.vn" << "https://cdn.other.vn/a.png" << false;
        QTest::newRow("plain http") << "https://bo.brix.vn" << "http://bo.brix.vn/a.png" << false;
        QTest::newRow("other port") << "http://127.0.0.1:8080" << "http://127.0.0.1:9090/a.png" << false;
        // The base's own path, /api, plays no part in the comparison.
        QTest::newRow("same port") << "http://127.0.0.1:8080/api" << "http://127.0.0.1:8080/a.png" << true;
        QTest::newRow("no logo") << "https://bo.brix.vn" << "" << false;
    }
    void logoTokenOnlyForTheBackOfficeOrigin()
    {
        QFETCH(QString, base);
        QFETCH(QString, parameterLogo);
        QFETCH(bool, token);
        // Replaces the address set by init for this row only, and must come before the profile is
        // built, since the base is read during the build.
        Environment::setValuesForTesting({{QStringLiteral("API_URL_SHOP"), base}});
        // The logo is given as a parameter because a full address there keeps its host. A record's
        // address would be moved to the back office, and the rows with another host could not be
        // expressed.
        const auto profile =
            buildInvoicePrintStoreProfile(sessionWith(Json{{"SP_SELL_STORE_LOGO", toStd(parameterLogo)}}));
        QCOMPARE(profile.logoAuthToken, token ? std::optional<QString>(QStringLiteral("secret-token")) : std::nullopt);
    }

    // The raw reader unwraps param_value and leaves the text as it is, returns an object without
    // param_value whole, and treats JSON null like a missing key.
    void systemParameterReaders()
    {
        const auto parameters = parseJson(R"({"A": {"param_value": " x "}, "B": {"other": 1}, "C": null, "D": " ",
                                         "E": 12})");
        QCOMPARE(invoicePrintRawSystemParam(parameters, "A"), std::optional<Json>(Json(" x ")));
        QCOMPARE(invoicePrintRawSystemParam(parameters, "B"), std::optional<Json>(parseJson(R"({"other": 1})")));
        QVERIFY(!invoicePrintRawSystemParam(parameters, "C"));
        QVERIFY(!invoicePrintRawSystemParam(parameters, "Z"));
        QVERIFY(!invoicePrintRawSystemParam(std::nullopt, "A"));
        // This reader keeps the outer blanks of a value it accepts, yet takes a value made only of
        // blanks as missing and returns the default.
        QCOMPARE(invoicePrintStringSystemParam(parameters, "A", QStringLiteral("f")), QStringLiteral(" x "));
        QCOMPARE(invoicePrintStringSystemParam(parameters, "D", QStringLiteral("f")), QStringLiteral("f"));
        // Skips C (null) and D (blank), then stops at A, so E's 12 is not used. The result is
        // trimmed, unlike that of the single-key reader.
        QCOMPARE(invoicePrintFirstStringSystemParam(parameters, {"C", "D", "A", "E"}), QStringLiteral("x"));
        QCOMPARE(invoicePrintFirstStringSystemParam(parameters, {"C", "D"}, QStringLiteral("f")), QStringLiteral("f"));
    }

    void locationRecordsAreKeptSixtySeconds()
    {
        SignedInBackOffice office;
        const AccountSession session =
            office.signIn(1, parseJson(R"({"SP_SELL_LOCATION_NAME": "Tên tham số", "SP_SELL_RECEIPT_FOOTER":
                                      "Cảm ơn quý khách, hẹn gặp lại!"})"));
        FakeClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
        const auto source = office.container->read(storeLocationRemoteDataSourceProvider);
        auto resolve = [&] { return testing::wait(resolveInvoicePrintStoreProfile(source, session, clock)); };
        // Counts the location requests the server has received so far. The expected numbers below
        // therefore add up over the whole test and have to be adjusted together when a resolve is
        // added or removed.
        auto locationRequests = [&] {
            return office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/location/1")).size();
        };

        const InvoicePrintStoreProfile first = resolve();
        QCOMPARE(locationRequests(), 1);
        QCOMPARE(office.server->lastRequest().bearerToken(), session.token);
        // The record is read before the parameters; the repeated footer line prints once.
        QCOMPARE(first.storeName, QStringLiteral("Brix Coffee Lê Lợi"));
        QCOMPARE(first.mobile, QStringLiteral("0909123456"));
        QCOMPARE(first.footerText,
                 QStringLiteral("Cảm ơn quý khách, hẹn gặp lại!\nWifi: brixcoffee / mật khẩu: caphesua"));
        // The record's logo path is joined to the test server's address, so it has the back office
        // origin and the session token goes with it.
        QCOMPARE(first.logoUrl, office.server->baseUrl() + QStringLiteral("/uploads/logos/brix-coffee-le-loi.png"));
        QCOMPARE(first.logoAuthToken, std::optional<QString>(session.token));

        // At 59 seconds the cached record still answers. One second more makes its age exactly 60,
        // and that already counts as expired, so the limit itself is not included.
        clock.advance(std::chrono::seconds(59));
        QCOMPARE(resolve(), first);
        QCOMPARE(locationRequests(), 1);

        clock.advance(std::chrono::seconds(1));
        resolve();
        QCOMPARE(locationRequests(), 2);

        // Five minutes later the back office fails: the old record stands in, and the next
        // print asks again.
        clock.advance(std::chrono::minutes(5));
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"), Failure::status(500));
        QCOMPARE(resolve(), first);
        QCOMPARE(locationRequests(), 3);
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"),
                            Failure::successFalse(QStringLiteral("Bảo trì")));
        QCOMPARE(resolve(), first);
        QCOMPARE(locationRequests(), 4);
        resolve();
        QCOMPARE(locationRequests(), 5);

        // A saved store drops every cached record.
        invalidateInvoicePrintStoreProfileCache();
        resolve();
        QCOMPARE(locationRequests(), 6);
    }

    // A sale's receipt never waits on the back office: the record at hand, else the session;
    // the record is asked for meanwhile, for the next receipt.
    void aSaleReceiptTakesTheRecordAtHand()
    {
        SignedInBackOffice office;
        const AccountSession session = office.signIn(1, parseJson(R"({"SP_SELL_LOCATION_NAME": "Tên tham số"})"));
        // The clock is not advanced in this test, so the record stays fresh however long the slow
        // answer takes in real time.
        FakeClock clock(QDateTime::currentDateTime());
        const auto source = office.container->read(storeLocationRemoteDataSourceProvider);
        auto locationRequests = [&] {
            return office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/location/1")).size();
        };
        // The back office answers a byte at a time.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"), Failure::trickle(1));
        // Returns a profile directly, not a task to wait for. The record cannot have arrived yet,
        // so the name has to come from the session's parameter.
        const InvoicePrintStoreProfile first = resolveInvoicePrintStoreProfileAtHand(source, session, clock);
        QCOMPARE(first.storeName, QStringLiteral("Tên tham số"));
        // The request goes out in the background, so the check keeps the event loop running until
        // the server has seen it.
        QTRY_COMPARE(locationRequests(), 1);

        // Once the record came, the next receipt has it, and asks nothing while it is fresh.
        QTRY_COMPARE_WITH_TIMEOUT(resolveInvoicePrintStoreProfileAtHand(source, session, clock).storeName,
                                  QStringLiteral("Brix Coffee Lê Lợi"), 20000);
        // The timed check above calls the resolver again and again until the record arrives. A
        // count of 1 therefore also shows that calls made while a request is under way do not
        // start another.
        QCOMPARE(locationRequests(), 1);
    }

    void withoutARecordTheSessionStandsIn()
    {
        SignedInBackOffice office;
        const AccountSession session = office.signIn(1, parseJson(R"({"SP_SELL_LOCATION_NAME": "Tên tham số"})"));
        FakeClock clock;
        const auto source = office.container->read(storeLocationRemoteDataSourceProvider);
        // With the cache emptied by init there is no older record to fall back on, so the failed
        // request leaves only the session's values.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"), Failure::status(404));
        const auto profile = testing::wait(resolveInvoicePrintStoreProfile(source, session, clock));
        QCOMPARE(profile.storeName, QStringLiteral("Tên tham số"));
        QCOMPARE(profile.logoUrl, QString());

        // No store chosen, or no session: nothing is asked.
        AccountSession noStore = session;
        noStore.config.locationId.reset();
        // Drops the request that got the 404, so that the count at the end covers just the two
        // calls below.
        office.server->clearRequests();
        testing::wait(resolveInvoicePrintStoreProfile(source, noStore, clock));
        testing::wait(resolveInvoicePrintStoreProfile(source, std::nullopt, clock));
        QCOMPARE(office.server->requestCount(), 0);
    }

    // Takes the session and the data source from the container instead of passing them in. Store 2
    // has no logo, so the profile must carry no token either.
    void providerResolvesTheCurrentSession()
    {
        SignedInBackOffice office;
        office.signIn(2);
        const auto profile = testing::wait(office.container->readFuture(invoicePrintStoreProfileProvider));
        QCOMPARE(profile.storeName, QStringLiteral("Brix Coffee Võ Văn Tần"));
        QCOMPARE(profile.phone, QStringLiteral("02838000002"));
        QCOMPARE(profile.footerText, QStringLiteral("Cảm ơn quý khách!"));
        QCOMPARE(profile.logoUrl, QString());
        QVERIFY(!profile.logoAuthToken);
    }
};

// The moc include after this line is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing when linking.
BRIX_TEST_CLASS(InvoicePrintStoreProfileTest)
#include "invoice_print_store_profile_test.moc"
