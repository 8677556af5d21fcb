#pragma once

#include "common_widgets/catalogue/device_class.h"

namespace brix {

// The device class of the customer screens.
using CustomersDeviceType = DeviceClass;

struct CustomersViewport {
    // Width >= 1200: desktop; else the shorter side >= 500: tablet; else mobile.
    static CustomersDeviceType fromSize(const QSize& size) { return deviceClassFromSize(size); }
    // fromSize of the widget's window; taken again on every resize.
    static CustomersDeviceType of(const QWidget* widget) { return deviceClassOf(widget); }
};

}  // namespace brix
