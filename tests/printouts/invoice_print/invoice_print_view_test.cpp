/*
 * Checks the on-screen receipt by building its widgets from a sample invoice and reading back
 * their child labels and object names, not by comparing pictures. Each test changes the invoice,
 * the print settings or the logo loader before constructing the view. The loader is handed to the
 * view as a function, so the logo cases run without a network. Label texts and object names used
 * here must stay in step with the view.
 */
#include "printouts/invoice_print/invoice_print_view.h"
#include "sample_receipt.h"
#include "test_registry.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace brix;
using brix::testing::sampleConfig;
using brix::testing::sampleVietnameseInvoice;

namespace {

// Ignores the address and gives an image straight away. At 120 pixels wide it exceeds the 88 pixel
// limit checked below, so the view has to scale it down.
QCoro::Task<std::optional<QImage>> logoImage(QString)
{
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(QColor(0x6F, 0x4E, 0x37));
    co_return image;
}

// Stands for a logo that cannot be fetched or read: the task finishes normally, but without an
// image.
QCoro::Task<std::optional<QImage>> noLogo(QString)
{
    co_return std::nullopt;
}

// The search goes through all nested children and includes hidden labels, so it also works on a
// view that was not shown.
QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Saves a picture of the widget when BRIX_RECEIPT_PREVIEW_DIR is set, to look at it.
void keepForPreview(QWidget& widget, const QString& name)
{
    // An unset variable reads as empty, so ordinary runs write no files.
    const QString dir = qEnvironmentVariable("BRIX_RECEIPT_PREVIEW_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget.grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

}  // namespace

class InvoicePrintViewTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheWholeReceipt()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        invoice.logoUrl = QStringLiteral("http://logo.invalid/a.png");
        InvoicePrint view(invoice, sampleConfig(), InvoicePaperSize::k80, 1, logoImage);
        view.resize(820, view.sizeHint().height());
        view.show();
        // The view has to be on screen before the logo check below, because isVisible is true only
        // when the parents are shown too.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        keepForPreview(view, QStringLiteral("preview-80mm"));

        const QStringList texts = labelTexts(view);
        // Each entry must equal the whole text of one label, including the leading blanks of the
        // topping and discount lines. The dot marks decimals in quantities ("1.50") but thousands
        // in amounts ("95.400").
        for (const QString& expected :
             {QStringLiteral("Brix Coffee Lê Lợi"), QStringLiteral("HÓA ĐƠN THANH TOÁN"),
              QStringLiteral("12 Lê Lợi, Quận 1, TP.HCM"), QStringLiteral("Điện thoại: 02838000001"),
              QStringLiteral("Email: leloi@brixcoffee.vn"), QStringLiteral("Số hóa đơn:"), QStringLiteral("No.000123"),
              QStringLiteral("05/03/2025 09:07:30"), QStringLiteral("Nguyễn Thị Hồng Nhung"), QStringLiteral("0912345678"),
              QStringLiteral("Nhân viên:"), QStringLiteral("Trần Thị Thu Ngân"), QStringLiteral("STT"),
              QStringLiteral("Tên hàng"), QStringLiteral("Đơn vị"), QStringLiteral("SL"), QStringLiteral("Đơn giá"),
              QStringLiteral("Thành tiền"), QStringLiteral("1.50"), QStringLiteral("95.400"),
              QStringLiteral("  + Trân châu: Đen x2 10.000"), QStringLiteral("  - Giảm giá (10%) 10.600"),
              QStringLiteral("Thêm trứng ốp la"), QStringLiteral("Tổng"), QStringLiteral("4.50"),
              QStringLiteral("Chiết khấu HĐ:"), QStringLiteral("Thuế VAT:"), QStringLiteral("Phụ thu:"),
              QStringLiteral("Phải thanh toán (VND):"), QStringLiteral("Khách hàng trả:"), QStringLiteral("Trả lại:"),
              QStringLiteral("Khách hẹn lấy lúc 10 giờ"),
              QStringLiteral("Cảm ơn quý khách, hẹn gặp lại!\nWifi: brixcoffee / mật khẩu: caphesua\n"
                             "Website: brixcoffee.vn\nHotline: 0909123456")}) {
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        }
        // Facebook and Zalo are not part of the on-screen footer.
        QVERIFY(!texts.join(u'\n').contains(QStringLiteral("Zalo")));

        // A line with two toppings and a discount shows four rows in its name cell (and its note).
        const auto* coffee = view.findChild<QWidget*>(QStringLiteral("invoicePrintLineName_1"));
        QVERIFY(coffee);
        // Five labels: the item name, two toppings, the discount and the note. The note has to
        // come last, since the next check expects the last label to be italic.
        QCOMPARE(coffee->findChildren<QLabel*>().size(), 5);
        QVERIFY(coffee->findChildren<QLabel*>().last()->font().italic());

        const auto* logo = view.findChild<QLabel*>(QStringLiteral("invoicePrintLogo"));
        QVERIFY(logo && logo->isVisible());
        QVERIFY(logo->pixmap().width() <= 88 && logo->pixmap().height() <= 88);
    }

