#include "core/utils/number_formatter.h"
#include "test_registry.h"

#include <QTest>

using brix::NumberFormatter;

namespace {
// The no-break space keeps the amount and its currency sign on one line.
const QString nbsp = QString(QChar(0x00A0));
}

class NumberFormatterTest : public QObject {
    Q_OBJECT
private slots:
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("small") << 999.0 << "999";
        QTest::newRow("thousand") << 1000.0 << "1.000";
        QTest::newRow("million") << 1234567.0 << "1.234.567";
        QTest::newRow("half up") << 1234.5 << "1.235";
        QTest::newRow("below half") << 999.4 << "999";
        // Tells rounding away from zero apart from rounding to even, which would give 2.
        QTest::newRow("2.5 away from zero") << 2.5 << "3";
        QTest::newRow("-2.5 away from zero") << -2.5 << "-3";
        QTest::newRow("0.5") << 0.5 << "1";
        QTest::newRow("-0.4 is zero") << -0.4 << "0";
        // Rounding gives 1000000, one digit more than before, so the groups must be formed from
        // the rounded value.
        QTest::newRow("carry into new group") << 999999.5 << "1.000.000";
        QTest::newRow("negative grouped") << -1234567.0 << "-1.234.567";
        QTest::newRow("large") << 123456789012.0 << "123.456.789.012";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormatter::formatNumber(value), expected);
    }

    void formatCurrency_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0" + nbsp + "đ";
        QTest::newRow("million") << 1234567.0 << "1.234.567" + nbsp + "đ";
        // Currency has no decimals: 15499.5 rounds to 15500 before the sign is added.
        QTest::newRow("rounded") << 15499.5 << "15.500" + nbsp + "đ";
        QTest::newRow("negative") << -50000.0 << "-50.000" + nbsp + "đ";
    }
    void formatCurrency()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormatter::formatCurrency(value), expected);
    }

    void currencyFormatIsSharedAfterFirstUse()
    {
        NumberFormatter::formatCurrency(1);
        // Holds the address rather than a copy, so the later comparison proves that both calls
        // refer to the same format object.
        const auto* first = &NumberFormatter::currencyFormat();
        NumberFormatter::formatCurrency(2);
        QCOMPARE(&NumberFormatter::currencyFormat(), first);
        QCOMPARE(first->symbol, QStringLiteral("đ"));
        QCOMPARE(first->decimalDigits, 0);
    }

    void formatDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keeps trailing zeros") << 1234.5 << 2 << "1.234,50";
        QTest::newRow("0.1 with 3") << 0.1 << 3 << "0,100";
        // With no digits asked for, the comma goes as well.
        QTest::newRow("0 digits like formatNumber") << 1234.5 << 0 << "1.235";
        QTest::newRow("rounds last digit") << 1.2345 << 3 << "1,235";
        QTest::newRow("negative half") << -1.2345 << 3 << "-1,235";
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1,00. The expected 1,01 comes from rounding the shortest decimal text, "1.005".
        QTest::newRow("shortest decimal, not binary") << 1.005 << 2 << "1,01";
        // The carry runs through the fraction into the whole part, and the three decimals remain.
        QTest::newRow("carry through fraction") << 9.9996 << 3 << "10,000";
        QTest::newRow("integer") << 7.0 << 3 << "7,000";
        QTest::newRow("negative to zero") << -0.0004 << 3 << "0,000";
        QTest::newRow("grouped negative") << -1234567.891 << 2 << "-1.234.567,89";
    }
    void formatDecimal()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormatter::formatDecimal(value, digits), expected);
    }

    // Unlike formatDecimal, trailing zeros are dropped here, so 12.5 stays "12,5" and whole
    // numbers have no comma.
    void formatCompactDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole, grouped") << 25000.0 << "25.000";
        QTest::newRow("millions") << 1234567.0 << "1.234.567";
        QTest::newRow("one decimal") << 12.5 << "12,5";
        QTest::newRow("three at most, rounded") << 0.12345 << "0,123";
        // Rounds to 10,000 at three decimals, then loses the zeros and the comma.
        QTest::newRow("rounds up to whole") << 9.9996 << "10";
        QTest::newRow("negative") << -1500.25 << "-1.500,25";
        QTest::newRow("tiny negative is zero") << -0.0004 << "0";
    }
    void formatCompactDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormatter::formatCompactDecimal(value), expected);
    }
};

BRIX_TEST_CLASS(NumberFormatterTest)
#include "number_formatter_test.moc"
