/*
 * Checks the store's VAT settings at two levels: the conversions between a parameter map, the form
 * values and the records sent on save, and the whole page running against a fake back office. The
 * conversion tests are mostly tables of input and expected text and need neither page nor server.
 * The page tests open the tax route on a host of their own, act through named widgets and compare
 * what the user sees with the request the fake recorded, the value it stores and the value the
 * session holds. The form must be awaited before its fields are looked up, and a failure must be
 * set on the fake before the request it should hit.
 */
#include "common_widgets/toggle_switch.h"
#include "features/settings/data/tax_settings_storage.h"
#include "features/settings/presentation/tax/tax_management_controller.h"
#include "legibility.h"
#include "store_settings_test_support.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace brix;
using brix::testing::SettingsAreaHost;

namespace {

// Used for literals written in the tests, so a parse error here points at the test's own text and
// not at a server reply.
Json taxParse(const char* text)
{
    return Json::parse(text);
}

// The parameters the fake holds for store 1 under that name.
QString taxStoredValue(SettingsAreaHost& host, const char* name)
{
    // The first record with this name in store 1 wins. A record without a location_id reads as 0
    // and is passed over, and keyText turns the value into text so that the tests can compare
    // strings.
    for (const Json& record : host.office.server->store().collection("configs"))
        if (record.value("param_name", std::string()) == name && record.value("location_id", 0) == 1)
            return QString::fromStdString(testing::FakeDataStore::keyText(record.value("param_value", Json())));
    // A visible marker instead of an empty string keeps "no such parameter" apart from "stored as
    // empty" when a comparison fails.
    return QStringLiteral("<none>");
}

QString taxSessionValue(SettingsAreaHost& host, const char* name)
{
    const auto session = host.office.manager()->currentSession();
    const auto text = systemParameterText(session->config.systemParameters, name);
    return text.value_or(QStringLiteral("<none>"));
}

const QString kTaxRoute = QStringLiteral("/home/settings/tax-management");

// The form page only shows after a successful read; a failed read shows the failure page in its
// place, and this then gives false once the 15 second deadline of the wait has passed. Tests wrap
// it in QVERIFY so that they stop before touching fields that do not exist.
bool taxLoaded(SettingsAreaHost& host)
{
    return testing::storeSettleUntil([&] { return host.visible(QStringLiteral("taxManagementFormPage")) != nullptr; });
}

// Replaces what the field holds: with 8 loaded, typing "8,5" leaves "8,5" and not "88,5". The page
// must have loaded first, since the field is looked up among the visible widgets.
void taxTypeRate(SettingsAreaHost& host, const QString& text)
{
    auto* field = host.visible<QLineEdit>(QStringLiteral("taxManagementRateField"));
    QVERIFY(field);
    QVERIFY(brix::testing::clickAndType(field, text));
}

}  // namespace

