/*
 * Shows a picked photo over its whole parent window and lets the user zoom and drag it. The
 * constructor covers the window, shows the page and leaves reading the photo to the next turn of
 * the event loop, with a ring in its place until then. The view is held in m_scale and m_offset:
 * input handlers change them, clampOffset() keeps the offset in range, and paintEvent() applies
 * both to the fitted photo. Leaving goes through close(), which reports through onClosed once.
 */
#include "features/products/presentation/screens/menu_image_preview_page.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "features/products/presentation/screens/menu_image_import_look.h"

#include <QBoxLayout>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace brix {

MenuImagePreviewPage::MenuImagePreviewPage(QWidget* window, PickedMenuImage image)
    : QWidget(window),
      m_picked(std::move(image)),
      m_loading(new ProgressRing(36, 3, this)),
      m_back(new QToolButton(this)),
      m_zoomColumn(new QWidget(this))
{
    setObjectName(QStringLiteral("menuImagePreview"));
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_loading->setColor(Qt::white);
    m_back->setObjectName(QStringLiteral("menuImagePreviewBack"));
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, Qt::white, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(44, 44);
    m_back->setToolTip(menuImportText(import_texts::back));
    m_back->setAccessibleName(menuImportText(import_texts::back));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"
                                         "QToolButton:focus { border: 2px solid white; border-radius: 22px; }"));
    connect(m_back, &QToolButton::clicked, this, [this] { close(); });
    auto* zoom = new QVBoxLayout(m_zoomColumn);
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->setSpacing(10);
    auto makeZoom = [this, zoom](const QString& name, const QString& glyph, const TextPair& tip) {
        auto* button = new QToolButton(m_zoomColumn);
        button->setObjectName(name);
        button->setText(glyph);
        button->setToolTip(menuImportText(tip));
        button->setAccessibleName(menuImportText(tip));
        button->setFixedSize(40, 40);
        button->setCursor(Qt::PointingHandCursor);
        // On the black page whatever the theme: a light disc with dark ink.
        button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,0.85); color: black; border: none;"
                                             " border-radius: 20px; font-size: 18px; font-weight: bold; }"
                                             "QToolButton:focus { border: 2px solid white; }"));
        zoom->addWidget(button);
        return button;
    };
    connect(makeZoom(QStringLiteral("menuImagePreviewZoomIn"), QStringLiteral("+"), import_texts::zoomIn), &QToolButton::clicked,
            this, &MenuImagePreviewPage::zoomIn);
    connect(makeZoom(QStringLiteral("menuImagePreviewZoomOut"), QStringLiteral("−"), import_texts::zoomOut),
            &QToolButton::clicked, this, &MenuImagePreviewPage::zoomOut);
    connect(makeZoom(QStringLiteral("menuImagePreviewReset"), QStringLiteral("⟲"), import_texts::resetZoom),
            &QToolButton::clicked, this, &MenuImagePreviewPage::resetZoom);
    // The page sits in no layout, so it learns the window's new size through this filter.
    window->installEventFilter(this);
    place();
    show();
    raise();
    setFocus();
    QPointer<MenuImagePreviewPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Bytes already in memory win; the path is read when there are none. A file that does not
        // open leaves the image null, and the page stays plain black once the ring is hidden.
        QByteArray bytes = self->m_picked.bytes;
        if (bytes.isEmpty() && !self->m_picked.path.isEmpty()) {
            QFile file(self->m_picked.path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        self->m_image = QImage::fromData(bytes);
        self->m_loading->hide();
        self->update();
    });
}

// setGeometry() can raise resizeEvent(), which calls this again; the second pass sets the same
// geometry, so it ends there. A new size also changes the offset's range, hence the clamp at the
// end.
void MenuImagePreviewPage::place()
{
    if (QWidget* window = parentWidget())
        setGeometry(window->rect());
    m_loading->move((width() - 36) / 2, (height() - 36) / 2);
    m_back->move(8, 8);
    m_zoomColumn->adjustSize();
    m_zoomColumn->move(width() - m_zoomColumn->width() - 16, height() - m_zoomColumn->height() - 16);
    clampOffset();
}

bool MenuImagePreviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MenuImagePreviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void MenuImagePreviewPage::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    // Deleted later, not here: the back button may still be emitting clicked, and onClosed runs
    // after this line.
    deleteLater();
    if (onClosed)
        onClosed();
}

// The photo's place before zoom: 4000 x 3000 on an 800 x 800 page becomes 800 x 600 with its top
// at 100.
QRectF MenuImagePreviewPage::fittedRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF shown = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
}

void MenuImagePreviewPage::clampOffset()
{
    // The page's content is the whole page: it may not be dragged past its own edges.
    const double minX = width() - m_scale * width();
    const double minY = height() - m_scale * height();
    // On a page 800 wide at scale 1.25, minX is -200 and x stays between -200 and 0; at scale 1
    // both bounds are 0, so a drag moves nothing. std::min keeps the lower bound from passing the
    // upper one, as std::clamp requires.
    m_offset.setX(std::clamp(m_offset.x(), std::min(0.0, minX), 0.0));
    m_offset.setY(std::clamp(m_offset.y(), std::min(0.0, minY), 0.0));
}

void MenuImagePreviewPage::zoomIn()
{
    // The offset stays: the photo grows from its current top-left corner.
    m_scale = std::clamp(m_scale * kStep, kMinScale, kMaxScale);
    clampOffset();
    update();
}

void MenuImagePreviewPage::zoomOut()
{
    const double next = std::clamp(m_scale / kStep, kMinScale, kMaxScale);
    // From 5 the steps are 4, 3.2, 2.56 and so on. A step that ends at 1 goes to resetZoom()
    // instead, and the small margin keeps a rounding remainder from counting as zoomed.
    if (next > 1.0 + 1e-9) {
        m_scale = next;
        clampOffset();
        update();
        return;
    }
    resetZoom();
}

void MenuImagePreviewPage::resetZoom()
{
    m_scale = 1.0;
    m_offset = QPointF();
    update();
}

// From scale 1 to 1.1 with the anchor at x = 400 and no offset: content is 400 and the new offset
// 400 - 440 = -40, so that point is still drawn at 400. The clamp may shift it near an edge.
void MenuImagePreviewPage::setScaleAround(double scale, QPointF anchor)
{
    const double next = std::clamp(scale, kMinScale, kMaxScale);
    // The point under the anchor stays under it.
    const QPointF content = (anchor - m_offset) / m_scale;
    m_scale = next;
    m_offset = anchor - content * m_scale;
    clampOffset();
    update();
}

void MenuImagePreviewPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        close();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    case Qt::Key_0:
        resetZoom();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MenuImagePreviewPage::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void MenuImagePreviewPage::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Each move adds the step since the last one. The start point follows even while the clamp
    // holds the photo, so turning back at an edge moves it at once.
    m_offset += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    clampOffset();
    update();
}

void MenuImagePreviewPage::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units. Finer devices send parts of it, and with pow() two half
    // notches zoom as much as a whole one.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    setScaleAround(m_scale * std::pow(1.1, notches), event->position());
}

void MenuImagePreviewPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The preview is a photo viewer: black whatever the theme.
    p.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Translate comes before scale: a page point c lands at m_offset + c * m_scale, the relation
    // setScaleAround() solves for the offset.
    p.translate(m_offset);
    p.scale(m_scale, m_scale);
    p.drawImage(fittedRect(), m_image);
}

}  // namespace brix
