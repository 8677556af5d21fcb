#pragma once

#include "core/theme/color/color_scheme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace brix {

class DesktopWindowCaptionButtons;
class WindowChromeChannel;
class WindowManager;

// Hides the native title bar and the native caption buttons; failures are ignored.
void applyHiddenDesktopTitleBar(WindowManager& windowManager, WindowChromeChannel& channel);

// The brightness of the active theme's colour scheme (light without a theme).
Brightness activeThemeBrightness();

// Shows its child unchanged and keeps the window in step with the theme: the hidden title
// bar, the window background in the theme's surface colour and the dark frame for dark
// themes, applied again only when the brightness or the surface colour changed.
class DesktopWindowChromeSync : public QWidget {
    Q_OBJECT
public:
    DesktopWindowChromeSync(QWidget* child, std::shared_ptr<WindowManager> windowManager,
                            std::shared_ptr<WindowChromeChannel> channel, QWidget* parent = nullptr);

    // Applies the active theme unless it was the last one applied.
    void syncIfNeeded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<WindowManager> m_windowManager;
    std::shared_ptr<WindowChromeChannel> m_channel;
    std::optional<Brightness> m_appliedBrightness;
    std::optional<QColor> m_appliedSurface;
    bool m_shown = false;
};

// The child fills the window; the caption buttons float over its top-right corner, drawn
// for the active theme's brightness.
class DesktopWindowCaptionOverlay : public QWidget {
    Q_OBJECT
public:
    DesktopWindowCaptionOverlay(QWidget* child, std::shared_ptr<WindowManager> windowManager,
                                QWidget* parent = nullptr);

    DesktopWindowCaptionButtons* captionButtons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeButtons();

    std::shared_ptr<WindowManager> m_windowManager;
    DesktopWindowCaptionButtons* m_buttons = nullptr;
};

}  // namespace brix
