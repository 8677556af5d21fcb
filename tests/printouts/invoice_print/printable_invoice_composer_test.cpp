/*
 * Checks how a printable invoice is put together from three sources: the order on screen, the
 * store profile and the optional JSON maps of the server. Most cases go through compose(), which
 * fixes the order, the profile and the clock, so a differing result can come only from the paid
 * invoice or the header map. The expected values show the precedence field by field: a usable
 * server value wins, otherwise the local one stays. Further cases call the readers directly for
 * amounts, dates, codes, quantities, surcharges and the reply of the create call.
 */
#include "sales/data/invoice_api_readers.h"
#include "json_text.h"
#include "printouts/invoice_print/printable_invoice_composer.h"
#include "sales/data/invoice_bodies.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

using brix::testing::parseJson;

namespace {

// The total is plain quantity times price, so the two lines of localOrder() give 2 × 29.000 +
// 34.000 = 92.000, the subtotal set there by hand.
PrintableInvoiceDetail localLine(const QString& name, double quantity, double price)
{
    PrintableInvoiceDetail line;
    line.productName = name;
    line.quantity = quantity;
    line.unitPrice = price;
    line.lineTotal = quantity * price;
    return line;
}

// The order on screen: two lines, 3 items, 90.000 after a 5.000 discount and a 3.000 surcharge.
PrintableInvoiceLocalFallback localOrder()
{
    PrintableInvoiceLocalFallback local;
    local.details = {localLine(QStringLiteral("Cà phê sữa đá"), 2, 29000), localLine(QStringLiteral("Bạc xỉu"), 1, 34000)};
    local.totalQuantity = 3;
    local.subtotal = 92000;
    local.discount = 5000;
    local.tax = 0;
    local.surcharge = 3000;
    // 92.000 - 5.000 + 3.000. Many expected rows below repeat these local amounts, so a change
    // here has to be carried into them.
    local.total = 90000;
    local.tableName = QStringLiteral("5");
    local.areaName = QStringLiteral("Tầng 2");
    // The blanks are deliberate: the composed invoice must hold the trimmed name.
    local.customerName = QStringLiteral(" Lê Văn Tám ");
    local.customerPhone = QStringLiteral("0908 000 111");
    local.note = QStringLiteral("Ít đá");
    local.orderCode = QStringLiteral("DH.000045");
    return local;
}

InvoicePrintStoreProfile storeProfile()
{
    InvoicePrintStoreProfile profile;
    profile.storeName = QStringLiteral("Brix Coffee Lê Lợi");
    profile.address = QStringLiteral("12 Lê Lợi, Quận 1");
    profile.phone = QStringLiteral("02838000001");
    profile.mobile = QStringLiteral("0909123456");
    profile.email = QStringLiteral("leloi@brixcoffee.vn");
    profile.website = QStringLiteral("brixcoffee.vn");
    profile.facebook = QStringLiteral("fb.com/brixcoffee");
    profile.zalo = QStringLiteral("0909123456");
    profile.logoUrl = QStringLiteral("http://127.0.0.1/uploads/logos/a.png");
    profile.logoAuthToken = QStringLiteral("secret");
    return profile;
}

// The static keeps the returned reference valid for the whole run, and the fixed time lets tests
// compare the fallback invoice date exactly. The time is in the system zone, like dates from the
// server that carry no zone.
const FakeClock& fixedClock()
{
    static const FakeClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 30)), QTimeZone::systemTimeZone());
    return clock;
}

// Leaving out paid means no server invoice at all, which differs from a map without amounts; meta
// is the separate header map.
PrintableInvoice compose(const std::optional<Json>& paid, const std::optional<Json>& meta = std::nullopt)
{
    return composePrintableInvoice(localOrder(), storeProfile(), paid, meta, fixedClock());
}

}  // namespace

