#pragma once

#include "platform/printing/printing_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace brix {

// A characteristic of a discovered service, with the write properties the printers use.
struct BleCharacteristic {
    QString serviceUuid;
    QString uuid;
    bool canWrite = false;
    bool canWriteWithoutResponse = false;

    bool operator==(const BleCharacteristic&) const = default;
};

struct BleService {
    QString uuid;
    QList<BleCharacteristic> characteristics;

    bool operator==(const BleService&) const = default;
};

enum class BleWriteMode {
    withoutResponse,
    withResponse,  // one value of at most MTU - 3 bytes
    longWrite,     // one value of any length, with response (prepared writes)
};

enum class BleAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };

// A device seen by a scan or known to the system, with the names the system keeps for it.
struct BleDeviceNames {
    QString remoteId;        // a MAC address, or a platform UUID
    QString advertisedName;  // the last name the device advertised
    QString platformName;    // the name the operating system gives it

    bool operator==(const BleDeviceNames&) const = default;
};

// One device of a scan: the name of its advertisement (may be empty) and its signal.
struct BleScanResult {
    BleDeviceNames device;
    QString advertisementName;
    int rssi = 0;  // dBm

    bool operator==(const BleScanResult&) const = default;
};

// The machine has no Bluetooth the central can use (no adapter, no platform support).
class BleUnavailableError : public PrintingError {
public:
    using PrintingError::PrintingError;
};

// Changes the central reports. Results always come as the whole list so far.
class BleCentralEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void adapterStateChanged(brix::BleAdapterState state);
    void scanResultsChanged(const QList<brix::BleScanResult>& results);
    void scanningChanged(bool scanning);
};

// One remote Bluetooth LE device. Operations throw PrintingError on failure or when their
// time limit passes.
class BleDevice {
public:
    virtual ~BleDevice() = default;

    virtual QString remoteId() const = 0;
    virtual bool isConnected() const = 0;
    virtual QCoro::Task<> connect(std::chrono::milliseconds timeLimit) = 0;
    // Services in discovery order, characteristics in their order within the service.
    virtual QCoro::Task<QList<BleService>> discoverServices() = 0;
    virtual QCoro::Task<> write(BleCharacteristic characteristic, QByteArray value, BleWriteMode mode,
                                std::chrono::milliseconds timeLimit) = 0;
    // The negotiated ATT MTU; 0 when the device reports none.
    virtual int mtu() const = 0;
    virtual QCoro::Task<> disconnect() = 0;
};

// The Bluetooth LE central role of this machine.
class BleCentral {
public:
    static constexpr std::chrono::seconds scanLimit{30};

    virtual ~BleCentral() = default;

    // The device with this remote id (a MAC address, or a platform UUID), connected or not.
    // Throws PrintingError when the id cannot name a device.
    virtual std::shared_ptr<BleDevice> device(const QString& remoteId) = 0;

    // Whether this machine has Bluetooth LE at all.
    virtual QCoro::Task<bool> isSupported() = 0;
    // The adapter's state now; changes come as events. Throws BleUnavailableError without
    // an adapter.
    virtual QCoro::Task<BleAdapterState> adapterState() = 0;
    // Stops a running scan, empties the results and starts scanning; the scan stops by
    // itself after `limit`. Completes once it is under way; throws PrintingError when it
    // cannot start (BleUnavailableError without an adapter).
    virtual QCoro::Task<> startScan(std::chrono::milliseconds limit = scanLimit) = 0;
    // Stops the scan; nothing when none runs. The results stay.
    virtual QCoro::Task<> stopScan() = 0;
    virtual bool isScanning() const = 0;
    // The results of the last scan, one per device.
    virtual QList<BleScanResult> scanResults() const = 0;
    // The devices the system has paired (bonded); none where the platform does not list them.
    virtual QCoro::Task<QList<BleDeviceNames>> pairedDevices() = 0;

    BleCentralEvents& events() { return m_events; }

private:
    BleCentralEvents m_events;
};

}  // namespace brix