    void rowsAreShownOnlyWhenNotZero()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        invoice.discount = 0;
        invoice.surcharge = 0;
        invoice.cash = 0;
        // A voucher amount is set while cash is zero, so the test shows that each payment row
        // depends on its own amount.
        invoice.voucher = 12000;
        invoice.change = 0;
        // Text made only of blanks must hide its row just as missing text does.
        invoice.note = QStringLiteral(" ");
        invoice.customerPhone = QStringLiteral("  ");
        invoice.staffName.reset();
        InvoicePrintConfig config = sampleConfig();
        config.showVat = false;
        config.currencyUnit = QStringLiteral("đồng");
        // The footer also prints the store's website and mobile number, so it disappears only when
        // those two are cleared along with the configured text.
        config.footerText.clear();
        invoice.storeWebsite.clear();
        invoice.storeMobile.clear();
        InvoicePrintA5 view(invoice, config);
        keepForPreview(view, QStringLiteral("preview-few-rows"));

        // Looks for the row object itself, so a row that was built and then hidden would still
        // count as shown. Rows without an amount must not be created at all.
        auto shown = [&view](const char* name) { return view.findChild<QWidget*>(QLatin1String(name)) != nullptr; };
        QVERIFY(!shown("invoicePrintDiscountRow"));
        QVERIFY(!shown("invoicePrintTaxRow"));
        QVERIFY(!shown("invoicePrintSurchargeRow"));
        QVERIFY(!shown("invoicePrintCashRow"));
        QVERIFY(shown("invoicePrintBankRow"));
        QVERIFY(shown("invoicePrintVoucherRow"));
        QVERIFY(!shown("invoicePrintChangeRow"));  // the PDF receipt prints a change of 0, the screen does not
        QVERIFY(!shown("invoicePrintNote"));
        QVERIFY(!shown("invoicePrintFooter"));
        QVERIFY(shown("invoicePrintTotalRow"));
        const QStringList texts = labelTexts(view);
        QVERIFY(texts.contains(QStringLiteral("Phải thanh toán (đồng):")));
        QVERIFY(!texts.contains(QStringLiteral("Nhân viên:")));
        // Only the customer's phone caption has exactly this text. The store's phone label
        // continues with the number, so it does not match.
        QVERIFY(!texts.contains(QStringLiteral("Điện thoại:")));
    }

    // Compares a narrow roll with one copy to an A4 sheet with three. The paper and the copy count
    // must not affect the screen: each view holds a single sheet with the same texts and the same
    // size.
    void everyPaperShowsTheSameWideSheet()
    {
        const PrintableInvoice invoice = sampleVietnameseInvoice();
        InvoicePrint roll(invoice, sampleConfig(), InvoicePaperSize::k58, 1);
        InvoicePrint sheet(invoice, sampleConfig(), InvoicePaperSize::a4, 3);
        QCOMPARE(labelTexts(roll), labelTexts(sheet));
        QCOMPARE(roll.findChildren<InvoicePrintA5*>().size(), 1);
        QCOMPARE(sheet.findChildren<InvoicePrintA5*>().size(), 1);
        QCOMPARE(roll.sizeHint(), sheet.sizeHint());
    }

    void aLogoThatCannotBeLoadedTakesNoSpace()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        invoice.logoUrl = QStringLiteral("http://logo.invalid/a.png");
        InvoicePrintA5 failed(invoice, sampleConfig(), noLogo);
        invoice.logoUrl.clear();
        InvoicePrintA5 none(invoice, sampleConfig(), noLogo);
        const auto* logo = failed.findChild<QLabel*>(QStringLiteral("invoicePrintLogo"));
        // Uses isHidden because this view is never shown; isVisible would be false for every
        // child, whether or not the logo had been hidden on purpose.
        QVERIFY(logo && logo->isHidden());
        QVERIFY(!none.findChild<QLabel*>(QStringLiteral("invoicePrintLogo")));
        // Only the 4 px gap stays above the store name.
        QCOMPARE(failed.sizeHint().height(), none.sizeHint().height() + 4);
    }
};

BRIX_TEST_CLASS(InvoicePrintViewTest)
#include "invoice_print_view_test.moc"
