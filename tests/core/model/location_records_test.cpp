/*
 * Checks the location and system parameter records that are read from JSON and written back.
 * Locations have two readers: LocationDto takes snake_case members and converts ids and flags
 * loosely, while Location takes camelCase members and refuses wrong types. System parameters
 * arrive as a list or an object and become one map keyed by name, which the helpers for text,
 * switches and updates then read. Expected JSON is compared as text, so member order counts.
 */
#include "core/model/location.h"
#include "core/model/system_parameters.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;
using brix::Location;
using brix::LocationDto;

class LocationRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void locationIdConverter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qlonglong>("expected");
        QTest::newRow("integer") << "12" << 12LL;
        // The column holds JSON source, quotes included: this is the string 12, the row above is
        // the number 12.
        QTest::newRow("text") << R"("12")" << 12LL;
        QTest::newRow("fraction") << "12.0" << 12LL;
        // The fraction is cut towards zero: -12.7 gives -12, not -13.
        QTest::newRow("negative fraction") << "-12.7" << -12LL;
        // Text that is no number gives 0, whereas null and booleans are errors in the table below.
        QTest::newRow("letters") << R"("abc")" << 0LL;
        QTest::newRow("largest integer") << "9223372036854775807" << 9223372036854775807LL;
        // -2^63 is exact as a double and still fits. The expected value is written as a
        // subtraction because the literal 9223372036854775808 does not fit a signed 64-bit
        // integer.
        QTest::newRow("fraction just inside") << "-9223372036854775808.0" << (-9223372036854775807LL - 1);
    }
    void locationIdConverter()
    {
        QFETCH(QString, value);
        QFETCH(qlonglong, expected);
        // The parsed value is dereferenced directly, so a row must hold valid JSON.
        QCOMPARE(brix::LocationIdConverter::fromJson(*brix::tryParseJson(value)), expected);
    }

    void locationIdConverterRejects_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("null") << "null" << "Cannot convert null to int";
        QTest::newRow("bool") << "true" << "Cannot convert true to int";
        // The message shows the number as it is written out again, so 9.3e18 appears as 9.3e+18.
        QTest::newRow("fraction above the range") << "9.3e18" << "Cannot convert 9.3e+18 to int";
        QTest::newRow("fraction below the range") << "-1e300" << "Cannot convert -1e+300 to int";
        // The largest qlonglong, 2^63 - 1, has no exact double and rounds up to 2^63. A range
        // check against that rounded limit must therefore exclude equality, or this value would
        // slip through.
        QTest::newRow("2^63 as a fraction") << "9223372036854775808.0"
                                            << "Cannot convert 9.223372036854776e+18 to int";
        // This is 2^64 - 1, which JSON parsing keeps as an unsigned integer. A plain conversion to
        // a signed one would turn it into -1.
        QTest::newRow("integer above the range") << "18446744073709551615"
                                                 << "Cannot convert 18446744073709551615 to int";
    }
    void locationIdConverterRejects()
    {
        QFETCH(QString, value);
        QFETCH(QString, message);
        try {
            brix::LocationIdConverter::fromJson(*brix::tryParseJson(value));
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void missingLocationIdFailsTheDto()
    {
        // An absent id fails the whole record, whereas an absent description is accepted in
        // dtoToLocation.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 LocationDto::fromJson(Json::parse(R"({"location_name":"A"})")));
    }

    void isDefaultConverter_data()
    {
        QTest::addColumn<QString>("value");
        // There are three outcomes: true, false, and empty for a value that is not taken as a
        // flag.
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("bool") << "true" << std::optional<bool>(true);
        QTest::newRow("text TRUE") << R"("TRUE")" << std::optional<bool>(true);
        QTest::newRow("text 1") << R"("1")" << std::optional<bool>(true);
        QTest::newRow("int 1") << "1" << std::optional<bool>(true);
        QTest::newRow("text 0") << R"("0")" << std::optional<bool>(false);
        QTest::newRow("int 0") << "0" << std::optional<bool>(false);
        // Unrecognised text reads as false, while null, a fraction or a list reads as empty.
        QTest::newRow("text yes") << R"("yes")" << std::optional<bool>(false);
        QTest::newRow("null") << "null" << std::optional<bool>();
        QTest::newRow("fraction") << "1.5" << std::optional<bool>();
        QTest::newRow("list") << "[1]" << std::optional<bool>();
    }
    void isDefaultConverter()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<bool>, expected);
        QCOMPARE(brix::IsDefaultConverter::fromJson(*brix::tryParseJson(value)), expected);
    }

    void dtoToLocation()
    {
        // Mixes loose input: the id is text, the code is null, the description is absent and the
        // flag is a fraction.
        const LocationDto dto = LocationDto::fromJson(Json::parse(
            R"({"location_id":"9","location_name":"Quầy 1","location_code":null,"address":"HN","is_default":1.5})"));
        QCOMPARE(dto.isDefault, std::optional<bool>());
        const Location location = dto.toLocation();
        // The empty flag becomes a definite false here, since Location is left with only true or
        // false.
        QCOMPARE(location, (Location{9, QStringLiteral("Quầy 1"), std::nullopt, QStringLiteral("HN"), std::nullopt, false}));
        // Written back, the id is a number, and empty members appear as null, even the description
        // that was absent from the input.
        QCOMPARE(brix::jsonToQString(dto.toJson()),
                 QStringLiteral(R"({"location_id":9,"location_name":"Quầy 1","location_code":null,"address":"HN","description":null,"is_default":null})"));
        QCOMPARE(dto.toString(),
                 QStringLiteral("LocationDto(locationId: 9, locationName: Quầy 1, locationCode: null, address: HN, description: null, isDefault: null)"));
    }

    void locationJsonRoundTrip()
    {
        const Location location{3, QStringLiteral("Main"), QStringLiteral("M1"), std::nullopt,
                                QStringLiteral("d"), true};
        const Json json = location.toJson();
        QCOMPARE(brix::jsonToQString(json),
                 QStringLiteral(R"({"locationId":3,"locationName":"Main","locationCode":"M1","address":null,"description":"d","isDefault":true})"));
        QCOMPARE(Location::fromJson(json), location);
        // Equal locations must hash alike, or hashed containers would fail to find them.
        QCOMPARE(qHash(Location::fromJson(json)), qHash(location));
        QCOMPARE(location.toString(),
                 QStringLiteral("Location(locationId: 3, locationName: Main, locationCode: M1, address: null, description: d, isDefault: true)"));
    }

    void locationFromJsonReadsLeniently()
    {
        const Location read = Location::fromJson(Json::parse(R"({"locationId":4.9,"locationName":"X"})"));
        // 4.9 is cut to 4, and the absent flag reads as false.
        QCOMPARE(read.locationId, 4);
        QVERIFY(!read.isDefault);
    }

    // Each row spoils one member of an otherwise readable object. An id given as text is refused
    // here, although the DTO's converter accepts it.
    void locationFromJsonRejects_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("id text") << R"({"locationId":"4","locationName":"X"})";
        QTest::newRow("name missing") << R"({"locationId":4})";
        QTest::newRow("code number") << R"({"locationId":4,"locationName":"X","locationCode":1})";
        QTest::newRow("isDefault text") << R"({"locationId":4,"locationName":"X","isDefault":"1"})";
        // An id this far out must be refused before it is cast, as converting an out-of-range
        // double to an integer is undefined in C++.
        QTest::newRow("id far below the range") << R"({"locationId":-1e300,"locationName":"X"})";
        QTest::newRow("id above the range") << R"({"locationId":9.3e18,"locationName":"X"})";
        QTest::newRow("id integer above the range")
            << R"({"locationId":18446744073709551615,"locationName":"X"})";
    }
    void locationFromJsonRejects()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Location::fromJson(*brix::tryParseJson(json)));
    }

    void parametersFromList()
    {
        // Only the first entry has a name to be keyed by. The object without param_name and the
        // bare 5 are dropped without failing the list.
        const auto map = brix::systemParametersFromData(Json::parse(
            R"([{"param_name":"SP_SELL_VAT_VALUE","param_value":8,"id":1},{"param_value":2},5])"));
        QVERIFY(map.has_value());
        // The map's value is the whole record, not just its param_value, with members in the order
        // they arrived, so id stays last.
        QCOMPARE(brix::jsonToQString(*map),
                 QStringLiteral(R"({"SP_SELL_VAT_VALUE":{"param_name":"SP_SELL_VAT_VALUE","param_value":8,"id":1}})"));
    }

    void laterParameterReplacesEarlier()
    {
        const auto map = brix::systemParametersFromData(Json::parse(
            R"([{"param_name":"SP_A","param_value":1},{"param_name":"SP_A","param_value":2}])"));
        // Both entries share the key SP_A, so the second overwrites the first, and its number 2
        // comes back as text.
        QCOMPARE(brix::systemParameterText(map, "SP_A"), std::optional<QString>(QStringLiteral("2")));
    }

    void parametersFromObjectOrOther()
    {
        // An object is taken as the map itself, so a value may be plain text instead of a record.
        const auto map = brix::systemParametersFromData(Json::parse(R"({"SP_SELL_VAT_OPTION":"1"})"));
        QCOMPARE(brix::systemParameterText(map, "SP_SELL_VAT_OPTION"), std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!brix::systemParametersFromData(Json("x")).has_value());
    }

    void readersRule_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("expected");  // null QString: not set
        QTest::newRow("plain text") << R"({"SP_X":"1"})" << "1";
        QTest::newRow("plain number") << R"({"SP_X":8})" << "8";
        QTest::newRow("plain fraction") << R"({"SP_X":8.5})" << "8.5";
        QTest::newRow("record text") << R"({"SP_X":{"param_name":"SP_X","param_value":"abc"}})" << "abc";
        QTest::newRow("record number") << R"({"SP_X":{"param_value":1}})" << "1";
        // A record without a usable value counts as not set, just like a missing parameter.
        QTest::newRow("record without value") << R"({"SP_X":{"param_name":"SP_X"}})" << QString();
        QTest::newRow("record null value") << R"({"SP_X":{"param_value":null}})" << QString();
        QTest::newRow("plain null") << R"({"SP_X":null})" << QString();
        QTest::newRow("missing") << R"({"SP_Y":"1"})" << QString();
    }
    void readersRule()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, expected);
        const std::optional<brix::SystemParameters> map = *brix::tryParseJson(parameters);
        const auto text = brix::systemParameterText(map, "SP_X");
        // Null, not emptiness, marks a parameter as not set: QString() is null, while an empty but
        // present text would not be.
        QCOMPARE(text.has_value(), !expected.isNull());
        if (text)
            QCOMPARE(*text, expected);
    }

    void readerWithoutParameters()
    {
        QVERIFY(!brix::systemParameterText(std::nullopt, "SP_X").has_value());
        // With no parameters at all, a switch reads as off instead of failing.
        QVERIFY(!brix::systemParameterIsOn(std::nullopt, "SP_X"));
    }

    void recordForUpdate()
    {
        const std::optional<brix::SystemParameters> map =
            Json::parse(R"({"SP_A":{"id":5,"param_name":"SP_A","param_value":"0"}})");
        // The existing record is kept and only param_value is replaced: 0 becomes 1 while id stays
        // 5.
        QCOMPARE(brix::jsonToQString(brix::systemParameterRecordForUpdate(map, "SP_A", "1")),
                 QStringLiteral(R"({"id":5,"param_name":"SP_A","param_value":"1"})"));
        // SP_B has no record, so a new one is made from name and value alone. The value keeps its
        // JSON type, here the number 8.
        QCOMPARE(brix::jsonToQString(brix::systemParameterRecordForUpdate(map, "SP_B", 8)),
                 QStringLiteral(R"({"param_name":"SP_B","param_value":8})"));
    }
};

BRIX_TEST_CLASS(LocationRecordsTest)
#include "location_records_test.moc"
