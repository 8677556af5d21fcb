/*
 * Keeps a single child in a centred column over a painted background. No layout is installed, so
 * each resize runs place(), which sets the child's geometry by hand, while the size hints pass
 * through from the child.
 */
#include "features/settings/presentation/shared/settings_page_frame.h"

#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_viewport.h"

#include <QPainter>

#include <algorithm>

namespace brix {

SettingsPageFrame::SettingsPageFrame(QWidget* child, Background background, QWidget* parent)
    : QWidget(parent), m_child(child), m_background(std::move(background))
{
    setObjectName(QStringLiteral("settingsPageFrame"));
    m_child->setParent(this);
    m_child->show();
}

QSize SettingsPageFrame::sizeHint() const
{
    return m_child->sizeHint();
}

QSize SettingsPageFrame::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

void SettingsPageFrame::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_background(SettingsColors::current()));
}

void SettingsPageFrame::resizeEvent(QResizeEvent*)
{
    place();
}

void SettingsPageFrame::place()
{
    int maxWidth = width();
    int margin = 0;
    switch (SettingsViewport::of(this)) {
    case SettingsDeviceType::desktop:
        maxWidth = 1180;
        margin = 28;
        break;
    case SettingsDeviceType::tablet:
        maxWidth = 960;
        margin = 20;
        break;
    case SettingsDeviceType::mobile:
        break;
    }
    // On desktop a frame 1200 wide gives the child min(1180, 1144) = 1144 at x 28, and one 1400
    // wide gives 1180 at x 110. The outer max keeps a frame narrower than its two margins from
    // producing a negative width.
    const int childWidth = std::max(0, std::min(maxWidth, width() - 2 * margin));
    m_child->setGeometry((width() - childWidth) / 2, 0, childWidth, height());
}

}  // namespace brix
