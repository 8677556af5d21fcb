#pragma once

// Product pictures for painted tiles and rows: a delegate asks for the picture of an
// address while it paints; the first ask starts one load through the disk-cached image
// loader and paints the placeholder, and `arrived` tells the view to repaint once the
// picture is in. A failed address is not asked again. Pictures are kept scaled down, and
// forgotten (they stay on disk) when many are held.

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>

namespace brix {

class TablePosTilePictures : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<QImage>(QUrl)>;
    static constexpr int kMaxSide = 320;
    static constexpr int kMaxHeld = 400;

    // The disk-cached image loader when none is given.
    explicit TablePosTilePictures(Loader loader = {}, QObject* parent = nullptr);

    // The picture once it has arrived; nullptr while it loads, after a failure, or for a
    // blank address (the first ask starts the load).
    const QImage* picture(const QString& url);
    bool isLoading(const QString& url) const { return m_loading.contains(url); }

signals:
    void arrived(const QString& url);

private:
    QCoro::Task<> load(QString url);

    Loader m_loader;
    QHash<QString, QImage> m_images;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

}  // namespace brix
