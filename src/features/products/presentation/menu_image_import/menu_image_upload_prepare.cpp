/*
 * Turns a picked photo into a JPEG of limited size for upload. prepare refuses empty and HEIC
 * input, decodes the rest by content, scales it to targetSize, encodes it and names it with
 * jpegFilename. Each failure is a ValidationException carrying a code, not a sentence for the
 * user. The task wrapper awaits nothing, so decoding and encoding occupy the thread that runs it.
 */
#include "features/products/presentation/menu_image_import/menu_image_upload_prepare.h"

#include "core/exceptions/app_exception.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

#include <cmath>

namespace brix {

namespace menu_image_upload {

bool isHeicMimeOrExtension(const std::optional<QString>& mimeType, const QString& name)
{
    const QString mime = mimeType.value_or(QString()).toLower();
    if (mime.contains(QLatin1String("heic")) || mime.contains(QLatin1String("heif")))
        return true;
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".heic")) || lower.endsWith(QLatin1String(".heif"))
           || lower.endsWith(QLatin1String(".heics"));
}

bool looksLikeHeic(const std::optional<QString>& mimeType, const QString& name, const QByteArray& bytes)
{
    if (isHeicMimeOrExtension(mimeType, name))
        return true;
    // In this container format bytes 4 to 7 read "ftyp" and bytes 8 to 11 name the brand, hence
    // the minimum of 12. This catches a HEIC photo renamed to ".jpg".
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = bytes.mid(8, 4);
    return brand == "heic" || brand == "heif" || brand == "mif1" || brand == "msf1";
}

QString jpegFilename(const QString& name, qint64 nowMs)
{
    // Only the last extension goes: "menu.v2.png" keeps "menu.v2".
    static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]+$"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.\\-]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString base = name.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("menu");
    else
        base.remove(lastExtension);
    base.replace(unsafe, QStringLiteral("_"));
    // Joins underscores that were already there with the new ones: "a _b" becomes "a__b" above and
    // "a_b" here.
    base.replace(underscores, QStringLiteral("_"));
    // A name such as ".png" is all extension and leaves nothing.
    if (base.isEmpty())
        base = QStringLiteral("menu");
    return base + QLatin1Char('_') + QString::number(nowMs) + QStringLiteral(".jpg");
}

QSize targetSize(QSize size)
{
    if (size.width() <= kMaxSide && size.height() <= kMaxSide)
        return size;
    // 3000 x 4000 becomes 1200 x 1600.
    if (size.width() < size.height())
        return {int(std::lround(double(size.width()) * kMaxSide / size.height())), kMaxSide};
    return {kMaxSide, int(std::lround(double(size.height()) * kMaxSide / size.width()))};
}

MenuImageUpload prepare(const PickedMenuImage& picked, qint64 nowMs)
{
    // The desktop has no native compressor: every photo goes through the codec below.
    if (picked.bytes.isEmpty())
        throw ValidationException(QStringLiteral("menu_image_empty"));
    // Checked before decoding, so HEIC is refused even where an installed image plugin could read
    // it.
    if (looksLikeHeic(picked.mimeType, picked.name, picked.bytes))
        throw ValidationException(QStringLiteral("menu_image_unsupported_format"));
    // The buffer reads from this array, so it has to outlive the reader.
    QByteArray data = picked.bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);  // the format from the content, not the name
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);  // upright by the photo's orientation mark
    QImage image = reader.read();
    if (image.isNull())
        throw ValidationException(QStringLiteral("menu_image_unsupported_format"));
    // Measured after the orientation is applied, so the sides are those of the upright photo.
    const QSize target = targetSize(image.size());
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(kJpegQuality);
    // JPEG stores no transparency, so the alpha channel is dropped first.
    if (!writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image))
        throw ValidationException(QStringLiteral("menu_image_unsupported_format"));
    return {jpeg, jpegFilename(picked.name, nowMs)};
}

}  // namespace menu_image_upload

QCoro::Task<MenuImageUpload> prepareMenuImageForUpload(PickedMenuImage picked)
{
    co_return menu_image_upload::prepare(picked, QDateTime::currentMSecsSinceEpoch());
}

}  // namespace brix
