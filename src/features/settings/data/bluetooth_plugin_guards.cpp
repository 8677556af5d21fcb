/*
 * Wraps two calls of the Bluetooth central as coroutines whose failures end in a plain result
 * instead of an exception. Both accept a null central and take the shared pointer by value, so the
 * central stays alive while they are suspended.
 */
#include "features/settings/data/bluetooth_plugin_guards.h"

#include "platform/printing/ble_central.h"

#include <QDebug>

namespace brix {

QCoro::Task<bool> isBluetoothPluginUsable(std::shared_ptr<BleCentral> central)
{
    if (!central)
        co_return false;
    try {
        auto asking = central->isSupported();
        const bool supported = co_await asking;
        co_return supported;
    } catch (const std::exception& error) {
        qDebug() << "BluetoothPluginGuards: Bluetooth not usable:" << error.what();
    } catch (...) {
        qDebug() << "BluetoothPluginGuards: Bluetooth not usable";
    }
    // Both handlers fall through to here, so a failed question counts as no Bluetooth.
    co_return false;
}

QCoro::Task<> stopBluetoothScanSafe(std::shared_ptr<BleCentral> central)
{
    if (!central)
        co_return;
    try {
        auto stopping = central->stopScan();
        co_await stopping;
    } catch (...) {
        // Nothing to do about a scan that cannot be stopped.
    }
}

}  // namespace brix
