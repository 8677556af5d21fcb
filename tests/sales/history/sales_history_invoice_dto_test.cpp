#include "sales/history/data/models/invoice_dto.h"
#include "json_text.h"
#include "lenient_number_cases.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

using namespace brix;
using namespace brix::sales_history;
using brix::testing::parseJson;

namespace {

// Runs the whole path from text to domain record. An exception from fromJson passes straight
// through, so the cases that expect a reading error call fromJson themselves inside a try block.
Invoice historyInvoiceOf(const char* json)
{
    return InvoiceDto::fromJson(parseJson(json)).toDomain();
}

QString historyNumberText(double value)
{
    // Fixed notation with two decimals keeps large amounts out of exponent form: 45000 gives
    // "45000.00" and 1.5 gives "1.50". Differences smaller than that are lost in the flattened
    // strings.
    return QString::number(value, 'f', 2);
}

QString historyOptionalText(const std::optional<QString>& text)
{
    // An absent value becomes "-" while a present but empty text stays empty, so the expected
    // strings can tell the two apart.
    return text ? *text : QStringLiteral("-");
}

// "id|product id|name|code|quantity|price|discount|tax|total|unit id|unit name|tax rate|
// category id|category name|maker id|maker name"
QString historyLineText(const CartItem& item)
{
    // The product's own price and unit are left out of the flattened text; detailLine compares
    // them separately with the line's unit price and unit name.
    const Product& p = item.product;
    // The order here is the order of every expected string in detailLine_data, so a field added or
    // moved here means editing those rows too.
    return QStringList{item.id,
                       p.id,
                       p.name,
                       historyOptionalText(p.code),
                       historyNumberText(item.quantity),
                       historyNumberText(item.unitPrice),
                       historyNumberText(item.discountAmount),
                       historyNumberText(item.taxAmount),
                       historyNumberText(item.lineTotal),
                       historyOptionalText(item.unitId),
                       historyOptionalText(item.unitName),
                       p.taxRate ? historyNumberText(*p.taxRate) : QStringLiteral("-"),
                       historyOptionalText(p.productCategoryId),
                       historyOptionalText(p.categoryName),
                       historyOptionalText(p.manufactureId),
                       historyOptionalText(p.manufactureName)}
        .join(QLatin1Char('|'));
}

// "id:method:amount:reference:note" joined by ";".
QString historyPaymentsText(const QList<Payment>& payments)
{
    // Parts keep the order of the payment list, which lets the rows check ordering as well as
    // content. An empty list joins to an empty string, the expected text of "nothing paid".
    QStringList parts;
    for (const Payment& p : payments) {
        parts << QStringList{p.id, paymentMethodName(p.method), historyNumberText(p.amount),
                             historyOptionalText(p.reference), historyOptionalText(p.note)}
                     .join(QLatin1Char(':'));
    }
    return parts.join(QLatin1Char(';'));
}

QString historyCustomerText(const std::optional<Customer>& customer)
{
    // "none" stands for no customer at all. A customer without an id is something else and starts
    // with an empty first part, as in "|Phạm Thu Hà|-|-|-|-".
    if (!customer)
        return QStringLiteral("none");
    return QStringList{customer->id, customer->name, historyOptionalText(customer->phone),
                       historyOptionalText(customer->address), historyOptionalText(customer->code),
                       historyOptionalText(customer->categoryName)}
        .join(QLatin1Char('|'));
}

}  // namespace

