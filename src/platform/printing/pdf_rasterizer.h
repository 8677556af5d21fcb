#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>

namespace brix {

// Every page of a PDF document as an image at `dpi` dots per inch, on white. Throws
// PrintingError when the bytes are not a readable PDF document.
QList<QImage> rasterizePdfPages(const QByteArray& pdf, double dpi);

// The size of every page in points. Throws PrintingError like rasterizePdfPages.
QList<QSizeF> pdfPageSizes(const QByteArray& pdf);

}  // namespace brix
