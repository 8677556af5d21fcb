#pragma once

// Guards around the Bluetooth LE central for the printer settings pages, so that they keep
// working on machines without Bluetooth or its platform part. Neither ever throws.

#include <QCoroTask>

#include <memory>

namespace brix {

class BleCentral;

// Whether Bluetooth can be used here: the central's answer, false when the question fails
// (the failure goes to the debug output).
QCoro::Task<bool> isBluetoothPluginUsable(std::shared_ptr<BleCentral> central);

// Stops a running scan; every failure is ignored.
QCoro::Task<> stopBluetoothScanSafe(std::shared_ptr<BleCentral> central);

}  // namespace brix
