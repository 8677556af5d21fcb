/*
 * Builds invoice PDFs from a sample order and reads them back as pages, sizes and text, to check
 * paper formats, optional rows, copies, page breaks and the logo. The helpers options and build
 * prepare the settings and wait for the asynchronous builder, so a test works on finished bytes.
 * Logo tests run FakeBackOffice as a local HTTP server and inspect the requests it recorded. The
 * last two tests go one level up to the print functions, where RecordingPrintingService keeps the
 * calls for inspection and can be told to fail.
 */
#include "backoffice/back_office_routes.h"
#include "../pos_test_metatypes.h"
#include "backoffice/fake_back_office.h"
#include "printouts/invoice_print/invoice_pdf_builder.h"
#include "platform/printing/pdf_rasterizer.h"
#include "printing/pdf_read_back.h"
#include "printing/recording_printing_service.h"
#include "sample_receipt.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace brix;
using namespace std::chrono_literals;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::readPdf;
using brix::testing::RecordingPrintingService;
using brix::testing::sampleConfig;
using brix::testing::sampleVietnameseInvoice;


namespace {

// PDF points per millimetre: a point is 1/72 inch and an inch is 25.4 mm. An 80 mm roll is thus
// about 226.8 pt wide.
constexpr double kMm = 72.0 / 25.4;

InvoicePdfOptions options(int copies = 1, bool compact = false)
{
    InvoicePdfOptions result;
    result.copies = copies;
    result.compactThermalLayout = compact;
    // Short time limits: a slow logo is one that misses them.
    result.logoLoader = [](QString url, std::optional<QString> token) {
        return loadInvoiceLogo(std::move(url), std::move(token), {300ms, 300ms});
    };
    return result;
}

// Waits for the builder to finish before returning, so the invoice and config passed by reference
// stay alive for as long as the task uses them.
QByteArray build(const PrintableInvoice& invoice, InvoicePaperSize paper, InvoicePdfOptions opts = options(),
                 const InvoicePrintConfig& config = sampleConfig())
{
    return testing::wait(buildInvoicePdfBytes(config, invoice, paper, std::move(opts)));
}

// Writes the receipt and its first page as a picture when BRIX_RECEIPT_PREVIEW_DIR is set.
void keepForPreview(const QByteArray& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRIX_RECEIPT_PREVIEW_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile file(dir + u'/' + name + QStringLiteral(".pdf"));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
    // Every page gets a picture, rendered at 200 dpi: the first is saved as name.png, the second
    // as name-2.png and so on. Nothing here is verified, so a preview that cannot be written does
    // not fail the test.
    const QList<QImage> pages = rasterizePdfPages(pdf, 200);
    for (int i = 0; i < pages.size(); ++i)
        pages[i].save(dir + u'/' + name + (i ? QStringLiteral("-%1").arg(i + 1) : QString()) + QStringLiteral(".png"));
}

bool darkPixelAt(const QImage& page, QPointF point)
{
    // Only the red channel is read: white paper has 255 there and is not dark, while ink with less
    // than 160 is. The point is rounded to a pixel and has to lie inside the page.
    return qRed(page.pixel(point.toPoint())) < 160;
}

}  // namespace

