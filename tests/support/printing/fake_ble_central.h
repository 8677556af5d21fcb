/*
 * A test sets the public fields, passes the central to the code under test through its base class,
 * and reads the recorded calls afterwards. fake() and device() hand out the same object for an id,
 * so a device can be prepared before it is requested and inspected later. The coroutines finish
 * without waiting: time limits are only recorded, and a failure switch becomes an exception at the
 * caller's co_await. Scan state lives in the central, and its changes are announced through
 * events().
 */
#pragma once

// A Bluetooth LE central for tests: devices with the services a test gives them, recording
// connections, writes and disconnects, and failing on request; an adapter a test switches
// and scans whose results the test hands in.

#include "platform/printing/ble_central.h"
#include "platform/printing/printing_error.h"

#include <QHash>

#include <algorithm>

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
        // Counted before the failure check, so refused attempts show up in connectCalls and
        // connectLimit too.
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
        // failWrites refuses every mode, failLongWrite only long writes, so a test can let a
        // sender fall back to another mode. A refused write is not recorded.
        if (failWrites || (failLongWrite && mode == BleWriteMode::longWrite))
            throw PrintingError(QStringLiteral("write refused"));
        writes.append({characteristic.uuid, value, mode, timeLimit});
        co_return;
    }

    int mtu() const override { return reportedMtu; }

    QCoro::Task<> disconnect() override
    {
        ++disconnectCalls;
        // Cleared before the throw: even a failed disconnect leaves the device reporting itself as
        // not connected.
        connected = false;
        if (failDisconnect)
            throw PrintingError(QStringLiteral("disconnect failed"));
        co_return;
    }

    // Joins the accepted writes in order, whatever their characteristic or mode. Chunks "AB" and
    // "C" give "ABC", so chunk sizes have to be checked in `writes`.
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
        // A reference into the hash, so the assignment below stores the new device for later calls
        // with this id.
        auto& device = m_devices[remoteId];
        if (!device)
            device = std::make_shared<FakeBleDevice>(remoteId);
        return device;
    }

    std::shared_ptr<BleDevice> device(const QString& remoteId) override
    {
        // Only requests made through device() are listed; a test's own fake() calls leave no trace
        // here.
        requested.append(remoteId);
        return fake(remoteId);
    }

    QStringList requested;

    // Scanning: what the machine reports and what a test makes it do.
    bool supported = true;
    bool failSupportQuery = false;    // the support question itself fails
    bool platformMissing = false;     // adapter state and scans throw BleUnavailableError
    bool failStartScan = false;
    bool failStopScan = false;
    BleAdapterState adapter = BleAdapterState::on;
    QList<BleDeviceNames> paired;
    int startScanCalls = 0;
    int stopScanCalls = 0;
    std::chrono::milliseconds lastScanLimit{0};

    QCoro::Task<bool> isSupported() override
    {
        // Checked first, so with both switches set the caller gets the plain PrintingError rather
        // than BleUnavailableError.
        if (failSupportQuery)
            throw PrintingError(QStringLiteral("support query failed"));
        if (platformMissing)
            throw BleUnavailableError(QStringLiteral("no Bluetooth platform part"));
        co_return supported;
    }

    QCoro::Task<BleAdapterState> adapterState() override
    {
        if (platformMissing)
            throw BleUnavailableError(QStringLiteral("no Bluetooth platform part"));
        co_return adapter;
    }

    QCoro::Task<> startScan(std::chrono::milliseconds limit) override
    {
        // Call count and limit are noted before either failure, so refused starts count as well. A
        // refused start leaves an earlier scan and its results untouched.
        ++startScanCalls;
        lastScanLimit = limit;
        if (platformMissing)
            throw BleUnavailableError(QStringLiteral("no Bluetooth platform part"));
        if (failStartScan)
            throw PrintingError(QStringLiteral("scan refused"));
        // A restart during a scan ends the old one first: listeners get scanning false, the empty
        // list, then scanning true. Without this step setScanning(true) would see no change and
        // stay silent. From idle, only the empty list and true are sent.
        setScanning(false);
        m_results.clear();
        emit events().scanResultsChanged(m_results);
        setScanning(true);
        co_return;
    }

    QCoro::Task<> stopScan() override
    {
        ++stopScanCalls;
        if (platformMissing)
            throw BleUnavailableError(QStringLiteral("no Bluetooth platform part"));
        // Thrown before the state changes, so after a refused stop isScanning() still gives its
        // earlier answer.
        if (failStopScan)
            throw PrintingError(QStringLiteral("stop refused"));
        setScanning(false);
        co_return;
    }

    bool isScanning() const override { return m_scanning; }
    QList<BleScanResult> scanResults() const override { return m_results; }

    QCoro::Task<QList<BleDeviceNames>> pairedDevices() override
    {
        // A copy: GCC 12 moves a member named in co_return.
        QList<BleDeviceNames> listed = paired;
        co_return listed;
    }

    // The adapter turns to `state` and says so.
    void setAdapter(BleAdapterState state)
    {
        // Stored before the signal, so a listener that asks adapterState() gets the new state.
        // Assigning `adapter` directly changes the answer without a signal. Neither touches a
        // running scan.
        adapter = state;
        emit events().adapterStateChanged(state);
    }

    // A device is seen (or seen again) by the running scan.
    void see(const BleScanResult& result)
    {
        // Results are keyed by remote id: seeing A, B, then A again keeps two entries, with A's
        // replaced in its old place. The full list is sent each time, even if nothing differs.
        auto known = std::find_if(m_results.begin(), m_results.end(), [&](const BleScanResult& r) {
            return r.device.remoteId == result.device.remoteId;
        });
        if (known == m_results.end())
            m_results.append(result);
        else
            *known = result;
        emit events().scanResultsChanged(m_results);
    }

    // The scan's time limit passes.
    void finishScan() { setScanning(false); }

private:
    QHash<QString, std::shared_ptr<FakeBleDevice>> m_devices;

    void setScanning(bool scanning)
    {
        // Signals only real changes, so finishScan() after a successful stopScan() sends nothing.
        if (m_scanning == scanning)
            return;
        // Set before the signal, so listeners calling isScanning() see the new value.
        m_scanning = scanning;
        emit events().scanningChanged(scanning);
    }

    bool m_scanning = false;
    QList<BleScanResult> m_results;
};

// The arguments apply only to the second characteristic. The first has both flags false and stands
// ahead of it, so code that simply takes the first entry picks the wrong one. Passing false twice
// gives a service with nothing to write to.
inline BleService printerService(bool canWrite, bool canWriteWithoutResponse)
{
    return {QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"),
            {{QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"), QStringLiteral("notify-only"), false, false},
             {QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"), QStringLiteral("00002af1-0000-1000-8000-00805f9b34fb"),
              canWrite, canWriteWithoutResponse}}};
}

}  // namespace brix::testing
