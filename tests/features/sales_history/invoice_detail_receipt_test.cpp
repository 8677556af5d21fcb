/*
 * Tests how an invoice becomes the sheet shown in the detail dialog. composeInvoiceDetailReceipt()
 * joins the domain invoice, the server's raw map and the store's print profile, and
 * buildInvoiceDetailSheet() turns the result into finished texts, rows and lines. The helpers
 * build a small consistent set of these three inputs, and each test changes only the part it is
 * about. Other tests call the building blocks directly: splitting a line note into toppings and
 * text, deriving amounts from the domain invoice alone, and choosing the dialog's width. No server
 * or widget is involved.
 */
#include "features/sales_history/presentation/shared/invoice_detail_receipt.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::sales_history;

namespace {

// Takes the line total as given instead of working it out, so a test can pass 0 to stand for a
// missing amount.
CartItem receiptTestItem(QString name, double quantity, double unitPrice, double lineTotal,
                         std::optional<QString> note = std::nullopt)
{
    CartItem item;
    // The id has to be copied before the next line moves the name away; the other way round it
    // would be taken from a moved-from string.
    item.id = name;
    item.product.name = std::move(name);
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.lineTotal = lineTotal;
    item.unitName = QStringLiteral("Ly");
    item.note = std::move(note);
    return item;
}

// One line of 2 x 35000 = 70000, with subtotal and grand total to match. It has no customer, and
// the sheet test relies on that.
Invoice receiptTestInvoice(InvoiceStatus status = InvoiceStatus::paid)
{
    Invoice invoice;
    invoice.id = QStringLiteral("4");
    invoice.invoiceNumber = QStringLiteral("HD.000004");
    invoice.status = status;
    invoice.cart.items = {receiptTestItem(QStringLiteral("Trà sữa trân châu"), 2, 35000, 70000)};
    invoice.cart.subtotal = 70000;
    invoice.cart.grandTotal = 70000;
    return invoice;
}

// Sets no email, footer text or website, so the sheet is expected to leave those lines out unless
// a test fills them in.
InvoicePrintStoreProfile receiptTestProfile()
{
    InvoicePrintStoreProfile profile;
    profile.storeName = QStringLiteral("Brix Coffee Lê Lợi");
    profile.address = QStringLiteral("12 Lê Lợi, Quận 1");
    profile.phone = QStringLiteral("028 3822 1234");
    profile.mobile = QStringLiteral("0909 123 456");
    return profile;
}

// A paid server invoice of one line, with the amounts given.
Json receiptTestRaw(double amount, double tax = 0, double discount = 0, double surcharge = 0)
{
    // The amount goes into the total, the product amount, the paid amount and the cash part alike.
    // The detail line stays at 70000 whatever amount is passed, so only a call with 70000 gives a
    // map whose figures agree.
    return Json{{"invoice_id", "4"},
                {"invoice_code", "HD.000004"},
                {"invoice_date", "2026-12-08 12:10:00"},
                {"amount", amount},
                {"product_amount", amount},
                {"tax_amount", tax},
                {"reduction_amount", discount},
                {"surcharge_amount", surcharge},
                {"pay_amount", amount},
                {"payment_by_cash", amount},
                {"details",
                 Json::array({Json{{"product_name", "Trà sữa trân châu"},
                                   {"unit_name", "Ly"},
                                   {"quantity", 2},
                                   {"price", 35000},
                                   {"amount", 70000}}})}};
}

// The pointer leads into sheet.summary, so it is valid only while that sheet lives and is not
// changed. A missing row gives nullptr, which the VAT test uses as its answer.
const InvoiceDetailSummaryRow* receiptTestRow(const InvoiceDetailSheet& sheet, const QString& key)
{
    for (const InvoiceDetailSummaryRow& row : sheet.summary) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

}  // namespace

class InvoiceDetailReceiptTest : public QObject {
    Q_OBJECT

private slots:
    void lineNotes_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("toppings");
        QTest::addColumn<QString>("text");
        // The toppings come from the array and the text from "note"; neither may show up in the
        // other's result.
        QTest::newRow("json with topping lines")
            << QStringLiteral(R"j({"note":"Ít đá","toppingLines":["Trân châu x1 (+5000)"]})j")
            << QStringList{QStringLiteral("Trân châu x1 (+5000)")} << QStringLiteral("Ít đá");
        // The labels are cut off, and both the semicolon and the bar separate toppings, so this
        // one line yields three.
        QTest::newRow("labelled lines") << QStringLiteral("Ghi chú: ít đường\nTopping: thạch; pudding | kem")
                                        << QStringList{QStringLiteral("thạch"), QStringLiteral("pudding"),
                                                       QStringLiteral("kem")}
                                        << QStringLiteral("ít đường");
        QTest::newRow("plain note") << QStringLiteral("ít đá") << QStringList() << QStringLiteral("ít đá");
        // A note that holds only toppings has no text left over, so the topping line must not be
        // repeated as a note.
        QTest::newRow("topping only") << QStringLiteral("Topping: thạch") << QStringList{QStringLiteral("thạch")}
                                      << QString();
        // Other keys are accepted too: "toppings" for the list and "description" for the text. A
        // number in the list is turned into text, so 5 becomes "5".
        QTest::newRow("json toppings key") << QStringLiteral(R"({"toppings":["Kem cheese", 5], "description":"Mang về"})")
                                           << QStringList{QStringLiteral("Kem cheese"), QStringLiteral("5")}
                                           << QStringLiteral("Mang về");
        // Blanks alone count as no note at all.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList() << QString();
    }
    void lineNotes()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, toppings);
        QFETCH(QString, text);
        // Both functions read the same unsplit note independently, so they have to agree on where
        // toppings end and text begins.
        QCOMPARE(extractToppingLines(note), toppings);
        QCOMPARE(extractNoteText(note), text);
    }

    // A note from outside nested far deeper than any real one is plain text, not a crash.
    void deeplyNestedNoteReadsAsText()
    {
        // The note opens 100000 arrays and closes them again, so it is balanced and only its depth
        // is unusual. The whole string must come back unchanged as text, with no toppings found.
        const int depth = 100000;
        const QString note = QStringLiteral("{\"note\":") + QString(depth, QLatin1Char('['))
                             + QString(depth, QLatin1Char(']')) + QLatin1Char('}');
        QCOMPARE(extractToppingLines(note), QStringList());
        QCOMPARE(extractNoteText(note), note);
    }

    void fallbackWorksOutMissingAmounts()
    {
        Invoice invoice = receiptTestInvoice();
        // The line total is passed as 0, so it has to be derived: 2 x 30000 - 5000 = 55000. The
        // topping's price inside the note is not added on top.
        CartItem item = receiptTestItem(QStringLiteral("Cà phê sữa"), 2, 30000, 0,
                                        QStringLiteral(R"j({"note":"Ít đá","toppingLines":["Trân châu x1 (+5000)"]})j"));
        item.discountAmount = 5000;
        invoice.cart.items = {item};
        // With no grand total, the total has to come from elsewhere. The subtotal and the derived
        // line total are both 55000, so the expected figure is the same from either.
        invoice.cart.grandTotal = 0;
        invoice.cart.subtotal = 55000;
        Customer customer;
        customer.name = QStringLiteral("Lê Văn Hùng");
        customer.phone = QStringLiteral("0903 456 789");
        invoice.customer = customer;
        const PrintableInvoiceLocalFallback fallback = fallbackFromDomain(invoice);
        QCOMPARE(fallback.details.size(), size_t(1));
        QCOMPARE(fallback.details[0].lineTotal, 55000.0);
        // Toppings are printed with a leading "+ ", while the note's text goes into a field of its
        // own.
        QCOMPARE(fallback.details[0].toppingsText, QStringLiteral("+ Trân châu x1 (+5000)"));
        QCOMPARE(fallback.details[0].note, QStringLiteral("Ít đá"));
        QCOMPARE(fallback.total, 55000.0);
        QCOMPARE(fallback.totalQuantity, 2.0);
        QCOMPARE(fallback.customerName, QStringLiteral("Lê Văn Hùng"));
        QCOMPARE(fallback.customerPhone, QStringLiteral("0903 456 789"));
        // The name written on the invoice wins over the customer's.
        invoice.customerNameOnInvoice = QStringLiteral("Công ty TNHH Ánh Dương");
        QCOMPARE(fallbackFromDomain(invoice).customerName, QStringLiteral("Công ty TNHH Ánh Dương"));
    }

    void titleFollowsStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cancelled");
        // The status travels as an int in the data table and is cast back in the test. Only a paid
        // invoice gets the payment title; a cancelled one shares the draft's title and is told
        // apart by the flag.
        QTest::newRow("paid") << int(InvoiceStatus::paid) << QStringLiteral("HÓA ĐƠN THANH TOÁN") << false;
        QTest::newRow("draft") << int(InvoiceStatus::draft) << QStringLiteral("HÓA ĐƠN BÁN HÀNG") << false;
        QTest::newRow("cancelled") << int(InvoiceStatus::cancelled) << QStringLiteral("HÓA ĐƠN BÁN HÀNG") << true;
    }
    void titleFollowsStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(bool, cancelled);
        const Invoice invoice = receiptTestInvoice(InvoiceStatus(status));
        // The raw map is the same in all three rows, so the differences in title and flag can come
        // only from the invoice's status.
        const InvoiceDetailSheet sheet =
            buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, receiptTestRaw(70000), receiptTestProfile()));
        QCOMPARE(sheet.title, title);
        QCOMPARE(sheet.cancelled, cancelled);
    }

    void sheetShowsTheReceipt()
    {
        const Invoice invoice = receiptTestInvoice();
        const InvoiceDetailSheet sheet =
            buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, receiptTestRaw(70000), receiptTestProfile()));
        // The store name is put in capitals, Vietnamese letters included: "Lê Lợi" becomes "LÊ
        // LỢI".
        QCOMPARE(sheet.storeName, QStringLiteral("BRIX COFFEE LÊ LỢI"));
        QCOMPARE(sheet.contactLine, QStringLiteral("ĐT: 028 3822 1234 | Hotline: 0909 123 456"));
        QVERIFY(!sheet.emailLine);
        // The code HD.000004 is shown as print number No.000004, with the original in brackets
        // because the two differ.
        QCOMPARE(sheet.info[0].value, QStringLiteral("#No.000004  (HD.000004)"));
        // The server's "2026-12-08 12:10:00" is shown day first and without seconds.
        QCOMPARE(sheet.info[1].value, QStringLiteral("08/12/2026 12:10"));
        // An invoice without a customer still gets a name on the sheet, the one for a walk-in
        // buyer.
        QCOMPARE(sheet.info[2].value, QStringLiteral("Khách lẻ"));
        QCOMPARE(sheet.items.size(), 1);
        QCOMPARE(sheet.items[0].details, QStringList{QStringLiteral("Ly · Giá 35.000")});
        QCOMPARE(sheet.items[0].quantity, QStringLiteral("2"));
        QCOMPARE(sheet.items[0].discount, QStringLiteral("0"));
        QCOMPARE(sheet.items[0].total, QStringLiteral("70.000"));
        QStringList keys;
        for (const InvoiceDetailSummaryRow& row : sheet.summary)
            keys << row.key;
        // No discount, surcharge or tax: only the rows that always show, and the cash part.
        QCOMPARE(keys, (QStringList{QStringLiteral("Subtotal"), QStringLiteral("Quantity"), QStringLiteral("Total"),
                                    QStringLiteral("Paid"), QStringLiteral("Cash"), QStringLiteral("Change")}));
        // The pointer is used without a null check. That works because the key comparison above
        // has already returned from the test if the Total row were missing.
        QCOMPARE(receiptTestRow(sheet, QStringLiteral("Total"))->value, QStringLiteral("70.000 VND"));
        QVERIFY(sheet.footerLines.isEmpty());
    }

    void vatRowFollowsTheStoreSetting_data()
    {
        QTest::addColumn<bool>("showVat");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true << true;
        QTest::newRow("switched off") << false << false;
    }
    void vatRowFollowsTheStoreSetting()
    {
        QFETCH(bool, showVat);
        QFETCH(bool, shown);
        InvoicePrintStoreProfile profile = receiptTestProfile();
        profile.showVat = showVat;
        const Invoice invoice = receiptTestInvoice();
        const InvoiceDetailSheet sheet =
            buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, receiptTestRaw(77000, 7000, 2000, 1000), profile));
        QCOMPARE(receiptTestRow(sheet, QStringLiteral("Vat")) != nullptr, shown);
        QVERIFY(receiptTestRow(sheet, QStringLiteral("Discount")));
        QVERIFY(receiptTestRow(sheet, QStringLiteral("Surcharge")));
    }

    void quantitiesAndEmptyLines()
    {
        Invoice invoice = receiptTestInvoice();
        invoice.cart.items = {receiptTestItem(QStringLiteral("Bánh flan"), 1.5, 20000, 30000)};
        Json raw = receiptTestRaw(30000);
        // Without "details" in the raw map, the lines have to come from the invoice's cart, whose
        // flan replaces the milk tea.
        raw.erase("details");
        InvoiceDetailSheet sheet = buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, raw, receiptTestProfile()));
        // Fractions are written with a decimal comma, and a whole quantity shows no decimals, as
        // the "2" in the receipt test.
        QCOMPARE(sheet.items[0].quantity, QStringLiteral("1,5"));
        // Now neither source has a line, and the sheet must simply have no items.
        invoice.cart.items.clear();
        sheet = buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, raw, receiptTestProfile()));
        QVERIFY(sheet.items.isEmpty());
    }

    void footerLines_data()
    {
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("website");
        QTest::addColumn<QStringList>("lines");
        // The text is split at line breaks and the empty piece is dropped, so three pieces give
        // two lines.
        QTest::newRow("two lines around a blank one")
            << QStringLiteral("Cảm ơn quý khách!\n\nHẹn gặp lại") << QString()
            << QStringList{QStringLiteral("Cảm ơn quý khách!"), QStringLiteral("Hẹn gặp lại")};
        // The website gets its label from the code, as the profile holds only the bare name.
        QTest::newRow("website only") << QString() << QStringLiteral("brix.vn")
                                      << QStringList{QStringLiteral("Website: brix.vn")};
        QTest::newRow("nothing") << QString() << QString() << QStringList();
    }
    void footerLines()
    {
        QFETCH(QString, footer);
        QFETCH(QString, website);
        QFETCH(QStringList, lines);
        InvoicePrintStoreProfile profile = receiptTestProfile();
        profile.footerText = footer;
        profile.website = website;
        const Invoice invoice = receiptTestInvoice();
        const InvoiceDetailSheet sheet =
            buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, receiptTestRaw(70000), profile));
        QCOMPARE(sheet.footerLines, lines);
    }

    void printNumberAloneWhenEqual()
    {
        Invoice invoice = receiptTestInvoice();
        // Only the domain invoice changes; the raw map still says HD.000004. That code must not
        // appear in brackets, so the comparison is with the invoice's own number.
        invoice.invoiceNumber = QStringLiteral("No.000004");
        const InvoiceDetailSheet sheet =
            buildInvoiceDetailSheet(invoice, composeInvoiceDetailReceipt(invoice, receiptTestRaw(70000), receiptTestProfile()));
        QCOMPARE(sheet.info[0].value, QStringLiteral("#No.000004"));
    }

    void dialogWidths_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width");
        // The width does not simply grow with the window: 1300 gives 480, while the smaller 1000
        // gives 720. On phones it follows the window with a varying margin, 400 - 376 = 24 but 300
        // - 296 = 4.
        QTest::newRow("wide desktop") << QSize(1920, 1080) << 640;
        QTest::newRow("narrow desktop") << QSize(1300, 800) << 480;
        QTest::newRow("tablet") << QSize(1000, 700) << 720;
        QTest::newRow("phone") << QSize(400, 800) << 376;
        QTest::newRow("small phone") << QSize(300, 480) << 296;
    }
    void dialogWidths()
    {
        QFETCH(QSize, window);
        QFETCH(int, width);
        QCOMPARE(invoiceDetailDialogWidth(window), width);
    }
};

BRIX_TEST_CLASS(InvoiceDetailReceiptTest)
#include "invoice_detail_receipt_test.moc"