class PrintableInvoiceComposerTest : public QObject {
    Q_OBJECT
private slots:
    // Without a surcharge of its own, a server invoice takes the local one (3.000).
    void amountsComeFromTheServerWhenItHasThem_data()
    {
        QTest::addColumn<QString>("paid");
        // subtotal, discount, tax, surcharge, total, customerPaid, change, cash, bank, voucher
        QTest::addColumn<QList<double>>("expected");
        // With no other payment data, the customer is taken to have paid the total of 90.000
        // exactly.
        QTest::newRow("no paid invoice") << QString()
                                         << QList<double>{92000, 5000, 0, 3000, 90000, 90000, 0, 0, 0, 0};
        // A server total of zero discards the server's amounts as a whole: the cash of 50.000 and
        // the change of 1.000 are dropped too, so figures of two sources are not mixed.
        QTest::newRow("zero amounts keep the local ones")
            << R"({"amount": 0, "product_amount": "0", "payment_by_cash": 50000, "change_amount": 1000})"
            << QList<double>{92000, 5000, 0, 3000, 90000, 90000, 0, 0, 0, 0};
        // No surcharge is given, so it is what the total leaves unexplained: 95.000 - (100.000 -
        // 10.000) = 5.000.
        QTest::newRow("surcharge from the gap")
            << R"({"product_amount": 100000, "reduction_amount": 10000, "amount": 95000})"
            << QList<double>{100000, 10000, 0, 5000, 95000, 95000, 0, 0, 0, 0};
        // The customer handed over 100.000 for 95.000, so customerPaid exceeds the total by the
        // change. The gap between total and subtotal is 0, hence the local surcharge of 3.000.
        QTest::newRow("customer paid in cash")
            << R"({"product_amount": 95000, "amount": 95000, "payment_by_cash": 100000, "change_amount": 5000})"
            << QList<double>{95000, 0, 0, 3000, 95000, 100000, 5000, 100000, 0, 0};
        // The two reductions add up to 15.000. The gap is 203.500 - (200.000 - 15.000 + 18.500) =
        // 0, so the local surcharge stays. Bank and voucher together make up the 203.500 paid.
        QTest::newRow("camelCase keys and split payment")
            << R"({"productAmount": 200000, "productReductionAmount": 10000, "invoiceReductionAmount": 5000,
                  "taxAmount": 18500, "totalAmount": 203500, "paymentByBank": 150000, "paymentByVoucher": 53500})"
            << QList<double>{200000, 15000, 18500, 3000, 203500, 203500, 0, 0, 150000, 53500};
        // The zero product_amount is passed over and the subtotal becomes the total of 80.000; the
        // zero surcharge_amount likewise gives way to surcharge_value.
        QTest::newRow("zero key passes to the next")
            << R"({"product_amount": 0, "total_amount": 80000, "amount": 80000, "surcharge_amount": 0,
                  "surcharge_value": 4000})"
            << QList<double>{80000, 0, 0, 4000, 80000, 80000, 0, 0, 0, 0};
        // Without a header tax the lines are summed: 6.000 from the first, 4.000 from the second,
        // whose zero taxAmount yields to vat_amount; the bare 7 is skipped. The surcharge is 5 %
        // of the 100.000 before tax.
        QTest::newRow("tax of the lines and a surcharge percent")
            << R"({"product_amount": 100000, "amount": 115000, "pre_tax_amount": 100000, "surcharge_percent": "5",
                  "details": [{"tax_amount": 6000}, {"taxAmount": 0, "vat_amount": "4000"}, 7]})"
            << QList<double>{100000, 0, 10000, 5000, 115000, 115000, 0, 0, 0, 0};
        // The negative discount is kept and raises the net to 105.000. That equals the total, so
        // no gap is left to read as a surcharge.
        QTest::newRow("negative discount falls back to the local surcharge")
            << R"({"product_amount": 100000, "reduction_amount": -5000, "amount": 105000})"
            << QList<double>{100000, -5000, 0, 3000, 105000, 105000, 0, 0, 0, 0};
        // The stated pay_amount of 60.000 is used, not the 50.000 that points and cash add up to.
        QTest::newRow("paid amount and prepaid")
            << R"({"amount": 50000, "product_amount": 50000, "pay_amount": "60000", "payment_by_point": 20000,
                  "payment_by_cash": 30000})"
            << QList<double>{50000, 0, 0, 3000, 50000, 60000, 0, 30000, 0, 0};
        // Numbers in text may have blanks around them, and unreadable text counts as 0.
        QTest::newRow("texts with blanks and junk")
            << R"({"amount": " 70000 ", "product_amount": "70000", "change_amount": "abc"})"
            << QList<double>{70000, 0, 0, 3000, 70000, 70000, 0, 0, 0, 0};
    }
    void amountsComeFromTheServerWhenItHasThem()
    {
        QFETCH(QString, paid);
        QFETCH(QList<double>, expected);
        // An empty text in the row stands for no paid invoice, not for an empty JSON object.
        const PrintableInvoice invoice = compose(paid.isEmpty() ? std::nullopt : tryParseJson(paid));
        const QList<double> actual{invoice.subtotal, invoice.discount,     invoice.tax,    invoice.surcharge,
                                   invoice.total,    invoice.customerPaid, invoice.change, invoice.cash,
                                   invoice.bank,     invoice.voucher};
        QCOMPARE(actual, expected);
    }

    void amountByKeysSkipsZerosAndAbsentKeys()
    {
        const Json map = parseJson(R"({"a": 0, "b": null, "c": "x", "d": "12.5", "e": 7})");
        // The first key with a usable non-zero amount wins: z is absent, a is zero, b is null and
        // c is no number, so d gives 12.5 and e is not reached.
        QCOMPARE(parseInvoiceApiAmountByKeys(map, {"z", "a", "b", "c", "d", "e"}), 12.5);
        QCOMPARE(parseInvoiceApiAmountByKeys(map, {"a", "b", "c"}), 0.0);
        QCOMPARE(parseInvoiceApiAmountByKeys(Json::array(), {"a"}), 0.0);
        // A JSON true is not read as 1.
        QCOMPARE(parseInvoiceApiAmount(Json(true)), 0.0);
        QCOMPARE(parseInvoiceApiAmount(Json(" -3 ")), -3.0);
    }

    // The zero amount keeps the money local while the lines still come from the server, so the two
    // choices are independent.
    void linesComeFromTheServerWhenItListsThem()
    {
        const Json paid = parseJson(R"({"amount": 0, "details": [
            {"product_name": "Trà sữa", "unit_name": "Lớn", "quantity": "2", "price": 25000, "amount": 62000,
             "reduction_amount": 8000, "description": "Ít ngọt",
             "toppings": [{"topping_name": "Trân châu", "topping_option_name": "Đen", "quantity": "2",
                           "topping_amount": 5000},
                          {"topping_name": "Thạch", "topping_option_name": "", "topping_quantity": 2,
                           "topping_amount": 3000},
                          {"topping_name": "Kem", "qty": 0, "topping_amount": 4000},
                          "junk"]},
            {"product_name": null, "base_unit_name": "Ly", "product_price": 0, "price": 9000, "quantity": 1,
             "amount": 9000, "toppings": []},
            "not a line"]})");
        const PrintableInvoice invoice = compose(paid);
        // Three entries go in, and the one that is not an object is dropped.
        QCOMPARE(invoice.details.size(), size_t(2));
        const PrintableInvoiceDetail& tea = invoice.details[0];
        QCOMPARE(tea.productName, QStringLiteral("Trà sữa"));
        QCOMPARE(tea.unitName, QStringLiteral("Lớn"));
        QCOMPARE(tea.quantity, 2.0);
        QCOMPARE(tea.unitPrice, 25000.0);  // "price" when there is no "product_price"
        // Taken as sent, not recomputed: (25.000 + 20.000) × 2 - 8.000 would be 82.000.
        QCOMPARE(tea.lineTotal, 62000.0);
        QCOMPARE(tea.note, std::optional<QString>(QStringLiteral("Ít ngọt")));
        QVERIFY(!tea.toppingsText);
        // Each amount is quantity times topping price, such as 2 × 5.000. The option follows a
        // colon unless it is empty. A quantity of 0 counts as one and prints without "x", so Kem
        // still costs 4.000, and the "junk" entry is left out.
        const std::vector<PrintableInvoiceToppingLine> toppings{{QStringLiteral("Trân châu: Đen x2"), 10000},
                                                                {QStringLiteral("Thạch x2"), 6000},
                                                                {QStringLiteral("Kem"), 4000}};
        QCOMPARE(tea.toppingLines, std::optional(toppings));
        QCOMPARE(tea.discountAmount, 8000.0);
        // 8.000 of (25.000 + 20.000) × 2.
        QCOMPARE(qRound(*tea.discountPercent * 1000), qRound(8000.0 / 90000 * 100 * 1000));

        const PrintableInvoiceDetail& second = invoice.details[1];
        // A null name gives an empty text, not a missing line, and base_unit_name stands in for
        // the absent unit_name.
        QCOMPARE(second.productName, QString());
        QCOMPARE(second.unitName, QStringLiteral("Ly"));
        QCOMPARE(second.unitPrice, 0.0);  // "product_price" is present
        // An empty topping list leaves the field unset, as do a missing discount and a missing
        // description.
        QVERIFY(!second.toppingLines);
        QVERIFY(!second.discountPercent);
        QVERIFY(!second.note);

        // The amounts stay local, the quantity follows the server's lines.
        QCOMPARE(invoice.total, 90000.0);
        QCOMPARE(invoice.totalQuantity, 3.0);
    }

    // The invoice create payload's own lines, as an answer that echoes the request gives them.
    void linesInTheRequestsFormKeepTheirNames()
    {
        PosOrderItem item;
        item.productId = QStringLiteral("P1");
        item.productName = QStringLiteral("Bạc xỉu");
        item.unitName = QStringLiteral("M");
        item.quantity = 2;
        item.price = 29000;
        item.discount = 5000;
        Json paid = Json::object();
        // The line is built by the code that writes the create payload, so renaming a key there
        // without teaching the composer fails here.
        paid["details"] = Json::array({tablePosInvoiceDetailLine(item)});
        const PrintableInvoice invoice = compose(paid);
        QCOMPARE(invoice.details.size(), size_t(1));
        QCOMPARE(invoice.details[0].productName, QStringLiteral("Bạc xỉu"));
        QCOMPARE(invoice.details[0].unitName, QStringLiteral("M"));
        QCOMPARE(invoice.details[0].unitPrice, 29000.0);
        QCOMPARE(invoice.details[0].discountAmount, 5000.0);
    }

    void quantityFallsBackFromLinesToHeaderToLocal_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<double>("quantity");
        // 2 + 1.5 from the lines beats the header's 9.
        QTest::newRow("lines") << R"({"details": [{"quantity": 2}, {"quantity": "1.5"}], "quantity": 9})" << 3.5;
        // An empty list counts as no lines, so the header quantity is next.
        QTest::newRow("header") << R"({"details": [], "issue_quantity": 4})" << 4.0;
        // A zero header quantity is treated as missing, which leaves the order's 3.
        QTest::newRow("local") << R"({"quantity": 0})" << 3.0;
        QTest::newRow("no paid invoice") << "" << 3.0;
    }
    void quantityFallsBackFromLinesToHeaderToLocal()
    {
        QFETCH(QString, paid);
        QFETCH(double, quantity);
        QCOMPARE(compose(paid.isEmpty() ? std::nullopt : tryParseJson(paid)).totalQuantity, quantity);
        // When no source has a quantity the result is 0, not an assumed 1.
        QCOMPARE(resolveInvoicePrintQuantity(Json::object(), 0, 0), 0.0);
    }

    void printedNumber_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("number");
        // A paid invoice prints its invoice code, and the letters before the dot are replaced by
        // "No.".
        QTest::newRow("paid invoice") << R"({"invoice_code": "HD.000123", "payment_status": "1",
                                            "ref_transaction_code": "DH.000045"})" << "No.000123";
        // The payment type can mark an invoice as paid even when no payment status is sent.
        QTest::newRow("paid by type") << R"({"invoiceCode": "HD.9", "paymentType": "2"})" << "No.9";
        // An unpaid one prints the order's code although an invoice code is present.
        QTest::newRow("unpaid order") << R"({"invoice_code": "HD.000123", "payment_status": "0",
                                            "ref_transaction_code": "DH.000045"})" << "No.000045";
        QTest::newRow("order code before other reference") << R"({"ref_transaction_code": "X-1",
                                                                 "order_code": "DH.77"})" << "No.77";
        // Being paid does not help without an invoice code, so the order code is used. The status
        // may be a number as well as text.
        QTest::newRow("paid without invoice code") << R"({"invoice_code": "", "payment_status": 1,
                                                         "order_code": "DH.7"})" << "No.7";
        // The invoice code is the last resort here. A code without a dot stays as it is.
        QTest::newRow("no dot") << R"({"invoice_code": "12345"})" << "12345";
        // The part after the dot must be all digits, otherwise the code prints unchanged.
        QTest::newRow("not numeric") << R"({"order_code": "DH.A1"})" << "DH.A1";
        QTest::newRow("no codes") << "{}" << "";
    }
    void printedNumber()
    {
        QFETCH(QString, map);
        QFETCH(QString, number);
        QCOMPARE(formatInvoicePrintNumber(resolvePrintInvoiceCode(*tryParseJson(map))), number);
    }

    void withoutServerMapsTheOrderCodeIsPrinted()
    {
        QCOMPARE(compose(std::nullopt).printNumber, QStringLiteral("No.000045"));
        PrintableInvoiceLocalFallback local = localOrder();
        // With no code from any source the number is empty, without a bare "No.".
        local.orderCode.reset();
        QCOMPARE(composePrintableInvoice(local, storeProfile(), std::nullopt, std::nullopt, fixedClock()).printNumber,
                 QString());
    }

    void headerFieldsComeFromTheServerMapElseLocal()
    {
        const PrintableInvoice local = compose(std::nullopt);
        QCOMPARE(local.invoiceDate, fixedClock().now());
        QCOMPARE(local.tableName, std::optional<QString>(QStringLiteral("5")));
        QCOMPARE(local.areaName, std::optional<QString>(QStringLiteral("Tầng 2")));
        QCOMPARE(local.customerName, QStringLiteral("Lê Văn Tám"));
        QCOMPARE(local.customerPhone, std::optional<QString>(QStringLiteral("0908 000 111")));
        QVERIFY(!local.staffName);
        QCOMPARE(local.note, QStringLiteral("Ít đá"));

        // Only a header map: number, date, table, area, customer, phone and staff are the server's.
        const Json meta = parseJson(R"({"invoice_code": "HD.000321", "payment_status": "1",
            "invoice_date": "2024-05-01 13:45:00", "tableName": "VIP 1", "floor_name": "Sân thượng",
            "customer_name_on_invoice": "  ", "customerName": "Phạm Thu", "customer_phone": "0912",
            "invoice_fullname": "Trần Thị Thu Ngân", "description": "not for the receipt",
            "amount": 1, "details": [{"product_name": "x", "quantity": 9}]})");
        const PrintableInvoice edited = compose(std::nullopt, meta);
        QCOMPARE(edited.printNumber, QStringLiteral("No.000321"));
        QCOMPARE(edited.invoiceDate, QDateTime(QDate(2024, 5, 1), QTime(13, 45)));
        QCOMPARE(edited.tableName, std::optional<QString>(QStringLiteral("VIP 1")));
        QCOMPARE(edited.areaName, std::optional<QString>(QStringLiteral("Sân thượng")));
        QCOMPARE(edited.customerName, QStringLiteral("Phạm Thu"));
        QCOMPARE(edited.customerPhone, std::optional<QString>(QStringLiteral("0912")));
        QCOMPARE(edited.staffName, std::optional<QString>(QStringLiteral("Trần Thị Thu Ngân")));
        QCOMPARE(edited.note, QStringLiteral("Ít đá"));
        QCOMPARE(edited.total, 90000.0);
        QCOMPARE(edited.details, localOrder().details);
        QCOMPARE(edited.totalQuantity, 3.0);

        // Both maps: the header map is not read at all.
        const PrintableInvoice paid = compose(parseJson(R"({"invoice_date": "2024-06-02T08:00:00",
            "description": "  Giao tận bàn ", "invoice_code": "HD.1", "payment_status": "1"})"), meta);
        QCOMPARE(paid.printNumber, QStringLiteral("No.1"));
        QCOMPARE(paid.invoiceDate, QDateTime(QDate(2024, 6, 2), QTime(8, 0)));
        // The header map says VIP 1, yet the table is the local one: a paid invoice lacking a
        // field falls back to the order, not to the header map.
        QCOMPARE(paid.tableName, std::optional<QString>(QStringLiteral("5")));
        QVERIFY(!paid.staffName);
        QCOMPARE(paid.note, QStringLiteral("Giao tận bàn"));
    }

    // The local name is all blanks and the server's is empty, so neither counts and the fixed
    // walk-in label is printed. A missing table stays unset, while a missing note becomes an empty
    // text.
    void blankCustomersPrintAsWalkIn()
    {
        PrintableInvoiceLocalFallback local = localOrder();
        local.customerName = QStringLiteral("   ");
        local.tableName.reset();
        local.note.reset();
        const PrintableInvoice invoice =
            composePrintableInvoice(local, storeProfile(), parseJson(R"({"customer_name": ""})"), std::nullopt, fixedClock());
        QCOMPARE(invoice.customerName, QStringLiteral("Khách lẻ"));
        QVERIFY(!invoice.tableName);
        QCOMPARE(invoice.note, QString());
    }

    void datesAreReadTolerantly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDateTime>("date");
        // The inner quotes belong to the value, so each row is a complete JSON text. A date
        // without a zone is taken as local time.
        QTest::newRow("blank separator") << R"("2024-05-01 13:45:00")" << QDateTime(QDate(2024, 5, 1), QTime(13, 45));
        QTest::newRow("iso") << R"("2024-05-01T13:45:00")" << QDateTime(QDate(2024, 5, 1), QTime(13, 45));
        // The expected value is converted on the machine running the test, so the row holds in any
        // time zone.
        QTest::newRow("utc to local") << R"("2024-05-01T06:45:00Z")"
                                      << QDateTime(QDate(2024, 5, 1), QTime(6, 45), QTimeZone::utc()).toLocalTime();
        QTest::newRow("garbage") << R"("hôm qua")" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
    }
    void datesAreReadTolerantly()
    {
        QFETCH(QString, value);
        QFETCH(QDateTime, date);
        const auto parsed = parseApiInvoiceDateTime(*tryParseJson(value));
        // An unreadable date comes back as no value and is compared as an invalid QDateTime, which
        // the garbage and null rows expect.
        QCOMPARE(parsed.value_or(QDateTime()), date);
        if (!date.isValid()) {
            // In a whole invoice an unreadable date must end up as the current time, never as an
            // invalid date.
            const Json paid = Json{{"invoice_date", *tryParseJson(value)}};
            QCOMPARE(compose(paid).invoiceDate, fixedClock().now());
        }
    }

    void storeFieldsComeFromTheProfile()
    {
        const PrintableInvoice invoice = compose(std::nullopt);
        const InvoicePrintStoreProfile profile = storeProfile();
        QCOMPARE(invoice.storeName, profile.storeName);
        QCOMPARE(invoice.storeAddress, profile.address);
        QCOMPARE(invoice.storePhone, profile.phone);
        QCOMPARE(invoice.storeMobile, profile.mobile);
        QCOMPARE(invoice.storeEmail, profile.email);
        QCOMPARE(invoice.storeWebsite, profile.website);
        QCOMPARE(invoice.storeFacebook, profile.facebook);
        QCOMPARE(invoice.storeZalo, profile.zalo);
        QCOMPARE(invoice.logoUrl, profile.logoUrl);
        QCOMPARE(invoice.logoAuthToken, profile.logoAuthToken);
    }

    void createdInvoiceIsTakenOutOfTheReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("invoice");  // "" for none
        // The outer data already has an invoice code, so it is the invoice, and the data inside it
        // is left in place as an ordinary field.
        QTest::newRow("data with code") << R"({"data": {"invoice_code": "HD.1", "data": {"x": 1}}})"
                                        << R"({"invoice_code":"HD.1","data":{"x":1}})";
        QTest::newRow("data with id") << R"({"data": {"invoice_id": 5}})" << R"({"invoice_id":5})";
        // Without an invoice code or id on the outer data, the search goes one level deeper.
        QTest::newRow("nested data") << R"({"data": {"data": {"invoice_id": 6}}})" << R"({"invoice_id":6})";
        // A list is not accepted as an invoice at either level, even when its entry has an id.
        QTest::newRow("nested list") << R"({"data": {"data": [1]}})" << "";
        QTest::newRow("data list") << R"({"data": [{"invoice_id": 6}]})" << "";
        QTest::newRow("null") << "null" << "";
    }
    void createdInvoiceIsTakenOutOfTheReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, invoice);
        const auto extracted = extractInvoiceFromApiResponse(*tryParseJson(reply));
        // The comparison is on compact text, so it also relies on Json keeping keys in the order
        // read: invoice_code comes before data.
        QCOMPARE(extracted ? jsonToQString(*extracted) : QString(), invoice);
    }

    void surchargeChain_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<double>("fallback");
        QTest::addColumn<double>("surcharge");
        QTest::newRow("value key first") << R"({"surcharge_value": 7000, "surcharge_amount": 9000})" << 0.0 << 7000.0;
        QTest::newRow("amount") << R"({"surchargeAmount": 9000})" << 0.0 << 9000.0;
        // 10 % of the 50.000 before tax gives 5.000 and goes before the stated amount of 9.000.
        QTest::newRow("percent of pre-tax") << R"({"surcharge_amount": 9000, "surchargePercent": 10,
                                                  "preTaxAmount": 50000})" << 0.0 << 5000.0;
        // 100.000 - 5.000 - 10.000 leaves 85.000, and 88.000 before tax is 3.000 more. The 10 % is
        // taken from the full 100.000, not from the 95.000 after the product reduction, and
        // total_amount is not used.
        QTest::newRow("derived from pre-tax") << R"({"product_amount": 100000, "product_reduction_amount": 5000,
                                                    "reduction_percent": 10, "total_amount": 100000,
                                                    "pre_tax_amount": 88000})" << 0.0 << 3000.0;
        // With no pre-tax amount the tax is taken off as well: 112.000 - 100.000 - 10.000 = 2.000.
        QTest::newRow("derived from amount") << R"({"product_amount": 100000, "amount": 112000, "tax_amount": 10000})"
                                             << 0.0 << 2000.0;
        // The gap is 0, which counts as no surcharge found, so the caller's 1.500 is returned.
        QTest::newRow("fallback") << R"({"product_amount": 100000, "amount": 100000})" << 1500.0 << 1500.0;
        QTest::newRow("nothing") << "{}" << 0.0 << 0.0;
    }
    void surchargeChain()
    {
        QFETCH(QString, invoice);
        QFETCH(double, fallback);
        QFETCH(double, surcharge);
        QCOMPARE(resolveInvoicePrintSurcharge(*tryParseJson(invoice), fallback), surcharge);
    }
};

BRIX_TEST_CLASS(PrintableInvoiceComposerTest)
#include "printable_invoice_composer_test.moc"
