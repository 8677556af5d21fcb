/*
 * Paints an account's round picture and fetches it over the network when the account has one. The
 * constructor starts a detached coroutine that awaits the loader, stores the image and requests a
 * repaint; m_shown tells paintEvent whether to draw the initials, the loading arc or the picture.
 * The default loader shares one network manager among the avatars, made on first use and deleted
 * by a routine that runs as the application object ends. A download can therefore outlive its
 * widget, or lose its reply, so both are held through QPointer and checked after each wait.
 */
#include "common_widgets/account_avatar.h"

#include "core/theme/app_theme_data.h"
#include "platform/async/detach.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace brix {

namespace {

// Returned by reference, so that pictureNetwork() and the release routine change the same pointer.
QNetworkAccessManager*& pictureNetworkSlot()
{
    static QNetworkAccessManager* manager = nullptr;
    return manager;
}

// Runs inside the application object's destructor, while the application still exists: a
// manager that outlived it would touch a gone application from its worker threads.
void releasePictureNetwork()
{
    delete pictureNetworkSlot();
    // Cleared so that a later application object in the same process gets a new manager instead of
    // a dangling pointer.
    pictureNetworkSlot() = nullptr;
}

}  // namespace

// Its own manager: the disk cache is for pictures only, never the API's replies.
QNetworkAccessManager* AccountAvatar::pictureNetwork()
{
    QNetworkAccessManager*& manager = pictureNetworkSlot();
    if (!manager) {
        QCoreApplication* app = QCoreApplication::instance();
        // The manager belongs to the thread that creates it, so creation is refused on another
        // thread or without an application object.
        if (!app || app->thread() != QThread::currentThread())
            throw std::runtime_error("pictures load in the application's thread only");
        manager = new QNetworkAccessManager;
        auto* cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                 + QStringLiteral("/images"));
        manager->setCache(cache);
        // Registered together with the creation, so each manager is deleted once.
        qAddPostRoutine(releasePictureNetwork);
    }
    return manager;
}

AccountAvatar::AccountAvatar(UserAccount account, int size, bool selected, QWidget* parent, ImageLoader loader)
    : QWidget(parent), m_account(std::move(account)), m_size(size), m_selected(selected),
      m_loader(loader ? std::move(loader) : ImageLoader(&AccountAvatar::loadCachedImage))
{
    setObjectName(QStringLiteral("accountAvatar"));
    setFixedSize(m_size, m_size);
    const QString avatar = m_account.avatar.value_or(QString());
    if (!avatar.isEmpty()) {
        // Set before the coroutine starts: it runs at once up to its first suspension, and a
        // loader that finishes without waiting would have its result overwritten by this state.
        m_shown = Shown::loading;
        async::detach(load(QUrl(avatar)), QStringLiteral("account avatar"));
    }
}

// The URL is taken by value because the coroutine outlives the caller's temporary.
QCoro::Task<> AccountAvatar::load(QUrl url)
{
    QPointer<AccountAvatar> self(this);
    QImage image;
    try {
        auto task = m_loader(url);
        image = co_await task;
    } catch (const std::exception& e) {
        qDebug("AccountAvatar: picture not loaded: %s", e.what());
    }
    // The widget may have been deleted during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_picture = image;
    // A failed load leaves the image null, which brings the initials back.
    m_shown = image.isNull() ? Shown::initials : Shown::picture;
    update();
}

QCoro::Task<QImage> AccountAvatar::loadCachedImage(QUrl url)
{
    QNetworkAccessManager* network = pictureNetwork();
    QNetworkRequest request(url);
    // A stored copy is used even when stale; the network is asked only when the cache has none.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Counts time without progress, so a slow picture that keeps arriving is not cut off after 30
    // seconds.
    request.setTransferTimeout(30000);
    QPointer<QNetworkReply> reply = network->get(request);
    // Refused as soon as the announced length or what came passes the cap, before the
    // whole body sits in memory.
    auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply* watched = reply.get();
    // Exactly 2097152 bytes pass, one more aborts. The flag is set before abort(), which emits
    // signals synchronously and could otherwise enter here again.
    const auto cut = [watched, tooLarge](qint64 bytes) {
        if (bytes > accountAvatarMaxBytes && !*tooLarge) {
            *tooLarge = true;
            watched->abort();
        }
    };
    // A reply without a length header leaves `known` false; the two connections below then measure
    // what arrives.
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, cut] {
        bool known = false;
        const qint64 announced = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            cut(announced);
    });
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched, [cut](qint64 received, qint64) { cut(received); });
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [watched, cut] { cut(watched->bytesAvailable()); });
    auto finished = qCoro(watched).waitForFinished();
    co_await finished;
    if (!reply)
        throw std::runtime_error("the application ended before the picture came");
    // Deletion waits for the event loop, so the reply can still be read below, and every throw
    // from here on leaves it cleaned up.
    reply->deleteLater();
    // Tested before the network error, because an aborted reply also reports one and would hide
    // the real cause.
    if (*tooLarge)
        throw std::runtime_error("picture over the size cap");
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    if (reply->bytesAvailable() > accountAvatarMaxBytes)
        throw std::runtime_error("picture over the size cap");
    const QImage image = QImage::fromData(reply->readAll());
    if (image.isNull())
        throw std::runtime_error("not a picture");
    co_return image;
}

void AccountAvatar::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    const ColorScheme scheme = theme.colorScheme();
    const QColor fill = scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    const QColor onFill = scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_size, m_size);

    if (m_shown == Shown::picture) {
        QPainterPath clip;
        clip.addEllipse(circle);
        // Saved and restored so that the clip ends before the ring and the dot: at size 56 the
        // dot's centre, (49, 49), lies outside the circle.
        p.save();
        p.setClipPath(clip);
        p.drawImage(circle, m_picture.scaled(m_size, m_size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        if (m_shown == Shown::loading) {
            p.setPen(QPen(onFill, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree, counterclockwise from three o'clock: the arc
            // starts at the top and leaves the upper right quarter open.
            p.drawArc(circle.adjusted(m_size / 3.0, m_size / 3.0, -m_size / 3.0, -m_size / 3.0), 90 * 16, 270 * 16);
        } else {
            QFont font = this->font();
            font.setPointSizeF(theme.typo().titleMedium.fontSize.value_or(16));
            font.setBold(true);
            p.setFont(font);
            p.setPen(onFill);
            p.drawText(circle, Qt::AlignCenter, m_account.initials());
        }
    }
    if (m_selected) {
        p.setPen(QPen(scheme.primary, 2));
        p.setBrush(Qt::NoBrush);
        // A 2 pixel pen straddles its path, so the inset of 1 keeps the ring inside the widget.
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    if (m_account.isActive) {
        const QRectF dot(m_size - 14, m_size - 14, 14, 14);
        // The outline in the window's colour sets the dot apart from the picture beneath it.
        p.setPen(QPen(palette().color(QPalette::Window), 2));
        p.setBrush(QColor(0x4C, 0xAF, 0x50));
        p.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }
}

}  // namespace brix
