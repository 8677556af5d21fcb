#pragma once

// A small PNG picture, as a back office serves one (an avatar, a product's image).

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace brix::testing {

inline QByteArray smallPngPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace brix::testing
