/*
 * Opens a PDF held in memory and either renders its pages to opaque images or reads their sizes.
 * Both functions go through withDocument, which lends the open document just for the callback, so
 * the results are gathered in lists outside it.
 */
#include "platform/printing/pdf_rasterizer.h"

#include "platform/printing/printing_error.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>
#include <functional>

namespace brix {

namespace {

// Loads from memory; QPdfDocument reads a seekable device at once.
void withDocument(const QByteArray& pdf, const std::function<void(QPdfDocument&)>& use)
{
    QByteArray copy = pdf;
    // The buffer is declared before the document that reads from it, so it is destroyed after it.
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        throw PrintingError(QStringLiteral("Unreadable PDF document"));
    use(document);
    document.close();
}

}  // namespace

QList<QImage> rasterizePdfPages(const QByteArray& pdf, double dpi)
{
    QList<QImage> pages;
    withDocument(pdf, [&](QPdfDocument& document) {
        for (int i = 0; i < document.pageCount(); ++i) {
            const QSizeF points = document.pagePointSize(i);
            // A width of 595 points at 203 dpi gives 1677.57, rounded to 1678 pixels. The minimum
            // of 1 avoids a null image for a tiny page.
            const QSize pixels(qMax(1, int(std::lround(points.width() * dpi / 72.0))),
                               qMax(1, int(std::lround(points.height() * dpi / 72.0))));
            const QImage rendered = document.render(i, pixels);
            // Pages render with a transparent background; printers and PNG viewers want paper.
            QImage page(pixels, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.drawImage(0, 0, rendered);
            painter.end();
            pages.append(page);
        }
    });
    return pages;
}

QList<QSizeF> pdfPageSizes(const QByteArray& pdf)
{
    QList<QSizeF> sizes;
    withDocument(pdf, [&](QPdfDocument& document) {
        for (int i = 0; i < document.pageCount(); ++i)
            sizes.append(document.pagePointSize(i));
    });
    return sizes;
}

}  // namespace brix
