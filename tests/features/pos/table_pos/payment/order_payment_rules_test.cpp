/*
 * Checks the money rules of paying a table order, with no window, server or clock involved.
 * Table-driven slots feed totals, typed text, payment methods and splits to the rule functions and
 * compare the results with fixed numbers. The later slots go further down the same path: order
 * lines become summary totals, the totals and the payment parts become an invoice payload, and the
 * payload's figures must add up to its own amount. No state is kept between slots, so each one can
 * run alone and in any order.
 */
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "payment_test_metatypes.h"
#include "pos_order_lines.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <QTimeZone>

using namespace brix;


namespace {

// Known figures to trace by hand: a unit costs 50000 plus a 5000 topping, two units make 110000,
// and the 10000 discount is for the whole line, which leaves 100000.
PosOrderItem paymentRuleLine()
{
    PosOrderItem line = brix::testing::posOrderLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa đá"),
                                                    QStringLiteral("CF01"), QStringLiteral("Lớn"), QStringLiteral("U1"), 50000, 2);
    line.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 5000, 1}};
    line.discount = 10000;
    return line;
}

// Gives the keys in the order the object holds them. The lists compared below are not
// alphabetical, so the checks rely on Json keeping insertion order, and moving a key in the
// payload fails them just as removing one does.
QStringList paymentKeysOf(const Json& object)
{
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys << QString::fromStdString(key);
    return keys;
}

}  // namespace

