/*
 * Pins down which JSON key wins when a lookup row or its totals offer several for one value, and
 * what is read when none is usable. Rows go through ReportLookupRow::fromJson and are checked
 * field by field, while totals are read from a ReportLookupResult together with the lookup kind.
 * The filter tests go the other way, from a tab's entry id to the JSON sent with the request. The
 * kind matters for the count and the filter, but not for the sums tested here.
 */
#include "features/reports/data/report_lookup_rows.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

// Lets the enum be a column type in the tables below. The macro has to stand outside any namespace
// and before the first use of the type in addColumn or QFETCH, so the name is written in full.
Q_DECLARE_METATYPE(brix::ReportLookupKind)

// The lookup rows and totals as read from the back office's several shapes, and the filter
// entries the lookup tabs send.
class ReportLookupRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowsReadTheirFirstGivenKey()
    {
        // Competing keys carry different values on purpose, so each comparison shows which one was
        // read: include_tax_amount 110000 beats amount and product_amount, and count 4 beats
        // invoice_count 9.
        const ReportLookupRow full = ReportLookupRow::fromJson(Json::parse(R"({
            "product_name": " Trà sữa ", "invoice_product_name": "x",
            "user_full_name": "", "invoice_full_name": "Lê Văn Pha Chế",
            "customer_name": "  ", "customer_code": "KH01", "invoice_user": "thu.ngan",
            "invoice_code": "HD1", "invoice_number": "N1", "invoice_id": 42, "id": 7,
            "invoice_date": "2024-05-01 10:20:30", "payment_type": " 2 ", "payment_type_id": 1,
            "quantity": "3", "include_tax_amount": "110000", "amount": 100000, "product_amount": 90000,
            "count": 4, "invoice_count": 9, "pay_amount": 99000, "tax_amount": "8000.5", "total_amount": 5})"));
        QCOMPARE(full.productName, QStringLiteral("Trà sữa"));
        QCOMPARE(full.employeeName, QStringLiteral("Lê Văn Pha Chế"));  // a blank name is passed over
        // A name of blanks trims to nothing and isn't replaced by the customer code, which has its
        // own field.
        QCOMPARE(full.customerName, QString());
        QCOMPARE(full.customerCode, QStringLiteral("KH01"));
        // The employee's name goes ahead of invoice_user, which is used only when no such name is
        // given, as in the second row below.
        QCOMPARE(full.buyerName, QStringLiteral("Lê Văn Pha Chế"));
        QCOMPARE(full.invoiceCode, QStringLiteral("HD1"));
        // Ids are kept as text even when sent as numbers, and invoice_id goes ahead of id.
        QCOMPARE(full.invoiceId, QStringLiteral("42"));
        QCOMPARE(full.invoiceDate, QStringLiteral("2024-05-01 10:20:30"));
        QVERIFY(full.hasInvoiceDate);
        QCOMPARE(full.paymentType, QStringLiteral("2"));
        QCOMPARE(full.quantity, 3.0);
        QCOMPARE(full.productAmount, 110000.0);
        QCOMPARE(full.amount, 100000.0);
        QCOMPARE(full.invoiceCount, 4.0);
        QCOMPARE(full.payAmount, 99000.0);
        QCOMPARE(full.taxAmount, 8000.5);
        // The taxed amount is read from amount before total_amount; otherwise it would be 5 here.
        QCOMPARE(full.taxedAmount, 100000.0);

        // The alternates, where the first key is absent (a blank one still counts as given).
        const ReportLookupRow other = ReportLookupRow::fromJson(Json::parse(R"({
            "invoice_product_name": "Bánh mì", "invoice_user": "thu.ngan", "invoice_code": " ",
            "invoice_number": "N1", "id": " 7 ", "invoice_date": "  ", "payment_type_id": 3,
            "product_amount": 90000, "total_amount": "5000", "invoice_count": 9})"));
        QCOMPARE(other.productName, QStringLiteral("Bánh mì"));
        QCOMPARE(other.buyerName, QStringLiteral("thu.ngan"));
        // The blank invoice_code hides the usable invoice_number N1. This differs from the
        // employee name above, where an empty text gives way to the next key.
        QCOMPARE(other.invoiceCode, QString());
        QCOMPARE(other.invoiceId, QStringLiteral("7"));
        QVERIFY(!other.hasInvoiceDate);
        QCOMPARE(other.paymentType, QStringLiteral("3"));
        QCOMPARE(other.productAmount, 90000.0);
        QCOMPARE(other.amount, 5000.0);
        QCOMPARE(other.invoiceCount, 9.0);
        // Nothing stands in for a missing pay_amount: total_amount fills amount and taxedAmount
        // but leaves this at 0.
        QCOMPARE(other.payAmount, 0.0);
        QCOMPARE(other.taxedAmount, 5000.0);

        // Nothing readable reads as empty and zero, never as a failure.
        const ReportLookupRow empty = ReportLookupRow::fromJson(Json::parse(R"({"amount": "abc", "quantity": null})"));
        QCOMPARE(empty, ReportLookupRow{});
        QCOMPARE(ReportLookupRow::fromJson(Json::array()), ReportLookupRow{});
        // Rows are not filtered while reading: even an empty object gives a row, so the list stays
        // as long as the reply.
        QCOMPARE(readReportLookupRows({Json::object(), Json::parse(R"({"id": 1})")}).size(), 2);
    }

    void totals_data()
    {
        QTest::addColumn<ReportLookupKind>("kind");
        QTest::addColumn<QString>("subTotals");
        // A plain double column can't express a missing value, so a negative number marks it and
        // the test then leaves result.count untouched.
        QTest::addColumn<double>("replyCount");  // < 0: none in the reply
        QTest::addColumn<double>("count");
        // The count is looked for in three places: the reply itself, then count in the totals,
        // then the count key of the kind. Each following case takes away the source that won
        // before it: 5, then 2, then 3.
        QTest::newRow("staff, reply count") << ReportLookupKind::employee << R"({"count": 2, "employee_count": 3})" << 5.0 << 5.0;
        QTest::newRow("staff, totals count") << ReportLookupKind::employee << R"({"count": 2, "employee_count": 3})" << -1.0 << 2.0;
        QTest::newRow("staff, its own count") << ReportLookupKind::employee << R"({"employee_count": 3, "customer_count": 4})" << -1.0 << 3.0;
        QTest::newRow("customers, their count") << ReportLookupKind::customer << R"({"employee_count": 3, "customer_count": 4})" << -1.0 << 4.0;
    }
    void totals()
    {
        QFETCH(ReportLookupKind, kind);
        QFETCH(QString, subTotals);
        QFETCH(double, replyCount);
        QFETCH(double, count);
        ReportLookupResult result;
        result.subTotals = Json::parse(subTotals.toStdString());
        if (replyCount >= 0)
            result.count = replyCount;
        QCOMPARE(ReportLookupTotals::fromResult(kind, result).count, count);

        // Replaces only the totals, so the same sums are checked for both kinds in the table.
        // productAmount takes amount ahead of product_amount, giving 100000 and not 1.
        result.subTotals = Json::parse(R"({"amount": "100000", "product_amount": 1, "quantity": 12, "reduction_amount": 3000})");
        const ReportLookupTotals sums = ReportLookupTotals::fromResult(kind, result);
        QCOMPARE(sums.productAmount, 100000.0);
        QCOMPARE(sums.amount, 100000.0);
        QCOMPARE(sums.quantity, 12.0);
        QCOMPARE(sums.reduction, 3000.0);
    }

    void filters_data()
    {
        QTest::addColumn<ReportLookupKind>("kind");
        QTest::addColumn<QString>("filterId");
        QTest::addColumn<QString>("filter");
        QTest::newRow("payments, all") << ReportLookupKind::payment << QString() << "{}";
        QTest::newRow("payments, cash") << ReportLookupKind::payment << "1" << R"({"payment_type":"1"})";
        QTest::newRow("tax, card") << ReportLookupKind::tax << "payment:2" << R"({"payment_type":"2"})";
        QTest::newRow("tax, 10 %") << ReportLookupKind::tax << "tax:10" << R"({"tax_percent":"10"})";
        QTest::newRow("tax, not a pair") << ReportLookupKind::tax << "tax:1:0" << "{}";
        QTest::newRow("tax, unknown entry") << ReportLookupKind::tax << "rate:8" << "{}";
        // The payment lookup takes a bare id, but the tax lookup mixes rates and payment types in
        // one list, so an entry without its prefix is ambiguous and filters nothing.
        QTest::newRow("tax, a bare payment id") << ReportLookupKind::tax << "1" << "{}";
        QTest::newRow("products ignore it") << ReportLookupKind::product << "1" << "{}";
        QTest::newRow("staff ignore it") << ReportLookupKind::employee << "tax:10" << "{}";
    }
    void filters()
    {
        QFETCH(ReportLookupKind, kind);
        QFETCH(QString, filterId);
        QFETCH(QString, filter);
        // Comparing the dumped text also fixes the value's type: the id must be sent as the string
        // "1", not the number 1.
        QCOMPARE(QString::fromStdString(reportLookupFilter(kind, filterId).dump()), filter);
    }
};

BRIX_TEST_CLASS(ReportLookupRowsTest)

#include "report_lookup_rows_test.moc"
