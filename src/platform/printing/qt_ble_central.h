#pragma once

#include "platform/printing/ble_central.h"
#include "platform/time/timer_factory.h"

#include <QHash>

#include <memory>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;

namespace brix {

// The central role over Qt Bluetooth (QLowEnergyController, QBluetoothLocalDevice and a
// low-energy QBluetoothDeviceDiscoveryAgent). It needs a Bluetooth adapter; without one
// every connection fails, it reports no support, and the adapter state and scans throw
// BleUnavailableError. While a device object is in use, asking for the same
// remote id again gives the same object (and so its connection).
class QtBleCentral final : public BleCentral {
public:
    explicit QtBleCentral(TimerFactory& timers = QtTimerFactory::instance());
    ~QtBleCentral() override;

    std::shared_ptr<BleDevice> device(const QString& remoteId) override;

    QCoro::Task<bool> isSupported() override;
    QCoro::Task<BleAdapterState> adapterState() override;
    QCoro::Task<> startScan(std::chrono::milliseconds limit = scanLimit) override;
    QCoro::Task<> stopScan() override;
    bool isScanning() const override;
    QList<BleScanResult> scanResults() const override;
    QCoro::Task<QList<BleDeviceNames>> pairedDevices() override;

private:
    static bool hasAdapter();
    QBluetoothLocalDevice& localDevice();
    void setScanning(bool scanning);

    TimerFactory& m_timers;
    QHash<QString, std::weak_ptr<BleDevice>> m_devices;
    std::unique_ptr<QBluetoothLocalDevice> m_local;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
    QList<BleScanResult> m_results;
    bool m_scanning = false;
};

}  // namespace brix
