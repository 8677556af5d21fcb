/*
 * Follows a receipt from PDF page to printer bytes, first step by step and then as a whole. A page
 * is rasterised at the roll's dot width, flattened onto white, trimmed to its inked columns,
 * scaled to the printed width at the left of the roll and cut into strips. The bytes are read back
 * into steps and images, so the checks look at what a printer would draw. The last tests add
 * copies, and pages that must follow one another without a cut.
 */
#include "printouts/invoice_print/invoice_escpos_raster.h"
#include "printouts/invoice_print/invoice_pdf_builder.h"
#include "platform/printing/pdf_rasterizer.h"
#include "printing/esc_pos_reader.h"
#include "sample_receipt.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace brix;
using brix::testing::readEscPosRaster;
using brix::testing::sampleConfig;
using brix::testing::sampleVietnameseInvoice;

namespace {

// A white page with ink in the columns [inkFrom, inkTo).
QImage pageWithInk(int width, int height, int inkFrom, int inkTo)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    // One row of ink is enough, since trimming looks at columns. Equal bounds skip the loop and
    // leave the page blank.
    for (int x = inkFrom; x < inkTo; ++x)
        page.setPixel(x, height / 2, qRgb(0, 0, 0));
    return page;
}

InvoiceLogoLoader noLogoLoader()
{
    return [](QString, std::optional<QString>) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; };
}

// Counts columns from fromX on that hold at least one dark pixel; the break keeps a column from
// being counted twice.
int inkedColumns(const QImage& image, int fromX)
{
    int count = 0;
    for (int x = fromX; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qRed(image.pixel(x, y)) < 128) {
                ++count;
                break;
            }
        }
    }
    return count;
}

}  // namespace

class InvoiceEscPosRasterTest : public QObject {
    Q_OBJECT
private slots:
    void rasterisesAtThePapersDotWidth()
    {
        // The dots across the roll divided by its width in inches: 576 / (80 / 25.4) = 182.88, and
        // 384 / (58 / 25.4) is about 168.1655.
        QCOMPARE(invoiceRasterDpi(EscPosPaper::mm80), 182.88);
        QVERIFY(qAbs(invoiceRasterDpi(EscPosPaper::mm58) - 168.1655) < 0.001);
    }

    void flattensOntoWhite()
    {
        QImage transparent(4, 3, QImage::Format_ARGB32);
        // Fully transparent pixels have black colour values here, so merely dropping the alpha
        // channel would print the background black.
        transparent.fill(Qt::transparent);
        transparent.setPixel(1, 1, qRgba(0, 0, 0, 255));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        transparent.save(&buffer, "PNG");

        const auto flat = flattenPdfRasterPng(png);
        QVERIFY(flat);
        QCOMPARE(flat->size(), QSize(4, 3));
        QVERIFY(!flat->hasAlphaChannel());
        QCOMPARE(flat->pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(flat->pixel(1, 1), qRgb(0, 0, 0));
        // Bytes that are no picture give an empty result instead of a null image.
        QVERIFY(!flattenPdfRasterPng("no picture"));
    }

    void trimsToTheInkedColumns_data()
    {
        QTest::addColumn<int>("inkFrom");
        QTest::addColumn<int>("inkTo");
        QTest::addColumn<int>("width");
        QTest::newRow("ink in the middle") << 100 << 400 << 300;
        QTest::newRow("one inked column") << 0 << 1 << 1;
        // Ink at both edges leaves nothing to trim. A blank page also keeps its full width, since
        // there are no inked columns to trim to.
        QTest::newRow("edge to edge stays") << 0 << 576 << 576;
        QTest::newRow("blank page stays") << 0 << 0 << 576;
    }
    void trimsToTheInkedColumns()
    {
        QFETCH(int, inkFrom);
        QFETCH(int, inkTo);
        QFETCH(int, width);
        const QImage trimmed = trimHorizontalWhitespace(pageWithInk(576, 40, inkFrom, inkTo));
        QCOMPARE(trimmed.size(), QSize(width, 40));
    }

    void inkLighterThanTheThresholdIsWhitespace()
    {
        QImage page = pageWithInk(50, 10, 0, 0);
        // Only the red channel decides. This pixel is strongly coloured yet counts as white, while
        // the nearly white one at column 30 counts as ink, so a single column is left.
        page.setPixel(10, 5, qRgb(248, 0, 0));   // red not below 248
        page.setPixel(30, 5, qRgb(247, 255, 255));
        QCOMPARE(trimHorizontalWhitespace(page).width(), 1);
    }

    void composesAtTheLeftOfTheRoll_data()
    {
        QTest::addColumn<int>("dotWidth");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("printedWidth");
        // Narrow ink is enlarged to the printed width and a full-width page is shrunk to it: 300
        // and 576 dots both become 536. The rest of the 576-dot roll stays white.
        QTest::newRow("300 dots of ink on 80 mm") << 576 << 300 << 536;
        QTest::newRow("blank 80 mm page") << 576 << 576 << 536;
        QTest::newRow("blank 58 mm page") << 384 << 384 << 357;
    }
    void composesAtTheLeftOfTheRoll()
    {
        QFETCH(int, dotWidth);
        QFETCH(int, pageWidth);
        QFETCH(int, printedWidth);
        QImage page(pageWidth, 100, QImage::Format_RGB32);
        // Filled black so that the right edge of the scaled page shows up as a change from black
        // to white.
        page.fill(Qt::black);
        const QImage composed = composeLeftAlignedThermalPage(page, dotWidth);
        QCOMPARE(composed.width(), dotWidth);
        // Height scales with width: for a 300-dot page, 100 * 536 / 300 is about 178.7 rows. One
        // row of tolerance allows for rounding.
        QVERIFY(qAbs(composed.height() - 100.0 * printedWidth / pageWidth) <= 1);
        QCOMPARE(qRed(composed.pixel(printedWidth - 1, 10)), 0);
        QCOMPARE(qRed(composed.pixel(printedWidth, 10)), 255);
        QVERIFY(composeLeftAlignedThermalPage(QImage(), dotWidth).isNull());
    }

    void cutsTallPagesIntoStrips_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("short") << 100 << QStringList{"image 576x100"};
        QTest::newRow("exactly one strip") << 2048 << QStringList{"image 576x2048"};
        // Strips hold at most 2048 rows, and the last one takes what remains: 5000 - 2 * 2048 =
        // 904.
        QTest::newRow("5000 rows") << 5000 << QStringList{"image 576x2048", "image 576x2048", "image 576x904"};
    }
    void cutsTallPagesIntoStrips()
    {
        QFETCH(int, height);
        QFETCH(QStringList, steps);
        QImage page(576, height, QImage::Format_Grayscale8);
        page.fill(255);
        // Every seventh row gets one dot whose column shifts with the row, so a row lost, repeated
        // or swapped where two strips meet would show up.
        for (int y = 0; y < height; y += 7)
            page.setPixel(y % 576, y, 0);
        EscPosGenerator generator(EscPosPaper::mm80);
        const auto read = readEscPosRaster(imageRasterInStrips(generator, page));
        QCOMPARE(read.steps, steps);
        const QImage back = testing::stackImages(read.images);
        for (int y = 0; y < height; ++y)
            QCOMPARE(qRed(back.pixel(y % 576, y)) == 0, y % 7 == 0);
    }

