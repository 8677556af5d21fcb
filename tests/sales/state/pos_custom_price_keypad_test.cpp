/*
 * Checks the functions behind typing a custom price: applying a key to the text, writing an amount
 * as starting text, parsing the text, judging the amount, naming the key of a hardware event, and
 * dropping leading zeros. They share one text form, with a comma for decimals and "0" for an
 * amount not yet typed. The key names that hardware events give, such as "backspace" and ",", are
 * those the text function takes. Each call gets its whole input as arguments, so the rows do not
 * depend on one another.
 */
#include "sales/state/models/pos_custom_price_keypad.h"
#include "test_registry.h"

#include <QTest>

#include <limits>

using namespace brix;

class PosCustomPriceKeypadTest : public QObject {
    Q_OBJECT
private slots:
    void appendKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // "0" is what an untouched amount shows, so the first digit takes its place instead of
        // making "05".
        QTest::newRow("digit replaces 0") << "0" << "5" << "5";
        QTest::newRow("digit appended") << "12" << "5" << "125";
        QTest::newRow("000 appended") << "5" << "000" << "5000";
        QTest::newRow("000 on 0 stays 0") << "0" << "000" << "0";
        // 12 characters and three zeros make exactly 15, the most that digits may fill before a
        // comma.
        QTest::newRow("000 on 12 characters") << "123456789012" << "000" << "123456789012000";
        // 13 and 3 would make 16. The key is then ignored as a whole; it does not add the two
        // zeros that would fit.
        QTest::newRow("000 ignored on 13 characters") << "1234567890123" << "000" << "1234567890123";
        QTest::newRow("digit up to 15 characters") << "12345678901234" << "5" << "123456789012345";
        QTest::newRow("digit ignored at 15") << "123456789012345" << "5" << "123456789012345";
        QTest::newRow("comma") << "12" << "," << "12,";
        // The limit holds for digits only, so a full text still takes a comma and grows to 16
        // characters.
        QTest::newRow("comma at 15 characters") << "123456789012345" << "," << "123456789012345,";
        QTest::newRow("second comma ignored") << "1,5" << "," << "1,5";
        QTest::newRow("digits after the comma are not limited") << "1,2345" << "6" << "1,23456";
        // The text never becomes empty through backspace: removing the last character brings back
        // "0", and so does backspace on an empty text.
        QTest::newRow("backspace on one character") << "7" << "backspace" << "0";
        QTest::newRow("backspace") << "75" << "backspace" << "7";
        QTest::newRow("backspace on empty") << "" << "backspace" << "0";
        // "confirm" is a real key name, but not an editing one, so the text stays as it is.
        QTest::newRow("other key") << "75" << "confirm" << "75";
    }
    void appendKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(appendPosCustomPriceKey(text, key), expected);
    }

    void initialAmount_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        // Amounts that cannot be a price, negative or infinite, start the keypad at "0" instead of
        // failing.
        QTest::newRow("negative") << -5.0 << "0";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
        QTest::newRow("whole") << 20000.0 << "20000";
        QTest::newRow("fraction") << 12.5 << "12,5";
        QTest::newRow("half") << 0.5 << "0,5";
        // The double nearest to 0.1 is not exactly 0.1. The fewest digits that read back to the
        // same double are shown, not its long expansion.
        QTest::newRow("shortest round trip") << 0.1 << "0,1";
        // General number formatting would turn to an exponent here, which the keypad has no keys
        // for. The 21 digits also show that the typing limit does not apply to a starting amount.
        QTest::newRow("never an exponent") << 1e20 << "100000000000000000000";
    }
    void initialAmount()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(encodePosCustomPriceInitialAmount(amount), expected);
    }

    void parseInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        // Dots are dropped as grouping and the comma becomes the decimal point: "1.500,5" reads as
        // 1500.5.
        QTest::newRow("grouping dot and decimal comma") << "1.500,5" << std::optional<double>(1500.5);
        QTest::newRow("plain") << " 25000 " << std::optional<double>(25000);
        // The comma key leaves "12," while the cashier is still typing, so this must parse as 12.
        QTest::newRow("trailing comma") << "12," << std::optional<double>(12);
        // Without any digit there is no amount, which is kept apart from a typed 0.
        QTest::newRow("only a comma") << "," << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("letters") << "abc" << std::optional<double>();
    }
    void parseInput()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(parsePosCustomPriceInput(text), expected);
    }

    void validAmount()
    {
        // Zero is a valid price, so callers must not treat it as nothing entered.
        QVERIFY(isValidPosCustomPriceAmount(0.0));
        QVERIFY(isValidPosCustomPriceAmount(12.5));
        QVERIFY(!isValidPosCustomPriceAmount(-1.0));
        // No value is accepted as an argument and judged invalid, so the parser's result can be
        // passed on unchecked.
        QVERIFY(!isValidPosCustomPriceAmount(std::nullopt));
        QVERIFY(!isValidPosCustomPriceAmount(std::numeric_limits<double>::infinity()));
    }

    void hardwareKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("release");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto none = std::optional<QString>();
        // Wraps a key name in the optional the column is declared with; a bare literal would be
        // streamed as another type.
        const auto k = [](const char* key) { return std::optional<QString>(QString::fromLatin1(key)); };
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("digit") << int(Qt::Key_7) << "7" << 0 << false << k("7");
        QTest::newRow("keypad digit") << int(Qt::Key_1) << "1" << keypad << false << k("1");
        // With no text on the event, the digit is taken from the key code.
        QTest::newRow("keypad digit without text") << int(Qt::Key_1) << "" << keypad << false << k("1");
        // Only the press counts; otherwise one stroke would enter the digit twice.
        QTest::newRow("release") << int(Qt::Key_7) << "7" << 0 << true << none;
        // Ctrl, Alt and Meta make a shortcut, not typing. The keypad modifier is no such case, as
        // the rows above show.
        QTest::newRow("ctrl+1") << int(Qt::Key_1) << "1" << int(Qt::ControlModifier) << false << none;
        QTest::newRow("alt+1") << int(Qt::Key_1) << "" << int(Qt::AltModifier) << false << none;
        QTest::newRow("meta+1") << int(Qt::Key_1) << "" << int(Qt::MetaModifier) << false << none;
        QTest::newRow("return") << int(Qt::Key_Return) << "\r" << 0 << false << k("confirm");
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << keypad << false << k("confirm");
        QTest::newRow("escape") << int(Qt::Key_Escape) << "" << 0 << false << k("cancel");
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "" << 0 << false << k("backspace");
        // Period and comma both give the decimal comma, so either key works whatever the
        // keyboard's layout.
        QTest::newRow("period") << int(Qt::Key_Period) << "." << 0 << false << k(",");
        QTest::newRow("comma") << int(Qt::Key_Comma) << "," << 0 << false << k(",");
        QTest::newRow("keypad decimal") << int(Qt::Key_Period) << "" << keypad << false << k(",");
        // Here the text decides, since the key code says nothing.
        QTest::newRow("typed comma on another key") << int(Qt::Key_unknown) << "," << 0 << false << k(",");
        QTest::newRow("shifted digit key") << int(Qt::Key_Exclam) << "!" << int(Qt::ShiftModifier) << false << none;
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << 0 << false << none;
    }
    void hardwareKey()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(bool, release);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(posCustomPriceKeyForKeyEvent(
                     PosKeypadKeyEvent{key, text, Qt::KeyboardModifiers(modifiers), release}),
                 expected);
    }

    void leadingZeroFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedCursor");
        // Two zeros go in front of the cursor, so it moves from 3 to 1 and stays behind the 7.
        QTest::newRow("007") << "007" << 3 << "7" << 1;
        // The last zero is kept, so the field does not turn empty.
        QTest::newRow("zeros only keep one") << "000" << 3 << "0" << 1;
        QTest::newRow("lone zero") << "0" << 1 << "0" << 1;
        // A zero before the comma is the whole part of the number and stays.
        QTest::newRow("zero then comma") << "0,5" << 3 << "0,5" << 3;
        QTest::newRow("empty") << "" << 0 << "" << 0;
        // Two zeros are removed but the cursor stood at 1, and 1 - 2 would be -1, so it stops at
        // 0.
        QTest::newRow("cursor clamped to 0") << "0012" << 1 << "12" << 0;
        QTest::newRow("no leading zero") << "105" << 2 << "105" << 2;
    }
    void leadingZeroFilter()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, expectedText);
        QFETCH(int, expectedCursor);
        QCOMPARE(posAmountLeadingZeroFormatter({text, cursor}), (PosAmountFieldValue{expectedText, expectedCursor}));
    }
};

BRIX_TEST_CLASS(PosCustomPriceKeypadTest)
#include "pos_custom_price_keypad_test.moc"
