/*
 * Checks the store information settings in three layers: the plain rules for texts, logo addresses
 * and receipt parameters, then the location requests on their own, then the whole page driven by
 * typing and clicking. The last two layers run on a SettingsAreaHost, whose server records
 * requests, holds the store record with location_id 1 and gives a planned answer when a test has
 * called fail. A typical page test opens the route, waits for the form, edits it, saves, and waits
 * for the snack text before it compares the recorded requests, the stored record and the session.
 * Planned answers and the file for the fake dialog must be set before the click or call that uses
 * them.
 */
#include "backoffice/back_office_routes.h"
#include "common_widgets/network_image_view.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "core/storage/account_storage.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "sales/store/store_location_bodies.h"
#include "sales/store/store_location_remote_data_source.h"
#include "features/settings/presentation/store_info/store_info_controller.h"
#include "features/settings/presentation/store_info/store_info_screen.h"
#include "localization/app_localizations.h"
#include "platform/network/http_error.h"
#include "store_settings_test_support.h"
#include "json_golden.h"
#include "legibility.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace brix;
using brix::testing::SettingsAreaHost;

namespace {

const QString kStoreInfoRoute = QStringLiteral("/home/settings/store-info");

// The file dialog of the tests: gives the file it holds, or nothing.
class StoreInfoFakeFileDialog final : public FileOpenDialog {
public:
    // Set this before the choose button is clicked. It is copied out and not cleared, so a second
    // pick in the same test gives the same file again.
    std::optional<OpenedFile> next;
    // The filter of the latest openFile call, kept so that a test can compare which kinds of file
    // the page asks for.
    QStringList extensions;

    // There is no co_await in here, so the pick ends without waiting for a real dialog or for user
    // input.
    QCoro::Task<std::optional<OpenedFile>> openFile(QWidget*, QString, QStringList allowed) override
    {
        extensions = allowed;
        co_return next;
    }
};

// The Vietnamese texts, looked up by the language code alone. The page tests expect their messages
// in this language too.
const AppLocalizations& storeInfoVi()
{
    Locale locale;
    locale.languageCode = QStringLiteral("vi");
    return lookupAppLocalizations(locale);
}

const AppLocalizations& storeInfoEn()
{
    Locale locale;
    locale.languageCode = QStringLiteral("en");
    return lookupAppLocalizations(locale);
}

// The visible form is the sign that the store has arrived. Call this after opening the route, and
// again after a save, because a successful save loads the record a second time.
bool storeInfoLoaded(SettingsAreaHost& host)
{
    return testing::storeSettleUntil([&] { return host.visible(QStringLiteral("storeInfoForm")) != nullptr; });
}

// The typed text takes the place of what the field held, which the save tests rely on when they
// compare whole values. A check that fails in here returns from this helper only: the failure is
// recorded and the calling test runs on.
void storeInfoType(SettingsAreaHost& host, const QString& name, const QString& text)
{
    auto* field = host.visible<QLineEdit>(name);
    QVERIFY2(field, qPrintable(name));
    QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(name));
}

// Looks up the record in the server's own store and returns a reference to it, so a call after a
// save sees the saved values. Copy the result before changing it for a planned reply. The record
// must exist, since the lookup is dereferenced unchecked.
const Json& storeInfoStored(SettingsAreaHost& host)
{
    return *host.office.server->store().find("locations", "location_id", 1);
}

// Values are read as UTF-8, so Vietnamese text can be written directly in a test. Keys are read as
// Latin-1 and should stay plain ASCII.
StoreInfoForm storeInfoForm(std::initializer_list<std::pair<const char*, const char*>> values)
{
    StoreInfoForm form;
    for (const auto& [key, value] : values)
        form.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return form;
}

}  // namespace

