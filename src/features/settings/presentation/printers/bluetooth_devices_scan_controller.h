#pragma once

// The logic of the Bluetooth device page: whether Bluetooth can be used, the adapter's
// state, scan rounds and the nearby and paired lists. The page binds to it.

#include "features/settings/presentation/printers/app_settings_opener.h"
#include "localization/app_localizations.h"
#include "platform/printing/ble_central.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <memory>
#include <optional>

namespace brix {

// The name a device row shows: the advertisement's, else the cached advertised one, else
// the platform's, else empty (the page then says "Thiết bị không tên").
QString bluetoothDeviceTitle(const QString& advertisementName, const BleDeviceNames& device);

// The nearby rows: paired devices left out, strongest signal first.
QList<BleScanResult> nearbyBluetoothDevices(QList<BleScanResult> results, const QList<BleDeviceNames>& paired);

class BluetoothDevicesScanView {
public:
    virtual ~BluetoothDevicesScanView() = default;
    virtual void showSnackBar(const QString& text) = 0;
};

class BluetoothDevicesScanController : public QObject {
    Q_OBJECT
public:
    BluetoothDevicesScanController(std::shared_ptr<BleCentral> central, std::shared_ptr<AppSettingsOpener> opener,
                                   BluetoothDevicesScanView& view, QObject* parent = nullptr);
    ~BluetoothDevicesScanController() override;

    bool isBusy() const { return m_busy; }
    bool isUsable() const { return m_usable; }
    bool hasPermission() const { return m_permission; }
    std::optional<BleAdapterState> adapterState() const { return m_adapter; }
    bool isAdapterOn() const { return m_adapter == BleAdapterState::on; }
    bool isScanning() const;
    bool canRescan() const { return !m_busy && m_usable; }
    const QList<BleDeviceNames>& pairedDevices() const { return m_paired; }
    const QList<BleScanResult>& scanResults() const { return m_results; }
    QList<BleScanResult> nearbyDevices() const { return nearbyBluetoothDevices(m_results, m_paired); }

    // After the first frame: the probe, the adapter's state and the first scan round.
    QCoro::Task<> start();
    // "Quét lại": a new round with an empty list while the adapter is on.
    QCoro::Task<> rescan();
    QCoro::Task<> openSettings();
    // The page is left: the scan stops (not awaited) and nothing more is followed.
    void leave();

signals:
    void changed();

private:
    QCoro::Task<> scanRound();
    void unsubscribe();

    std::shared_ptr<BleCentral> m_central;
    std::shared_ptr<AppSettingsOpener> m_opener;
    BluetoothDevicesScanView& m_view;
    bool m_busy = true;
    bool m_usable = true;
    bool m_permission = true;
    bool m_left = false;
    std::optional<BleAdapterState> m_adapter;
    QList<BleDeviceNames> m_paired;
    QList<BleScanResult> m_results;
    QMetaObject::Connection m_adapterSubscription;
    QMetaObject::Connection m_resultsSubscription;
    QMetaObject::Connection m_scanningSubscription;
};

}  // namespace brix
