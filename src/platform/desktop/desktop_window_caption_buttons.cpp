/*
 * Draws the minimise, maximise and close buttons and forwards their clicks to the window manager.
 * The maximise button follows the manager's signals rather than its own clicks, so its glyph shows
 * the state the window reached. The buttons share one dark flag, held by the strip.
 */
#include "platform/desktop/desktop_window_caption_buttons.h"

#include "platform/desktop/window_manager.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>

#include <exception>
#include <functional>

namespace brix {

namespace {

enum class CaptionGlyph { minimize, maximize, restore, close };

// A flat caption button in the style of the desktop's own: a thin glyph, a grey hover
// (red for close).
class CaptionButton final : public QAbstractButton {
public:
    // The flag is kept by reference, so a theme change needs only a repaint. It must therefore
    // outlive each paint of the button; passing a temporary would leave the reference dangling.
    CaptionButton(CaptionGlyph glyph, const bool& dark, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph), m_dark(dark)
    {
        setFixedSize(DesktopWindowCaptionButtons::buttonWidth, DesktopWindowCaptionButtons::buttonHeight);
        // A click on the button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the button when the pointer enters or leaves, which the hover test in
        // paintEvent relies on.
        setAttribute(Qt::WA_Hover);
    }

    void setGlyph(CaptionGlyph glyph)
    {
        m_glyph = glyph;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool hot = underMouse() || isDown();
        QColor fg = m_dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1F, 0x1F, 0x1F);
        if (hot) {
            if (m_glyph == CaptionGlyph::close) {
                p.fillRect(rect(), QColor(0xC4, 0x2B, 0x1C));
                fg = Qt::white;
            } else {
                // The low alpha (26 of 255 is about 10 percent white, 20 about 8 percent black)
                // tints whatever background lies beneath instead of hiding it.
                p.fillRect(rect(), m_dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20));
            }
        }
        // Only the close glyph has diagonals that need smoothing; smoothing could blur the thin
        // straight lines of the others.
        p.setRenderHint(QPainter::Antialiasing, m_glyph == CaptionGlyph::close);
        p.setPen(QPen(fg, 1));
        const QPointF c = QRectF(rect()).center();
        // Half the glyph's side: the maximise square runs from 5 left of the centre to 5 right of
        // it, 10 by 10.
        const double s = 5;
        switch (m_glyph) {
        case CaptionGlyph::minimize:
            p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
            break;
        case CaptionGlyph::maximize:
            p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
            break;
        case CaptionGlyph::restore:
            // The front window: with s = 5 an 8 by 8 square from (-5, -3) to (3, 5) around the
            // centre.
            p.drawRect(QRectF(c.x() - s, c.y() - s + 2, 2 * s - 2, 2 * s - 2));
            // The window behind is the same square moved 2 right and 2 up. Only its uncovered
            // edges are drawn, from (-3, -3) over the top and right sides to (3, 3), so no line
            // crosses the front one.
            p.drawPolyline(QPolygonF{{c.x() - s + 2, c.y() - s + 2}, {c.x() - s + 2, c.y() - s},
                                     {c.x() + s, c.y() - s}, {c.x() + s, c.y() + s - 2}, {c.x() + s - 2, c.y() + s - 2}});
            break;
        case CaptionGlyph::close:
            p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
            p.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
            break;
        }
    }

private:
    CaptionGlyph m_glyph;
    const bool& m_dark;
};

// Window-manager calls may fail; the chrome then stays as it is.
void quietly(const char* what, const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        qDebug("DesktopWindowCaptionButtons: %s failed: %s", what, e.what());
    }
}

}  // namespace

DesktopWindowCaptionButtons::DesktopWindowCaptionButtons(WindowManager* windowManager, bool dark, QWidget* parent)
    : QWidget(parent), m_windowManager(windowManager), m_dark(dark)
{
    setObjectName(QStringLiteral("desktopWindowCaptionButtons"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_minimize = new CaptionButton(CaptionGlyph::minimize, m_dark, this);
    m_minimize->setObjectName(QStringLiteral("captionMinimizeButton"));
    m_maximize = new CaptionButton(CaptionGlyph::maximize, m_dark, this);
    m_maximize->setObjectName(QStringLiteral("captionMaximizeButton"));
    m_close = new CaptionButton(CaptionGlyph::close, m_dark, this);
    m_close->setObjectName(QStringLiteral("captionCloseButton"));
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);
    m_maximize->setProperty("restore", false);

    connect(m_minimize, &QAbstractButton::clicked, this, [this] {
        if (m_windowManager)
            quietly("minimize", [this] { m_windowManager->minimize(); });
    });
    connect(m_maximize, &QAbstractButton::clicked, this, [this] {
        if (!m_windowManager)
            return;
        // The click does not change m_maximized itself. If the call fails no state is assumed, and
        // the next click tries the same action again.
        if (m_maximized)
            quietly("unmaximize", [this] { m_windowManager->unmaximize(); });
        else
            quietly("maximize", [this] { m_windowManager->maximize(); });
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_windowManager)
            quietly("close", [this] { m_windowManager->close(); });
    });

    if (m_windowManager) {
        connect(m_windowManager, &WindowManager::maximized, this, [this] { setMaximized(true); });
        connect(m_windowManager, &WindowManager::unmaximized, this, [this] { setMaximized(false); });
        // The signals tell only of changes, so a window that is already maximised has to be asked
        // for. If the question fails, the maximise glyph stays.
        quietly("isMaximized", [this] { setMaximized(m_windowManager->isMaximized()); });
    }
}

void DesktopWindowCaptionButtons::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
    // The buttons already see the new value through their reference and only have to be drawn
    // again.
    for (QWidget* button : {static_cast<QWidget*>(m_minimize), static_cast<QWidget*>(m_maximize),
                            static_cast<QWidget*>(m_close)})
        button->update();
}

void DesktopWindowCaptionButtons::setMaximized(bool maximized)
{
    m_maximized = maximized;
    // The cast holds because the constructor fills m_maximize with a CaptionButton; another kind
    // of button there would make it undefined.
    static_cast<CaptionButton*>(m_maximize)->setGlyph(maximized ? CaptionGlyph::restore : CaptionGlyph::maximize);
    m_maximize->setProperty("restore", maximized);
}

}  // namespace brix