// Calls static functions on plain values, without a host, so a failure here lies in the conversion
// itself and not in the page, the session or the request.
class TaxSettingsStorageTest : public QObject {
    Q_OBJECT

private slots:
    // A parameter may arrive as a bare value or as a record with a param_value, and both have to
    // end as the same kind of optional text.
    void flatConfigReadsTextsNumbersAndRecords()
    {
        const TaxFlatConfig flat = TaxSettingsStorage::flatConfigFromApiMap(taxParse(
            R"({"A": {"param_value": 8}, "B": {"param_value": null}, "C": "x", "D": 2.5, "E": true,
                "F": [1], "G": {"param_name": "G"}, "H": null})"));
        // The number 8 inside record A becomes "8" and the bare number 2.5 becomes "2.5", so later
        // steps handle text only.
        QCOMPARE(flat.value("A"), std::optional<QString>(QStringLiteral("8")));
        QCOMPARE(flat.value("B"), std::optional<QString>());
        QCOMPARE(flat.value("C"), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(flat.value("D"), std::optional<QString>(QStringLiteral("2.5")));
        // The key stays in the map while its value is empty. That covers a null param_value (B), a
        // boolean (E), an array (F), a record without param_value (G) and a plain null (H).
        for (const char* none : {"B", "E", "F", "G", "H"}) {
            QVERIFY(flat.contains(none));
            QVERIFY(!flat.value(none).has_value());
        }
        // No map at all gives an empty config rather than an error.
        QVERIFY(TaxSettingsStorage::flatConfigFromApiMap(std::nullopt).isEmpty());
    }

    // Defaults apply to each parameter by itself: a missing option means VAT on, a missing rate is
    // empty text and a missing type is "0". In the null row the option falls back to on, while the
    // rate "10" beside it is kept.
    void formValuesFromParameters_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("type");
        QTest::newRow("none of the three") << R"({"SP_OTHER": "1"})" << true << "" << "0";
        QTest::newRow("only VAT off") << R"({"SP_SELL_VAT_OPTION": "0"})" << false << "" << "0";
        QTest::newRow("record with number 8")
            << R"({"SP_SELL_VAT_VALUE": {"param_name": "SP_SELL_VAT_VALUE", "param_value": 8}})" << true << "8"
            << "0";
        QTest::newRow("null value counts as missing")
            << R"({"SP_SELL_VAT_OPTION": {"param_value": null}, "SP_SELL_VAT_VALUE": "10"})" << true << "10" << "0";
        QTest::newRow("inclusive")
            << R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "8", "SP_SELL_VAT_TYPE": "1"})" << true << "8"
            << "1";
    }
    void formValuesFromParameters()
    {
        QFETCH(QString, parameters);
        QFETCH(bool, enabled);
        QFETCH(QString, rate);
        QFETCH(QString, type);
        const TaxVatFormValues values = TaxSettingsStorage::loadFromApiMap(Json::parse(parameters.toStdString()));
        QCOMPARE(values.vatEnabled(), enabled);
        QCOMPARE(values.vatValue, rate);
        QCOMPARE(values.vatType, type);
    }

    // Only the exact text "1" selects inclusive. An unexpected "2" and an empty value both fall to
    // exclusive, so there is no error case for the caller to handle.
    void methodReadsOneAsInclusive_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("method");
        QTest::newRow("1") << "1" << "TaxCalculationMethod.inclusive";
        QTest::newRow("0") << "0" << "TaxCalculationMethod.exclusive";
        QTest::newRow("2") << "2" << "TaxCalculationMethod.exclusive";
        QTest::newRow("empty") << "" << "TaxCalculationMethod.exclusive";
    }
    void methodReadsOneAsInclusive()
    {
        QFETCH(QString, value);
        QFETCH(QString, method);
        QCOMPARE(taxCalculationMethodText(TaxCalculationMethodStorage::fromServerValue(value)), method);
    }

    // With the switch on, rate and type are sent as they stand, except that an empty rate goes out
    // as "0". With it off, the rate 8 and type 1 still held by the form are dropped and all three
    // parameters become "0".
    void saveParamsFollowTheSwitch_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on") << "1" << "8.5" << "1"
                            << R"({"SP_SELL_VAT_OPTION":"1","SP_SELL_VAT_VALUE":"8.5","SP_SELL_VAT_TYPE":"1"})";
        QTest::newRow("on without rate") << "1" << "" << "0"
                                         << R"({"SP_SELL_VAT_OPTION":"1","SP_SELL_VAT_VALUE":"0","SP_SELL_VAT_TYPE":"0"})";
        QTest::newRow("off") << "0" << "8" << "1"
                             << R"({"SP_SELL_VAT_OPTION":"0","SP_SELL_VAT_VALUE":"0","SP_SELL_VAT_TYPE":"0"})";
    }
    void saveParamsFollowTheSwitch()
    {
        QFETCH(QString, option);
        QFETCH(QString, rate);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        const TaxVatFormValues values{option, rate, type};
        // The whole dump is compared, so the order of the keys counts as much as their values.
        QCOMPARE(QString::fromStdString(values.toSaveParams().dump()), expected);
    }

    // A parameter stored as a record is sent back whole with only param_value replaced; here
    // param_id, location_id and even upd_dttm stay as they were. The rate is stored as bare text
    // and the type is not stored, so neither has a record to copy and each goes out with just its
    // name and value.
    void payloadKeepsStoredRecords()
    {
        const Json parameters = taxParse(
            R"({"SP_SELL_VAT_OPTION": {"param_id": 8, "location_id": 1, "param_name": "SP_SELL_VAT_OPTION",
                "param_value": "1", "upd_dttm": "2024-01-02 08:00:00"}, "SP_SELL_VAT_VALUE": "8"})");
        // The items come out as option, rate, type. The save test on the page reads them by index,
        // so a change of this order breaks it too.
        const Json items = TaxSettingsStorage::buildConfigPayload(
            parameters, taxParse(R"({"SP_SELL_VAT_OPTION": "0", "SP_SELL_VAT_VALUE": "0", "SP_SELL_VAT_TYPE": "0"})"));
        QCOMPARE(QString::fromStdString(items.dump()),
                 QStringLiteral(R"([{"param_id":8,"location_id":1,"param_name":"SP_SELL_VAT_OPTION","param_value":"0",)"
                                R"("upd_dttm":"2024-01-02 08:00:00"},)"
                                R"({"param_name":"SP_SELL_VAT_VALUE","param_value":"0"},)"
                                R"({"param_name":"SP_SELL_VAT_TYPE","param_value":"0"}])"));
    }

    // Both limits belong to the range: 0 and 100 pass, 100.01 does not. A comma counts as the
    // decimal sign, but text with no digit or with two points is no number.
    void rateMustBeANumberFromZeroToHundred_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("decimal comma") << "8,5" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("100") << "100" << true;
        QTest::newRow("100.01") << "100.01" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("lone point") << "." << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("letters") << "abc" << false;
    }
    void rateMustBeANumberFromZeroToHundred()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Only acceptance is checked here. That "8,5" really means 8.5 shows in the save test,
        // where the typed comma reaches the server as "8.5".
        QCOMPARE(TaxManagementController::parseRate(text).has_value(), accepted);
    }
};

