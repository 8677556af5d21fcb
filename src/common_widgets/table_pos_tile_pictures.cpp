/*
 * Keeps scaled product pictures in memory by address for code that paints and cannot wait.
 * picture() answers at once and starts load() on a miss; load() files the result under images or
 * failures and emits `arrived` on success.
 */
#include "common_widgets/table_pos_tile_pictures.h"

#include "common_widgets/account_avatar.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

namespace brix {

TablePosTilePictures::TablePosTilePictures(Loader loader, QObject* parent)
    : QObject(parent), m_loader(loader ? std::move(loader) : Loader(&AccountAvatar::loadCachedImage))
{
}

// The pointer leads into m_images, so use it before the hash changes again.
const QImage* TablePosTilePictures::picture(const QString& url)
{
    if (url.trimmed().isEmpty())
        return nullptr;
    const auto found = m_images.constFind(url);
    if (found != m_images.constEnd())
        return &found.value();
    if (!m_loading.contains(url) && !m_failed.contains(url)) {
        m_loading.insert(url);
        async::detach(load(url), QStringLiteral("TablePosTilePictures: product picture"));
    }
    return nullptr;
}

// Takes the address by value because the coroutine outlives the call. An exception leaves the
// image null, which counts as a failure.
QCoro::Task<> TablePosTilePictures::load(QString url)
{
    QPointer<TablePosTilePictures> self(this);
    QImage image;
    try {
        auto loading = m_loader(QUrl(url));
        image = co_await loading;
    } catch (const std::exception& error) {
        qDebug().noquote() << "TablePosTilePictures: picture not loaded:" << error.what();
    }
    // The object may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_loading.remove(url);
    if (image.isNull()) {
        m_failed.insert(url);
        co_return;
    }
    // Fits the longer side to the limit: 800x600 becomes 320x240.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (m_images.size() >= kMaxHeld)
        m_images.clear();  // still on disk: a repaint asks again
    m_images.insert(url, image);
    emit arrived(url);
}

}  // namespace brix
