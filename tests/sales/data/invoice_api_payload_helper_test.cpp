/*
 * Checks the discount fields of invoice bodies by comparing dumped JSON text, so a field's name,
 * its place in the order and its number kind all count: 3000.0 would not match 3000. Rows of
 * figures drive the per-line fields, while fixed texts and sums pin the header fields, the
 * customer fields and the total of the line discounts.
 */
#include "sales/data/invoice_api_payload_helper.h"
#include "test_registry.h"

#include <QTest>

#include <limits>

using brix::InvoiceApiPayloadHelper;
using brix::Json;

class InvoiceApiPayloadHelperTest : public QObject {
    Q_OBJECT
private slots:
    void detailReductionFields_data()
    {
        QTest::addColumn<double>("reduction");
        QTest::addColumn<double>("lineAmount");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("percent");
        // 5000 off 50000 is 10 percent, and spread over 2 pieces it is 2500 a piece.
        QTest::newRow("both above 0") << 5000.0 << 50000.0 << 2.0 << 2500.0 << 10.0;
        QTest::newRow("quantity 0 divides by 1") << 3000.0 << 30000.0 << 0.0 << 3000.0 << 10.0;
        // NaN is not above 0, so it takes the same divisor 1 as quantity 0; dividing by it would
        // make the price NaN.
        QTest::newRow("quantity not a number divides by 1")
            << 3000.0 << 30000.0 << std::numeric_limits<double>::quiet_NaN() << 3000.0 << 10.0;
        QTest::newRow("no line amount, no percent") << 3000.0 << 0.0 << 1.0 << 3000.0 << 0.0;
        QTest::newRow("no reduction") << 0.0 << 50000.0 << 2.0 << 0.0 << 0.0;
        // The amount goes out as -500, while the derived price and percent stay 0.
        QTest::newRow("negative passes through") << -500.0 << 50000.0 << 2.0 << 0.0 << 0.0;
    }
    void detailReductionFields()
    {
        QFETCH(double, reduction);
        QFETCH(double, lineAmount);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, percent);
        // Each value is expected twice, under a camelCase and a snake_case name.
        const Json expected = Json{{"reductionPrice", price},     {"reductionPercent", percent},
                                   {"reductionAmount", reduction}, {"reduction_price", price},
                                   {"reduction_percent", percent}, {"reduction_amount", reduction}};
        QCOMPARE(QString::fromStdString(InvoiceApiPayloadHelper::detailReductionFields(reduction, lineAmount, quantity).dump()),
                 QString::fromStdString(expected.dump()));
    }

    void headerReductionFieldsAreNotRounded()
    {
        // 10000 of 120000 is 8.3333..., but the percent handed in, 8.333, goes out as it is.
        QCOMPARE(QString::fromStdString(InvoiceApiPayloadHelper::headerReductionFields(10000, 8.333, 20000, 120000).dump()),
                 QStringLiteral(R"({"totalAmount":120000.0,"productAmount":120000.0,"productReductionAmount":20000.0,)"
                                R"("reductionAmount":10000.0,"reductionPercent":8.333,"total_amount":120000.0,)"
                                R"("product_amount":120000.0,"product_reduction_amount":20000.0,)"
                                R"("reduction_amount":10000.0,"reduction_percent":8.333})"));
    }

    void customerFieldsAndSum()
    {
        QCOMPARE(QString::fromStdString(InvoiceApiPayloadHelper::orderCustomerFields(QStringLiteral("c1"), std::nullopt).dump()),
                 QStringLiteral(R"({"customerId":"c1","customerName":null,"customer_id":"c1","customer_name":null})"));
        QCOMPARE(InvoiceApiPayloadHelper::sumLineDiscounts({}), 0.0);
        // The negative entry counts: 1000 + 2500.5 - 500 = 3000.5.
        QCOMPARE(InvoiceApiPayloadHelper::sumLineDiscounts({1000, 2500.5, -500}), 3000.5);
    }
};

BRIX_TEST_CLASS(InvoiceApiPayloadHelperTest)
#include "invoice_api_payload_helper_test.moc"