// Needs no host, server or page: these rules are called directly with values, so a failure here
// points at the rule itself and not at the page around it.
class StoreInfoRulesTest : public QObject {
    Q_OBJECT

private slots:
    void logoAddressesGoToTheCurrentBackOffice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        // The base ends with a slash and the path starts with one, yet the joined address has a
        // single slash between them.
        QTest::newRow("relative") << "/uploads/logos/a.png" << "https://api.brix.vn/" << "https://api.brix.vn/uploads/logos/a.png";
        // The scheme is recognised in upper case as well. The stored host is dropped and only
        // /uploads/a.png is put after the current base.
        QTest::newRow("other host") << "HTTPS://cdn.example.com/uploads/a.png" << "https://api.brix.vn"
                                    << "https://api.brix.vn/uploads/a.png";
        // A data address carries the picture itself, so no base is put before it; only the
        // surrounding blanks go.
        QTest::newRow("data address") << " data:image/png;base64,AAA " << "https://api.brix.vn"
                                      << "data:image/png;base64,AAA";
        // A base of blanks counts as no base, and the path comes back as it was, without a slash
        // added in front.
        QTest::newRow("no base") << "uploads/a.png" << "  " << "uploads/a.png";
        QTest::newRow("blank") << "   " << "https://api.brix.vn" << "<none>";
    }
    void logoAddressesGoToTheCurrentBackOffice()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, address);
        QCOMPARE(StoreInfoController::logoUrlFor(path, base).value_or(QStringLiteral("<none>")), address);
    }

    // The keys have the shape error_location_, a field name, then the problem. Each row gives both
    // languages, so a text added to one language only shows up here.
    void serverTextsAreShownInTheLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        QTest::newRow("not found") << "error_location_not_found" << "Không tìm thấy cửa hàng trong tài khoản này"
                                   << "Store not found in this account";
        // The prefix is taken off once: error_location_location_name_too_long leaves location_name
        // as the field, not name.
        QTest::newRow("too long") << "error_location_location_name_too_long"
                                  << "Tên cửa hàng quá dài so với giới hạn lưu trữ"
                                  << "Store name is too long for the storage limit";
        QTest::newRow("invalid phone") << "error_location_phone_invalid" << "Điện thoại không hợp lệ"
                                       << "Phone is invalid";
        // The general pattern would give "is invalid" here, as it does for the phone. The e-mail
        // has a sentence of its own, the same one in Vietnamese that the form check shows.
        QTest::newRow("own e-mail text") << "error_location_email_invalid" << "Vui lòng nhập email hợp lệ"
                                         << "Please enter a valid email";
        QTest::newRow("database") << "server_error_unknown" << "Máy chủ không lưu được dữ liệu. Vui lòng thử lại"
                                  << "The server could not save the data. Please try again";
        // A field without a label goes into the sentence under its raw name, so the user still
        // learns which field was refused.
        QTest::newRow("unknown key") << "error_location_x_invalid" << "x không hợp lệ" << "x is invalid";
        // With no field name between prefix and ending there is nothing to put into the sentence,
        // so the key is returned unchanged.
        QTest::newRow("nothing between") << "error_location__invalid" << "error_location__invalid"
                                         << "error_location__invalid";
        // Texts outside the known keys pass through untouched, which also lets a message the
        // server has already worded reach the user.
        QTest::newRow("other") << "upload_logo_failed" << "upload_logo_failed" << "upload_logo_failed";
    }
    void serverTextsAreShownInTheLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, vi);
        QFETCH(QString, en);
        QCOMPARE(StoreInfoController::localizedApiMessage(text, storeInfoVi()), vi);
        QCOMPARE(StoreInfoController::localizedApiMessage(text, storeInfoEn()), en);
    }

    // Five entries become three labels: the empty string and the null are dropped, "
    // supply_message " is trimmed before its label is looked up, and x has no label and stays x.
    void skippedFieldsBecomeLabels()
    {
        const auto result = Json::parse(R"({"skipped_fields": ["note", "", null, " supply_message ", "x"]})");
        QCOMPARE(StoreInfoController::skippedFieldLabels(result, storeInfoVi()),
                 (QStringList{"Ghi chú", "Thông điệp cung cấp", "x"}));
        // A member that is not an array gives an empty list, and so does a missing reply below.
        // Neither is treated as an error, since the save itself has succeeded by then.
        QVERIFY(StoreInfoController::skippedFieldLabels(Json::parse(R"({"skipped_fields": "note"})"), storeInfoVi())
                    .isEmpty());
        QVERIFY(StoreInfoController::skippedFieldLabels(std::nullopt, storeInfoVi()).isEmpty());
    }

    // A parameter is held either as an object with a param_value or as a bare value, and a rewrite
    // must keep the form it finds. Names that are not there yet are added as bare strings.
    void parametersAreRewrittenInPlace()
    {
        // The phone is held as an object and the print number as a bare value, so both forms pass
        // through one call. The print number is not a store detail and must come out unchanged.
        const Json before = Json::parse(
            R"({"SP_SELL_LOCATION_PHONE": {"param_id": 3, "param_name": "SP_SELL_LOCATION_PHONE", "param_value": "1"},
                "SP_SELL_PRINT_NUMBER": "2"})");
        const StoreInfoForm form = storeInfoForm({{"location_name", "Brix"}, {"phone", " "}});
        const Json after = storeReceiptParameters(before, form, QStringLiteral("L"));
        // Comparing the dumped text covers the whole object: param_id 3 and the name survive and
        // only the value changes. The blank phone " " becomes an empty string, not null, and
        // overwrites the old "1".
        QCOMPARE(QString::fromStdString(after["SP_SELL_LOCATION_PHONE"].dump()),
                 QStringLiteral(R"({"param_id":3,"param_name":"SP_SELL_LOCATION_PHONE","param_value":""})"));
        QCOMPARE(after["SP_SELL_STORE_PHONE"], Json(""));
        QCOMPARE(after["SP_SELL_STORE_NAME"], Json("Brix"));
        QCOMPARE(after["SP_SELL_PRINT_NUMBER"], Json("2"));
        // The logo argument is written under two names, and both must carry the same value.
        QCOMPARE(after["SP_SELL_LOGO_IMAGE_PATH"], Json("L"));
        QCOMPARE(after["SP_SELL_STORE_LOGO"], Json("L"));
    }
};

