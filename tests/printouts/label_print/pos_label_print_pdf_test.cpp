/*
 * Builds label PDFs and reads them back to check page count, page sizes and text, then sends them
 * through fake printing services. PageOfferingPrintingService plays a printer that asks for the
 * layout on its own page and keeps the document it receives, so the choice between its page and
 * the label size becomes visible. labelPdfOptions supplies the store data and a logo loader that
 * needs no network and can count its calls.
 */
#include "printouts/invoice_print/invoice_pdf_fonts.h"
#include "printouts/label_print/pos_label_print_pdf.h"
#include "label_print_samples.h"
#include "platform/printing/printing_error.h"
#include "printing/pdf_read_back.h"
#include "printing/recording_printing_service.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTest>

using namespace brix;
using brix::testing::threeLineOrderLabels;

namespace {

// A system printer that lays the document out on the page it offers.
class PageOfferingPrintingService final : public PrintingService {
public:
    // The offered page is fixed per instance and may differ from the format the caller asks for.
    explicit PageOfferingPrintingService(PdfPageFormat offered) : m_offered(offered) {}

    QByteArray document;
    PdfPageFormat askedFormat;
    QString jobName;
    bool usedPrinterSettings = false;

    QCoro::Task<QList<SystemPrinter>> listPrinters() override { co_return QList<SystemPrinter>{}; }
    QCoro::Task<bool> directPrintPdf(SystemPrinter, PdfLayoutCallback onLayout, QString job, PdfPageFormat format,
                                     bool usePrinterSettings) override
    {
        askedFormat = format;
        jobName = job;
        usedPrinterSettings = usePrinterSettings;
        // The layout callback gets the offered page, not the requested format. This is what makes
        // the code under test decide which of the two to draw on; the requested format is merely
        // recorded.
        auto layout = onLayout(m_offered);
        document = co_await layout;
        co_return true;
    }
    QCoro::Task<bool> layoutPdf(PdfLayoutCallback, PdfPageFormat, QString) override { co_return false; }
    QCoro::Task<bool> shareFile(QByteArray, QString) override { co_return false; }

private:
    PdfPageFormat m_offered;
};

// Page formats are held in points, so 35 mm becomes about 99.2. The last member, left at its
// default, matters too when whole formats are compared.
PdfPageFormat labelPageMm(double width, double height)
{
    return PdfPageFormat{PdfPageFormat::mm(width), PdfPageFormat::mm(height), {}};
}

PosLabelPrintOptions labelPdfOptions(int* logoRequests = nullptr)
{
    PosLabelPrintOptions options;
    options.logoUrl = QStringLiteral("https://bo.brix.vn/logo.png");
    // The blanks around the token are deliberate: the loader below answers with a picture only
    // when it receives the token trimmed.
    options.logoAuthToken = QStringLiteral(" secret ");
    options.storeName = QStringLiteral("Brix Coffee");
    options.storePhone = QStringLiteral("0909 123 456");
    // The counter is held by pointer, so it has to outlive every call of the loader. Tests that do
    // not count pass nothing, and the null check covers them. A request counts even when its url
    // or token does not match.
    options.logoLoader = [logoRequests](QString url, std::optional<QString> token)
        -> QCoro::Task<std::optional<QImage>> {
        if (logoRequests)
            ++*logoRequests;
        if (url != QLatin1String("https://bo.brix.vn/logo.png") || token != QStringLiteral("secret"))
            co_return std::nullopt;
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::black);
        co_return logo;
    };
    return options;
}

// Allows half a point, under 0.2 mm, for the rounding of sizes written to and read from the PDF.
bool labelPageHasSize(const QSizeF& points, double widthMm, double heightMm)
{
    return qAbs(points.width() - PdfPageFormat::mm(widthMm)) < 0.5 &&
           qAbs(points.height() - PdfPageFormat::mm(heightMm)) < 0.5;
}

}  // namespace

