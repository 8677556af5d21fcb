/*
 * Checks the JSON body that buildCheckoutInvoiceBody makes from a location number, a cart, its
 * payments and a time, along with the sale's reference code and the conversion of number texts in
 * an answer. The cases build their input with paidCart and checkoutPayment, so most expected
 * values follow from the fixture's amounts. Nothing is sent, and the time is passed in, so results
 * do not depend on the machine's clock.
 */
#include "sales/data/datasources/invoice_remote_data_source.h"
#include "sales/data/invoice_bodies.h"
#include "checkout_sale.h"
#include "checkout_metatypes.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::checkout;
using namespace brix::testing;



class CheckoutInvoiceBodyTest : public QObject {
    Q_OBJECT

    const QDateTime now = QDateTime(QDate(2026, 4, 5), QTime(10, 15, 30));

private slots:
    // Qt Test calls this before paymentType and runs that slot once per row, matching columns by
    // name and type. The payment sums do not have to meet the cart's total of 99999: the expected
    // amounts come from the payments alone.
    void paymentType_data()
    {
        QTest::addColumn<QList<Payment>>("payments");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("bank");
        QTest::addColumn<double>("voucher");
        QTest::newRow("voucher alone") << QList<Payment>{checkoutPayment(PaymentMethod::voucher, 76000)} << 4 << 0.0 << 0.0 << 76000.0;
        // The voucher comes first and is the larger part, yet the expected type is 1: cash decides
        // the invoice's type whatever its position or share.
        QTest::newRow("cash and voucher") << QList<Payment>{checkoutPayment(PaymentMethod::voucher, 50000), checkoutPayment(PaymentMethod::cash, 26000)}
                                          << 1 << 26000.0 << 0.0 << 50000.0;
        QTest::newRow("qr") << QList<Payment>{checkoutPayment(PaymentMethod::qr, 76000)} << 2 << 0.0 << 76000.0 << 0.0;
        // Card and transfer both count as bank money, so 6000 + 70000 gives 76000 under one type
        // 2.
        QTest::newRow("card and transfer") << QList<Payment>{checkoutPayment(PaymentMethod::card, 6000), checkoutPayment(PaymentMethod::transfer, 70000)}
                                           << 2 << 0.0 << 76000.0 << 0.0;
        // An empty list still needs a type, and falls back to 1 with all three sums at zero.
        QTest::newRow("nothing paid") << QList<Payment>{} << 1 << 0.0 << 0.0 << 0.0;
    }
    void paymentType()
    {
        QFETCH(QList<Payment>, payments);
        const Json body = buildCheckoutInvoiceBody(1, paidCart(false), payments, now);
        QTEST(body["paymentType"].get<int>(), "type");
        QTEST(body["paymentByCash"].get<double>(), "cash");
        QTEST(body["cashAmount"].get<double>(), "cash");
        QTEST(body["paymentByBank"].get<double>(), "bank");
        QTEST(body["paymentByVoucher"].get<double>(), "voucher");
        QCOMPARE(body["payments"].size(), size_t(payments.size()));
        for (qsizetype i = 0; i < payments.size(); ++i) {
            // Each payment keeps its own type even when the invoice has another: in "cash and
            // voucher" the entries are 4 and 1, while the header says 1.
            const int expected = payments[i].method == PaymentMethod::cash ? 1 : payments[i].method == PaymentMethod::voucher ? 4 : 2;
            QCOMPARE(body["payments"][i], (Json{{"paymentType", expected}, {"amount", payments[i].amount}, {"reference", ""}, {"note", ""}}));
        }
    }

    void loyaltyPoints()
    {
        // 99999 tells truncation from rounding: one point per full 1000 gives 99, where rounding
        // would give 100. Without a customer the same total earns 0.
        const QList<Payment> cash{checkoutPayment(PaymentMethod::cash, 99999)};
        QCOMPARE(buildCheckoutInvoiceBody(1, paidCart(true), cash, now)["loyaltyPoints"], Json(99));
        QCOMPARE(buildCheckoutInvoiceBody(1, paidCart(false), cash, now)["loyaltyPoints"], Json(0));
    }

