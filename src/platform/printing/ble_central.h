#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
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
    virtual ~BleCentral() = default;

    // The device with this remote id (a MAC address, or a platform UUID), connected or not.
    // Throws PrintingError when the id cannot name a device.
    virtual std::shared_ptr<BleDevice> device(const QString& remoteId) = 0;
};

}  // namespace brix
