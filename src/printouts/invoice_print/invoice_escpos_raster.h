#pragma once

#include "printouts/invoice_print/invoice_logo_loader.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "platform/printing/esc_pos_generator.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>

#include <optional>

namespace brix {

// Steps that turn a rasterised receipt page into what a thermal printer prints.

// Resolution at which a 58 or 80 mm page becomes exactly the paper's dot width.
double invoiceRasterDpi(EscPosPaper paper);

// A page on opaque white (RGB): transparent areas become paper.
QImage flattenPdfRaster(const QImage& page);
// The same from PNG bytes; none when the bytes are no PNG.
std::optional<QImage> flattenPdfRasterPng(const QByteArray& png);

// Cropped to the columns between the first and the last that hold ink (red below 248),
// full height; a page without ink, or inked edge to edge, is returned as it is.
QImage trimHorizontalWhitespace(const QImage& page);

// Scaled to 93 % of the dot width (height in proportion) at the top left of a white canvas
// one dot width wide; an empty image is returned as it is.
QImage composeLeftAlignedThermalPage(const QImage& page, int dotWidth);

// Raster images of at most 2048 rows each, from the top.
QByteArray imageRasterInStrips(EscPosGenerator& generator, const QImage& image);

// The receipt PDF (of the code's PDF paper, one copy) as raster pages, then per copy every
// page, ESC d 2 and the cut. None when the PDF cannot be made or rasterised, or no page is
// left. `logoLoader` fetches the logo (the receipt download when empty).
QCoro::Task<std::optional<QByteArray>> buildInvoiceEscPosPayload(InvoicePrintConfig config, int copies,
                                                                 PrintableInvoice invoice, QString paperCode,
                                                                 InvoiceLogoLoader logoLoader = {});

}  // namespace brix
