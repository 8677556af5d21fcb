/*
 * readEscPosRaster() walks the payload once from the front, matching a known command at the
 * current offset and stepping past exactly its length, so the steps come out in payload order.
 * Each picture lands both in the image list and as a step. stackImages() can then join the images
 * into one picture, for a payload that was sent in bands.
 */
#pragma once

// Reads ESC/POS raster payloads back: the GS v 0 images as pictures, and the order of
// images, feeds and cuts.

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace brix::testing {

struct EscPosRasterRead {
    QList<QImage> images;  // black on white, in order
    QStringList steps;     // "image WxH", "feed 2", "cut", "align left", or "byte XX"
};

inline EscPosRasterRead readEscPosRaster(const QByteArray& bytes)
{
    EscPosRasterRead read;
    const auto at = [&bytes](qsizetype i) { return uchar(bytes[i]); };
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The header takes eight bytes: three for the command, a mode byte that is skipped, then
        // the width in bytes and the height in dots, low byte first. Width bytes 30 00 give 48
        // bytes, so 384 pixels.
        if (bytes.mid(i, 3) == QByteArray("\x1D\x76\x30", 3) && i + 8 <= bytes.size()) {
            const int widthBytes = at(i + 4) | (at(i + 5) << 8);
            const int height = at(i + 6) | (at(i + 7) << 8);
            QImage image(widthBytes * 8, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < widthBytes * 8; ++x) {
                    // The highest bit is the leftmost dot: x = 10 reads byte 1 of the row with
                    // mask 0x20.
                    if (at(i + 8 + qsizetype(y) * widthBytes + x / 8) & (0x80 >> (x % 8)))
                        image.setPixel(x, y, qRgb(0, 0, 0));
                }
            }
            read.images.append(image);
            read.steps.append(QStringLiteral("image %1x%2").arg(widthBytes * 8).arg(height));
            i += 8 + qsizetype(widthBytes) * height;
        } else if (bytes.mid(i, 3) == QByteArray("\x1B\x64\x02", 3)) {
            read.steps.append(QStringLiteral("feed 2"));
            i += 3;
        } else if (bytes.mid(i, 8) == QByteArray("\n\n\n\n\n\x1D\x56\x30", 8)) {
            // The five line feeds are part of the match; a cut without them is listed as single
            // bytes, and a sixth feed in front becomes "byte 0a".
            read.steps.append(QStringLiteral("cut"));
            i += 8;
        } else if (bytes.mid(i, 3) == QByteArray("\x1B\x61\x30", 3)) {
            read.steps.append(QStringLiteral("align left"));
            i += 3;
        } else {
            read.steps.append(QStringLiteral("byte %1").arg(at(i), 2, 16, QLatin1Char('0')));
            ++i;
        }
    }
    return read;
}

// Stacks images of equal width top to bottom.
inline QImage stackImages(const QList<QImage>& images)
{
    int height = 0;
    for (const QImage& image : images)
        height += image.height();
    // The first image sets the width for all; an empty list gives a 0x0 image.
    QImage all(images.isEmpty() ? 0 : images.first().width(), height, QImage::Format_RGB32);
    int top = 0;
    for (const QImage& image : images) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                all.setPixel(x, top + y, image.pixel(x, y));
        top += image.height();
    }
    return all;
}

}  // namespace brix::testing
