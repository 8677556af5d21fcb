/*
 * Lays out the title bar and turns mouse input on it into window-manager calls. A left press
 * stores its position, and a move far enough from it starts one window drag. A release or double
 * click clears the position. A std::exception from the window manager is only logged, so the bar
 * goes on working.
 */
#include "platform/desktop/custom_title_bar.h"

#include "platform/desktop/window_manager.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <exception>

namespace brix {

CustomTitleBar::CustomTitleBar(QWidget* content, WindowManager* windowManager, QWidget* parent)
    : QWidget(parent), m_windowManager(windowManager)
{
    setObjectName(QStringLiteral("customTitleBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (content)
        row->addWidget(content, 1);
    else
        row->addStretch(1);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("captionButtonsStrip"));
    strip->setFixedWidth(captionButtonsWidth);
    // Presses on the strip fall through to the bar, so the window can be dragged there too.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(strip);
}

void CustomTitleBar::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void CustomTitleBar::paintEvent(QPaintEvent*)
{
    // Until a valid colour is set nothing is painted, and what lies behind shows.
    if (!m_background.isValid())
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

void CustomTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    event->accept();
}

// The move starts once the pointer really moves, so a double click still reaches us.
void CustomTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    // With a drag distance of 10, a move by (6, 3) counts 9 and is ignored, while (6, 4) counts 10
    // and starts the drag.
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the call, so further moves of the same press do not start a second drag.
    m_pressedAt.reset();
    if (!m_windowManager)
        return;
    try {
        m_windowManager->startDragging();
    } catch (const std::exception& e) {
        qDebug("CustomTitleBar: startDragging failed: %s", e.what());
    }
}

void CustomTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    event->accept();
}

void CustomTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    if (event->button() != Qt::LeftButton || !m_windowManager)
        return;
    try {
        if (m_windowManager->isMaximized())
            m_windowManager->unmaximize();
        else
            m_windowManager->maximize();
    } catch (const std::exception& e) {
        qDebug("CustomTitleBar: maximise / restore failed: %s", e.what());
    }
}

}  // namespace brix
