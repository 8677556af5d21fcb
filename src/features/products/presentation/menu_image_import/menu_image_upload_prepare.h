#pragma once

#include "sales/data/datasources/product_remote_data_source.h"
#include "features/products/presentation/controllers/product_list_navigation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace brix {

// The picked photo as JPEG of at most 1600 pixels on its longer side, turned upright, with
// a safe name ending in ".jpg". Throws ValidationException "menu_image_empty" or
// "menu_image_unsupported_format" (HEIC, or content no codec reads).
QCoro::Task<MenuImageUpload> prepareMenuImageForUpload(PickedMenuImage picked);

namespace menu_image_upload {

constexpr int kMaxSide = 1600;
constexpr int kJpegQuality = 80;

// The same work, done at once (it is what the task runs).
MenuImageUpload prepare(const PickedMenuImage& picked, qint64 nowMs);
bool looksLikeHeic(const std::optional<QString>& mimeType, const QString& name, const QByteArray& bytes);
bool isHeicMimeOrExtension(const std::optional<QString>& mimeType, const QString& name);
// "<safe base>_<nowMs>.jpg".
QString jpegFilename(const QString& name, qint64 nowMs);
// The size a photo is brought to: the longer side 1600 when either side is longer.
QSize targetSize(QSize size);

}  // namespace menu_image_upload

}  // namespace brix
