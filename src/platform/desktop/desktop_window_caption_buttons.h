#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace brix {

class WindowManager;

// Minimise, maximise / restore and close, left to right, drawn for a light or a dark
// background (46 x 32 each). The middle button follows the window's maximise events.
class DesktopWindowCaptionButtons : public QWidget {
    Q_OBJECT
public:
    static constexpr int buttonWidth = 46;
    static constexpr int buttonHeight = 32;

    DesktopWindowCaptionButtons(WindowManager* windowManager, bool dark, QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    bool isMaximized() const { return m_maximized; }

private:
    void setMaximized(bool maximized);

    QPointer<WindowManager> m_windowManager;
    bool m_dark;
    bool m_maximized = false;
    QAbstractButton* m_minimize;
    QAbstractButton* m_maximize;
    QAbstractButton* m_close;
};

}  // namespace brix
