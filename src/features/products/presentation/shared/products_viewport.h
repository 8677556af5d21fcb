#pragma once

#include "common_widgets/catalogue/device_class.h"

namespace brix {

// The device class of the catalogue screens (products, toppings, discounts).
using ProductsDeviceType = DeviceClass;

struct ProductsViewport {
    // Width >= 1200: desktop; else the shorter side >= 500: tablet; else mobile.
    static ProductsDeviceType fromSize(const QSize& size) { return deviceClassFromSize(size); }
    // fromSize of the widget's window; taken again on every resize.
    static ProductsDeviceType of(const QWidget* widget) { return deviceClassOf(widget); }
};

}  // namespace brix
