#pragma once

#include <QSize>

class QWidget;

namespace brix {

// Device class of the selling screens, from the logical window size.
enum class PosDeviceType { mobile, tablet, desktop };

struct PosViewport {
    // Width >= 1200: desktop; else shorter side >= 500: tablet; else mobile.
    static PosDeviceType fromSize(const QSize& size);
    // fromSize of the size of the widget's window (the widget itself when it has none).
    static PosDeviceType of(const QWidget* widget);
};

}  // namespace brix
