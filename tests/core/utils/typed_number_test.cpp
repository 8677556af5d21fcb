/*
 * Checks how typed amounts and percentages are read. A result has one of three states: a value, a
 * refusal with a message, or blank, which carries no value and, for money, no message either. The
 * tables mark refusals with refusedMark in the expected column. The two parsers differ over the
 * point: money may take it as a group separator, while percent reads it as a decimal sign.
 */
#include "core/utils/typed_number.h"
#include "test_registry.h"

#include <QTest>

using brix::parseTypedMoney;
using brix::parseTypedPercent;

namespace {
// A refused text: no value, not blank, a message.
constexpr double refusedMark = -12345.678;
}  // namespace

class TypedNumberTest : public QObject {
    Q_OBJECT
private slots:
    void money_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");  // refusedMark: refused
        QTest::newRow("plain") << "25000" << 25000.0;
        // A point followed by exactly three digits separates groups, so this is twenty-five
        // thousand and not 25.
        QTest::newRow("grouped as shown") << "25.000" << 25000.0;
        QTest::newRow("millions grouped") << "1.250.000" << 1250000.0;
        // The no-break space and the sign are ignored, so an amount in the displayed form can be
        // read back.
        QTest::newRow("as formatted with đ") << "1.250.000\u00A0đ" << 1250000.0;
        QTest::newRow("spaces and đ") << " 25 000 đ " << 25000.0;
        QTest::newRow("comma decimal") << "12,5" << 12.5;
        QTest::newRow("grouped with comma decimal") << "1.250,75" << 1250.75;
        // One digit cannot be a group, so the point is a decimal sign here.
        QTest::newRow("point with one digit") << "7.5" << 7.5;
        QTest::newRow("point with two digits") << "25000.00" << 25000.0;
        QTest::newRow("form fill 5.0") << "5.0" << 5.0;
        QTest::newRow("three digits after a point group") << "1.250" << 1250.0;
        QTest::newRow("zero") << "0" << 0.0;
        // Accepted although negatives are refused by default, since the value is zero.
        QTest::newRow("minus zero") << "-0" << 0.0;
        QTest::newRow("negative") << "-25.000" << refusedMark;
        QTest::newRow("letters") << "25k" << refusedMark;
        QTest::newRow("exponent") << "1e5" << refusedMark;
        QTest::newRow("inf") << "inf" << refusedMark;
        QTest::newRow("nan") << "nan" << refusedMark;
        QTest::newRow("lone comma") << "," << refusedMark;
        QTest::newRow("lone point") << "." << refusedMark;
        QTest::newRow("trailing comma") << "25," << refusedMark;
        QTest::newRow("two commas") << "1,2,3" << refusedMark;
        // The middle group has two digits, so the points are not valid separators, and two points
        // cannot be a decimal sign.
        QTest::newRow("bad groups") << "1.25.000" << refusedMark;
        // Four digits fit neither a group of three nor the one or two decimals accepted after a
        // point.
        QTest::newRow("point with four digits") << "1.5000" << refusedMark;
        // The comma is the decimal sign, which leaves the point as a group separator, and "34" is
        // too short for a group.
        QTest::newRow("point then comma groups") << "12.34,5" << refusedMark;
        QTest::newRow("very large") << "1.000.000.000.000.000" << refusedMark;
        // The upper limit lies between this value and the row above, which is larger by just one.
        QTest::newRow("largest accepted") << "999.999.999.999.999" << 999999999999999.0;
    }
    void money()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const auto result = parseTypedMoney(text);
        QVERIFY(!result.blank);
        // Exact comparison works because the constant passes through the table unchanged.
        if (expected == refusedMark) {
            QVERIFY2(!result, qPrintable(text));
            QVERIFY(!result.error.isEmpty());
        } else {
            QVERIFY2(result, qPrintable(result.error));
            QCOMPARE(*result.value, expected);
            QVERIFY(result.error.isEmpty());
        }
    }

    void moneyBlankAndNegativeAllowed()
    {
        // A lone currency sign also counts as blank, because nothing is left once it is ignored.
        // Blank is not an error, and valueOr() then supplies the fallback.
        for (const QString blank : {QString(), QStringLiteral("   "), QStringLiteral(" đ ")}) {
            const auto result = parseTypedMoney(blank);
            QVERIFY(result.blank);
            QVERIFY(!result);
            QVERIFY(result.error.isEmpty());
            QCOMPARE(result.valueOr(7), 7.0);
        }
        // The second argument admits negatives; without it "-25.000" is refused in the table
        // above.
        QCOMPARE(*parseTypedMoney(QStringLiteral("-1.500"), true).value, -1500.0);
    }

    void percent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole") << "10" << 10.0;
        QTest::newRow("comma") << "7,5" << 7.5;
        QTest::newRow("point") << "7.5" << 7.5;
        // Three digits after a point are decimals here, whereas the money parser would read the
        // point as a group separator.
        QTest::newRow("three decimals") << "12.125" << 12.125;
        QTest::newRow("with sign and blanks") << " 7,5 % " << 7.5;
        QTest::newRow("bounds") << "100" << 100.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("four decimals") << "1.2345" << refusedMark;
        // Three decimals are allowed, so it is the range up to 100 that refuses this one.
        QTest::newRow("above 100") << "100.001" << refusedMark;
        QTest::newRow("negative") << "-5" << refusedMark;
        // Percentages have no groups, so a second separator is refused.
        QTest::newRow("two separators") << "1.2,3" << refusedMark;
        QTest::newRow("letters") << "abc" << refusedMark;
        QTest::newRow("exponent") << "1e1" << refusedMark;
        QTest::newRow("lone separator") << "," << refusedMark;
    }
    void percent()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const auto result = parseTypedPercent(text);
        if (expected == refusedMark) {
            QVERIFY2(!result, qPrintable(text));
            QVERIFY(!result.error.isEmpty());
        } else {
            QVERIFY2(result, qPrintable(result.error));
            QCOMPARE(*result.value, expected);
        }
        QVERIFY(parseTypedPercent(QStringLiteral(" ")).blank);
    }
};

BRIX_TEST_CLASS(TypedNumberTest)
#include "typed_number_test.moc"
