/*
 * Checks how single JSON orders are turned into typed rows: amounts, order times and texts. The
 * first two tests call the field parsers directly, and the others go through the row conversion
 * that also fills amount and date. Bad input is expected to give a neutral value, such as 0, no
 * time or an empty text, and not an error. The data tables hold JSON source text, so quotes inside
 * a raw string make a JSON string, while bare digits make a number.
 */
#include "features/reports/data/unpaid_order_records.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::parseJson;

class UnpaidOrderRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "65000" << 65000.0;
        QTest::newRow("real") << "12.5" << 12.5;
        QTest::newRow("numeric text") << R"("74000")" << 74000.0;
        // Blanks around the number are dropped before parsing, unlike in the text fields of a row,
        // which keep them.
        QTest::newRow("text with blanks") << R"("  1500.5 ")" << 1500.5;
        QTest::newRow("text that is no number") << R"("abc")" << 0.0;
        // Common number parsers accept NaN and infinity as text, so a successful parse is not
        // enough. One such value would spoil every sum it enters.
        QTest::newRow("not a number") << R"("NaN")" << 0.0;
        QTest::newRow("infinite") << R"("inf")" << 0.0;
        QTest::newRow("negative infinite") << R"(" -Infinity ")" << 0.0;
        QTest::newRow("null") << "null" << 0.0;
        // A boolean is not taken as 1.
        QTest::newRow("boolean") << "true" << 0.0;
        QTest::newRow("object") << R"({"amount": 5})" << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, value);
        QFETCH(double, expected);
        QCOMPARE(parseUnpaidAmount(parseJson(value.toUtf8().constData())), expected);
    }

    void orderTimes_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QDateTime>("expected");
        // An invalid QDateTime stands for "no time expected" in this table.
        const QDateTime none;
        QTest::newRow("server text, local") << R"({"order_date": "2026-12-14 09:15:00"})"
                                            << QDateTime(QDate(2026, 12, 14), QTime(9, 15));
        QTest::newRow("with T and fraction") << R"({"order_date": "2026-12-14T09:15:07.250"})"
                                             << QDateTime(QDate(2026, 12, 14), QTime(9, 15, 7, 250));
        QTest::newRow("date only") << R"({"order_date": "2026-12-14"})" << QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        // The trailing Z must keep the time in UTC; the texts above, without a zone, are read as
        // local time.
        QTest::newRow("utc") << R"({"order_date": "2026-12-14T02:15:00Z"})"
                             << QDateTime(QDate(2026, 12, 14), QTime(2, 15), Qt::UTC);
        QTest::newRow("delivery date when no order date")
            << R"({"delivery_date": "2026-12-13 19:40:00"})" << QDateTime(QDate(2026, 12, 13), QTime(19, 40));
        QTest::newRow("delivery date when order date null")
            << R"({"order_date": null, "delivery_date": "2026-12-13 19:40:00"})"
            << QDateTime(QDate(2026, 12, 13), QTime(19, 40));
        // The fallback depends on whether an order date was sent, not on whether it can be read.
        // Null counts as not sent, but unreadable text does not.
        QTest::newRow("bad order date hides the delivery date")
            << R"({"order_date": "hôm qua", "delivery_date": "2026-12-13 19:40:00"})" << none;
        // A number is not read as a time stamp, even where it could be one.
        QTest::newRow("number") << R"({"order_date": 1765700000})" << none;
        QTest::newRow("neither") << R"({"order_code": "DH01"})" << none;
        // 30 February is rejected and not carried over into March.
        QTest::newRow("impossible day") << R"({"order_date": "2026-02-30 10:00:00"})" << none;
    }
    void orderTimes()
    {
        QFETCH(QString, row);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = parseUnpaidOrderDate(parseJson(row.toUtf8().constData()));
        QCOMPARE(parsed.has_value(), expected.isValid());
        // The comparison above has already failed the test on a mismatch; this guard keeps the
        // rows that expect no time from reading an empty optional.
        if (parsed) {
            QCOMPARE(*parsed, expected);
            // QDateTime compares points in time, so a local and a UTC value can be equal. The time
            // spec has to be checked separately.
            QCOMPARE(parsed->timeSpec(), expected.timeSpec());
        }
    }

    void orderRowKeepsTextsAsSent()
    {
        const UnpaidOrderRow row = toUnpaidOrderRow(parseJson(
            R"({"order_id": 12, "table_id": " 5 ", "area_id": 2, "order_code": "DH000012", "order_name": "Bàn 201",
                "customer_name": "Trần Thị Mai", "amount": "74000", "order_date": "2026-12-14 10:05:00",
                "area_name": " Sân vườn ", "reduction_amount": " 2500 "})"));
        QCOMPARE(row.orderId, QStringLiteral("12"));
        // Texts keep their blanks here. Trimming of ids and names happens later, when the
        // hierarchy is built.
        QCOMPARE(row.tableId, QStringLiteral(" 5 "));
        QCOMPARE(row.areaId, QStringLiteral("2"));
        QCOMPARE(row.orderCode, QStringLiteral("DH000012"));
        QCOMPARE(row.orderName, QStringLiteral("Bàn 201"));
        QCOMPARE(row.customerName, QStringLiteral("Trần Thị Mai"));
        QCOMPARE(row.amount, 74000.0);
        QCOMPARE(row.orderDate, std::optional(QDateTime(QDate(2026, 12, 14), QTime(10, 5))));
        QCOMPARE(row.areaName, QStringLiteral(" Sân vườn "));
        // Amounts are the exception to texts kept as sent: " 2500 " is trimmed and parsed.
        QCOMPARE(row.reductionAmount, 2500.0);
        QVERIFY(row.hasOrderId);
        // An order id sent as "" is still one; null is none.
        QVERIFY(toUnpaidOrderRow(parseJson(R"({"order_id": ""})")).hasOrderId);
        QVERIFY(!toUnpaidOrderRow(parseJson(R"({"order_id": null})")).hasOrderId);
        // An empty object gives the same row as default construction, so no field is marked as
        // sent.
        QCOMPARE(toUnpaidOrderRow(parseJson("{}")), UnpaidOrderRow{});
    }

    void orderRowTexts_data()
    {
        QTest::addColumn<QString>("row");
        // order, table, area, code, name, customer, table name
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("present, untrimmed")
            << R"({"order_id": "12", "table_id": " 5 ", "area_id": "2", "order_code": "DH12", "order_name": "Mang về",
                  "customer_name": "Mai", "table_name": "Bàn 201 "})"
            << QStringList{"12", " 5 ", "2", "DH12", "Mang về", "Mai", "Bàn 201 "};
        QTest::newRow("missing") << "{}" << QStringList{"", "", "", "", "", "", ""};
        QTest::newRow("null")
            << R"({"order_id": null, "table_id": null, "area_id": null, "order_code": null, "order_name": null,
                  "customer_name": null, "table_name": null})"
            << QStringList{"", "", "", "", "", "", ""};
        // Numeric ids become text in the form JSON writes them, so 12 is "12" and not "12.0",
        // while 5.5 keeps its fraction. The name and customer are missing and stay empty.
        QTest::newRow("numbers in their JSON form")
            << R"({"order_id": 12, "table_id": 5.5, "area_id": 2, "order_code": 7, "table_name": 777})"
            << QStringList{"12", "5.5", "2", "7", "", "", "777"};
        QTest::newRow("boolean") << R"({"order_name": true})" << QStringList{"", "", "", "", "true", "", ""};
        // An array has no named fields, so it reads like an empty object and must not raise an
        // error.
        QTest::newRow("not an object") << "[1, 2]" << QStringList{"", "", "", "", "", "", ""};
    }
    void orderRowTexts()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, texts);
        const UnpaidOrderRow read = toUnpaidOrderRow(parseJson(row.toUtf8().constData()));
        // The list must follow the same field order as the expected texts, since it is compared by
        // position.
        QCOMPARE((QStringList{read.orderId, read.tableId, read.areaId, read.orderCode, read.orderName, read.customerName,
                              read.tableName}),
                 texts);
    }

    void orderRowsInTheirOrder()
    {
        // "B" is sent before "A" and has to stay first: the conversion does not sort. Sorting
        // belongs to the list and the hierarchy that use the rows.
        const QList<UnpaidOrderRow> rows = toUnpaidOrderRows(
            {parseJson(R"({"order_code": "B", "amount": "74000"})"), parseJson(R"({"order_code": "A", "amount": 65000})")});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].orderCode, QStringLiteral("B"));
        QCOMPARE(rows[0].amount, 74000.0);
        QCOMPARE(rows[1].amount, 65000.0);
        QVERIFY(toUnpaidOrderRows({}).isEmpty());
    }
};

BRIX_TEST_CLASS(UnpaidOrderRecordsTest)
#include "unpaid_order_records_test.moc"