// Calls the data source directly, without the page, so that method, path, body and reply handling
// can be checked one at a time.
class StoreLocationWritesTest : public QObject {
    Q_OBJECT

private slots:
    void writeFailuresFollowTheFlags_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("falsyData");
        QTest::addColumn<QString>("message");
        // This row and the next send the same body. Only the flag differs: an update accepts data
        // false, an upload turns it into the fallback message.
        QTest::newRow("data false, update") << R"({"success": true, "data": false})" << false << "<none>";
        QTest::newRow("data false, upload") << R"({"success": true, "data": false})" << true << "fallback";
        // A failure inside data wins over the outer success true. The word "Failed" counts as a
        // failure flag, and its message " x " is shown trimmed as x.
        QTest::newRow("inner failure") << R"({"success": true, "data": {"success": "Failed", "message": " x "}})"
                                       << false << "x";
        // Zero is a failure flag but 2, in the next row, is not: a number does not have to be 1 to
        // count as success.
        QTest::newRow("success 0") << R"({"success": 0})" << false << "fallback";
        QTest::newRow("success 2") << R"({"success": 2})" << false << "<none>";
        // Without an object there are no flags to read, so this is no failure even with falsyData
        // set.
        QTest::newRow("not an object") << R"([1])" << true << "<none>";
        // The text from errors is more exact than the general message, so "bad" is chosen over
        // "m".
        QTest::newRow("errors first") << R"({"success": "error", "errors": {"email": "bad"}, "message": "m"})"
                                      << false << "bad";
        // The inner object reports the failure but has no text, so the outer message is used
        // before the fallback is considered.
        QTest::newRow("inner without message")
            << R"({"success": true, "message": "outer", "data": {"success": false}})" << false << "outer";
    }
    void writeFailuresFollowTheFlags()
    {
        QFETCH(QString, body);
        QFETCH(bool, falsyData);
        QFETCH(QString, message);
        QCOMPARE(StoreLocationRemoteDataSource::locationApiFailureMessage(Json::parse(body.toStdString()),
                                                                         QStringLiteral("fallback"), falsyData)
                     .value_or(QStringLiteral("<none>")),
                 message);
    }

    // Covers three replies to the same update: one with the store, one that succeeds without it,
    // and one that is not JSON. The caller has to tell them apart, as only the last is an error.
    void updateSendsThePayloadAndGivesTheData()
    {
        SettingsAreaHost host;
        auto source = host.office.container->read(storeLocationRemoteDataSourceProvider);
        const Json payload = Json::parse(R"({"location_id": 1, "location_name": "Brix Coffee Nguyễn Huệ"})");
        const auto result = testing::wait(source->updateLocation(QStringLiteral("1"), 1, payload));
        const auto request = host.office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.path, QStringLiteral("/api/location/1"));
        // The payload must reach the server as it was given; trimming and nulls are the business
        // of the page, not of this class.
        QCOMPARE(request.jsonBody(), payload);
        QVERIFY(result.has_value());
        // The result is the store object itself, already taken out of its success and data
        // envelope, so its members are read directly.
        QCOMPARE(result->value("location_name", std::string()), std::string("Brix Coffee Nguyễn Huệ"));
        // A 2xx object without the store is no failure.
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/location/1"),
                                 testing::Failure::body(Json{{"success", true}}));
        QVERIFY(!testing::wait(source->updateLocation(QStringLiteral("1"), 1, payload)).has_value());
        // A 2xx that is not the back office's JSON (a proxy's text) is an unreadable answer.
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/location/1"),
                                 testing::Failure::text(QStringLiteral("OK")));
        QVERIFY(isUnreadableReply(testing::outcome(source->updateLocation(QStringLiteral("1"), 1, payload)).failure));
    }

    // The picture travels as a form file under the name image, not as JSON. The first half checks
    // a good upload down to the stored path, the second a reply that claims success but brings no
    // data.
    void logoGoesUpAsAFormFile()
    {
        SettingsAreaHost host;
        auto source = host.office.container->read(storeLocationRemoteDataSourceProvider);
        testing::wait(source->uploadLogoFromBytes(QStringLiteral("1"), 1, testing::fakeStoreLogoPng(),
                                                  QStringLiteral("logo.png")));
        const auto request = host.office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/location/update-image/1"));
        const auto files = request.files(QStringLiteral("image"));
        QCOMPARE(files.size(), 1);
        QCOMPARE(*files.first().fileName, QStringLiteral("logo.png"));
        QCOMPARE(files.first().contentType, QStringLiteral("image/png"));
        QCOMPARE(files.first().data, testing::fakeStoreLogoPng());
        // The server makes up the stored name itself, so only its beginning is compared. The same
        // location-1- mark is looked for in the page test of a picked logo.
        QVERIFY(QString::fromStdString(storeInfoStored(host)["logo_image_path"].get<std::string>())
                    .startsWith(QStringLiteral("/uploads/logos/location-1-")));
        // The outer flag says success, but data 0 is falsy and an upload counts that as a failure.
        // There is no server message here, so the upload's own key upload_logo_failed is raised.
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/location/update-image/1"),
                                 testing::Failure::body(Json::parse(R"({"success": true, "data": 0})")));
        const auto refused = testing::outcome<StateError>(
            source->uploadLogoFromBytes(QStringLiteral("1"), 1, QByteArray("x"), QStringLiteral("a.bin")));
        QVERIFY(refused.error);
        QCOMPARE(refused.error->message(), QStringLiteral("upload_logo_failed"));
        // The refused request was still recorded, so its file can be looked at: a.bin with the
        // single byte x goes out under the general binary type.
        QCOMPARE(host.office.server->lastRequest().files(QStringLiteral("image")).first().contentType,
                 QStringLiteral("application/octet-stream"));
    }
};

