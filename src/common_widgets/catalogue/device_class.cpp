/*
 * Sorts a window by its current size, so the answer can change as the window is resized.
 */
#include "common_widgets/catalogue/device_class.h"

#include <QWidget>

#include <algorithm>

namespace brix {

DeviceClass deviceClassFromSize(const QSize& size)
{
    if (size.width() >= 1200)
        return DeviceClass::desktop;
    // A 1000 x 480 window is mobile, because its shorter side is below 500.
    if (std::min(size.width(), size.height()) >= 500)
        return DeviceClass::tablet;
    return DeviceClass::mobile;
}

DeviceClass deviceClassOf(const QWidget* widget)
{
    if (!widget)
        return DeviceClass::mobile;
    const QWidget* window = widget->window();
    return deviceClassFromSize(window ? window->size() : widget->size());
}

}  // namespace brix
