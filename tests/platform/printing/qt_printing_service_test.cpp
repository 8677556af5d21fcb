/*
 * Exercises the printing code without a real printer: safe file names, sharing through a folder,
 * turning PDF pages into images, painting them on sheets and failing for an unknown printer. Small
 * PDFs are generated in memory by samplePdf, with page sizes chosen so that the expected pixels
 * and sheet counts can be worked out by hand. Printed output goes to a PDF file in a temporary
 * folder and is measured again with pdfPageSizes.
 */
#include "platform/printing/pdf_rasterizer.h"
#include "platform/printing/printing_error.h"
#include "platform/printing/qt_printing_service.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;

namespace {

// A document of `pages` pages of width × height points, each a black bar across the top.
QByteArray samplePdf(int pages, QSizeF size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots an inch one painter unit is one point, so the page size can be used directly as
    // drawing coordinates.
    writer.setResolution(72);
    // ExactMatch keeps the given size instead of replacing it with a standard one close to it, and
    // the empty margins put the origin at the corner of the paper.
    writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer starts on its first page, so a new one is needed only between pages.
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRectF(0, 0, size.width(), 20), Qt::black);
    }
    // Ending the painter writes the closing part of the PDF into the buffer, so it has to come
    // before the bytes are returned.
    painter.end();
    return bytes;
}

}  // namespace

class QtPrintingServiceTest : public QObject {
    Q_OBJECT
private slots:
    void safeFileNameKeepsTheNameInsideItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "hoa-don-No.123.pdf" << "hoa-don-No.123.pdf";
        // Everything up to the last slash is dropped, the blanks with it, which leaves 2024.pdf.
        QTest::newRow("blanks and slashes") << "hoa don 01/2024.pdf" << "2024.pdf";
        QTest::newRow("traversal") << "../../etc/passwd" << "passwd";
        // Backslashes separate folders here just like slashes, whatever the platform the test runs
        // on.
        QTest::newRow("backslashes") << "..\\..\\boot.ini" << "boot.ini";
        QTest::newRow("hidden") << ".bashrc" << "_bashrc";
        // Each letter outside the accepted set becomes one underscore, counted by character and
        // not by UTF-8 byte: đ and ơ give two.
        QTest::newRow("vietnamese") << "hóa-đơn.pdf" << "h_a-__n.pdf";
        QTest::newRow("empty") << "" << "document";
    }
    void safeFileNameKeepsTheNameInsideItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(safeFileName(name), expected);
    }

    void sharingSavesTheFileAndOpensItsFolder()
    {
        QTemporaryDir dir;
        QStringList opened;
        // The test does not create this folder, so the service has to do it before writing.
        const QString folder = dir.filePath(QStringLiteral("shared"));
        // The callback stands in for opening a file manager: it records the folder and reports
        // success.
        QtPrintingService service(folder, [&opened](const QString& f) {
            opened << f;
            return true;
        });
        QVERIFY(testing::wait(service.shareFile("%PDF-1.4 test", QStringLiteral("hoa-don-No.7.pdf"))));
        QFile file(folder + QStringLiteral("/hoa-don-No.7.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 test"));
        QCOMPARE(opened, QStringList{folder});

        // A name from outside cannot leave the folder.
        QVERIFY(testing::wait(service.shareFile("x", QStringLiteral("../escape.pdf"))));
        QVERIFY(QFile::exists(folder + QStringLiteral("/escape.pdf")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escape.pdf"))));
    }

    void rasterizesEveryPageAtTheAskedResolution()
    {
        const QByteArray pdf = samplePdf(2, QSizeF(144, 72));
        // At 144 dots an inch a point is 2 pixels: 144 × 72 points become 288 × 144 pixels. The
        // 20-point bar covers 40 rows, so row 10 is black and row 100 white.
        const QList<QImage> pages = rasterizePdfPages(pdf, 144);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].size(), QSize(288, 144));
        QCOMPARE(QColor(pages[0].pixel(10, 10)), QColor(Qt::black));
        QCOMPARE(QColor(pages[0].pixel(10, 100)), QColor(Qt::white));
        QCOMPARE(pdfPageSizes(pdf), (QList<QSizeF>{QSizeF(144, 72), QSizeF(144, 72)}));
    }

    void unreadableDocumentsFail()
    {
        // Bytes that are no PDF throw, both when rasterizing and when painting, so a caller cannot
        // mistake them for a document without pages.
        QVERIFY_THROWS_EXCEPTION(PrintingError, rasterizePdfPages("not a pdf", 72));
        QPrinter printer(QPrinter::ScreenResolution);
        QVERIFY_THROWS_EXCEPTION(PrintingError, paintPdfOnPrinter("not a pdf", printer));
    }

    void paintsLongRollPagesOnConsecutiveSheets()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        PdfPageFormat sheet;
        sheet.widthPt = 200;
        sheet.heightPt = 300;
        // Applied before painting, because the sheet size checked at the end comes from this
        // format.
        applyPageFormat(printer, sheet);
        // A 200 × 700 roll page on 200 × 300 sheets takes three of them; a short page one.
        QByteArray roll = samplePdf(1, QSizeF(200, 700));
        paintPdfOnPrinter(roll, printer);
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray printed = file.readAll();
        // The sheets take points 0 to 300, 300 to 600 and 600 to 700 of the roll, the last one
        // partly filled.
        QCOMPARE(pdfPageSizes(printed).size(), 3);
        QCOMPARE(pdfPageSizes(printed).first(), QSizeF(200, 300));
    }

    void unknownPrintersFailDirectPrints()
    {
        QtPrintingService service(QDir::tempPath(), {});
        // Set by the callback below, to show whether a document was ever asked for.
        bool laidOut = false;
        PdfLayoutCallback layout = [&laidOut](PdfPageFormat) -> QCoro::Task<QByteArray> {
            laidOut = true;
            co_return QByteArray();
        };
        QVERIFY_THROWS_EXCEPTION(PrintingError,
                                 testing::wait(service.directPrintPdf(SystemPrinter{QStringLiteral("no-such-printer")},
                                                                      layout, QStringLiteral("Hóa đơn"), {}, true)));
        // The printer is looked up before the layout runs, so an unknown name fails without the
        // work of producing a document.
        QVERIFY(!laidOut);
    }
};

BRIX_TEST_CLASS(QtPrintingServiceTest)
#include "qt_printing_service_test.moc"
