/*
 * Covers a window with a dimmed child widget that holds one panel. Put the content into panel()
 * before open(), which shows the overlay, places the panel and looks for a child to focus. Event
 * filters on the window and the panel call place() again when either needs another size. Escape
 * and a press outside the panel end in finish(), as does a caller's own answer; it hides the
 * overlay, schedules its deletion and reports through onClosed. No nested event loop runs, so
 * open() returns at once.
 */
#include "common_widgets/modal_overlay.h"

#include "core/theme/app_theme_data.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brix {

namespace {

constexpr int kOverlayMargin = 16;

// The panel's surface: rounded top corners and a handle for a sheet, rounded all round
// for a dialog.
class ModalOverlayPanel : public QWidget {
public:
    ModalOverlayPanel(ModalOverlay::Placement placement, QWidget* parent) : QWidget(parent), m_placement(placement) {}

    // Asked again at each paint, so a colour taken from the theme follows a theme change; when
    // empty, the surface colour is used.
    std::function<QColor()> color;
    bool handle = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData theme = AppThemeData::current();
        const AppColors colors = theme.colors();
        const QColor fill = color ? color() : colors.surface;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = theme.radius().xl;
        QPainterPath shape;
        if (m_placement == ModalOverlay::Placement::bottomSheet) {
            // The shape reaches r below the widget, so its lower round corners are cut off and the
            // sheet meets the window's edge squarely.
            shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
            p.fillPath(shape, fill);
            if (!handle)
                return;
            QPainterPath handlePath;
            handlePath.addRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
            p.fillPath(handlePath, colors.border);
        } else {
            // Half a pixel inwards, the one pixel border lies wholly inside the widget instead of
            // losing its outer half.
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
            p.fillPath(shape, fill);
            p.setPen(QPen(colors.borderVariant, 1));
            p.drawPath(shape);
        }
    }

private:
    ModalOverlay::Placement m_placement;
};

}  // namespace

// The window must not be null, as its event filter is set here. It is also the parent, so the
// overlay is destroyed with it.
ModalOverlay::ModalOverlay(QWidget* window, Placement placement, int maxPanelWidth, const QString& objectName)
    : QWidget(window), m_placement(placement), m_maxPanelWidth(maxPanelWidth), m_panel(new ModalOverlayPanel(placement, this))
{
    setObjectName(objectName);
    m_panel->setObjectName(objectName + QStringLiteral("Panel"));
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    m_panel->installEventFilter(this);
}

void ModalOverlay::place()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    setGeometry(window->rect());
    // With a window 400 wide and a limit of 560, a dialog gets 368 at x 16 and a sheet the full
    // 400 at x 0. The width is settled first because the height depends on it.
    const int room = std::max(0, window->width() - (m_placement == Placement::centered ? 2 * kOverlayMargin : 0));
    const int width = std::min(room, m_maxPanelWidth);
    const int height = panelHeight(width, window->height());
    const int x = (window->width() - width) / 2;
    const int y = m_placement == Placement::bottomSheet ? window->height() - height : (window->height() - height) / 2;
    m_panel->setGeometry(x, y, width, height);
}

int ModalOverlay::panelHeight(int width, int windowHeight) const
{
    // Wrapped text grows taller as the panel narrows, so such a layout is asked for its height at
    // the real width.
    const int height = m_panel->layout() && m_panel->layout()->hasHeightForWidth()
                           ? m_panel->layout()->totalHeightForWidth(width)
                           : m_panel->sizeHint().height();
    // In a window 800 high a dialog gets at most 768 and a sheet 752. The inner max keeps the
    // upper bound from going below zero in a tiny window, which std::clamp does not allow.
    const int maxHeight = windowHeight - (m_placement == Placement::centered ? 2 * kOverlayMargin : kOverlayMargin * 3);
    return std::clamp(height, 0, std::max(0, maxHeight));
}

void ModalOverlay::setPanelColor(std::function<QColor()> color)
{
    static_cast<ModalOverlayPanel*>(m_panel)->color = std::move(color);
    m_panel->update();
}

void ModalOverlay::setHandleShown(bool shown)
{
    static_cast<ModalOverlayPanel*>(m_panel)->handle = shown;
    m_panel->update();
}

void ModalOverlay::open()
{
    show();
    raise();
    place();
    // If the next widget in the focus chain is no focusable child of the panel, the overlay takes
    // the focus itself, so Escape and Enter still reach keyPressEvent.
    QWidget* first = m_panel->nextInFocusChain();
    if (first && m_panel->isAncestorOf(first) && first->focusPolicy() != Qt::NoFocus)
        first->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The window's size, or the content's height once styled (fonts settle when shown).
    if ((watched == parentWidget() && event->type() == QEvent::Resize)
        || (watched == m_panel && event->type() == QEvent::LayoutRequest))
        place();
    return false;
}

void ModalOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(true);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button && m_panel->isAncestorOf(button))
            button->click();
        else if (onAccept)
            onAccept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event)
{
    // Presses the panel's content ignores come up to the overlay too, so the position decides.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        finish(true);
}

void ModalOverlay::paintEvent(QPaintEvent*)
{
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.32);
    QPainter p(this);
    p.fillRect(rect(), scrim);
}

void ModalOverlay::finish(bool dismissed)
{
    if (m_closing)
        return;
    // Set before the callback, so a finish() called from within onClosed returns at once.
    // deleteLater keeps the object alive until the running event handler is done.
    m_closing = true;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
    if (onClosed)
        onClosed(dismissed);
}

}  // namespace brix
