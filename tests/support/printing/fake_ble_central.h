#pragma once

// A Bluetooth LE central for tests: devices with the services a test gives them, recording
// connections, writes and disconnects, and failing on request.

#include "platform/printing/ble_central.h"
#include "platform/printing/printing_error.h"

#include <QHash>

namespace brix::testing {

class FakeBleDevice final : public BleDevice {
public:
    struct Write {
        QString characteristicUuid;
        QByteArray value;
        BleWriteMode mode = BleWriteMode::withResponse;
        std::chrono::milliseconds timeLimit{0};
    };

    explicit FakeBleDevice(QString id) : m_id(std::move(id)) {}

    QList<BleService> services;
    int reportedMtu = 0;
    bool connected = false;
    bool failConnect = false;
    bool failLongWrite = false;
    bool failWrites = false;
    bool failDisconnect = false;
    int connectCalls = 0;
    std::chrono::milliseconds connectLimit{0};
    int disconnectCalls = 0;
    QList<Write> writes;

    QString remoteId() const override { return m_id; }
    bool isConnected() const override { return connected; }

    QCoro::Task<> connect(std::chrono::milliseconds timeLimit) override
    {
        ++connectCalls;
        connectLimit = timeLimit;
        if (failConnect)
            throw PrintingError(QStringLiteral("connect failed"));
        connected = true;
        co_return;
    }

    QCoro::Task<QList<BleService>> discoverServices() override { co_return services; }

    QCoro::Task<> write(BleCharacteristic characteristic, QByteArray value, BleWriteMode mode,
                        std::chrono::milliseconds timeLimit) override
    {
        if (failWrites || (failLongWrite && mode == BleWriteMode::longWrite))
            throw PrintingError(QStringLiteral("write refused"));
        writes.append({characteristic.uuid, value, mode, timeLimit});
        co_return;
    }

    int mtu() const override { return reportedMtu; }

    QCoro::Task<> disconnect() override
    {
        ++disconnectCalls;
        connected = false;
        if (failDisconnect)
            throw PrintingError(QStringLiteral("disconnect failed"));
        co_return;
    }

    QByteArray written() const
    {
        QByteArray all;
        for (const Write& w : writes)
            all += w.value;
        return all;
    }

private:
    QString m_id;
};

class FakeBleCentral final : public BleCentral {
public:
    // The device of this id, created on first use.
    std::shared_ptr<FakeBleDevice> fake(const QString& remoteId)
    {
        auto& device = m_devices[remoteId];
        if (!device)
            device = std::make_shared<FakeBleDevice>(remoteId);
        return device;
    }

    std::shared_ptr<BleDevice> device(const QString& remoteId) override
    {
        requested.append(remoteId);
        return fake(remoteId);
    }

    QStringList requested;

private:
    QHash<QString, std::shared_ptr<FakeBleDevice>> m_devices;
};

inline BleService printerService(bool canWrite, bool canWriteWithoutResponse)
{
    return {QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"),
            {{QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"), QStringLiteral("notify-only"), false, false},
             {QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"), QStringLiteral("00002af1-0000-1000-8000-00805f9b34fb"),
              canWrite, canWriteWithoutResponse}}};
}

}  // namespace brix::testing
