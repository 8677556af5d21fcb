#pragma once

#include <QSize>

class QWidget;

namespace brix {

// Device class of the settings pages.
enum class SettingsDeviceType { mobile, tablet, desktop };

struct SettingsViewport {
    // The selling screens' rule: width >= 1200 desktop; else shorter side >= 500 tablet;
    // else mobile.
    static SettingsDeviceType fromSize(const QSize& size);
    // fromSize of the size of the widget's window (the widget itself when it has none).
    static SettingsDeviceType of(const QWidget* widget);
};

}  // namespace brix