// Qt Test finds the tests by listing the private slots through the meta-object, so Q_OBJECT and
// the slots section are both required. A _data slot must keep the name of its test, or the test
// runs without rows.
class SalesHistoryInvoiceDtoTest : public QObject {
    Q_OBJECT
private slots:
    void status_data()
    {
        // JSON inputs are wrapped in QByteArray to match this column type, since Qt Test turns a
        // bare string literal in a row into a QString. That is why the expected texts can be
        // written as plain literals.
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hasPaidAt");
        // The shared invoice date opens the object, so extra fields have to begin with a comma; an
        // empty string leaves an object holding the date alone. The date is there in each row so
        // that a missing paidAt comes from the status and not from missing input.
        const auto row = [](const char* name, const char* fields, const char* status, bool paidAt) {
            QTest::newRow(name) << QByteArray("{\"invoice_date\": \"2026-12-14 08:05:00\"") + fields + "}" << status << paidAt;
        };
        // Without a display status the payment status decides: "2" gives paid, "1" or nothing
        // gives draft.
        row("no display status, paid", R"(, "payment_status": "2")", "paid", true);
        row("no display status, unpaid", R"(, "payment_status": "1")", "draft", false);
        row("no statuses", "", "draft", false);
        // Once a display status is present it wins, so payment status "2" no longer makes the
        // invoice paid.
        row("display 1 although paid", R"(, "disp_status": "1", "payment_status": "2")", "draft", false);
        row("display 2", R"(, "disp_status": "2")", "paid", true);
        row("display 3", R"(, "disp_status": "3", "payment_status": "2")", "cancelled", false);
        // The display status is matched without trimming, so " 2" counts as an unknown value and
        // ends as draft, just like "9".
        row("display 2 after a blank", R"(, "disp_status": " 2")", "draft", false);
        row("other display status", R"(, "disp_status": "9")", "draft", false);
        // A JSON number is first read as its text, so 2 and "2" select the same status.
        row("display status as a number", R"(, "disp_status": 2)", "paid", true);
    }
    void status()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QString, status);
        QFETCH(bool, hasPaidAt);
        const Invoice domain = historyInvoiceOf(invoice.constData());
        QCOMPARE(invoiceStatusName(domain.status), status);
        // Presence is compared first because QCOMPARE leaves the function on a mismatch; the
        // dereference below is then reached only when paidAt holds a value.
        QCOMPARE(domain.paidAt.has_value(), hasPaidAt);
        if (hasPaidAt)
            QCOMPARE(*domain.paidAt, QDateTime(QDate(2026, 12, 14), QTime(8, 5)));
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("createdAt");
        // The registration time is preferred over the invoice date, and the result is shown with
        // milliseconds.
        QTest::newRow("registration time") << QByteArray(R"({"reg_dttm": "2026-12-13 19:52:00", "invoice_date": "2026-12-14 08:05:00"})")
                                           << "2026-12-13T19:52:00.000";
        QTest::newRow("invoice date without registration time")
            << QByteArray(R"({"invoice_date": "2026-12-14T08:05:00"})") << "2026-12-14T08:05:00.000";
        // The source is picked by presence, not by whether it parses. An unreadable registration
        // time therefore leaves createdAt empty even though a good invoice date stands next to it.
        QTest::newRow("unreadable registration time does not fall back")
            << QByteArray(R"({"reg_dttm": "hôm qua", "invoice_date": "2026-12-14 08:05:00"})") << "-";
        // 01:05 UTC becomes 08:05 only in a UTC+7 local zone, so this row depends on the time zone
        // the tests run in.
        QTest::newRow("zone converted to local time") << QByteArray(R"({"reg_dttm": "2026-12-14T01:05:00Z"})")
                                                      << "2026-12-14T08:05:00.000";
    }
    void dates()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QString, createdAt);
        const Invoice domain = historyInvoiceOf(invoice.constData());
        QCOMPARE(domain.createdAt ? domain.createdAt->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QStringLiteral("-"),
                 createdAt);
    }

    void totals_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<double>("tax");
        // A positive amount is taken as the grand total, and total_amount 130000 is ignored.
        QTest::newRow("amount") << QByteArray(R"({"amount": 120000, "total_amount": 130000, "tax_amount": 8000})") << 120000.0 << 8000.0;
        QTest::newRow("total amount when amount is 0") << QByteArray(R"({"amount": 0, "total_amount": 84000})") << 84000.0 << 0.0;
        // With both totals at 0 the sum is rebuilt as goods minus reduction plus tax: 100000 -
        // 10000 + (3000 + 2000) = 95000. The line taxes are found under either key spelling.
        QTest::newRow("goods less discount plus line taxes")
            << QByteArray(R"({"amount": 0, "total_amount": 0, "product_amount": 100000, "reduction_amount": 10000, "tax_amount": 0,
                "details": [{"tax_amount": 3000}, {"taxAmount": 2000}]})")
            << 95000.0 << 5000.0;
        // A non-zero header tax replaces the sum of the line taxes: 100000 - 10000 + 6000 = 96000,
        // and the line's 3000 is not added.
        QTest::newRow("header tax wins over line taxes")
            << QByteArray(R"({"product_amount": 100000, "reduction_amount": 10000, "tax_amount": 6000, "details": [{"tax_amount": 3000}]})")
            << 96000.0 << 6000.0;
        // A negative amount is passed over like 0, and the next candidate may be a number written
        // as text.
        QTest::newRow("negative amount falls through") << QByteArray(R"({"amount": -5, "total_amount": "7000"})") << 7000.0 << 0.0;
    }
    void totals()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(double, grandTotal);
        QFETCH(double, tax);
        const Cart cart = historyInvoiceOf(invoice.constData()).cart;
        QCOMPARE(cart.grandTotal, grandTotal);
        QCOMPARE(cart.totalTax, tax);
    }

    void detailLine_data()
    {
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QString>("expected");
        // Where both spellings are present the camel case key wins: P1 over P2, and price 45000
        // over product_price 1.
        QTest::newRow("camel case keys first")
            << QByteArray(R"({"productId": "P1", "product_id": "P2", "productName": "Trà vải", "product_name": "x", "productCode": "TR12",
                "quantity": 2, "price": 45000, "product_price": 1, "reductionAmount": 5000, "taxAmount": 800, "amount": 85000,
                "productUnitId": "U1", "unitName": "Ly", "taxPercent": 8, "productCategoryId": "C2", "categoryName": "Trà",
                "manufactureId": "M1", "manufactureName": "Nhà Trà", "id": "L9"})")
            << "L9|P1|Trà vải|TR12|2.00|45000.00|5000.00|800.00|85000.00|U1|Ly|8.00|C2|Trà|M1|Nhà Trà";
        // invoice_detail_id comes before id, so the line is 301 and not "x". An empty code and a
        // tax rate of "0" both end up absent, and a missing unit name becomes "Unit".
        QTest::newRow("snake case keys, numbers as text")
            << QByteArray(R"({"invoice_detail_id": 301, "id": "x", "product_id": 105, "product_name": "Bánh mì thịt", "product_code": "",
                "base_quantity": "3", "wholesale_price": "25000", "reduction_price": 0, "include_tax_amount": 1.5, "issue_amount": 75000,
                "product_unit_id": 7, "tax_rate": "0"})")
            << "301|105|Bánh mì thịt|-|3.00|25000.00|0.00|1.50|75000.00|7|Unit|-|-|-|-|-";
        // A key that is present but unreadable still ends the search: "hai" gives 0.00 and
        // baseQuantity 2 is not consulted. With no line id of its own, the line takes the product
        // id P.
        QTest::newRow("unreadable quantity does not fall through")
            << QByteArray(R"({"product_id": "P", "quantity": "hai", "baseQuantity": 2})") << "P|P||-|0.00|0.00|0.00|0.00|0.00|-|Unit|-|-|-|-|-";
        // Null counts as missing, unlike unreadable text, so the search goes on to baseQuantity.
        // With neither id given, line id and product id are both empty.
        QTest::newRow("null falls through") << QByteArray(R"({"quantity": null, "baseQuantity": 2, "unit_name": "Ổ"})")
                                            << "|||-|2.00|0.00|0.00|0.00|0.00|-|Ổ|-|-|-|-|-";
    }
    void detailLine()
    {
        QFETCH(QByteArray, detail);
        QFETCH(QString, expected);
        // The single detail is wrapped in an otherwise empty invoice, so nothing in the header can
        // influence the line.
        const Invoice invoice = InvoiceDto::fromJson(Json{{"details", Json::array({parseJson(detail.constData())})}}).toDomain();
        QCOMPARE(invoice.cart.items.size(), 1);
        QCOMPARE(historyLineText(invoice.cart.items.first()), expected);
        // These two are copies held on the product and do not appear in the flattened text, so a
        // drift between product and line would go unnoticed without the checks here.
        QCOMPARE(invoice.cart.items.first().product.price, invoice.cart.items.first().unitPrice);
        QCOMPARE(invoice.cart.items.first().product.unit, invoice.cart.items.first().unitName);
    }

    void detailNote_data()
    {
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QString>("note");
        // The j delimiter is needed because the expected text contains a parenthesis followed by a
        // quote, which would end a plain raw string early. The empty option adds no " - " part,
        // and the description is trimmed.
        QTest::newRow("one topping") << QByteArray(R"({"description": " Less ice ", "toppings": [
                {"topping_name": "Pearl", "topping_option_name": "", "quantity": 2, "topping_amount": 5000}]})")
                                     << R"j({"note":"Less ice","toppingLines":["Pearl x2 (+5000.0)"]})j";
        // A whole quantity prints without decimals (x1) and a fractional one with two (x1.50),
        // while amounts keep at least one decimal. The stray 7 in the list is not an object and is
        // skipped.
        QTest::newRow("name and option, fraction quantity, UTF-8 kept")
            << QByteArray(R"({"description": "Ít đá", "toppings": [{"topping_name": " Thêm topping ", "topping_option_name": "Trân châu đen",
                "quantity": 1.5, "topping_amount": "1500.5"}, 7, {"topping_option_name": "Kem cheese", "quantity": "1", "topping_amount": 10000}]})")
            << R"j({"note":"Ít đá","toppingLines":["Thêm topping - Trân châu đen x1.50 (+1500.5)","Kem cheese x1 (+10000.0)"]})j";
        // A topping with neither name nor option yields no line. With no lines left the note is
        // the trimmed description itself and not the JSON wrapper.
        QTest::newRow("toppings without names keep the description") << QByteArray(R"({"description": " Ít đá ", "toppings": [{"quantity": 1}]})")
                                                                     << "Ít đá";
        // A blank description and no usable topping give no note at all, not an empty one.
        QTest::newRow("nothing to note") << QByteArray(R"({"description": "  ", "toppings": [{"topping_name": null, "topping_option_name": " "}]})")
                                         << "-";
        // Toppings alone are enough for the JSON wrapper; the note inside is then empty, and
        // missing quantity and amount count as 0.
        QTest::newRow("no description with toppings") << QByteArray(R"({"toppings": [{"topping_name": "Pearl"}]})")
                                                      << R"j({"note":"","toppingLines":["Pearl x0 (+0.0)"]})j";
        QTest::newRow("numeric description") << QByteArray(R"({"description": 12})") << "12";
    }
    void detailNote()
    {
        QFETCH(QByteArray, detail);
        QFETCH(QString, note);
        QCOMPARE(historyOptionalText(buildDetailNote(parseJson(detail.constData()))), note);
    }

    void payments_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("expected");
        // As soon as the payments list has an entry the header amounts are ignored, so the 50000
        // in cash does not show up.
        QTest::newRow("lines win over header amounts")
            << QByteArray(R"({"payment_by_cash": 50000, "payments": [{"invoice_payment_id": "TT1", "payment_type": 2, "amount": "80000",
                "reference": "FT1", "note": "QR"}]})")
            << "TT1:card:80000.00:FT1:QR";
        // An empty list falls back to the header amounts, one payment for each positive amount.
        // The order is fixed (cash, bank, prepaid, voucher, point) whatever the order of the JSON
        // keys, and each id is made from the kind. Bank maps to card and point to prepaid.
        QTest::newRow("header amounts in order")
            << QByteArray(R"({"payment_by_point": 20000, "payment_by_voucher": 10000, "payment_by_prepaid": 5000, "payment_by_bank": 4000,
                "payment_by_cash": 3000, "payments": []})")
            << "header-cash:cash:3000.00:-:-;header-bank:card:4000.00:-:-;header-prepaid:prepaid:5000.00:-:-;"
               "header-voucher:voucher:10000.00:-:-;header-point:prepaid:20000.00:-:-";
        // Zero and negative header amounts produce no payment; the row below ends with an empty
        // list for that reason.
        QTest::newRow("only points") << QByteArray(R"({"payment_by_point": 20000, "payment_by_cash": -1})") << "header-point:prepaid:20000.00:-:-";
        QTest::newRow("nothing paid") << QByteArray(R"({"payment_by_cash": 0})") << "";
        // Type 2.0 ends as cash while "2" is card, a null paymentType falls through to
        // payment_type, and " 0x3 " is read as 3. Unknown or missing types become cash. A line
        // without a reference shows an empty text there, except the voucher line, which repeats
        // its note as reference.
        QTest::newRow("types and buckets")
            << QByteArray(R"({"payments": [{"id": 5, "paymentType": 2.0, "amount": 1}, {"paymentType": "2", "amount": 2},
                {"paymentType": null, "payment_type": " 0x3 ", "amount": 3}, {"payment_type": 4, "amount": 4, "note": "VC-01"},
                {"payment_type": 5, "amount": 5}, {"payment_type": 9, "amount": 6}, {"amount": 7}]})")
            << "5:cash:1.00::-;:card:2.00::-;:prepaid:3.00::-;:voucher:4.00:VC-01:VC-01;:prepaid:5.00::-;:cash:6.00::-;:cash:7.00::-";
    }
    void payments()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QString, expected);
        QCOMPARE(historyPaymentsText(historyInvoiceOf(invoice.constData()).payments), expected);
    }

    void paymentsCarryThePaidTime()
    {
        const Invoice paid = historyInvoiceOf(R"({"disp_status": "2", "invoice_date": "2026-12-14 08:05:00",
            "payments": [{"payment_type": 1, "amount": 1}]})");
        // Each payment takes its time from the invoice, as the line itself carries none.
        QCOMPARE(paid.payments.first().paidAt, paid.paidAt);
        // Two empty optionals would also compare equal, so this check gives the comparison above
        // its meaning.
        QVERIFY(paid.paidAt.has_value());
    }

    void buckets_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("bucket");
        QTest::newRow("cash") << QByteArray(R"({"paymentType": 1})") << "InvoicePaymentLineBucket.cash";
        QTest::newRow("bank as text") << QByteArray(R"({"payment_type": "2"})") << "InvoicePaymentLineBucket.bank";
        // A real number is not accepted as a type even when it is whole, so 2.0 lands in other.
        // Texts are read as integers, including the hexadecimal "0x5" below.
        QTest::newRow("bank as a real") << QByteArray(R"({"payment_type": 2.0})") << "InvoicePaymentLineBucket.other";
        QTest::newRow("prepaid") << QByteArray(R"({"payment_type": 3})") << "InvoicePaymentLineBucket.prepaid";
        QTest::newRow("voucher") << QByteArray(R"({"payment_type": 4})") << "InvoicePaymentLineBucket.voucher";
        QTest::newRow("point") << QByteArray(R"({"payment_type": "0x5"})") << "InvoicePaymentLineBucket.point";
        // Other collects whatever gives no known type; in payments_data the same inputs come out
        // as the cash method.
        QTest::newRow("no type") << QByteArray(R"({})") << "InvoicePaymentLineBucket.other";
        QTest::newRow("flag") << QByteArray(R"({"paymentType": true})") << "InvoicePaymentLineBucket.other";
    }
    void buckets()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, bucket);
        QCOMPARE(invoicePaymentLineBucketText(invoicePaymentLineBucket(parseJson(line.constData()))), bucket);
    }

    void customer_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("expected");
        // Values are trimmed, and the empty address becomes absent instead of an empty text.
        QTest::newRow("full customer")
            << QByteArray(R"({"customer_id": " KH001 ", "customer_name": "Lê Văn An", "customer_phone": " 0912000001 ", "customer_address": "",
                "customer_code": "KH001", "customer_category_name": " Khách thân thiết "})")
            << "KH001|Lê Văn An|0912000001|-|KH001|Khách thân thiết";
        QTest::newRow("name only") << QByteArray(R"({"customer_name": "Phạm Thu Hà"})") << "|Phạm Thu Hà|-|-|-|-";
        QTest::newRow("id only") << QByteArray(R"({"customer_id": "KH003", "customer_name": "  "})") << "KH003|Khách lẻ|-|-|-|-";
        QTest::newRow("numeric id") << QByteArray(R"({"customer_id": 42})") << "42|Khách lẻ|-|-|-|-";
        // Either an id or a name is needed to form a customer; a phone number alone is dropped.
        QTest::newRow("blank id and name") << QByteArray(R"({"customer_id": " ", "customer_name": "", "customer_phone": "0909"})") << "none";
    }
    void customer()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QString, expected);
        QCOMPARE(historyCustomerText(historyInvoiceOf(invoice.constData()).customer), expected);
    }

    void headerFields()
    {
        // Mixes number, text and blank forms of the header fields in one invoice, because the
        // rules checked below do not depend on one another.
        const Invoice invoice = historyInvoiceOf(R"({"invoice_id": 14, "invoice_code": "HD000014", "customer_name_on_invoice": "  Công ty Ánh Dương ",
            "pay_amount": "-1", "change_amount": -10000, "description": "  Giao tận bàn ", "invoice_full_name": " ",
            "invoice_user": "staff@demo.vn", "reg_user": "Phạm Quốc Bảo", "account_id": " 0x3E9 ", "location_id": "2"})");
        QCOMPARE(invoice.id, QStringLiteral("14"));
        QCOMPARE(invoice.cart.id, QStringLiteral("14"));
        QCOMPARE(invoice.invoiceNumber, QStringLiteral("HD000014"));
        QCOMPARE(invoice.customerNameOnInvoice, QStringLiteral("Công ty Ánh Dương"));
        // A negative paid amount is raised to 0, whereas the change amount below keeps its sign.
        QCOMPARE(invoice.totalPaid, 0.0);
        QCOMPARE(invoice.remainingAmount, -10000.0);
        // The description is kept with its outer blanks, unlike the buyer name above, which is
        // trimmed.
        QCOMPARE(invoice.note, QStringLiteral("  Giao tận bàn "));
        // The blank invoice_full_name is skipped and invoice_user is taken before reg_user.
        QCOMPARE(invoice.createdBy, QStringLiteral("staff@demo.vn"));
        // Hexadecimal text with blanks around it is accepted: 0x3E9 is 3*256 + 14*16 + 9 = 1001.
        QCOMPARE(invoice.accountId, qint64(1001));
        QCOMPARE(invoice.locationId, qint64(2));
        // A fractional text is not cut down to 1001; it gives no account id.
        QCOMPARE(historyInvoiceOf(R"({"account_id": "1001.5"})").accountId, std::nullopt);
        // The domain id is a plain text, so a missing invoice_id becomes empty and not null.
        QCOMPARE(historyInvoiceOf("{}").id, QString());
    }

    // The back office sends ids as numbers: read as their text. Other kinds still fail.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("expected");  // the id, or the error
        QTest::newRow("numeric ids") << QByteArray(R"({"invoice_id": 12, "account_id": 1001})") << "12";
        QTest::newRow("text id") << QByteArray(R"({"invoice_id": "HD-7"})") << "HD-7";
        // The messages name the key and the JSON kind found. They are compared in full, so a
        // change of wording in the DTO breaks these rows.
        QTest::newRow("list id") << QByteArray(R"({"invoice_id": [12]})") << R"("invoice_id" must be a text or null, got array)";
        QTest::newRow("flag name") << QByteArray(R"({"customer_name": true})") << R"("customer_name" must be a text or null, got boolean)";
        QTest::newRow("object date") << QByteArray(R"({"invoice_date": {}})") << R"("invoice_date" must be a text or null, got object)";
        QTest::newRow("details not a list") << QByteArray(R"({"details": {}})") << R"("details" must be a list or null, got object)";
        QTest::newRow("payment not an object") << QByteArray(R"({"payments": [1]})") << R"(an element of "payments" is not an object)";
        // Null lists are accepted like missing ones; the "-" is only the absent invoice id.
        QTest::newRow("null lists") << QByteArray(R"({"details": null, "payments": null})") << "-";
    }
    void reading()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QString, expected);
        QString outcome;
        try {
            outcome = historyOptionalText(InvoiceDto::fromJson(parseJson(invoice.constData())).id);
        } catch (const std::invalid_argument& e) {
            outcome = QString::fromUtf8(e.what());
        }
        QCOMPARE(outcome, expected);
    }

    // The rows come from a shared helper, which must define the value, hasInt, expectedInt and
    // expectedReal columns fetched below.
    void numberReaders_data() { brix::testing::addLenientNumberRows(); }
    void numberReaders()
    {
        QFETCH(Json, value);
        QFETCH(bool, hasInt);
        QFETCH(qint64, expectedInt);
        QFETCH(double, expectedReal);
        // The same value goes into an integer field and a real field, so one row checks both
        // readers.
        const InvoiceDto dto = InvoiceDto::fromJson(Json{{"location_id", value}, {"surcharge_amount", value}});
        // When hasInt is false the expected integer is ignored and the field must be absent; the
        // real field has no absent state and is compared as a number in either case.
        QCOMPARE(dto.locationId, hasInt ? std::optional<qint64>(expectedInt) : std::nullopt);
        QCOMPARE(dto.surchargeAmount, expectedReal);
    }

    void jsonAndTextForms()
    {
        const InvoiceDto dto = InvoiceDto::fromJson(parseJson(R"({"invoice_id": "7", "amount": "1.5", "location_id": "3",
            "details": [{"product_id": "1"}]})"));
        const Json json = dto.toJson();
        // Fields that were not given are written too, so the size is the full number of keys and
        // changes whenever the DTO gains or loses a field.
        QCOMPARE(json.size(), size_t(37));
        // First and last key pin the ends of the output order, which follows the fields and not
        // the alphabet.
        QCOMPARE(json.begin().key(), std::string("invoice_id"));
        QCOMPARE((--json.end()).key(), std::string("location_id"));
        // The input had "3" and "1.5" as texts; the output carries real numbers.
        QCOMPARE(json["location_id"], Json(3));
        QCOMPARE(json["amount"], Json(1.5));
        // Reading back the written form must give an equal DTO, so the conversion of texts to
        // numbers loses nothing on a second pass.
        QCOMPARE(InvoiceDto::fromJson(json), dto);
        QCOMPARE(InvoiceDto::fromJson(Json::object()).toJson()["location_id"], Json());
        QVERIFY(dto.toString().startsWith(QStringLiteral("InvoiceDto(id: 7, invoiceNumber: null, invoiceName: null, status: null")));
        QVERIFY(dto.toString().endsWith(QStringLiteral("accountId: null, locationId: 3)")));
    }
};

// The .moc include that follows has to stay at the end: the class is declared in a .cpp file, so
// its generated meta-object code must be compiled here, after the declaration.
BRIX_TEST_CLASS(SalesHistoryInvoiceDtoTest)
#include "sales_history_invoice_dto_test.moc"