class PosLabelPrintPdfTest : public QObject {
    Q_OBJECT
private slots:
    void onePagePerLabelOnTheLabelSize_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("35x22") << "35x22" << 35.0 << 22.0;
        QTest::newRow("50x30") << "50x30" << 50.0 << 30.0;
        QTest::newRow("75x50") << "75x50" << 75.0 << 50.0;
        // A size with a zero side is not usable and falls back to 35 x 22 mm.
        QTest::newRow("unknown") << "0x40" << 35.0 << 22.0;
    }
    void onePagePerLabelOnTheLabelSize()
    {
        QFETCH(QString, size);
        QFETCH(double, width);
        QFETCH(double, height);
        int logoRequests = 0;
        const auto pdf = testing::readPdf(
            testing::wait(buildPosLabelsPdfBytes(threeLineOrderLabels(), size, labelPdfOptions(&logoRequests))));
        QVERIFY(pdf.readable);
        QCOMPARE(pdf.pageCount, 4);
        for (const QSizeF& page : pdf.pageSizes)
            QVERIFY2(labelPageHasSize(page, width, height), qPrintable(QStringLiteral("%1x%2").arg(page.width()).arg(page.height())));
        // Four labels carry the logo's options, but it is loaded once for the whole document, not
        // once per page.
        QCOMPARE(logoRequests, 1);
    }

    void printsWhatALabelSays()
    {
        QList<PosLabelItem> labels = threeLineOrderLabels();
        // A blank product name is replaced by a default one. Without a table the heading shrinks
        // to the number, "#4/4", with no leftover of the table text.
        labels[3].productName = QStringLiteral("  ");
        labels[3].tableName = QString();
        const auto pdf = testing::readPdf(testing::wait(buildPosLabelsPdfBytes(labels, QStringLiteral("50x30"), labelPdfOptions())));
        QVERIFY(pdf.flatText(0).contains(QStringLiteral("Bàn 5 · #1/4")));
        QVERIFY(pdf.flatText(0).contains(QStringLiteral("05/03")));
        QVERIFY(pdf.flatText(0).contains(QStringLiteral("Cà phê sữa đá")));
        QVERIFY(pdf.flatText(0).contains(QStringLiteral("+ Ly M")));
        // Prices are grouped with a dot: 39000 prints as 39.000.
        QVERIFY(pdf.flatText(0).contains(QStringLiteral("39.000")));
        QVERIFY(pdf.flatText(0).contains(QStringLiteral("Brix Coffee - 0909 123 456")));
        QVERIFY(pdf.flatText(3).contains(QStringLiteral("Sản phẩm")));
        QVERIFY(pdf.flatText(3).contains(QStringLiteral("#4/4")));
        QVERIFY(!pdf.flatText(3).contains(QStringLiteral("Bàn 5")));
    }

    // The name is too long for two lines on the smallest label, so it must end in an ellipsis, and
    // its last words must not appear anywhere on the page.
    void aLongNameShowsTwoLinesWithAnEllipsis()
    {
        QList<PosLabelItem> labels{threeLineOrderLabels().first()};
        labels[0].productName = QStringLiteral("Trà sữa trân châu đường đen kem cheese phô mai nướng thơm béo siêu to");
        const auto pdf = testing::readPdf(testing::wait(buildPosLabelsPdfBytes(labels, QStringLiteral("35x22"), labelPdfOptions())));
        const QString text = pdf.flatText(0);
        QVERIFY2(text.contains(QStringLiteral("…")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("siêu to")));
    }

    void measuresWithTheLabelFont()
    {
        QByteArray bytes;
        // The buffer and its bytes are declared before the writer, so they are destroyed after it
        // and stay valid while the writer still uses them.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, the unit used for page sizes.
        writer.setResolution(72);
        const auto measure = posLabelTextMeasure(InvoicePdfFonts::font(10, false), &writer);
        QCOMPARE(measure(QString()), 0.0);
        QVERIFY(measure(QStringLiteral("WWW")) > measure(QStringLiteral("iii")));
        const auto bigger = posLabelTextMeasure(InvoicePdfFonts::font(20, false), &writer);
        // Twice the font size must give twice the width, within half a unit for rounding.
        QVERIFY(qAbs(bigger(QStringLiteral("Cà phê")) - 2 * measure(QStringLiteral("Cà phê"))) < 0.5);
    }

    // The printer's own page is used when it could be a label; otherwise the label's size.
    void printsOnThePageAPrinterOffers_data()
    {
        QTest::addColumn<double>("offeredWidth");
        QTest::addColumn<double>("offeredHeight");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // 150 mm is too high for a label, so the sheet is ignored and the page falls back to the
        // requested 35 x 22 mm.
        QTest::newRow("a 100 x 150 mm sheet") << 100.0 << 150.0 << 35.0 << 22.0;
        QTest::newRow("a 40 x 30 mm label") << 40.0 << 30.0 << 40.0 << 30.0;
        // Both ends are inclusive: 20 x 10 mm and 120 x 120 mm are still taken as labels, while a
        // width of 19 mm is not.
        QTest::newRow("the bounds: 20 x 10 mm") << 20.0 << 10.0 << 20.0 << 10.0;
        QTest::newRow("the bounds: 120 x 120 mm") << 120.0 << 120.0 << 120.0 << 120.0;
        QTest::newRow("too narrow") << 19.0 << 30.0 << 35.0 << 22.0;
    }
    void printsOnThePageAPrinterOffers()
    {
        QFETCH(double, offeredWidth);
        QFETCH(double, offeredHeight);
        QFETCH(double, width);
        QFETCH(double, height);
        auto service = std::make_shared<PageOfferingPrintingService>(labelPageMm(offeredWidth, offeredHeight));
        testing::wait(printPosLabelsWithPrinter(service, SystemPrinter{QStringLiteral("ipp://tem"), QStringLiteral("Tem")},
                                                threeLineOrderLabels(), QStringLiteral("35x22"), labelPdfOptions()));
        QCOMPARE(service->jobName, QStringLiteral("Tem sản phẩm"));
        QVERIFY(service->usedPrinterSettings);
        // The printer is asked for the label's own size in every row; the offered page affects
        // only the document laid out afterwards.
        QCOMPARE(service->askedFormat, labelPageMm(35, 22));
        const auto pdf = testing::readPdf(service->document);
        QCOMPARE(pdf.pageCount, 4);
        QVERIFY(labelPageHasSize(pdf.pageSizes.first(), width, height));
    }

    // An empty list returns before the service is called at all. With labels, a PrintingError from
    // the service has to pass through to the caller, who would otherwise take the order for
    // printed.
    void printerFailuresReachTheCaller()
    {
        auto service = std::make_shared<testing::RecordingPrintingService>();
        testing::wait(printPosLabelsWithPrinter(service, SystemPrinter{QStringLiteral("ipp://tem"), QString()}, {},
                                                QStringLiteral("35x22"), labelPdfOptions()));
        QVERIFY(service->calls.isEmpty());
        service->failDirectPrint = true;
        const auto outcome = testing::outcome<PrintingError>(printPosLabelsWithPrinter(
            service, SystemPrinter{QStringLiteral("ipp://tem"), QString()}, threeLineOrderLabels(), QStringLiteral("35x22"),
            labelPdfOptions()));
        QVERIFY(outcome.error.has_value());
    }
};

BRIX_TEST_CLASS(PosLabelPrintPdfTest)
#include "pos_label_print_pdf_test.moc"
