/*
 * Paints a picture cropped to a rounded box, or an icon while there is none. setUrl and setImage
 * both raise m_generation, and each load carries the number it started with, so a late answer to
 * an older request is dropped. State changes go through show(), which stores state and picture
 * together, asks for a repaint and emits shownChanged.
 */
#include "common_widgets/network_image_view.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/app_theme_data.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace brix {

NetworkImageView::NetworkImageView(QWidget* parent, ImageLoader loader)
    : QWidget(parent), m_loader(loader ? std::move(loader) : ImageLoader(&AccountAvatar::loadCachedImage))
{
    setObjectName(QStringLiteral("networkImageView"));
}

void NetworkImageView::setUrl(const QString& url)
{
    const QString trimmed = url.trimmed();
    // An address that is loading, shown or broken is not asked for again; to retry a broken one,
    // call clear() first.
    if (trimmed == m_url && m_shown != Shown::placeholder)
        return;
    m_url = trimmed;
    const int generation = ++m_generation;
    if (trimmed.isEmpty()) {
        show(Shown::placeholder);
        return;
    }
    show(Shown::loading);
    async::detach(load(trimmed, generation), QStringLiteral("network image"));
}

void NetworkImageView::setImage(const QImage& image)
{
    ++m_generation;
    m_url.clear();
    if (image.isNull())
        show(Shown::placeholder);
    else
        show(Shown::picture, image);
}

void NetworkImageView::clear()
{
    setImage(QImage());
}

// The address is taken by value because the coroutine may still run after the caller's string is
// gone.
QCoro::Task<> NetworkImageView::load(QString url, int generation)
{
    QPointer<NetworkImageView> self(this);
    QImage image;
    try {
        auto loading = m_loader(QUrl(url));
        image = co_await loading;
    } catch (const std::exception& e) {
        qDebug("NetworkImageView: picture not loaded: %s", e.what());
    }
    // The widget may have been deleted during the wait, so self is checked before any member is
    // touched. A caught exception leaves the image null, which shows as broken.
    if (!self || generation != self->m_generation)
        co_return;
    show(image.isNull() ? Shown::broken : Shown::picture, image);
}

void NetworkImageView::show(Shown shown, QImage image)
{
    m_shown = shown;
    m_image = std::move(image);
    update();
    emit shownChanged();
}

void NetworkImageView::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void NetworkImageView::setColors(const QColor& background, const QColor& icon)
{
    m_background = background;
    m_icon = icon;
    update();
}

void NetworkImageView::paintEvent(QPaintEvent*)
{
    const AppColors colors = AppThemeData::current().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(shape);
    p.fillPath(shape, m_background.isValid() ? m_background : colors.surfaceVariant);
    if (m_shown == Shown::picture) {
        // A 400 by 200 picture in a 100 by 100 box becomes 200 by 100 and is drawn at x -50, so
        // the clip cuts 50 from each side.
        const QImage cover = m_image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPointF((width() - cover.width()) / 2.0, (height() - cover.height()) / 2.0), cover);
        return;
    }
    // Half the shorter side, at most 48: a box 60 by 200 gives 30, one 200 by 120 gives 48.
    const int side = std::min(48, std::min(width(), height()) / 2);
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor icon = m_icon.isValid() ? m_icon : colors.textSecondary;
    if (m_shown == Shown::broken)
        paintCatalogueGlyph(p, CatalogueGlyph::error, icon, box);
    else if (m_shown == Shown::placeholder)
        paintCatalogueGlyph(p, CatalogueGlyph::photo, icon, box);
    else {
        QColor faint = icon;
        faint.setAlphaF(0.5);
        paintCatalogueGlyph(p, CatalogueGlyph::photo, faint, box);
    }
}

}  // namespace brix