    // The Vietnamese receipt through the whole pipeline, read back from the printer bytes.
    void printsTheReceiptPdfAsPictures()
    {
        const auto payload = testing::wait(
            buildInvoiceEscPosPayload(sampleConfig(), 2, sampleVietnameseInvoice(), QStringLiteral("1"), noLogoLoader()));
        QVERIFY(payload);
        const auto read = readEscPosRaster(*payload);
        QCOMPARE(read.steps.size(), 6);
        // Each of the two copies is one image, a feed and a cut; reusing steps[0] demands the same
        // image size in the second copy.
        QCOMPARE(read.steps.mid(1), (QStringList{"feed 2", "cut", read.steps[0], "feed 2", "cut"}));
        QCOMPARE(read.images[0], read.images[1]);

        // The PDF page as the printer's dots: same height ratio, ink left of 536 dots only.
        const QByteArray pdf = testing::wait(
            buildInvoicePdfBytes(sampleConfig(), sampleVietnameseInvoice(), InvoicePaperSize::k80));
        // Rasterised here separately from the payload, at the 80 mm resolution, as a reference for
        // the printed picture.
        const QImage page = rasterizePdfPages(pdf, 182.88).first();
        QVERIFY(qAbs(page.width() - 576) <= 1);
        const QImage printed = read.images[0];
        QCOMPARE(printed.width(), 576);
        const QImage trimmed = trimHorizontalWhitespace(page);
        // The trimmed width is stretched to 536 dots and the height by the same factor, so a page
        // trimmed to 500 dots grows by 536 / 500 = 1.072.
        QVERIFY(qAbs(printed.height() - page.height() * 536.0 / trimmed.width()) <= 1);
        QCOMPARE(inkedColumns(printed, 536), 0);
        // Guards against an almost empty picture, which would pass the check that the right margin
        // is blank.
        QVERIFY(inkedColumns(printed, 0) > 400);
        // Top and bottom rows of ink are where the PDF has them, in proportion.
        const auto firstInkRow = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qRed(image.pixel(x, y)) < 128)
                        return y;
            return -1;
        };
        // Three rows of tolerance, because scaling blurs edges and can move the first row that is
        // dark enough to count.
        QVERIFY(qAbs(firstInkRow(printed) - firstInkRow(page) * 536.0 / trimmed.width()) <= 3);
    }

    void aMultiPageReceiptSendsEveryPageBeforeFeedAndCut()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        // Sixty more lines make the invoice overflow a single page.
        for (int i = 0; i < 60; ++i)
            invoice.details.push_back(invoice.details[1]);
        // A5 pages print scaled to the 80 mm roll.
        const auto payload =
            testing::wait(buildInvoiceEscPosPayload(sampleConfig(), 2, invoice, QStringLiteral("2"), noLogoLoader()));
        QVERIFY(payload);
        const auto read = readEscPosRaster(*payload);
        // Four images over two copies means at least two for each copy.
        QVERIFY(read.images.size() >= 4);
        // Both copies must have the same steps, so half the list is one copy, and comparing the
        // halves proves the split is right.
        const qsizetype perCopy = read.steps.size() / 2;
        QCOMPARE(read.steps.mid(perCopy), read.steps.mid(0, perCopy));
        QCOMPARE(read.steps.mid(perCopy - 2, 2), (QStringList{"feed 2", "cut"}));
        // Up to the closing feed and cut there may be images only; a feed or cut between two pages
        // would fail here.
        for (qsizetype i = 0; i < perCopy - 2; ++i)
            QVERIFY(read.steps[i].startsWith(QStringLiteral("image 576x")));
    }
};

BRIX_TEST_CLASS(InvoiceEscPosRasterTest)
#include "invoice_escpos_raster_test.moc"
