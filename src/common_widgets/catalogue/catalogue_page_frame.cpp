/*
 * Places one child in a centred box of limited width over a painted background, and takes the
 * focus from a text field when a press lands elsewhere in a watched tree. The frame has no layout:
 * it computes the child's rectangle from its size and device class on each resize and show. The
 * watching is done by an event filter on the application, which lives as long as the widget it
 * watches.
 */
#include "common_widgets/catalogue/catalogue_page_frame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace brix {

namespace {

bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// A field's inner parts (a text edit's viewport, a spin box's line edit) count as the field.
bool insideTextInput(const QWidget* widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (isTextInput(widget))
            return true;
    }
    // The loop stops at the window without testing it, so that is done here; the pointer is null
    // if the chain ended first.
    return widget && isTextInput(widget);
}

// Watches the application's presses for one widget tree.
class CatalogueTapDismisser : public QObject {
public:
    // The body is the parent, so the filter goes away with it. It sits on the application because
    // a filter on the body would miss presses delivered to its descendants.
    explicit CatalogueTapDismisser(QWidget* body) : QObject(body), m_body(body)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the events of all objects, so the cheap type test comes first. Presses
        // also reach window objects that are not widgets, hence the check before the cast.
        if (event->type() != QEvent::MouseButtonPress || !m_body || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != m_body && !m_body->isAncestorOf(widget))
            return false;
        // Qt has already handed the focus to a pressed field: leave it there.
        if (!insideTextInput(widget))
            dismissCatalogueKeyboard();
        return false;
    }

private:
    QPointer<QWidget> m_body;
};

}  // namespace

CataloguePageFrame::CataloguePageFrame(QWidget* child, const QColor& background, QWidget* parent)
    : QWidget(parent), m_child(child), m_background(background)
{
    setObjectName(QStringLiteral("cataloguePageFrame"));
    if (child)
        child->setParent(this);
}

// On a desktop 1400 wide the box is 1180, so the content starts at 110 + 28 = 138 and is 1124
// wide. At 1000 the box is the whole width and the content 944. The clamp to 0 covers a frame
// narrower than its two margins.
QRect CataloguePageFrame::contentRect(int width, int height, DeviceClass device)
{
    int maxWidth = width;
    int margin = 0;
    if (device == DeviceClass::desktop) {
        maxWidth = 1180;
        margin = 28;
    } else if (device == DeviceClass::tablet) {
        maxWidth = 960;
        margin = 20;
    }
    const int boxWidth = std::min(width, maxWidth);
    const int left = (width - boxWidth) / 2 + margin;
    return QRect(left, 0, std::max(0, boxWidth - 2 * margin), height);
}

void CataloguePageFrame::place()
{
    if (m_child)
        m_child->setGeometry(contentRect(width(), height(), deviceClassOf(this)));
}

void CataloguePageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// The device class can have changed since the last resize, so the child is placed again.
void CataloguePageFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place();
}

void CataloguePageFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

// focusWidget() covers the whole application, so the field that loses focus may lie outside the
// tree that was pressed.
void dismissCatalogueKeyboard()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && isTextInput(focused))
        focused->clearFocus();
}

QWidget* wrapCatalogueTapToDismissKeyboard(QWidget* body)
{
    if (body)
        new CatalogueTapDismisser(body);
    return body;
}

}  // namespace brix
