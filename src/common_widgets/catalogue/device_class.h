#pragma once

#include <QSize>

class QWidget;

namespace brix {

// The device class of a window, in this order (code that needs a tablet or larger compares
// the order).
enum class DeviceClass { mobile, tablet, desktop };

// Width >= 1200: desktop; else the shorter side >= 500: tablet; else mobile.
DeviceClass deviceClassFromSize(const QSize& size);
// deviceClassFromSize of the widget's window (the widget itself when it is the window).
DeviceClass deviceClassOf(const QWidget* widget);

}  // namespace brix