class InvoicePdfBuilderTest : public QObject {
    Q_OBJECT
private slots:
    // One Vietnamese order on every paper, read back as a viewer would.
    void writesTheVietnameseReceiptOnEveryPaper_data()
    {
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");  // 0: as long as the content
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::newRow("80 mm") << InvoicePaperSize::k80 << 80.0 << 0.0 << "receipt-80mm" << 1;
        QTest::newRow("58 mm") << InvoicePaperSize::k58 << 58.0 << 0.0 << "receipt-58mm" << 1;
        // The landscape A5 sheet is too short for this receipt: it continues on a second one.
        QTest::newRow("A5") << InvoicePaperSize::a5 << 210.0 << 148.0 << "receipt-a5" << 2;
        QTest::newRow("A4") << InvoicePaperSize::a4 << 210.0 << 297.0 << "receipt-a4" << 1;
    }
    void writesTheVietnameseReceiptOnEveryPaper()
    {
        QFETCH(InvoicePaperSize, paper);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(QString, name);
        QFETCH(int, pages);
        const QByteArray pdf = build(sampleVietnameseInvoice(), paper);
        keepForPreview(pdf, name);
        const auto document = readPdf(pdf);
        QVERIFY(document.readable);
        QCOMPARE(document.pageCount, pages);
        // A sheet must match on both sides within 1 pt. A roll has no fixed height to compare
        // with, so it only has to be longer than it is wide.
        for (const QSizeF& size : document.pageSizes) {
            QVERIFY2(qAbs(size.width() - widthMm * kMm) < 1, qPrintable(QString::number(size.width())));
            if (heightMm > 0)
                QVERIFY2(qAbs(size.height() - heightMm * kMm) < 1, qPrintable(QString::number(size.height())));
            else
                QVERIFY(size.height() > size.width());
        }

        const QString text = document.pageTexts.first();
        QVERIFY2(text.contains(QStringLiteral("HÓA ĐƠN THANH TOÁN")), qPrintable(text));
        // A receipt may run over several sheets, as on A5, so the texts of all pages are joined
        // with a blank between them. An expected text can then sit on any of the pages.
        QString flat;
        for (int page = 0; page < document.pageCount; ++page)
            flat += document.flatText(page) + u' ';
        // The dot has two meanings in these texts. In amounts it groups thousands, so 95.400 is
        // ninety-five thousand four hundred; in quantities it marks decimals, so x1.50 is one and
        // a half.
        for (const QString& expected :
             {QStringLiteral("Brix Coffee Lê Lợi"), QStringLiteral("12 Lê Lợi, Quận 1, TP.HCM"),
              QStringLiteral("Email: leloi@brixcoffee.vn"), QStringLiteral("(Bàn 5 - Tầng 2)"),
              QStringLiteral("#No.000123"), QStringLiteral("05/03/2025 09:07"),
              QStringLiteral("Khách hàng: Nguyễn Thị Hồng Nhung"), QStringLiteral("Mô tả"), QStringLiteral("Cà phê sữa đá"),
              QStringLiteral("x2"), QStringLiteral("95.400"), QStringLiteral("Lớn (35.000)"),
              QStringLiteral("+ Trân châu: Đen x2 10.000"), QStringLiteral("- Giảm giá (10%) 10.600"),
              QStringLiteral("Ít đá, nhiều sữa"), QStringLiteral("x1.50"), QStringLiteral("Thêm trứng ốp la"),
              QStringLiteral("4.50 SP"), QStringLiteral("Tổng:"), QStringLiteral("180.400"),
              QStringLiteral("Giảm giá:"), QStringLiteral("Thuế:"), QStringLiteral("12.989"), QStringLiteral("Phụ thu:"),
              QStringLiteral("THÀNH TIỀN:"), QStringLiteral("180.349"), QStringLiteral("Khách trả:"),
              QStringLiteral("- Tiền mặt:"), QStringLiteral("- Thẻ/chuyển khoản:"), QStringLiteral("Trả lại:"),
              QStringLiteral("19.651"), QStringLiteral("Ghi chú: Khách hẹn lấy lúc 10 giờ"),
              QStringLiteral("Cảm ơn quý khách, hẹn gặp lại!"), QStringLiteral("Website: brixcoffee.vn"),
              QStringLiteral("Hotline: 0909123456"), QStringLiteral("Facebook: fb.com/brixcoffee"),
              QStringLiteral("Zalo: 0909123456")}) {
            QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral(" missing in: ") + flat));
        }
        QVERIFY(!flat.contains(QStringLiteral("- Voucher:")));
    }

    void pageFormats_data()
    {
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("rightMarginMm");
        QTest::newRow("80 mm") << InvoicePaperSize::k80 << false << 80.0 << 4.0;
        // The compact layout narrows the page from 80 to 72 mm or from 58 to 52 mm, and on the 80
        // mm roll it widens the right margin from 4 to 8 mm. On A4 the flag changes nothing.
        QTest::newRow("80 mm compact") << InvoicePaperSize::k80 << true << 72.0 << 8.0;
        QTest::newRow("58 mm compact") << InvoicePaperSize::k58 << true << 52.0 << 8.0;
        QTest::newRow("A5 portrait") << InvoicePaperSize::a5Portrait << false << 148.0 << 15.0;
        QTest::newRow("A4 ignores compact") << InvoicePaperSize::a4 << true << 210.0 << 15.0;
    }
    void pageFormats()
    {
        QFETCH(InvoicePaperSize, paper);
        QFETCH(bool, compact);
        QFETCH(double, widthMm);
        QFETCH(double, rightMarginMm);
        const PdfPageFormat format = invoicePdfPageFormat(paper, compact);
        // Sizes are compared in whole millimetres, because the conversion from points leaves
        // fractions that an exact comparison would trip over.
        QCOMPARE(qRound(format.widthPt / kMm), qRound(widthMm));
        QCOMPARE(qRound(invoicePdfContentMargins(paper, compact).right() / kMm), qRound(rightMarginMm));
        // Only rolls leave the height open. Their page format has no left margin while sheets
        // carry 20 mm there; the right margin checked above comes from invoicePdfContentMargins,
        // not from the page format.
        const bool roll = paper == InvoicePaperSize::k80 || paper == InvoicePaperSize::k58;
        QCOMPARE(format.hasUnboundedHeight(), roll);
        QCOMPARE(qRound(format.marginsPt.left() / kMm), roll ? 0 : 20);
        // Ties the builder to the format function: the finished page must have the width that
        // invoicePdfPageFormat promises.
        const auto document = readPdf(build(sampleVietnameseInvoice(), paper, options(1, compact)));
        QVERIFY(qAbs(document.pageSizes.first().width() - widthMm * kMm) < 1);
    }

    void summaryRowsAppearOnlyWhenTheyApply()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        invoice.discount = -2000;  // a negative discount still prints
        invoice.surcharge = 0;
        invoice.cash = 0;
        invoice.bank = 50000;
        invoice.voucher = 0;
        // Unlike a zero cash or surcharge amount, a zero change keeps its row and prints as 0.
        invoice.change = 0;
        invoice.note = QStringLiteral("   ");
        InvoicePrintConfig config = sampleConfig();
        config.showVat = false;  // hides the tax row even with a tax
        // The roll is one long page, so page 0 holds the whole receipt and a text not found there
        // is really absent.
        const QString text = readPdf(build(invoice, InvoicePaperSize::k80, options(), config)).flatText(0);
        QVERIFY(text.contains(QStringLiteral("Giảm giá: -2.000")));
        QVERIFY(!text.contains(QStringLiteral("Thuế:")));
        QVERIFY(!text.contains(QStringLiteral("Phụ thu:")));
        QVERIFY(!text.contains(QStringLiteral("- Tiền mặt:")));
        QVERIFY(text.contains(QStringLiteral("- Thẻ/chuyển khoản: 50.000")));
        QVERIFY(text.contains(QStringLiteral("Trả lại: 0")));
        QVERIFY(!text.contains(QStringLiteral("Ghi chú:")));
    }

    void footerBlockOnlyWithSomethingToSay()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        // Blank, tab-only and empty contact fields all have to count as unset. With them out of
        // the way the footer text alone keeps the block in the first build, and nothing is left of
        // it once that text is blanked for the second.
        invoice.storeWebsite = QStringLiteral(" ");
        invoice.storeMobile.clear();
        invoice.storeFacebook.clear();
        invoice.storeZalo = QStringLiteral("\t");
        InvoicePrintConfig config = sampleConfig();
        const auto withFooter = readPdf(build(invoice, InvoicePaperSize::k80, options(), config));
        QVERIFY(withFooter.pageTexts.first().contains(QStringLiteral("Cảm ơn quý khách, hẹn gặp lại!")));
        QVERIFY(withFooter.pageTexts.first().contains(QStringLiteral("Wifi: brixcoffee / mật khẩu: caphesua")));
        QVERIFY(!withFooter.flatText(0).contains(QStringLiteral("Website:")));
        QVERIFY(!withFooter.flatText(0).contains(QStringLiteral("Zalo:")));

        // A roll is as long as its content, so the page height reveals a block that still takes up
        // room even when it prints no text.
        config.footerText = QStringLiteral("  ");
        const auto without = readPdf(build(invoice, InvoicePaperSize::k80, options(), config));
        // The footer and its 10 pt of gaps are gone.
        QVERIFY(without.pageSizes.first().height() < withFooter.pageSizes.first().height() - 10);
    }

    void headerLinesTakeSpaceOnlyWhenSet()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        const double full = readPdf(build(invoice, InvoicePaperSize::k80)).pageSizes.first().height();
        // An empty name keeps its line, so the height must stay equal. The address, phone and
        // e-mail lines disappear instead, and together they free more than 20 pt, about 7 mm.
        invoice.storeName.clear();  // still laid out
        QCOMPARE(readPdf(build(invoice, InvoicePaperSize::k80)).pageSizes.first().height(), full);
        invoice.storeAddress.clear();
        invoice.storePhone.clear();
        invoice.storeEmail.clear();
        QVERIFY(readPdf(build(invoice, InvoicePaperSize::k80)).pageSizes.first().height() < full - 20);
    }

    void copiesAreClampedAndEachIsAFullReceipt_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-5") << -5 << 1;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("150") << 150 << 99;
    }
    void copiesAreClampedAndEachIsAFullReceipt()
    {
        QFETCH(int, copies);
        QFETCH(int, pages);
        // On a roll one copy is one page, so the page count equals the number of copies after
        // clamping to 1 to 99. Comparing the last page with the first shows that the final copy is
        // complete too.
        const auto document = readPdf(build(sampleVietnameseInvoice(), InvoicePaperSize::k58, options(copies)));
        QCOMPARE(document.pageCount, pages);
        QCOMPARE(document.pageTexts.last(), document.pageTexts.first());
        QVERIFY(document.pageTexts.last().contains(QStringLiteral("HÓA ĐƠN THANH TOÁN")));
    }

    void aLongReceiptContinuesOnTheNextSheet()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        // Taken as a copy, because push_back may move the list's storage and would leave a
        // reference into it dangling. Thirty more of this line make 31 with the original, the
        // count checked below.
        const auto line = invoice.details[1];
        for (int i = 0; i < 30; ++i)
            invoice.details.push_back(line);
        const QByteArray pdf = build(invoice, InvoicePaperSize::a5, options(2));
        keepForPreview(pdf, QStringLiteral("receipt-a5-long"));
        const auto document = readPdf(pdf);
        // Two copies over at least two sheets each give four pages or more. The total must be even
        // before it is halved, as both copies need the same number of sheets.
        QVERIFY(document.pageCount >= 4);
        QCOMPARE(document.pageCount % 2, 0);
        const int perCopy = document.pageCount / 2;
        // Continuation sheets read back with odd spacing between letters: compare without blanks.
        auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
        // Joins the first copy over all its sheets, so that the counts below are per copy: the
        // title, the total and the last footer line must appear once and not again on each
        // continuation sheet.
        QString copy;
        for (int page = 0; page < perCopy; ++page) {
            QVERIFY(document.pageSizes.at(page).height() < document.pageSizes.at(page).width());
            copy += squeezed(document.pageTexts.at(page));
        }
        QCOMPARE(copy.count(squeezed(QStringLiteral("HÓA ĐƠN THANH TOÁN"))), 1);
        QCOMPARE(copy.count(squeezed(QStringLiteral("THÀNH TIỀN:"))), 1);
        QCOMPARE(copy.count(squeezed(QStringLiteral("Trà đào cam sả"))), 31);
        QCOMPARE(copy.count(squeezed(QStringLiteral("Zalo: 0909123456"))), 1);
        // perCopy is also the index of the second copy's first page; with 6 pages in all it would
        // be 3. Equal text there shows that the second copy starts on a fresh sheet with its full
        // header.
        QCOMPARE(document.pageTexts.at(perCopy), document.pageTexts.first());
    }

    void logoIsPrintedAndMissingLogosAreLeftOut()
    {
        FakeBackOffice server;
        QVERIFY(server.listen());
        PrintableInvoice invoice = sampleVietnameseInvoice();
        const double top = 2 * kMm;
        // Renders at 72 dpi, where a pixel is a point, and tests a spot 22 px left of the content
        // centre and 28 px below the top offset of 2 mm. On the 80 mm roll the centre is 3 mm plus
        // half of the width less 7 mm, about 112 px, so the spot is near x 90, y 34. Other margins
        // or another logo size need new numbers here.
        auto logoDrawn = [&](const QByteArray& pdf) {
            const QImage page = rasterizePdfPages(pdf, 72).first();
            const double centre = 3 * kMm + (page.width() - 7 * kMm) / 2.0;  // of the content, at 1 px per pt
            return darkPixelAt(page, QPointF(centre - 22, top + 28));
        };

        invoice.logoUrl = server.baseUrl() + QStringLiteral("/uploads/logos/brix-coffee-le-loi.png");
        const QByteArray withLogo = build(invoice, InvoicePaperSize::k80);
        keepForPreview(withLogo, QStringLiteral("receipt-80mm-logo"));
        QVERIFY(logoDrawn(withLogo));
        const double withLogoHeight = readPdf(withLogo).pageSizes.first().height();

        // Each of these addresses has to leave the logo out without failing the build. The receipt
        // keeps its title and becomes more than 50 pt shorter, so no empty box stays where the
        // logo would be.
        for (const QString& path : {QString::fromLatin1(testing::kSlowLogoPath), QStringLiteral("/uploads/logos/empty.png"),
                                    QStringLiteral("/uploads/logos/missing.txt")}) {
            invoice.logoUrl = server.baseUrl() + path;
            const QByteArray pdf = build(invoice, InvoicePaperSize::k80);
            QVERIFY2(!logoDrawn(pdf), qPrintable(path));
            QVERIFY(readPdf(pdf).pageSizes.first().height() < withLogoHeight - 50);
            QVERIFY(readPdf(pdf).pageTexts.first().contains(QStringLiteral("HÓA ĐƠN THANH TOÁN")));
        }
        invoice.logoUrl = QStringLiteral("   ");
        // Forgets the requests of the builds above, so that the count shows whether a blank
        // address causes one.
        server.clearRequests();
        build(invoice, InvoicePaperSize::k80);
        QCOMPARE(server.requestCount(), 0);
    }

    void logoRequestCarriesTheTokenOnlyWhenGiven()
    {
        FakeBackOffice server;
        QVERIFY(server.listen());
        const QString url = server.baseUrl() + QStringLiteral("/uploads/logos/a.png");
        // The token is trimmed and sent in two headers, as a bearer token in Authorization and
        // bare in token. The QVERIFY also demands that a picture came back.
        QVERIFY(testing::wait(loadInvoiceLogo(url, QStringLiteral(" tok "))));
        const auto sent = server.lastRequest();
        QCOMPARE(sent.header(QStringLiteral("Authorization")), QStringLiteral("Bearer tok"));
        QCOMPARE(sent.header(QStringLiteral("token")), QStringLiteral("tok"));

        // A token of blanks counts as none: the logo is still fetched, and neither header is sent,
        // not even an empty one.
        QVERIFY(testing::wait(loadInvoiceLogo(url, QStringLiteral("  "))));
        QVERIFY(!server.lastRequest().hasHeader(QStringLiteral("Authorization")));
        QVERIFY(!server.lastRequest().hasHeader(QStringLiteral("token")));
    }

    void logoOverTheSizeCapIsNotRead_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("printed");
        // The limit is inclusive: a body of exactly the cap is read, and one more byte is refused.
        QTest::newRow("within the cap") << invoiceLogoMaxBytes << true;
        QTest::newRow("over the cap") << invoiceLogoMaxBytes + 1 << false;
        QTest::newRow("far over the cap") << qint64(64) * 1024 * 1024 << false;
    }

    void logoOverTheSizeCapIsNotRead()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, printed);
        FakeBackOffice server;
        QVERIFY(server.listen());
        // A real picture with bytes after its end: what decides is the size alone.
        QByteArray body = testing::fakeStoreLogoPng();
        body.append(QByteArray(bytes - body.size(), '\0'));
        server.route(QStringLiteral("GET"), QStringLiteral("/uploads/logos/huge.png"), [body](const auto&, auto&) {
            return FakeReply::raw(body, "image/png");
        }, FakeBackOffice::Auth::None);
        // The limits are longer than those in options, so that the transfer time of a large body
        // does not decide the result in place of its size.
        const auto logo = testing::wait(
            loadInvoiceLogo(server.baseUrl() + QStringLiteral("/uploads/logos/huge.png"), std::nullopt, {2s, 5s}));
        QCOMPARE(logo.has_value(), printed);
    }

    void logoTokenDoesNotFollowARedirectToAnotherHost()
    {
        FakeBackOffice backOffice;
        FakeBackOffice elsewhere;
        QVERIFY(backOffice.listen());
        QVERIFY(elsewhere.listen());
        const QString target = elsewhere.baseUrl() + QStringLiteral("/uploads/logos/b.png");
        // Answers with a 302 whose Location names the second server, where a client that follows
        // redirects would ask next.
        backOffice.route(QStringLiteral("GET"), QStringLiteral("/moved.png"), [target](const auto&, auto&) {
            FakeReply reply = FakeReply::raw(QByteArray(), "text/plain", 302);
            reply.headers.append({"Location", target.toUtf8()});
            return reply;
        }, FakeBackOffice::Auth::None);
        // The result is ignored, since what matters is what the second server was sent. The loop
        // accepts both no request there and requests without the two token headers.
        testing::wait(loadInvoiceLogo(backOffice.baseUrl() + QStringLiteral("/moved.png"), QStringLiteral("tok")));
        for (const auto& request : elsewhere.requests()) {
            QVERIFY(!request.hasHeader(QStringLiteral("Authorization")));
            QVERIFY(!request.hasHeader(QStringLiteral("token")));
        }
    }

    void printsOnASystemPrinterWithItsOwnSettingsForRolls()
    {
        auto printing = std::make_shared<RecordingPrintingService>();
        const SystemPrinter printer{QStringLiteral("XP-80C"), QStringLiteral("Máy in quầy")};
        // The last argument is true for the roll and false for A4. With true the recorded call has
        // usePrinterSettings set and the compact 72 mm format; with false it has neither.
        QVERIFY(testing::wait(printInvoiceWithPrinter(printing, sampleConfig(), 2, sampleVietnameseInvoice(),
                                                      InvoicePaperSize::k80, printer, true)));
        QVERIFY(testing::wait(printInvoiceWithPrinter(printing, sampleConfig(), 1, sampleVietnameseInvoice(),
                                                      InvoicePaperSize::a4, printer, false)));
        const auto calls = printing->callsOf(RecordingPrintingService::Kind::DirectPrint);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].printer, std::optional(printer));
        QCOMPARE(calls[0].jobName, QStringLiteral("Hóa đơn"));
        QVERIFY(calls[0].usePrinterSettings);
        QCOMPARE(calls[0].format, invoicePdfPageFormat(InvoicePaperSize::k80, true));
        // Two copies become two pages of one document in a single print call, not two calls.
        const auto roll = readPdf(calls[0].document);
        QCOMPARE(roll.pageCount, 2);
        QVERIFY(qAbs(roll.pageSizes.first().width() - 72 * kMm) < 1);
        QVERIFY(!calls[1].usePrinterSettings);
        QCOMPARE(calls[1].format, invoicePdfPageFormat(InvoicePaperSize::a4, false));

        // A failing printer reaches the caller as a PrintingError, not as a false result.
        printing->failDirectPrint = true;
        QVERIFY_THROWS_EXCEPTION(PrintingError,
                                 testing::wait(printInvoiceWithPrinter(printing, sampleConfig(), 1, sampleVietnameseInvoice(),
                                                                       InvoicePaperSize::k80, printer, false)));
    }

    void printsThroughTheDialog()
    {
        auto printing = std::make_shared<RecordingPrintingService>();
        // Here the last argument selects the compact roll, 52 mm wide instead of 58. The dialog
        // call carries neither a printer nor a job name.
        QVERIFY(testing::wait(printInvoiceAsPdf(printing, sampleConfig(), 1, sampleVietnameseInvoice(),
                                                InvoicePaperSize::k58, true)));
        const auto call = printing->callsOf(RecordingPrintingService::Kind::Dialog).first();
        QVERIFY(!call.printer);
        QVERIFY(call.jobName.isEmpty());
        QVERIFY(qAbs(readPdf(call.document).pageSizes.first().width() - 52 * kMm) < 1);

        // A dialog that is not accepted gives false, whereas a dialog that fails throws. Callers
        // meet both outcomes.
        printing->dialogAccepted = false;
        QVERIFY(!testing::wait(printInvoiceAsPdf(printing, sampleConfig(), 1, sampleVietnameseInvoice(),
                                                 InvoicePaperSize::a5)));
        printing->failDialog = true;
        QVERIFY_THROWS_EXCEPTION(PrintingError, testing::wait(printInvoiceAsPdf(printing, sampleConfig(), 1,
                                                                                sampleVietnameseInvoice(),
                                                                                InvoicePaperSize::a5)));
    }
};

BRIX_TEST_CLASS(InvoicePdfBuilderTest)
#include "invoice_pdf_builder_test.moc"