class OrderPaymentRulesTest : public QObject {
    Q_OBJECT

private slots:
    void quickAmounts_data()
    {
        // Qt Test needs each value streamed into a row to have exactly the type of its column,
        // hence 0.0 rather than 0 and the spelled-out QList<double>. Plain string literals are the
        // exception and go into QString columns.
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("expected");
        // The rows fit one pattern: the total itself, then the next multiple of 5000, 10000 and
        // 20000 strictly above it, with duplicates dropped. 186400 reaches 190000 by both of the
        // first two steps, so three amounts remain instead of four. A total of zero or less offers
        // none.
        QTest::newRow("120.000") << 120000.0 << QList<double>{120000, 125000, 130000, 140000};
        QTest::newRow("125.000") << 125000.0 << QList<double>{125000, 130000, 140000};
        QTest::newRow("100.000") << 100000.0 << QList<double>{100000, 105000, 110000, 120000};
        QTest::newRow("186.400") << 186400.0 << QList<double>{186400, 190000, 200000};
        QTest::newRow("0") << 0.0 << QList<double>{};
        QTest::newRow("below 0") << -5000.0 << QList<double>{};
    }
    void quickAmounts()
    {
        QFETCH(double, total);
        QFETCH(QList<double>, expected);
        QCOMPARE(paymentQuickAmounts(total), expected);
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("read");
        QTest::newRow("letters among digits") << "12a3" << "123" << 123.0;
        QTest::newRow("pasted grouping") << "1.000.000" << "1.000.000" << 1000000.0;
        // The dots typed carry no meaning: only the digits 10000 are kept, and they are grouped
        // afresh as 10.000. This matters while typing, when one more digit after "1.000" leaves
        // the old dot in the wrong place.
        QTest::newRow("grouping redone") << "1.0000" << "10.000" << 10000.0;
        // Empty text stays empty instead of turning into "0", although it is read as 0; text
        // without a digit ends the same way.
        QTest::newRow("nothing left") << "" << "" << 0.0;
        QTest::newRow("no digit") << "abc" << "" << 0.0;
        QTest::newRow("leading zeros") << "0012" << "12" << 12.0;
        QTest::newRow("too long for 64 bits") << "123456789012345678901234" << "0" << 123456789012345678901234.0;
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, read);
        QCOMPARE(formatPaymentAmountInput(typed), shown);
        QCOMPARE(parsePaymentAmount(typed), read);
    }

    void splitPresets_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("first");
        QTest::newRow("70 / 30") << 186400.0 << 0.7 << 130480.0;
        QTest::newRow("30 / 70") << 186400.0 << 0.3 << 55920.0;
        QTest::newRow("50 / 50") << 186400.0 << 0.5 << 93200.0;
        // Half of 186401 is 93200.5, which goes up to 93201, so the second part gets the smaller
        // 93200. The two parts still make the total because the second is what remains, not a
        // share rounded on its own.
        QTest::newRow("half a đồng rounds up") << 186401.0 << 0.5 << 93201.0;
    }
    void splitPresets()
    {
        QFETCH(double, total);
        QFETCH(double, share);
        QFETCH(double, first);
        QCOMPARE(paymentSplitPresetAmount(total, share), first);
        // Sends the preset through text and back, as if it had been typed, and compares what is
        // left for the second method. QString::number writes a double with six significant digits,
        // so a row whose first part is a million or more would arrive here in exponent form.
        QCOMPARE(total - paymentSplitFirstAmount(QString::number(first), total), total - first);
    }

    void splitMethods()
    {
        using M = OrderPaymentMethod;
        // The two methods of a split must differ. When the first one chosen equals the second, the
        // second moves away: to cash if both were card, to card if both were cash. A second method
        // that already differs is kept.
        QCOMPARE(paymentSplitSecondAfterFirst(M::card, M::card), M::cash);
        QCOMPARE(paymentSplitSecondAfterFirst(M::cash, M::cash), M::card);
        QCOMPARE(paymentSplitSecondAfterFirst(M::voucher, M::card), M::card);
        // The fields stand in the order cash, card, voucher, whichever method comes first, and the
        // second method gets the rest: 186400 - 100000 = 86400. The parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        QCOMPARE(paymentSplitBreakdown(M::cash, M::card, 100000, 186400), (PaymentBreakdown{100000, 86400, 0}));
        QCOMPARE(paymentSplitBreakdown(M::voucher, M::card, 30000, 50000), (PaymentBreakdown{0, 20000, 30000}));
        // A first part above the total is cut down to the total, so the second part cannot go
        // below zero.
        QCOMPARE(paymentSplitFirstAmount(QStringLiteral("999.999"), 186400), 186400.0);
        QCOMPARE(orderPaymentMethodShortLabel(M::card), QStringLiteral("bằng thẻ"));
        QCOMPARE(orderPaymentMethodName(M::voucher), QStringLiteral("OrderPaymentMethod.voucher"));
    }

    void parts_data()
    {
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::addColumn<double>("entered");
        QTest::addColumn<std::optional<PaymentBreakdown>>("breakdown");
        // The text is JSON output, so it also pins the number type: card and voucher give an
        // integer 0 for cashAmount and change, while cash gives doubles such as 0.0.
        QTest::addColumn<QString>("expected");  // cash,card,voucher,type,cashAmount,change
        using M = OrderPaymentMethod;
        QTest::newRow("cash with change") << M::cash << 200000.0 << std::optional<PaymentBreakdown>()
                                          << "186400.0,0.0,0.0,1,200000.0,13600.0";
        QTest::newRow("card") << M::card << 186400.0 << std::optional<PaymentBreakdown>() << "0.0,186400.0,0.0,2,0,0";
        QTest::newRow("voucher") << M::voucher << 186400.0 << std::optional<PaymentBreakdown>()
                                 << "0.0,0.0,186400.0,4,0,0";
        // With a breakdown, the parts come from it but the type still follows the method passed
        // in: 1 for cash here, 2 for the card row below. cashAmount holds the whole 186400
        // entered, not the 100000 cash part.
        QTest::newRow("cash first, card") << M::cash << 186400.0
                                          << std::optional<PaymentBreakdown>(PaymentBreakdown{100000, 86400, 0})
                                          << "100000.0,86400.0,0.0,1,186400.0,0.0";
        QTest::newRow("card first, voucher") << M::card << 186400.0
                                             << std::optional<PaymentBreakdown>(PaymentBreakdown{0, 86400, 100000})
                                             << "0.0,86400.0,100000.0,2,0,0";
        QTest::newRow("nothing due, voucher") << M::voucher << 0.0 << std::optional<PaymentBreakdown>()
                                              << "0.0,0.0,0.0,4,0,0";
    }
    void parts()
    {
        QFETCH(OrderPaymentMethod, method);
        QFETCH(double, entered);
        QFETCH(std::optional<PaymentBreakdown>, breakdown);
        QFETCH(QString, expected);
        // The rows have no column for the total: it is 186400 except for a voucher with 0 entered.
        // A new row with nothing due under another method needs this condition widened.
        const double total = method == OrderPaymentMethod::voucher && entered == 0 ? 0 : 186400;
        const PaymentParts parts = computePaymentParts(method, entered, total, breakdown);
        // The first arg call fills %1 to %3 in one go; each later call then takes the lowest
        // markers still left, so the order of the calls decides which field lands where.
        const QString shown = QStringLiteral("%1,%2,%3,%4,%5,%6")
                                  .arg(QString::fromStdString(Json(parts.cashPart).dump()),
                                       QString::fromStdString(Json(parts.cardPart).dump()),
                                       QString::fromStdString(Json(parts.voucherPart).dump()))
                                  .arg(parts.paymentType)
                                  .arg(QString::fromStdString(parts.cashAmount.dump()),
                                       QString::fromStdString(parts.changeAmount.dump()));
        QCOMPARE(shown, expected);
        QVERIFY(!paymentPartsMismatch(parts, total));
    }

    void partsMayMissTheTotalByOneDong()
    {
        // 100000 + 86399 is one đồng short of 186400 and passes; with 86398 the gap is two and
        // counts as a mismatch.
        PaymentParts parts;
        parts.cashPart = 100000;
        parts.cardPart = 86399;
        QVERIFY(!paymentPartsMismatch(parts, 186400));
        parts.cardPart = 86398;
        QVERIFY(paymentPartsMismatch(parts, 186400));
    }

    void effectiveAmount()
    {
        // A card is charged the total whatever was entered, here 5. Infinity and NaN fall back to
        // the total too, even for cash. A finite cash amount above the total is kept, since the
        // change is worked out from it.
        QCOMPARE(paymentEffectiveAmount(OrderPaymentMethod::card, 5, 186400), 186400.0);
        QCOMPARE(paymentEffectiveAmount(OrderPaymentMethod::cash, qInf(), 186400), 186400.0);
        QCOMPARE(paymentEffectiveAmount(OrderPaymentMethod::voucher, qQNaN(), 186400), 186400.0);
        QCOMPARE(paymentEffectiveAmount(OrderPaymentMethod::cash, 200000, 186400), 200000.0);
    }

    // The order's own code when it has one; else one made of the day, the account and the
    // full epoch milliseconds, so two sales of one account never share a reference.
    void referenceCodes_data()
    {
        QTest::addColumn<QString>("orderCode");  // null: none
        QTest::addColumn<qint64>("epochMs");
        QTest::addColumn<QString>("expected");
        // The extra 4567 ms put the moment at 10:00:04.567, so a reference built from whole
        // seconds would not match the expected one.
        const qint64 at = QDateTime(QDate(2026, 12, 13), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch() + 4567;
        QTest::newRow("order code trimmed") << " DH.261213.0007 " << at << "DH.261213.0007";
        QTest::newRow("no code") << QString() << at << QStringLiteral("DH.261213.123.%1").arg(at);
        QTest::newRow("blank code") << "   " << at << QStringLiteral("DH.261213.123.%1").arg(at);
        QTest::newRow("100 s later") << QString() << at + 100000
                                     << QStringLiteral("DH.261213.123.%1").arg(at + 100000);
    }
    void referenceCodes()
    {
        QFETCH(QString, orderCode);
        QFETCH(qint64, epochMs);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc());
        // Only a null string stands for an order without a code. The blank "   " is passed on as a
        // code that is present, so the function itself has to trim it and fall back to the made
        // one.
        const std::optional<QString> code = orderCode.isNull() ? std::nullopt : std::optional<QString>(orderCode);
        QCOMPARE(paymentReferenceCode(code, 123, now), expected);
    }

    // Two sales of one account 100 s apart (equal milliseconds modulo 100000) keep apart.
    void referencesOneHundredSecondsApartDiffer()
    {
        const QDateTime first(QDate(2026, 12, 13), QTime(10, 0, 0, 456), QTimeZone::utc());
        const QDateTime second = first.addSecs(100);
        QVERIFY(paymentReferenceCode(std::nullopt, 1001, first) != paymentReferenceCode(std::nullopt, 1001, second));
        // Single-digit month, day, hour, minute and second show that each is padded to two digits.
        QCOMPARE(paymentInvoiceDate(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), QTimeZone::utc())),
                 QStringLiteral("2026-03-05 07:08:09"));
    }

    void payloadKeysAndValues()
    {
        // The figures agree with each other: 110000 - 10000 - 20000 leaves 80000, 6400 is 8% of
        // that, and together they make 86400. Paying 100000 in cash then gives the 13600 change
        // checked below. The table and the customer are left unset to reach their fallbacks.
        OrderInvoicePayloadInputs in;
        in.accountId = 1001;
        in.accountNo = QStringLiteral("  ");
        in.locationId = 1;
        in.orderFullname = QStringLiteral(" Nguyễn Minh Chủ ");
        in.details = {paymentRuleLine()};
        in.note = QStringLiteral(" Ít đá ");
        in.referenceCode = QStringLiteral("DH.261213.0007");
        in.subtotal = 110000;
        in.lineDiscount = 10000;
        in.invoiceDiscountAmount = 20000;
        in.tax = 6400;
        in.grandTotal = 86400;
        in.parts = computePaymentParts(OrderPaymentMethod::cash, 100000, 86400, std::nullopt);
        in.invoiceDate = QStringLiteral("2026-12-13 10:00:00");
        const Json body = buildOrderInvoicePayload(in);
        QCOMPARE(paymentKeysOf(body),
                 QStringList({"accountId", "accountNo", "locationId", "locationName", "invoiceType", "receiveIssue",
                              "invoiceName", "invoiceFullname", "tableId", "tableName", "areaId", "areaName",
                              "customerId", "customerName", "details", "description", "refTransactionCode",
                              "quantity", "totalAmount", "productAmount", "productReductionAmount",
                              "reductionAmount", "reductionPercent", "total_amount", "product_amount",
                              "product_reduction_amount", "reduction_amount", "reduction_percent",
                              "surchargeAmount", "taxAmount", "amount", "paymentType", "paymentStatus", "payAmount",
                              "cashAmount", "paymentByCash", "paymentByBank", "paymentByVoucher", "changeAmount",
                              "dispStatus", "invoiceDate"}));
        // A blank account number is replaced by the account id, sent as text.
        QCOMPARE(body["accountNo"], Json("1001"));
        QCOMPARE(body["tableId"], Json(nullptr));
        QCOMPARE(body["tableName"], Json(""));
        QCOMPARE(body["customerId"], Json(nullptr));
        QCOMPARE(body["customerName"], Json("Khách lẻ"));
        QCOMPARE(body["invoiceFullname"], Json("Nguyễn Minh Chủ"));
        QCOMPARE(body["description"], Json("Ít đá"));
        // The percent is taken of the 110000 before line discounts, about 18.18. Json compares
        // doubles exactly, so the expected value is written as a calculation rather than a rounded
        // number.
        QCOMPARE(body["reductionPercent"], Json(20000.0 / 110000 * 100));
        QCOMPARE(body["quantity"], Json(2.0));
        QCOMPARE(body["changeAmount"], Json(13600.0));
        QCOMPARE(paymentKeysOf(body["details"][0]),
                 QStringList({"productId", "productCode", "productName", "productType", "productCategoryId",
                              "categoryName", "manufactureId", "manufactureName", "productUnitId", "unitName",
                              "baseUnitId", "quantity", "baseQuantity", "productPrice", "price", "amount",
                              "description", "toppings", "reductionPrice", "reductionPercent", "reductionAmount",
                              "reduction_price", "reduction_percent", "reduction_amount"}));
        // The line amount is net of its own discount, (50000 + 5000) * 2 - 10000, while
        // reductionPrice is that discount per unit: 10000 / 2.
        QCOMPARE(body["details"][0]["amount"], Json(100000.0));
        QCOMPARE(body["details"][0]["reductionPrice"], Json(5000.0));
        // A customer without a name is a different case from no customer at all, and gets the
        // unaccented text.
        PosCustomer nameless{QStringLiteral("C9"), QString(), QString()};
        in.customer = nameless;
        QCOMPARE(buildOrderInvoicePayload(in)["customerName"], Json("Khach le"));
    }

    // What the back office adds up must be the amount it is told, to the đồng.
    void payloadPartsAddUpToTheAmount_data()
    {
        QTest::addColumn<QList<double>>("prices");  // one line each, quantity 1
        QTest::addColumn<double>("lineDiscount");    // on the first line
        QTest::addColumn<double>("invoiceDiscount");
        QTest::addColumn<double>("surchargeAmount");
        QTest::addColumn<double>("surchargePercent");
        QTest::addColumn<double>("vatPercent");     // VAT off when 0
        QTest::addColumn<double>("expectedAmount");
        QTest::newRow("VAT 8% on 12.345") << QList<double>{12345} << 0.0 << 0.0 << 0.0 << 0.0 << 8.0 << 13333.0;
        // Each piece is rounded before adding: the discount 3333.33 becomes 3333, VAT on 26667 is
        // 2666.7 and becomes 2667, in all 29334. Rounding only the final sum would give 29333.
        QTest::newRow("VAT 10% after a third off")
            << QList<double>{10000, 20000} << 0.0 << 10000.0 / 3 << 0.0 << 0.0 << 10.0 << 29334.0;
        QTest::newRow("percent surcharge 7.5%") << QList<double>{12345} << 0.0 << 0.0 << 0.0 << 7.5 << 0.0 << 13271.0;
        // The surcharge is 5% of the 91345 before discounts, 4567 after rounding. VAT is 8% of the
        // 81945 left after both discounts, 6556, and does not cover the surcharge. 81945 + 4567 +
        // 6556 = 93068.
        QTest::newRow("surcharge 5% and VAT 8% with discounts")
            << QList<double>{79000, 12345} << 1500.0 << 7900.0 << 0.0 << 5.0 << 8.0 << 93068.0;
        QTest::newRow("fixed surcharge with a part of a đồng")
            << QList<double>{45000} << 0.0 << 0.0 << 2500.4 << 0.0 << 8.0 << 51100.0;
        // The line costs 70000 after its own discount, so of the 90000 only 70000 can count;
        // otherwise the parts would add up to less than the amount of 0.
        QTest::newRow("discount above what the lines cost")
            << QList<double>{100000} << 30000.0 << 90000.0 << 0.0 << 0.0 << 8.0 << 0.0;
        QTest::newRow("no discount, no VAT") << QList<double>{30000, 45000} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 75000.0;
    }
    void payloadPartsAddUpToTheAmount()
    {
        QFETCH(QList<double>, prices);
        QFETCH(double, lineDiscount);
        QFETCH(double, invoiceDiscount);
        QFETCH(double, surchargeAmount);
        QFETCH(double, surchargePercent);
        QFETCH(double, vatPercent);
        QFETCH(double, expectedAmount);
        OrderSummaryTotalsInputs totalsIn;
        for (int i = 0; i < prices.size(); ++i) {
            PosOrderItem line = paymentRuleLine();
            line.productId = QString::number(200 + i);
            // The shared line brings a topping and a 10000 discount of its own. Both are
            // overwritten, or each price in the row would be off by them.
            line.toppings.clear();
            line.quantity = 1;
            line.price = prices[i];
            line.discount = i == 0 ? lineDiscount : 0;
            totalsIn.details << line;
        }
        totalsIn.invoiceDiscountAmount = invoiceDiscount;
        totalsIn.surchargeAmount = surchargeAmount;
        totalsIn.surchargePercent = surchargePercent;
        totalsIn.sellVatOn = vatPercent > 0;
        totalsIn.sellVatPercent = vatPercent;
        // The payload gets the totals as the order summary computes them, not hand-written ones,
        // so the sums below test both steps together.
        const OrderSummaryTotals totals = computeOrderSummaryTotals(totalsIn);

        OrderInvoicePayloadInputs in;
        in.accountId = 1001;
        in.locationId = 1;
        in.details = totalsIn.details;
        in.referenceCode = QStringLiteral("DH.261213.1001.1");
        in.subtotal = totals.subtotal;
        in.lineDiscount = totals.lineDiscount;
        in.invoiceDiscountAmount = totals.invoiceDiscount;
        in.surcharge = totals.surcharge;
        in.tax = totals.tax;
        in.grandTotal = totals.grandTotal;
        in.parts = computePaymentParts(OrderPaymentMethod::card, totals.grandTotal, totals.grandTotal, std::nullopt);
        const Json body = buildOrderInvoicePayload(in);

        const auto number = [&](const char* key) { return body[key].get<double>(); };
        QCOMPARE(number("amount"), expectedAmount);
        // QCOMPARE allows doubles a tiny relative difference, so whole đồng are checked here with
        // an exact comparison.
        for (const char* key : {"productReductionAmount", "reductionAmount", "surchargeAmount", "taxAmount", "amount"})
            QVERIFY2(number(key) == std::round(number(key)), key);
        QCOMPARE(number("totalAmount") - number("productReductionAmount") - number("reductionAmount")
                     + number("surchargeAmount") + number("taxAmount"),
                 number("amount"));
        QVERIFY(number("reductionPercent") >= 0 && number("reductionPercent") <= 100);
        double details = 0;
        for (const Json& detail : body["details"])
            details += detail["amount"].get<double>();
        // Line amounts are already net of their own discounts, so productReductionAmount is not
        // taken off again. For the row with surcharge and VAT: 77500 + 12345 - 7900 + 4567 + 6556
        // = 93068.
        QCOMPARE(details - number("reductionAmount") + number("surchargeAmount") + number("taxAmount"),
                 number("amount"));
    }
};

BRIX_TEST_CLASS(OrderPaymentRulesTest)
#include "order_payment_rules_test.moc"
