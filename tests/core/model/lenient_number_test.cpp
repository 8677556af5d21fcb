/*
 * Checks how loosely typed JSON values are read as numbers. The lenient integer reader answers
 * with an empty optional when there is no integer, while figureFromJson throws a ServerException
 * for a value it cannot read. The rows for both come from shared helpers; only the limits of
 * integer text are listed here.
 */
#include "core/exceptions/app_exception.h"
#include "core/model/lenient_number.h"
#include "figure_cases.h"
#include "lenient_number_cases.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;

class LenientNumberTest : public QObject {
    Q_OBJECT
private slots:
    void readers_data() { brix::testing::addLenientNumberRows(); }
    void readers()
    {
        QFETCH(Json, value);
        QFETCH(bool, hasInt);
        QFETCH(qint64, expectedInt);
        QFETCH(double, expectedReal);
        // When hasInt is false an empty optional is expected and expectedInt is ignored. The real
        // reading is checked either way.
        QCOMPARE(brix::lenientIntFromJson(value), hasInt ? std::optional<qint64>(expectedInt) : std::nullopt);
        QCOMPARE(brix::lenientDoubleFromJson(value), expectedReal);
    }

    // A figure a screen exists to show reads as the lenient reader does, but one there that
    // reads as no number is the unreadable answer, never 0.
    void figures_data() { brix::testing::addFigureRows(); }
    void figures()
    {
        QFETCH(Json, value);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        // The predicate and the throwing reader must agree: a value refused here has to make
        // figureFromJson throw below.
        QCOMPARE(brix::readsAsFigure(value), readable);
        try {
            QCOMPARE(brix::figureFromJson(value, "amount"), expected);
            // Reached only when nothing was thrown, so an unreadable row that still yields a
            // number fails here.
            QVERIFY2(readable, "an unreadable figure was read");
        } catch (const brix::ServerException& e) {
            QVERIFY2(!readable, qPrintable(e.message()));
            QVERIFY(e.message().startsWith(QStringLiteral("Invalid response format: \"amount\" is not a number")));
            QVERIFY(!e.code());
        }
    }

    void integerTextLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("largest") << "9223372036854775807" << true << qint64(9223372036854775807LL);
        // The row above is 2^63 - 1, the most a qint64 holds. One more must give no value instead
        // of wrapping round.
        QTest::newRow("beyond 64 bits") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("upper-case hexadecimal") << "0XFF" << true << qint64(255);
        QTest::newRow("hexadecimal without digits") << "0x" << false << qint64(0);
        QTest::newRow("two signs") << "--4" << false << qint64(0);
        // Integer text takes no decimal point, even when the fraction is zero.
        QTest::newRow("fraction") << "4.0" << false << qint64(0);
    }
    void integerTextLimits()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(qint64, expected);
        QCOMPARE(brix::parseIntegerText(text), readable ? std::optional<qint64>(expected) : std::nullopt);
    }

    // A real beyond 64 bits has no integer reading, but keeps its real one.
    void hugeRealHasNoInteger()
    {
        // The value is a JSON string, not a JSON number, so the readers parse its text.
        QCOMPARE(brix::lenientIntFromJson(Json("1e30")), std::nullopt);
        QCOMPARE(brix::lenientDoubleFromJson(Json("1e30")), 1e30);
    }
};

BRIX_TEST_CLASS(LenientNumberTest)
#include "lenient_number_test.moc"