    void header()
    {
        const Json body = buildCheckoutInvoiceBody(7, paidCart(true, 76000), {checkoutPayment(PaymentMethod::cash, 76000)}, now);
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        // Key order is part of the expected body, so moving a field among the first eleven, or
        // adding one after the payments, fails here.
        QCOMPARE(keys.mid(0, 11).join(','), QStringLiteral("invoiceType,invoiceCode,invoiceName,invoiceDate,locationName,"
                                                           "invoiceFullname,receiveIssue,quantity,receiveQuantity,"
                                                           "issueQuantity,changeQuantity"));
        QCOMPARE(keys.last(), QStringLiteral("payments"));
        QCOMPARE(body["invoiceDate"], Json("2026-04-05 10:15:30"));
        QCOMPARE(body["locationName"], Json("Location 7"));
        QCOMPARE(body["quantity"], Json(3.0));
        QCOMPARE(body["receiveQuantity"], Json(0));
        // Json compares 0 and 0.0 as equal, so the number's type needs a check of its own.
        QVERIFY(body["receiveQuantity"].is_number_integer());
        QVERIFY(body["paymentByPoint"].is_number_float());
        // 80000 less the 8000 discount plus 4000 tax is 76000; the discount is 10 percent of
        // 80000.
        QCOMPARE(body["amount"], Json(76000.0));
        QCOMPARE(body["wholesaleAmount"], Json(80000.0));
        QCOMPARE(body["preTaxAmount"], Json(76000.0));
        QCOMPARE(body["reductionAmount"], Json(8000.0));
        QCOMPARE(body["reductionPercent"], Json(10.0));
        QCOMPARE(body["customerId"], Json("KH1"));
        QCOMPARE(body["customerPhone"], Json("0912000001"));
        QCOMPARE(body["customerCode"], Json(""));
        QCOMPARE(body["customerCategoryId"], Json());

        const Json withoutCustomer = buildCheckoutInvoiceBody(7, paidCart(false), {}, now);
        // Without a customer the id is null but the name is an empty text; the two are not
        // interchangeable.
        QCOMPARE(withoutCustomer["customerId"], Json());
        QCOMPARE(withoutCustomer["customerName"], Json(""));
    }

    void details()
    {
        const Json body = buildCheckoutInvoiceBody(1, paidCart(false), {}, now);
        const Json& loose = body["details"][0];
        QCOMPARE(loose["productCode"], Json("CFS"));  // no code: the sku
        QCOMPARE(loose["baseUnitId"], Json("101"));   // no units: the product itself
        QCOMPARE(loose["productAmount"], Json(50000.0));
        // 2 x 25000 plus the line's tax of 4000.
        QCOMPARE(loose["amount"], Json(54000.0));
        QCOMPARE(loose["issueAmount"], Json(54000.0));
        QCOMPARE(loose["taxPercent"], Json(8.0));
        QCOMPARE(loose["description"], Json());
        const Json& sized = body["details"][1];
        // U7 comes from the product's unit list and U9 from the cart line, so a mix-up of the two
        // ids would show.
        QCOMPARE(sized["baseUnitId"], Json("U7"));  // the product's first unit
        QCOMPARE(sized["productUnitId"], Json("U9"));
        QCOMPARE(sized["unitName"], Json("Ly nhỏ"));
        QCOMPARE(sized["description"], Json("ít đường"));
        QCOMPARE(sized["receiveIssue"], Json("2"));
    }

    void referenceCode()
    {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1775358000321, QTimeZone(7 * 3600));  // 5 April 2026
        // The code joins the date as yymmdd, the location and the full milliseconds. 100 s later
        // the last five digits are 00321 again, so only the higher digits keep the two codes
        // apart.
        QCOMPARE(saleReferenceCode(QStringLiteral("42"), at), QStringLiteral("DH.260405.42.1775358000321"));
        // Sales 100 s apart no longer share a reference.
        QVERIFY(saleReferenceCode(QStringLiteral("42"), at) != saleReferenceCode(QStringLiteral("42"), at.addSecs(100)));
    }

    void normalisedAnswer()
    {
        // Conversion goes by field: amounts become floating-point numbers and ids integers, while
        // a code stays text even if it looks numeric. Text that is no number, and a payments entry
        // that is no object, pass through unchanged.
        const Json normalised = InvoiceRemoteDataSource::normalizeInvoiceResponse(
            Json{{"amount", "12345.5"}, {"location_id", "7"}, {"tax_amount", "abc"}, {"invoice_code", "12"},
                 {"payments", {{{"amount", "1000"}}, 5}}});
        QCOMPARE(normalised["amount"], Json(12345.5));
        QCOMPARE(normalised["location_id"], Json(7));
        QCOMPARE(normalised["tax_amount"], Json("abc"));
        QCOMPARE(normalised["invoice_code"], Json("12"));
        QCOMPARE(normalised["payments"], (Json{{{"amount", 1000.0}}, 5}));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so moc's output has to be included after it.
BRIX_TEST_CLASS(CheckoutInvoiceBodyTest)
#include "checkout_invoice_body_test.moc"
