/*
 * Checks the calculations behind the unpaid order report without a window or a back office. JSON
 * text is parsed and turned into rows by toUnpaidOrderRows(), and the rows then go either to the
 * totals, together with the back office's sub totals, or to the lookup filter, which also sorts
 * them. The time text is checked by itself.
 */
#include "features/reports/domain/unpaid_order_rows.h"
#include "json_text.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

using namespace brix;
using brix::testing::parseJson;
using brix::testing::parseJsonRows;

namespace {

// Puts which rows came out, and in what order, into one string to compare; no rows give an empty
// string.
QString unpaidCodesOf(const QList<UnpaidOrderRow>& rows)
{
    QStringList codes;
    for (const UnpaidOrderRow& row : rows)
        codes << row.orderCode;
    return codes.join(QLatin1Char(' '));
}

}  // namespace

class UnpaidOrderRowsTest : public QObject {
    Q_OBJECT

private slots:
    void totals_data()
    {
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("subTotals");
        QTest::addColumn<QList<double>>("expected");  // product, reduction, tax, final, count, average
        // A number, a number as text and a text that is no number: the sum is 30000 + 45000 + 0 =
        // 75000, and the count is still 3.
        const char* three = R"([{"amount": 30000}, {"amount": "45000"}, {"amount": "x"}])";
        // The count sent wins over the three rows: 71000 / 2 = 35500.
        QTest::newRow("sub totals as sent")
            << three << R"({"product_amount": 70000, "reduction_amount": 5000, "tax_amount": 6000, "final_amount": 71000, "invoice_count": 2})"
            << QList<double>{70000, 5000, 6000, 71000, 2, 35500};
        // Zeros count as not sent: the final amount is the orders' 75000, the product amount 75000
        // - 1000 = 74000, and the average 75000 / 3 = 25000.
        QTest::newRow("no sub totals: the orders' sum and number")
            << three << R"({"amount": 0, "product_amount": 0, "tax_amount": 1000})"
            << QList<double>{74000, 0, 1000, 75000, 3, 25000};
        QTest::newRow("amount stands for the final amount, no count")
            << three << R"({"amount": 90000, "tax_amount": 10000})" << QList<double>{80000, 0, 10000, 90000, 3, 30000};
        QTest::newRow("total amount when others are null")
            << three << R"({"final_amount": null, "amount": null, "total_amount": "60000", "count": "4"})"
            << QList<double>{60000, 0, 0, 60000, 4, 15000};
        // 500 - 800 would be -300, so the product amount stops at 0.
        QTest::newRow("product below tax: product 0")
            << "[]" << R"({"final_amount": 500, "tax_amount": 800})" << QList<double>{0, 0, 800, 500, 0, 0};
        // 100000 - 10000 + 8000 = 98000, and 98000 / 2 = 49000.
        QTest::newRow("final from product, reduction and tax")
            << "[]" << R"({"product_amount": 100000, "reduction_amount": 10000, "tax_amount": 8000, "count": 2})"
            << QList<double>{100000, 10000, 8000, 98000, 2, 49000};
        QTest::newRow("nothing at all") << "[]" << "{}" << QList<double>{0, 0, 0, 0, 0, 0};
        // An array is treated like missing sub totals, so the figures come from the orders.
        QTest::newRow("sub totals not an object") << three << "[1, 2]" << QList<double>{75000, 0, 0, 75000, 3, 25000};
    }
    void totals()
    {
        QFETCH(QString, orders);
        QFETCH(QString, subTotals);
        QFETCH(QList<double>, expected);
        const UnpaidReportTotals totals = computeUnpaidReportTotals(toUnpaidOrderRows(parseJsonRows(orders.toUtf8().constData())),
                                                                    parseJson(subTotals.toUtf8().constData()));
        const QList<double> got{totals.productAmount, totals.reductionAmount, totals.taxAmount,
                                totals.finalAmount,   totals.orderCount,      totals.averageAmount};
        QCOMPARE(got, expected);
    }

    void lookupFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("codes");
        // C, B and D are of the 14th at 11:00, 10:05 and 09:00, A is of the 13th, and E has no
        // date. D has just a delivery date, which stands in for the order date.
        QTest::newRow("empty: every row, newest first, undated last") << "" << "C B D A E";
        QTest::newRow("blanks only") << "   " << "C B D A E";
        QTest::newRow("code") << "dh02" << "B";
        // Case is ignored for accented letters too, and part of a name is enough: "Bàn 102" and
        // "Bàn 101" both match.
        QTest::newRow("upper-case query") << "BÀN 1" << "C A";
        QTest::newRow("customer name is searched") << "mai" << "B";
        QTest::newRow("no folding of accents") << "ban 1" << "";
        QTest::newRow("order name") << "mang về" << "D";
        QTest::newRow("number value as text") << "777" << "E";
        QTest::newRow("no match") << "zzz" << "";
    }
    void lookupFilter()
    {
        QFETCH(QString, query);
        QFETCH(QString, codes);
        const QList<UnpaidOrderRow> rows = toUnpaidOrderRows(parseJsonRows(R"([
            {"order_code": "A", "table_name": "Bàn 101", "order_date": "2026-12-13 08:00:00"},
            {"order_code": "B DH02", "customer_name": "Trần Thị Mai", "order_date": "2026-12-14 10:05:00"},
            {"order_code": "C", "table_name": "Bàn 102", "order_date": "2026-12-14 11:00:00"},
            {"order_code": "D", "order_name": "Mang về", "delivery_date": "2026-12-14 09:00:00"},
            {"order_code": "E", "table_name": 777}])"));
        QString got = unpaidCodesOf(filterUnpaidLookupRows(rows, query));
        // The codes are joined by blanks, so the second word of B's code is taken out before
        // comparing.
        got.replace(QStringLiteral(" DH02"), QString());
        QCOMPARE(got, codes);
    }

    void undatedRowsKeepTheirOrder()
    {
        // A date that cannot be read counts as none. X and Y then stay in the order they came in,
        // after the dated Z, so the sort has to be stable.
        const QList<UnpaidOrderRow> rows = toUnpaidOrderRows(parseJsonRows(
            R"([{"order_code": "X"}, {"order_code": "Y", "order_date": "bad"}, {"order_code": "Z", "order_date": "2026-12-01"}])"));
        QCOMPARE(unpaidCodesOf(filterUnpaidLookupRows(rows, QString())), QStringLiteral("Z X Y"));
    }

    void timeText()
    {
        QCOMPARE(unpaidOrderTimeText(QDateTime(QDate(2026, 12, 14), QTime(7, 5))), QStringLiteral("07:05"));
        QCOMPARE(unpaidOrderTimeText(QDateTime(QDate(2026, 12, 14), QTime(19, 40))), QStringLiteral("19:40"));
    }
};

BRIX_TEST_CLASS(UnpaidOrderRowsTest)
#include "unpaid_order_rows_test.moc"
