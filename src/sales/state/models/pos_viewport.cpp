/*
 * Sorts window sizes into device classes. Width is tested first, so 1300 × 400 is a desktop, while
 * 1000 × 450 is mobile by its shorter side. Without a widget the answer is mobile.
 */
#include "sales/state/models/pos_viewport.h"

#include <QWidget>

#include <algorithm>

namespace brix {

PosDeviceType PosViewport::fromSize(const QSize& size)
{
    if (size.width() >= 1200)
        return PosDeviceType::desktop;
    if (std::min(size.width(), size.height()) >= 500)
        return PosDeviceType::tablet;
    return PosDeviceType::mobile;
}

PosDeviceType PosViewport::of(const QWidget* widget)
{
    if (!widget)
        return PosDeviceType::mobile;
    const QWidget* window = widget->window();
    return fromSize(window ? window->size() : widget->size());
}

}  // namespace brix