// Each test builds its own host, so server records, session and planned answers do not carry over
// from one to the next.
class StoreInfoScreenTest : public QObject {
    Q_OBJECT

    std::shared_ptr<StoreInfoFakeFileDialog> m_files;

    // Makes a new dialog on each call, so a file picked in an earlier test cannot leak into this
    // one. The test keeps its own pointer to the object the page uses, which lets it set the file
    // later. Call this before touching m_files.
    std::vector<Override> storeInfoOverrides()
    {
        m_files = std::make_shared<StoreInfoFakeFileDialog>();
        return {storeLogoFileDialogProvider.overrideWithValue(std::shared_ptr<FileOpenDialog>(m_files))};
    }

private slots:
    // Reads one value from each kind of widget, so the path from the stored record to the screen
    // is covered without listing all the fields.
    void showsTheStoreRecord()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("storeInfoNameField"))->text(),
                 QStringLiteral("Brix Coffee Lê Lợi"));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("storeInfoMobileField"))->text(), QStringLiteral("0909123456"));
        QCOMPARE(host.visible<QPlainTextEdit>(QStringLiteral("storeInfoSupplyField"))->toPlainText(),
                 QStringLiteral("Wifi: brixcoffee / mật khẩu: caphesua"));
        auto* logo = host.visible<NetworkImageView>(QStringLiteral("storeInfoLogo"));
        // The record holds a relative path; the page puts the server's own base address before it.
        QCOMPARE(logo->url(), host.office.server->baseUrl() + QStringLiteral("/uploads/logos/brix-coffee-le-loi.png"));
        QVERIFY(host.visible(QStringLiteral("storeInfoRemoveLogoButton")));
        // The address is set before the picture has been fetched, so the picture itself has to be
        // waited for.
        QVERIFY(testing::storeSettleUntil([&] { return logo->shown() == NetworkImageView::Shown::picture; }));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeInfoUserValue"))->text(), QStringLiteral("owner@demo.vn"));
        testing::storeGrab(host, QStringLiteral("store_info_desktop"));
    }

    // Follows one save to each place it must reach: the request, the stored record, the session
    // with its receipt parameters, and the reloaded page.
    void savingWritesTheStoreAndTheSession()
    {
        // The session starts with the phone parameter in object form, so the test can see that
        // param_id 3 is still there after the save.
        SettingsAreaHost host(Json::parse(R"({"SP_SELL_LOCATION_PHONE": {"param_id": 3, "param_value": "1"}})"),
                              storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        storeInfoType(host, QStringLiteral("storeInfoNameField"), QStringLiteral("  Brix Coffee Nguyễn Huệ "));
        storeInfoType(host, QStringLiteral("storeInfoPhoneField"), QStringLiteral("   "));
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return host.snackText() == QStringLiteral("Đã lưu thông tin cửa hàng"); }));
        const auto put = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/location/1"));
        QCOMPARE(put.size(), 1);
        const Json& body = put.first().jsonBody();
        QCOMPARE(body["location_name"], Json("Brix Coffee Nguyễn Huệ"));
        // The same blank phone takes two forms: null in the update body, and an empty string in
        // the receipt parameter checked further down.
        QVERIFY(body["phone"].is_null());
        QCOMPARE(body["location_type"], Json("1"));
        // An untouched logo is left out of the body altogether. A null would ask the back office
        // to clear it.
        QVERIFY(!body.contains("logo_image_path"));
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("POST"), QStringLiteral("/api/location/update-image/1")),
                 0);
        QCOMPARE(storeInfoStored(host)["location_name"], Json("Brix Coffee Nguyễn Huệ"));
        const auto session = host.office.manager()->currentSession();
        QCOMPARE(*session->config.locationName, QStringLiteral("Brix Coffee Nguyễn Huệ"));
        const Json& parameters = *session->config.systemParameters;
        QCOMPARE(parameters["SP_SELL_LOCATION_PHONE"]["param_id"], Json(3));
        QCOMPARE(parameters["SP_SELL_LOCATION_PHONE"]["param_value"], Json(""));
        QCOMPARE(parameters["SP_SELL_STORE_NAME"], Json("Brix Coffee Nguyễn Huệ"));
        // The record keeps a relative logo path, but the session gets the full address.
        QCOMPARE(parameters["SP_SELL_STORE_LOGO"],
                 Json((host.office.server->baseUrl() + QStringLiteral("/uploads/logos/brix-coffee-le-loi.png")).toStdString()));
        // The page shows what the back office now holds.
        QVERIFY(storeInfoLoaded(host));
        // One read comes from opening the page and the second from the reload after the save.
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("GET"), QStringLiteral("/api/location/1")), 2);
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("storeInfoNameField"))->text(),
                 QStringLiteral("Brix Coffee Nguyễn Huệ"));
    }

    // The update as the back office receives it: the typed texts trimmed (blank ones null),
    // the record's own values for what the page does not edit, and the logo's two nulls.
    void theUpdateBodyIsTheGoldenOne_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QStringList>("logoNulls");  // the logo's members, null, after the fields
        QTest::newRow("logo kept") << "kept" << QStringList{};
        QTest::newRow("logo removed") << "removed" << QStringList{"logo_image_path", "logo_image_content"};
        QTest::newRow("logo picked") << "picked" << QStringList{"logo_image_path"};
    }
    // Compares the whole body and not chosen members, so a member added, dropped or renamed by
    // mistake shows as a difference. An empty difference text means equal.
    void theUpdateBodyIsTheGoldenOne()
    {
        QFETCH(QString, logo);
        QFETCH(QStringList, logoNulls);
        Json golden = {{"location_id", 1},
                       {"location_name", "Brix Coffee Nguyễn Huệ"},
                       {"location_type", "1"},
                       {"address", "12 Lê Lợi, Quận 1, TP.HCM"},
                       {"email", "leloi@brixcoffee.vn"},
                       {"mobile", "0909123456"},
                       {"mobile_ext1", nullptr},
                       {"mobile_ext2", nullptr},
                       {"phone", nullptr},
                       {"phone_ext1", nullptr},
                       {"phone_ext2", nullptr},
                       {"facebook", "fb.com/brixcoffee"},
                       {"zalo", "0909123456"},
                       {"website", "https://brixcoffee.vn"},
                       {"thank_message", "Cảm ơn quý khách, hẹn gặp lại!"},
                       {"note", "Mở cửa 7:00 - 22:00"},
                       {"supply_message", "Wifi: brixcoffee / mật khẩu: caphesua"}};
        // With the logo kept this loop adds nothing, so a logo member in the body would be a
        // difference. Removing gives two nulls, picking only the path.
        for (const QString& member : logoNulls)
            golden[member.toStdString()] = nullptr;
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        // The padded name must arrive trimmed, and the phone made only of blanks must arrive as
        // null, as the golden body has them.
        storeInfoType(host, QStringLiteral("storeInfoNameField"), QStringLiteral("  Brix Coffee Nguyễn Huệ "));
        storeInfoType(host, QStringLiteral("storeInfoPhoneField"), QStringLiteral("   "));
        if (logo == QLatin1String("picked")) {
            m_files->next = OpenedFile{QStringLiteral("brix.png"), testing::fakeStoreLogoPng()};
            host.click(QStringLiteral("storeInfoChooseLogoButton"));
        } else if (logo == QLatin1String("removed")) {
            host.click(QStringLiteral("storeInfoRemoveLogoButton"));
        }
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        const auto put = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/location/1"));
        QCOMPARE(put.size(), 1);
        QCOMPARE(brix::testing::goldenDifference(put.first().jsonBody(), golden), QString());
    }

    // The blank name row also has an empty e-mail, yet expects the message about the name.
    void formChecksComeFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "   " << "" << "Vui lòng nhập tên cửa hàng";
        QTest::newRow("e-mail without @") << "Brix" << "abc" << "Vui lòng nhập email hợp lệ";
    }
    void formChecksComeFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, message);
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        storeInfoType(host, QStringLiteral("storeInfoNameField"), name);
        storeInfoType(host, QStringLiteral("storeInfoEmailField"), email);
        host.click(QStringLiteral("storeInfoSaveButton"));
        // Read straight after the click, with no wait: the form checks answer before any request
        // is made.
        QCOMPARE(host.snackText(), message);
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/location/1")), 0);
    }

    // The order matters because the update body carries a null logo path when a file was picked,
    // so the upload has to be through before the update goes out.
    void aPickedLogoGoesUpBeforeTheUpdate()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        m_files->next = OpenedFile{QStringLiteral("brix.png"), testing::fakeStoreLogoPng()};
        host.click(QStringLiteral("storeInfoChooseLogoButton"));
        QCOMPARE(m_files->extensions, (QStringList{"bmp", "gif", "jpeg", "jpg", "png"}));
        // The picked picture is already on show here, before the save has been started.
        QCOMPARE(host.visible<NetworkImageView>(QStringLiteral("storeInfoLogo"))->shown(),
                 NetworkImageView::Shown::picture);
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        const auto requests = host.office.server->requests();
        // Minus one means not seen. If the upload is request 1 and no update follows, update stays
        // -1 and the test update > upload fails, so one check covers both a missing request and a
        // wrong order.
        int upload = -1;
        int update = -1;
        for (int i = 0; i < requests.size(); ++i) {
            if (requests[i].path == QLatin1String("/api/location/update-image/1"))
                upload = i;
            if (requests[i].method == QLatin1String("PUT"))
                update = i;
        }
        QVERIFY(upload >= 0 && update > upload);
        QVERIFY(requests[update].jsonBody()["logo_image_path"].is_null());
        // The fallback "?" tells a missing parameter from an empty one: after a picked logo the
        // parameter must be there and be empty.
        QCOMPARE(host.office.manager()->currentSession()->config.systemParameters->value("SP_SELL_STORE_LOGO", std::string("?")),
                 std::string());
        // The reload shows the new logo from the back office.
        QVERIFY(storeInfoLoaded(host));
        QVERIFY(host.visible<NetworkImageView>(QStringLiteral("storeInfoLogo"))->url().contains(QStringLiteral("location-1-")));
    }

    // One click on remove drops the picked file and the stored logo together: nothing is uploaded,
    // and the stored path ends as null instead of going back to the old picture.
    void aRemovedPickDoesNotGoUp()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        m_files->next = OpenedFile{QStringLiteral("brix.png"), testing::fakeStoreLogoPng()};
        host.click(QStringLiteral("storeInfoChooseLogoButton"));
        host.click(QStringLiteral("storeInfoRemoveLogoButton"));
        QVERIFY(!host.visible(QStringLiteral("storeInfoRemoveLogoButton")));
        QCOMPARE(host.visible<NetworkImageView>(QStringLiteral("storeInfoLogo"))->shown(),
                 NetworkImageView::Shown::placeholder);
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("POST"), QStringLiteral("/api/location/update-image/1")),
                 0);
        const Json body = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/location/1")).first().jsonBody();
        // The members must be present and null. Leaving them out would mean that the logo is kept.
        QVERIFY(body.contains("logo_image_path") && body["logo_image_path"].is_null());
        QVERIFY(body.contains("logo_image_content") && body["logo_image_content"].is_null());
        QVERIFY(storeInfoStored(host)["logo_image_path"].is_null());
    }

    // A refused logo must leave everything as it was: no update is sent, and the session config is
    // the same as before the click.
    void aFailedUploadStopsBeforeTheUpdate()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        // Taken before the save so that the whole config can be compared afterwards, not just the
        // store name.
        const auto before = host.office.manager()->currentSession();
        m_files->next = OpenedFile{QStringLiteral("brix.png"), testing::fakeStoreLogoPng()};
        host.click(QStringLiteral("storeInfoChooseLogoButton"));
        host.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/location/update-image/1"),
                                 testing::Failure::body(Json::parse(
                                     R"({"success": false, "errors": {"image": ["error_location_image_invalid"]}})")));
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        // The error arrives under errors.image as a list. Its key names the field image, which has
        // no label, so the raw name stands in the sentence after the save prefix.
        QCOMPARE(host.snackText(), QStringLiteral("Không lưu được: image không hợp lệ"));
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/location/1")), 0);
        QVERIFY(host.office.manager()->currentSession()->config == before->config);
        // The button may still be disabled when the snack text appears, so its return is waited
        // for. It has to come back so that the user can try again.
        QVERIFY(testing::storeSettleUntil([&] {
            auto* save = host.visible<QPushButton>(QStringLiteral("storeInfoSaveButton"));
            return save && save->isEnabled();
        }));
    }

    // The page is closed while a request of the save is held back: the save still ends in
    // the session, and nothing of the closed page is touched when the answers arrive. When
    // the whole application closes (its container goes too), the save still ends in the
    // stored account and touches nothing of the container.
    void aSaveOutlivesTheClosedPage_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("applicationCloses");
        QTest::newRow("update held back") << false << "PUT" << "/api/location/1" << false;
        QTest::newRow("logo upload held back") << true << "POST" << "/api/location/update-image/1" << false;
        QTest::newRow("update held back, application closed") << false << "PUT" << "/api/location/1" << true;
    }
    // The order is fixed: hold the answer back, click save, see the request arrive, and only then
    // close the page. Closing sooner could end the page before the save had begun.
    void aSaveOutlivesTheClosedPage()
    {
        QFETCH(bool, withLogo);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, applicationCloses);
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        if (withLogo) {
            m_files->next = OpenedFile{QStringLiteral("brix.png"), testing::fakeStoreLogoPng()};
            host.click(QStringLiteral("storeInfoChooseLogoButton"));
        }
        storeInfoType(host, QStringLiteral("storeInfoNameField"), QStringLiteral("Brix Coffee Hai Bà Trưng"));
        // Holds the answer for 800 ms, which leaves time to close the page while the request is
        // still open.
        host.office.server->fail(method, path, testing::Failure::delay(800));
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return testing::storeRequestCount(host, method, path) == 1; }));
        host.router.reset();
        // Lets pending deletions run, so the page's objects are gone before the held answer
        // arrives.
        testing::settleAndDelete();
        if (applicationCloses)
            host.office.container.reset();
        // Longer than the 800 ms delay, so the late answer is handled while the page is already
        // gone.
        QTest::qWait(1000);
        QVERIFY(testing::storeSettleUntil([&] {
            // After the container has been reset the result is read from the stored account config
            // in the preferences. In the other rows the live session is asked.
            if (applicationCloses) {
                const auto stored = host.office.preferences->getString(AccountStorage::configKey(SettingsAreaHost::kOwnerKey));
                return stored && stored->contains(QStringLiteral("Brix Coffee Hai Bà Trưng"));
            }
            const auto session = host.office.manager()->currentSession();
            return session && session->config.locationName == QStringLiteral("Brix Coffee Hai Bà Trưng");
        }));
        // In the upload row this update is sent only after the page has closed, so the count shows
        // that the save went on to its second step.
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/location/1")), 1);
    }

    // No answer is planned here: the 300 characters alone bring the refusal, and the text names
    // the address by its label.
    void refusedUpdatesAreTranslated()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        storeInfoType(host, QStringLiteral("storeInfoAddressField"), QString(300, QLatin1Char('a')));
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        QCOMPARE(host.snackText(), QStringLiteral("Không lưu được: Địa chỉ quá dài so với giới hạn lưu trữ"));
        // The fields keep what was typed.
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("storeInfoAddressField"))->text().size(), 300);
    }

    // The update succeeds but the reply lists fields that were not stored, so the page reports a
    // save with a remark and not a failure.
    void skippedFieldsAreNamed()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute);
        QVERIFY(storeInfoLoaded(host));
        // This is a copy, so adding skipped_fields changes the reply only and leaves the server's
        // record alone.
        Json reply = storeInfoStored(host);
        reply["skipped_fields"] = Json::array({"note", "", "supply_message", "x"});
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/location/1"),
                                 testing::Failure::body(Json{{"success", true}, {"data", reply}}));
        host.click(QStringLiteral("storeInfoSaveButton"));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        // Of the four entries the empty one is dropped, two get their labels and x keeps its raw
        // name.
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu, nhưng máy chủ chưa lưu được: Ghi chú, Thông điệp cung cấp, x. "
                                                  "Cần cập nhật cơ sở dữ liệu (migration 2026_04_12)."));
    }

    // The planned answer is used up by the first read, so the retry reaches the real record
    // without any clearing in between. It is set before the page opens, because opening sends the
    // read.
    void aFailedLoadOffersRetry()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"),
                                 testing::Failure::body(Json::parse(
                                     R"({"success": false, "errors": {"location_id": ["error_location_not_found"]}})")));
        host.open(kStoreInfoRoute);
        QVERIFY(testing::storeSettleUntil([&] { return host.visible(QStringLiteral("storeInfoError")) != nullptr; }));
        // A failed load shows the translated text alone, without the prefix that a failed save
        // puts before it.
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeInfoErrorText"))->text(),
                 QStringLiteral("Không tìm thấy cửa hàng trong tài khoản này"));
        testing::storeGrab(host, QStringLiteral("store_info_error"));
        host.click(QStringLiteral("storeInfoRetryButton"));
        QVERIFY(storeInfoLoaded(host));
    }

    // The account is removed before the page opens. The page must notice this by itself, which the
    // request count of zero at the end proves.
    void withoutASessionTheErrorSaysSo()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        testing::wait(host.office.manager()->removeAccount(SettingsAreaHost::kOwnerKey));
        host.open(kStoreInfoRoute);
        QVERIFY(testing::storeSettleUntil([&] { return host.visible(QStringLiteral("storeInfoError")) != nullptr; }));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeInfoErrorText"))->text(),
                 QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
        QCOMPARE(host.office.server->requestCount(), 0);
    }

    void phoneAndDarkLayouts()
    {
        SettingsAreaHost host(Json::object(), storeInfoOverrides());
        host.open(kStoreInfoRoute, QSize(390, 800));
        QVERIFY(storeInfoLoaded(host));
        testing::storeGrab(host, QStringLiteral("store_info_phone"));
        // Run once for each layout. A check that fails inside the lambda leaves only the lambda,
        // so the remaining steps still run.
        const auto checkShown = [&] {
            const QStringList texts = testing::shownTexts(host.top());
            for (const char* text : {"Thông tin cửa hàng", "Tên cửa hàng"})
                QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(QLatin1String(" | "))));
            QCOMPARE(testing::illegibleTexts(host.top()), QStringList());
        };
        checkShown();
        // Samples a point 4 pixels in from the left and bottom edges, for example (4, 796) at a
        // height of 800, to read the background colour and not a text.
        QVERIFY(!testing::isDarkAt(host.top(), QPoint(4, host.top()->height() - 4)));
        // Lives until the end of the test, so the dark sample and the second checkShown both run
        // under this theme. The window also grows to desktop width, so the two runs differ in size
        // as well as colour.
        testing::SettingsThemeScope dark(QStringLiteral("dark"));
        host.resize(QSize(1366, 800));
        testing::storeGrab(host, QStringLiteral("store_info_dark"));
        testing::settle();
        QVERIFY(testing::isDarkAt(host.top(), QPoint(4, host.top()->height() - 4)));
        checkShown();
    }
};

// A test class added above needs its own line here. The moc include has to stay below the classes,
// because they use Q_OBJECT in a source file and the generated code needs their full definitions.
BRIX_TEST_CLASS(StoreInfoRulesTest)
BRIX_TEST_CLASS(StoreLocationWritesTest)
BRIX_TEST_CLASS(StoreInfoScreenTest)

#include "store_info_test.moc"