// Each test builds its own host, and those that look at values count on the fake starting with VAT
// on, a rate of 8 and the inclusive type.
class TaxManagementScreenTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheStoreValuesReadFresh()
    {
        // The session has none; the server has VAT on at 8 %, inclusive.
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        // Exactly one read: opening the page asks the server once, and showing the form does not
        // ask again.
        QCOMPARE(storeRequestCountOfConfig(host), 1);
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("taxManagementSwitch"))->isChecked());
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField"))->text(), QStringLiteral("8"));
        // The session now holds what the server sent.
        QCOMPARE(taxSessionValue(host, "SP_SELL_VAT_TYPE"), QStringLiteral("1"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("taxManagementWideTitle"))->text(),
                 QStringLiteral("Quản lý thuế"));
        testing::storeGrab(host, QStringLiteral("tax_desktop"));
    }

    // A failed read says so with "Thử lại" instead of a copy of unknown age; "Thử lại"
    // reads the store's values again.
    void aFailingReadSaysSoWithRetry()
    {
        // The session is given VAT off on purpose. A page that fell back on the session's copy
        // would show a form here, and the check that no form page is visible would catch it.
        SettingsAreaHost host(taxParse(R"({"SP_SELL_VAT_OPTION": "0"})"));
        // With Always the failure stays until clearFailures, so a second read made before the
        // retry click would fail as well.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/config"),
                                 testing::Failure::status(500), testing::FakeBackOffice::Always);
        host.open(kTaxRoute);
        QVERIFY(testing::storeSettleUntil([&] { return host.visible(QStringLiteral("taxManagementFailure")) != nullptr; }));
        QVERIFY(!host.visible(QStringLiteral("taxManagementFormPage")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("taxManagementFailureTitle"))->text(), QStringLiteral("Quản lý thuế"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("taxManagementFailureMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        // The failure has to go before the click, because the retry sends a new read that would
        // otherwise meet the same status 500.
        host.office.server->clearFailures();
        host.click(QStringLiteral("taxManagementFailureRetry"));
        QVERIFY(taxLoaded(host));
        QVERIFY(!host.visible(QStringLiteral("taxManagementFailure")));
    }

    // An answer of another shape than the store's parameters is said as unreadable with
    // "Thử lại", never read as a store without settings (the defaults).
    void aReplyOfAnotherShapeIsUnreadable_data()
    {
        QTest::addColumn<bool>("keyedByPosition");  // else the envelope comes without "data"
        QTest::newRow("records keyed by position") << true;
        QTest::newRow("envelope without data") << false;
    }
    void aReplyOfAnotherShapeIsUnreadable()
    {
        QFETCH(bool, keyedByPosition);
        SettingsAreaHost host;
        testing::Failure failure;
        // Changes the fake's reply in place before the page gets it. One case removes "data"; the
        // other turns the list [a, b] into {"0": a, "1": b}, which looks like a map of parameters
        // but is keyed by position instead of by name.
        failure.reshape = [keyedByPosition](Json& body) {
            if (!keyedByPosition) {
                body.erase("data");
                return;
            }
            Json keyed = Json::object();
            for (size_t i = 0; i < body["data"].size(); ++i)
                keyed[std::to_string(i)] = body["data"][i];
            // The new object is built aside and assigned only now, since the loop still reads the
            // old list.
            body["data"] = keyed;
        };
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/config"), failure,
                                 testing::FakeBackOffice::Always);
        host.open(kTaxRoute);
        QVERIFY(testing::storeSettleUntil([&] { return host.visible(QStringLiteral("taxManagementFailure")) != nullptr; }));
        QVERIFY(!host.visible(QStringLiteral("taxManagementFormPage")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("taxManagementFailureMessage"))->text(),
                 loadFailureMessage(LoadFailureKind::unreadable));
        QVERIFY(host.visible(QStringLiteral("taxManagementFailureRetry")));
        // The session keeps the store's settings it had.
        QCOMPARE(taxSessionValue(host, "SP_SELL_VAT_TYPE"), QStringLiteral("<none>"));
        host.office.server->clearFailures();
        host.click(QStringLiteral("taxManagementFailureRetry"));
        QVERIFY(taxLoaded(host));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField"))->text(), QStringLiteral("8"));
    }

    // Follows one save through every place it must reach: the confirm dialog, the request, the
    // fake's store, the session and the button that becomes usable again.
    void savingAConfirmedRateWritesAndReadsBack()
    {
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        taxTypeRate(host, QStringLiteral("8,5"));
        host.click(QStringLiteral("taxManagementSaveButton"));
        // The helper joins both names, so the button it clicks is "taxConfirmDialogConfirmButton".
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("taxConfirmDialog"), QStringLiteral("ConfirmButton")));
        // The success text comes after the write has been answered, so the request can be examined
        // from here on without further waiting.
        QVERIFY(testing::storeSettleUntil([&] { return host.snackText() == QStringLiteral("Đã lưu cài đặt thuế."); }));
        const auto put = host.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/config"));
        QCOMPARE(put.size(), 1);
        // A body without "configs" yields a null value of size 0, which the size check below
        // reports before any item is read by index.
        const Json configs = put.first().jsonBody().value("configs", Json());
        QCOMPARE(put.first().jsonBody().value("locationId", 0), 1);
        QCOMPARE(configs.size(), std::size_t(3));
        // The stored record travels whole with its new value.
        QCOMPARE(configs[0].value("param_id", 0), 8);
        QCOMPARE(configs[1].value("param_value", std::string()), std::string("8.5"));
        // The type was not touched on the page, so the inclusive "1" that was loaded must be sent
        // again unchanged.
        QCOMPARE(configs[2].value("param_value", std::string()), std::string("1"));
        QCOMPARE(taxStoredValue(host, "SP_SELL_VAT_VALUE"), QStringLiteral("8.5"));
        QCOMPARE(taxSessionValue(host, "SP_SELL_VAT_VALUE"), QStringLiteral("8.5"));
        // A desktop window keeps the page open.
        QCOMPARE(host.router->location(), kTaxRoute);
        // Polled instead of checked once, because the button may be enabled a little after the
        // message appears. The lookup may also give null while the page changes, hence the test of
        // the pointer first.
        QVERIFY(testing::storeSettleUntil([&] {
            auto* save = host.visible<QPushButton>(QStringLiteral("taxManagementSaveButton"));
            return save && save->isEnabled();
        }));
    }

    // The fake starts with a rate of 8 and type 1, so finding "0" in all three parameters
    // afterwards proves that each one was written.
    void turningVatOffSendsZeros()
    {
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        host.click(QStringLiteral("taxManagementSwitch"));
        // The field shows 0 and is locked as soon as the switch is off, before anything is saved.
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField"))->text(), QStringLiteral("0"));
        QVERIFY(!host.visible<QLineEdit>(QStringLiteral("taxManagementRateField"))->isEnabled());
        host.click(QStringLiteral("taxManagementSaveButton"));
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("taxConfirmDialog"), QStringLiteral("ConfirmButton")));
        // Waits for any message, not a certain text; the stored values checked next tell whether
        // the save worked.
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        for (const char* name : {"SP_SELL_VAT_OPTION", "SP_SELL_VAT_VALUE", "SP_SELL_VAT_TYPE"})
            QCOMPARE(taxStoredValue(host, name), QStringLiteral("0"));
    }

    void invalidRatesAreRefusedBeforeAsking_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::newRow("above 100") << "100.01";
        QTest::newRow("empty") << "";
        QTest::newRow("two points") << "1.2.3";
    }
    // The rate is checked before the dialog opens, so a refusal needs no round trip: the message
    // is read right after the click, with neither a dialog nor a PUT.
    void invalidRatesAreRefusedBeforeAsking()
    {
        QFETCH(QString, rate);
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        // The empty row depends on the typing helper clearing the loaded 8 first; otherwise the
        // field would still hold a valid rate and the dialog would open.
        QVERIFY(brix::testing::clickAndType(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField")), rate));
        host.click(QStringLiteral("taxManagementSaveButton"));
        QCOMPARE(host.snackText(), QStringLiteral("Nhập giá trị thuế hợp lệ (0–100)."));
        QVERIFY(!testing::storeOpenDialog(QStringLiteral("taxConfirmDialog")));
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/config")), 0);
    }

    void cancellingSendsNothing()
    {
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        taxTypeRate(host, QStringLiteral("10"));
        // Enter in the rate field saves too.
        QTest::keyClick(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField")), Qt::Key_Return);
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("taxConfirmDialog"), QStringLiteral("CancelButton")));
        // Gives a request sent by mistake time to reach the fake before the count of zero is
        // taken.
        testing::settle();
        QCOMPARE(testing::storeRequestCount(host, QStringLiteral("PUT"), QStringLiteral("/api/config")), 0);
        // Cancelling keeps what the user typed and does not go back to the loaded 8.
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField"))->text(), QStringLiteral("10"));
    }

    void aRefusedWriteShowsTheReason()
    {
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        // Set after the form has loaded and for PUT only, so the page opens normally and just the
        // write is refused, with a reason in the reply.
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/config"),
                                 testing::Failure::successFalse(QStringLiteral("Không có quyền")));
        // Nothing was typed: a form left as loaded can still be saved, and it asks for
        // confirmation like any other.
        host.click(QStringLiteral("taxManagementSaveButton"));
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("taxConfirmDialog"), QStringLiteral("ConfirmButton")));
        QVERIFY(testing::storeSettleUntil([&] { return !host.snackText().isEmpty(); }));
        // The back office's reason, never the reply or the exception around it.
        QCOMPARE(host.snackText(), QStringLiteral("Không lưu được: Không có quyền"));
        // After a refusal the button must become usable again, or the user could not try once more
        // without reopening the page.
        QVERIFY(testing::storeSettleUntil([&] {
            auto* save = host.visible<QPushButton>(QStringLiteral("taxManagementSaveButton"));
            return save && save->isEnabled();
        }));
        QCOMPARE(taxStoredValue(host, "SP_SELL_VAT_VALUE"), QStringLiteral("8"));
    }

    void aPhoneGoesBackAfterSaving()
    {
        SettingsAreaHost host;
        // Opens the settings page first and pushes the tax page on top, so that there is a page to
        // go back to after saving.
        host.open(QStringLiteral("/home/settings"), QSize(390, 800));
        auto pushing = host.router->push(kTaxRoute);
        testing::settle();
        QVERIFY(taxLoaded(host));
        QVERIFY(host.visible(QStringLiteral("taxManagementHeader")));
        QVERIFY(!host.visible(QStringLiteral("taxManagementWideHeader")));
        testing::storeGrab(host, QStringLiteral("tax_phone"));
        // Everything the page says fits the phone's width, and reads.
        const QStringList texts = testing::shownTexts(host.top());
        for (const char* text : {"Quản lý thuế", "Giá trị thuế"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(QLatin1String(" | "))));
        // Maps the right edge of each visible widget of the page into window coordinates. A widget
        // at x 20 that is 350 wide ends at 370 and fits 390; at 380 wide it would end at 400 and
        // fail under its own name.
        for (QWidget* shown : host.top()->findChildren<QWidget*>()) {
            if (shown->isVisible() && shown->objectName().startsWith(QLatin1String("taxManagement")))
                QVERIFY2(shown->mapTo(host.top(), QPoint(shown->width(), 0)).x() <= host.top()->width(),
                         qPrintable(shown->objectName()));
        }
        QCOMPARE(testing::illegibleTexts(host.top()), QStringList());
        host.click(QStringLiteral("taxManagementSaveButton"));
        QVERIFY(testing::storeAnswerDialog(QStringLiteral("taxConfirmDialog"), QStringLiteral("ConfirmButton")));
        // The route itself is the sign of success here: a narrow window leaves the page after
        // saving, whereas the desktop test expects it to stay.
        QVERIFY(testing::storeSettleUntil([&] { return host.router->location() == QStringLiteral("/home/settings"); }));
    }

    void darkThemeLooksRight()
    {
        // Declared before the host, so the theme is in place when the page is built and the scope
        // ends only after the host is destroyed.
        testing::SettingsThemeScope dark(QStringLiteral("dark"));
        SettingsAreaHost host;
        host.open(kTaxRoute);
        QVERIFY(taxLoaded(host));
        testing::storeGrab(host, QStringLiteral("tax_dark"));
        // A dark page whose texts all read, the rate field among them.
        QVERIFY(testing::isDarkAt(host.top(), QPoint(4, host.top()->height() - 4)));
        const QStringList texts = testing::shownTexts(host.top());
        for (const char* text : {"Quản lý thuế", "Giá trị thuế"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(QLatin1String(" | "))));
        QCOMPARE(testing::illegibleTexts(host.top()), QStringList());
        QVERIFY(host.visible<QLineEdit>(QStringLiteral("taxManagementRateField")));
    }

private:
    // Kept out of the private slots section, since Qt Test would otherwise take a slot for a test
    // to run.
    static int storeRequestCountOfConfig(SettingsAreaHost& host)
    {
        return testing::storeRequestCount(host, QStringLiteral("GET"), QStringLiteral("/api/config"));
    }
};

// The class name must match a QObject defined above. Because those classes carry Q_OBJECT inside a
// .cpp, the moc output is included after them at the end.
BRIX_TEST_CLASS(TaxSettingsStorageTest)
BRIX_TEST_CLASS(TaxManagementScreenTest)

#include "tax_settings_test.moc"
