#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace brix {

// A modal layer over a window: a dimming scrim and one panel, either a bottom sheet
// (rounded top corners, a drag handle, at most `maxPanelWidth` wide, centred at the bottom)
// or a centred dialog (rounded corners, at most `maxPanelWidth` wide). Esc or a press on
// the scrim dismisses it. Lay the content out in panel(); the panel follows the window's
// size and the content's height (scrolling is the content's own affair).
class ModalOverlay : public QWidget {
public:
    enum class Placement { bottomSheet, centered };

    ModalOverlay(QWidget* window, Placement placement, int maxPanelWidth, const QString& objectName);

    QWidget* panel() const { return m_panel; }

    // Hides the overlay and deletes it later; the first call runs onClosed, later ones
    // nothing. `dismissed` tells whether it was closed without an answer.
    void finish(bool dismissed = false);
    bool isClosing() const { return m_closing; }
    std::function<void(bool dismissed)> onClosed;
    // Enter or Return: a focused button of the panel is clicked, else this runs (when set).
    std::function<void()> onAccept;

    // Shows the overlay over the window and focuses the panel's first focusable child.
    void open();
    // Places the panel again (after its content changed its height).
    void place();

    // A bottom sheet's panel in another colour than the surface, or without the drag handle.
    void setPanelColor(std::function<QColor()> color);
    void setHandleShown(bool shown);

protected:
    // The panel's height at `width` in a window `windowHeight` high: what its layout asks,
    // leaving the window's top uncovered.
    virtual int panelHeight(int width, int windowHeight) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Placement m_placement;
    int m_maxPanelWidth;
    QWidget* m_panel;
    bool m_closing = false;
};

}  // namespace brix
