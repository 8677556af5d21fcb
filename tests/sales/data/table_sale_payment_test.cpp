// The one check of a table sale's payment against its total, and that a payment it refuses
// is never sent.

#include "../sales_test_metatypes.h"
#include "core/exceptions/app_exception.h"
#include "sales/data/table_sale_payment.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

#include <limits>

using namespace brix;
using brix::testing::outcome;

namespace {

// "refused below", "refused parts" or the parts as "cash/card/voucher type".
QString describeCheck(const std::variant<PaymentParts, TableSalePaymentRefusal>& checked)
{
    // get_if gives null when the check accepted the payment. A refusal other than belowTotal is
    // described as refused parts.
    if (const auto* refusal = std::get_if<TableSalePaymentRefusal>(&checked))
        return *refusal == TableSalePaymentRefusal::belowTotal ? QStringLiteral("refused below")
                                                               : QStringLiteral("refused parts");
    // The refusal was handled above, so get cannot throw here. Zero decimals in fixed notation
    // print 170100 instead of an exponent form.
    const PaymentParts& parts = std::get<PaymentParts>(checked);
    return QStringLiteral("%1/%2/%3 type %4")
        .arg(parts.cashPart, 0, 'f', 0)
        .arg(parts.cardPart, 0, 'f', 0)
        .arg(parts.voucherPart, 0, 'f', 0)
        .arg(parts.paymentType);
}

// Subtotal and grand total are equal, so the sale has no discount, surcharge or tax between them,
// and the argument is the exact amount a payment must reach.
OrderInvoicePayloadInputs saleOf(double total)
{
    OrderInvoicePayloadInputs sale;
    sale.accountId = 1001;
    sale.locationId = 1;
    sale.referenceCode = QStringLiteral("DH.261217.1001.1797473445123");
    sale.subtotal = total;
    sale.grandTotal = total;
    return sale;
}

}  // namespace

class TableSalePaymentTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is checked against the total of 170100 set in check(). A breakdown lists cash, card
    // and voucher in that order, the same order as the expected text.
    void check_data()
    {
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::addColumn<double>("entered");
        QTest::addColumn<std::optional<PaymentBreakdown>>("breakdown");
        QTest::addColumn<QString>("expected");
        const std::optional<PaymentBreakdown> none;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("cash exact") << OrderPaymentMethod::cash << 170100.0 << none << "170100/0/0 type 1";
        QTest::newRow("cash with change") << OrderPaymentMethod::cash << 200000.0 << none << "170100/0/0 type 1";
        QTest::newRow("cash one đồng short") << OrderPaymentMethod::cash << 170099.0 << none << "refused below";
        QTest::newRow("voucher short") << OrderPaymentMethod::voucher << 100000.0 << none << "refused below";
        // The typed 5 is ignored instead of being refused as too low.
        QTest::newRow("card takes the total whatever typed") << OrderPaymentMethod::card << 5.0 << none
                                                             << "0/170100/0 type 2";
        QTest::newRow("cash not a number reads as the total") << OrderPaymentMethod::cash << nan << none
                                                              << "170100/0/0 type 1";
        // The parts add up to 170100. In the split rows that are accepted, any cash gives type 1,
        // even when the method is card, and a split without cash gives type 2.
        QTest::newRow("split cash and card")
            << OrderPaymentMethod::cash << 170100.0 << std::optional(PaymentBreakdown{100000, 70100, 0})
            << "100000/70100/0 type 1";
        QTest::newRow("split voucher and card")
            << OrderPaymentMethod::voucher << 170100.0 << std::optional(PaymentBreakdown{0, 70100, 100000})
            << "0/70100/100000 type 2";
        // 100000 + 70098 = 170098 misses the total by 2. With a breakdown this counts as wrong
        // parts, not as a payment below the total.
        QTest::newRow("split missing the total by 2 đồng")
            << OrderPaymentMethod::card << 170098.0 << std::optional(PaymentBreakdown{100000, 70098, 0})
            << "refused parts";
        // 100000 + 70099 is 1 short and still passes, though plain cash of 170099 is refused. The
        // parts are returned as entered, without adding the missing đồng.
        QTest::newRow("split within 1 đồng") << OrderPaymentMethod::card << 170099.0
                                             << std::optional(PaymentBreakdown{100000, 70099, 0})
                                             << "100000/70099/0 type 1";
    }
    void check()
    {
        QFETCH(OrderPaymentMethod, method);
        QFETCH(double, entered);
        QFETCH(std::optional<PaymentBreakdown>, breakdown);
        // QTEST compares with the expected column of the current row.
        QTEST(describeCheck(checkTableSalePayment({method, entered, breakdown}, 170100)), "expected");
    }

    // A refused payment ends before any outbox is asked; a taken one without an outbox is
    // a failure, never a sale reported as recorded.
    void refusedBeforeSending()
    {
        // 50000 is below 170100, so the null outbox is never reached. The refusal comes back as a
        // value, not as an exception.
        const auto refused = outcome(recordTableSalePayment(
            nullptr, QStringLiteral("acc"), {OrderPaymentMethod::cash, 50000, std::nullopt}, saleOf(170100)));
        QVERIFY(refused.value);
        QCOMPARE(refused.value->refusal, std::optional(TableSalePaymentRefusal::belowTotal));

        // The exact amount passes the check, which leaves the missing outbox as the reason for the
        // StateError.
        const auto taken = outcome<StateError>(recordTableSalePayment(
            nullptr, QStringLiteral("acc"), {OrderPaymentMethod::cash, 170100, std::nullopt}, saleOf(170100)));
        QVERIFY(!taken.value);
        QVERIFY(taken.error);
    }
};

BRIX_TEST_CLASS(TableSalePaymentTest)
#include "table_sale_payment_test.moc"
