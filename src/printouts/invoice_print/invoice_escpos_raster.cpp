/*
 * Turns an invoice into ESC/POS picture data by way of a PDF, page images and cleaned-up pages.
 * buildInvoiceEscPosPayload() drives the chain and flattens, trims and then scales each page. That
 * order matters: the trim judges colours, which transparent pixels would falsify, and the scaling
 * should spread only the inked part over the paper. A page that fails is skipped, while a failed
 * rasterising gives no payload at all.
 */
#include "printouts/invoice_print/invoice_escpos_raster.h"

#include "printouts/invoice_print/invoice_escpos_text.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/invoice_pdf_builder.h"
#include "platform/printing/pdf_rasterizer.h"
#include "platform/printing/printing_error.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPainter>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace brix {

namespace {

// Nearly white counts as paper, so faint shades at the margins do not stop the trim.
constexpr int kInkRedBelow = 248;
constexpr double kPrintedWidthShare = 0.93;
constexpr int kStripRows = 2048;

bool columnHasInk(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y) {
        if (qRed(image.pixel(x, y)) < kInkRedBelow)
            return true;
    }
    return false;
}

}  // namespace

double invoiceRasterDpi(EscPosPaper paper)
{
    const EscPosGenerator generator(paper);
    const double widthMm = paper == EscPosPaper::mm58 ? 58.0 : 80.0;
    // Dots divided by the width in inches. With a dotWidth() of 384 on 58 mm paper this is 384 *
    // 25.4 / 58, about 168.2 dpi.
    return generator.dotWidth() * 25.4 / widthMm;
}

QImage flattenPdfRaster(const QImage& page)
{
    QImage flat(page.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill has to come before the page is blended over
    // it.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, page);
    // The painter must be finished before the image leaves the function.
    painter.end();
    return flat;
}

std::optional<QImage> flattenPdfRasterPng(const QByteArray& png)
{
    QImage decoded;
    if (!decoded.loadFromData(png, "PNG"))
        return std::nullopt;
    return flattenPdfRaster(decoded);
}

QImage trimHorizontalWhitespace(const QImage& page)
{
    int left = 0;
    while (left < page.width() && !columnHasInk(page, left))
        ++left;
    // No column holds ink, so there is nothing to crop to; a page of zero width ends here too.
    if (left >= page.width())
        return page;
    // Column `left` is known to hold ink, so this scan stops there at the latest and at least one
    // column remains.
    int right = page.width() - 1;
    while (right > left && !columnHasInk(page, right))
        --right;
    if (left == 0 && right == page.width() - 1)
        return page;
    // Both ends are inclusive: left 10 and right 109 give 100 columns.
    return page.copy(left, 0, right - left + 1, page.height());
}

QImage composeLeftAlignedThermalPage(const QImage& page, int dotWidth)
{
    if (page.width() <= 0 || page.height() <= 0)
        return page;
    // 576 dots give 535.68, rounded to 536, which leaves 40 white dots on the right. dotWidth must
    // be at least 1 for the clamp bounds to be in order.
    const int target = std::clamp(int(std::lround(dotWidth * kPrintedWidthShare)), 1, dotWidth);
    const QImage scaled =
        page.width() == target ? page : page.scaledToWidth(target, Qt::SmoothTransformation);
    QImage canvas(dotWidth, scaled.height(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, scaled);
    painter.end();
    return canvas;
}

QByteArray imageRasterInStrips(EscPosGenerator& generator, const QImage& image)
{
    if (image.height() <= kStripRows)
        return generator.imageRaster(image);
    QByteArray bytes;
    // An image of 5000 rows becomes strips of 2048, 2048 and 904 rows.
    for (int top = 0; top < image.height(); top += kStripRows)
        bytes += generator.imageRaster(image.copy(0, top, image.width(), std::min(kStripRows, image.height() - top)));
    return bytes;
}

QCoro::Task<std::optional<QByteArray>> buildInvoiceEscPosPayload(InvoicePrintConfig config, int copies,
                                                                 PrintableInvoice invoice, QString paperCode,
                                                                 InvoiceLogoLoader logoLoader)
{
    const EscPosPaper paper = paperSizeFromBoCode(paperCode);
    EscPosGenerator generator(paper);
    InvoicePdfOptions options;
    options.logoLoader = std::move(logoLoader);
    // Outside the try blocks below: an exception from the PDF build goes to the awaiting caller,
    // and printInvoiceEscPos() then prints text.
    auto building = buildInvoicePdfBytes(config, invoice, invoicePaperSizeFromBoCode(paperCode), options);
    const QByteArray pdf = co_await building;

    QList<QImage> rasters;
    try {
        const double dpi = invoiceRasterDpi(paper);
        // Rendering a long receipt takes a moment; keep the event loop free meanwhile.
        auto rasterizing = QtConcurrent::run([pdf, dpi] { return rasterizePdfPages(pdf, dpi); });
        // An exception thrown in the worker comes out of this co_await, which is how the catch
        // below sees rendering failures.
        rasters = co_await rasterizing;
    } catch (const std::exception& error) {
        qDebug().noquote() << "printInvoiceEscPos: raster failed -" << error.what();
        co_return std::nullopt;
    }

    QList<QImage> pages;
    for (const QImage& raster : rasters) {
        try {
            if (raster.isNull())
                throw PrintingError(QStringLiteral("empty raster page"));
            const QImage page = composeLeftAlignedThermalPage(
                trimHorizontalWhitespace(flattenPdfRaster(raster)), generator.dotWidth());
            // One byte per pixel instead of four, as all pages stay in memory until the last copy
            // is encoded.
            pages.append(page.convertToFormat(QImage::Format_Grayscale8));
        } catch (const std::exception& error) {
            qDebug().noquote() << "printInvoiceEscPos: skip raster page -" << error.what();
        }
    }
    if (pages.isEmpty())
        co_return std::nullopt;

    QByteArray bytes;
    // Zero or negative copies print one, 150 print 99; the text payload keeps the same bounds.
    for (int i = 0, n = std::clamp(copies, 1, 99); i < n; ++i) {
        for (const QImage& page : pages)
            bytes += imageRasterInStrips(generator, page);
        bytes += generator.feed(2);
        bytes += generator.cut();
    }
    co_return bytes;
}

}  // namespace brix
