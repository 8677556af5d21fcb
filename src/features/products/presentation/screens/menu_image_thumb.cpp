/*
 * Draws a small square preview of a picked photo and calls onOpen on a click or on Enter or Space.
 * The constructor shows a ring and queues the reading; the queued step stores a reduced picture,
 * sets m_read and repaints.
 */
#include "features/products/presentation/screens/menu_image_thumb.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/progress_ring.h"
#include "features/products/presentation/product_forms/product_form_widgets.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace brix {

MenuImageThumb::MenuImageThumb(const PickedMenuImage& image, const QString& name, QWidget* parent)
    : QWidget(parent), m_ring(new ProgressRing(24, 2.5, this))
{
    setObjectName(name);
    setFixedSize(kSize, kSize);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(image.name);
    setAccessibleName(image.name);
    m_ring->move((kSize - 24) / 2, (kSize - 24) / 2);
    QPointer<MenuImageThumb> self(this);
    // Decoding a large photo waits for the first frame.
    QTimer::singleShot(0, this, [self, image] {
        if (!self)
            return;
        QByteArray bytes = image.bytes;
        if (bytes.isEmpty() && !image.path.isEmpty()) {
            QFile file(image.path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        QImage decoded = QImage::fromData(bytes);
        // Kept at twice the widget's size and no larger, which leaves detail for dense screens:
        // 4000 x 3000 becomes 256 x 192.
        if (!decoded.isNull())
            self->m_picture = decoded.scaled(kSize * 2, kSize * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        self->m_ring->hide();
        self->m_read = true;
        self->update();
    });
}

void MenuImageThumb::paintEvent(QPaintEvent*)
{
    const ProductFormLook look = ProductFormLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(clip, look.border);
    if (!m_picture.isNull()) {
        p.save();
        p.setClipPath(clip);
        // That 256 x 192 picture is drawn 128 x 96 from x = -16, so the clip cuts 16 pixels on
        // each side.
        const QSizeF shown = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                            shown.height());
        p.drawImage(target, m_picture);
        p.restore();
    } else if (m_read) {
        paintCatalogueGlyph(p, CatalogueGlyph::photo, look.muted, QRectF(rect()).adjusted(30, 30, -30, -30));
    }
    if (hasFocus()) {
        p.setPen(QPen(look.accent, 2));
        p.drawPath(clip);
    }
}

void MenuImageThumb::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the square cancels the click.
    if (rect().contains(event->position().toPoint()) && onOpen)
        onOpen();
}

void MenuImageThumb::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onOpen) {
        onOpen();
        return;
    }
    QWidget::keyPressEvent(event);
}


}  // namespace brix
