/*
 * Checks how the store's sales VAT percent is read from loosely typed parameters. The same value
 * is read along two ways, from the session's parameter map and from a single parameter record, and
 * both must agree. Values that cannot be used give 0 and no exception. The functions are called
 * directly, so there is no setup and the tests may run in any order.
 */
#include "json_text.h"
#include "sales/store/store_sell_vat.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class StoreSellVatTest : public QObject {
    Q_OBJECT

private slots:
    // One "param_value" read both from the session's parameters and from the record alone.
    void percent_data()
    {
        QTest::addColumn<QString>("value");  // JSON; "" for a record without value
        QTest::addColumn<double>("fromSession");
        QTest::addColumn<double>("fromRecord");
        // A record that exists but has no value gives 0 on both ways, unlike a missing record,
        // which gives an empty optional.
        QTest::newRow("no value") << "" << 0.0 << 0.0;
        QTest::newRow("null") << "null" << 0.0 << 0.0;
        QTest::newRow("number") << "10" << 10.0 << 10.0;
        QTest::newRow("text") << "\"8\"" << 8.0 << 8.0;
        QTest::newRow("text with blanks") << "\" 10 \"" << 10.0 << 10.0;
        QTest::newRow("decimal text") << "\"7.5\"" << 7.5 << 7.5;
        // The whole text has to be a number: "10%" gives 0 and not the leading 10.
        QTest::newRow("percent sign") << "\"10%\"" << 0.0 << 0.0;
        QTest::newRow("letters") << "\"abc\"" << 0.0 << 0.0;
        // No upper limit is applied, so a caller that needs one must set it itself.
        QTest::newRow("not clamped") << "\"150\"" << 150.0 << 150.0;
        // A boolean is not taken as 1.
        QTest::newRow("a flag") << "true" << 0.0 << 0.0;
        // Number parsers commonly accept "inf" and "nan"; the result must still be 0, so that no
        // such value enters a price calculation.
        QTest::newRow("infinite") << "\"inf\"" << 0.0 << 0.0;
        QTest::newRow("not a number") << "\"nan\"" << 0.0 << 0.0;
    }
    void percent()
    {
        QFETCH(QString, value);
        QFETCH(double, fromSession);
        QFETCH(double, fromRecord);
        Json record = Json::object();
        // The column holds JSON text, so 10 becomes a number while the quoted "8" becomes a
        // string. An empty column leaves "param_value" out altogether.
        if (!value.isEmpty())
            record["param_value"] = testing::parseJson(value.toUtf8().constData());
        QCOMPARE(store_sell_vat::fromSystemParameters(Json{{"SP_SELL_VAT_VALUE", record}}), fromSession);
        // The optional must hold a value even when the record's content is unusable: null gives a
        // present 0.0, not an empty optional.
        QCOMPARE(store_sell_vat::fromParameterRecord(record), std::optional<double>(fromRecord));
    }

    void sessionParameterKeys_data()
    {
        QTest::addColumn<QString>("parameters");  // JSON; "" for none
        QTest::addColumn<double>("percent");
        // The entry may be the value itself as well as a record holding "param_value".
        QTest::newRow("plain text") << R"({"SP_SELL_VAT_VALUE": "8"})" << 8.0;
        QTest::newRow("lower-case key") << R"({"sp_sell_vat_value": 10})" << 10.0;
        // With both spellings present the upper-case key wins, so 5 is returned and not 10.
        QTest::newRow("upper-case key first") << R"({"SP_SELL_VAT_VALUE": "5", "sp_sell_vat_value": 10})" << 5.0;
        QTest::newRow("plain letters") << R"({"SP_SELL_VAT_VALUE": "abc"})" << 0.0;
        QTest::newRow("absent") << "{}" << 0.0;
        // A list in place of the map must give 0 without throwing.
        QTest::newRow("not a map") << "[]" << 0.0;
        QTest::newRow("no parameters") << "" << 0.0;
    }
    void sessionParameterKeys()
    {
        QFETCH(QString, parameters);
        QFETCH(double, percent);
        // An empty column stands for parameters that were never loaded, a different input from the
        // empty object but with the same result.
        const std::optional<SystemParameters> read =
            parameters.isEmpty() ? std::nullopt : std::optional<SystemParameters>(testing::parseJson(parameters.toUtf8().constData()));
        QCOMPARE(store_sell_vat::fromSystemParameters(read), percent);
    }

    // Without a record the percent already known stays.
    void noRecordGivesNothing() { QCOMPARE(store_sell_vat::fromParameterRecord(std::nullopt), std::optional<double>()); }
};

BRIX_TEST_CLASS(StoreSellVatTest)
#include "store_sell_vat_test.moc"
