/*
 * Drives a Bluetooth scan for a page. start() probes the plug-in, follows the central's events
 * and, with the adapter on, enters scanRound(), which lists the paired devices and starts a scan
 * whose results arrive by signal. The outcome is kept in members, and changed() tells the page to
 * read them again. A coroutine may resume after its controller is gone, so a QPointer is checked
 * before members are touched after a co_await; m_left, set once by leave(), ends the work of a
 * page that is closing.
 */
#include "features/settings/presentation/printers/bluetooth_devices_scan_controller.h"

#include "features/settings/data/bluetooth_plugin_guards.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace brix {

namespace rp_texts = receipt_printer_texts;

QString bluetoothDeviceTitle(const QString& advertisementName, const BleDeviceNames& device)
{
    if (!advertisementName.isEmpty())
        return advertisementName;
    if (!device.advertisedName.isEmpty())
        return device.advertisedName;
    return device.platformName;
}

QList<BleScanResult> nearbyBluetoothDevices(QList<BleScanResult> results, const QList<BleDeviceNames>& paired)
{
    // The list was taken by value, so the caller's full results stay intact and can be filtered
    // again when the paired list changes.
    results.removeIf([&paired](const BleScanResult& r) {
        return std::any_of(paired.begin(), paired.end(),
                           [&r](const BleDeviceNames& p) { return p.remoteId == r.device.remoteId; });
    });
    // RSSI values are negative, so -48 comes before -80; devices of equal strength keep their
    // order.
    std::stable_sort(results.begin(), results.end(),
                     [](const BleScanResult& a, const BleScanResult& b) { return a.rssi > b.rssi; });
    return results;
}

BluetoothDevicesScanController::BluetoothDevicesScanController(std::shared_ptr<BleCentral> central,
                                                               std::shared_ptr<AppSettingsOpener> opener,
                                                               BluetoothDevicesScanView& view, QObject* parent)
    : QObject(parent), m_central(std::move(central)), m_opener(std::move(opener)), m_view(view)
{
}

BluetoothDevicesScanController::~BluetoothDevicesScanController()
{
    unsubscribe();
}

bool BluetoothDevicesScanController::isScanning() const
{
    // After a failed probe m_usable is false and the central is not asked.
    return m_usable && m_central && m_central->isScanning();
}

void BluetoothDevicesScanController::unsubscribe()
{
    // Disconnecting an empty or already dropped connection does nothing, so this may run before
    // start() and more than once.
    QObject::disconnect(m_adapterSubscription);
    QObject::disconnect(m_resultsSubscription);
    QObject::disconnect(m_scanningSubscription);
}

QCoro::Task<> BluetoothDevicesScanController::start()
{
    QPointer<BluetoothDevicesScanController> self(this);
    auto probing = isBluetoothPluginUsable(m_central);
    const bool usable = co_await probing;
    if (!self || m_left)
        co_return;
    if (!usable) {
        m_busy = false;
        m_usable = false;
        emit changed();
        co_return;
    }
    // The desktop grants the Bluetooth permission without asking.
    m_permission = true;
    m_scanningSubscription = connect(&m_central->events(), &BleCentralEvents::scanningChanged, this,
                                     [this](bool) { emit changed(); });
    try {
        // Connected before the state is read, so a change during the read is still delivered.
        m_adapterSubscription = connect(&m_central->events(), &BleCentralEvents::adapterStateChanged, this,
                                        [this](BleAdapterState state) {
                                            if (m_left)
                                                return;
                                            m_adapter = state;
                                            emit changed();
                                            // Turning Bluetooth on while the page is open starts a
                                            // round by itself, detached because a slot cannot
                                            // await.
                                            if (state == BleAdapterState::on)
                                                async::detach(scanRound(), QStringLiteral("Bluetooth scan round"));
                                        });
        auto reading = m_central->adapterState();
        const BleAdapterState state = co_await reading;
        if (!self || m_left)
            co_return;
        m_adapter = state;
        emit changed();
        if (state == BleAdapterState::on) {
            // Awaited, so m_busy stays true until the first round has finished.
            auto round = scanRound();
            co_await round;
        }
    } catch (const BleUnavailableError& error) {
        // Only this error marks Bluetooth unusable; after any other, m_usable stays true and an
        // unread adapter state counts as not on.
        qDebug() << "BluetoothDevicesScanController: no Bluetooth platform part:" << error.what();
        if (self)
            m_usable = false;
    } catch (const std::exception& error) {
        qDebug() << "BluetoothDevicesScanController: start-up failed:" << error.what();
    }
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
}

QCoro::Task<> BluetoothDevicesScanController::scanRound()
{
    // An adapter state not yet read also differs from on, so no round starts before it is known.
    if (m_adapter != BleAdapterState::on || m_left)
        co_return;
    QPointer<BluetoothDevicesScanController> self(this);
    m_paired.clear();
    // Without this, every round would add another handler for the same signal.
    QObject::disconnect(m_resultsSubscription);
    m_resultsSubscription = connect(&m_central->events(), &BleCentralEvents::scanResultsChanged, this,
                                    [this](const QList<BleScanResult>& results) {
                                        if (m_left)
                                            return;
                                        m_results = results;
                                        emit changed();
                                    });
    emit changed();
    try {
        // Listed before the scan starts, so its first results can already be filtered.
        auto listing = m_central->pairedDevices();
        QList<BleDeviceNames> paired = co_await listing;
        if (!self || m_left)
            co_return;
        m_paired = std::move(paired);
        emit changed();
    } catch (const std::exception& error) {
        // A failed listing does not end the round; the scan goes on with an empty paired list.
        qDebug() << "BluetoothDevicesScanController: paired devices not listed:" << error.what();
        if (!self)
            co_return;
    }
    try {
        auto starting = m_central->startScan(BleCentral::scanLimit);
        co_await starting;
    } catch (const std::exception& error) {
        qDebug() << "BluetoothDevicesScanController: scan not started:" << error.what();
        // m_view is a plain reference, so it is used only while the page has not been left.
        if (self && !m_left)
            m_view.showSnackBar(AppLocalizations::of()(rp_texts::scanNotStarted));
    }
}

QCoro::Task<> BluetoothDevicesScanController::rescan()
{
    if (!canRescan() || m_adapter != BleAdapterState::on)
        co_return;
    QPointer<BluetoothDevicesScanController> self(this);
    auto stopping = stopBluetoothScanSafe(m_central);
    co_await stopping;
    if (!self || m_left)
        co_return;
    // Results arriving while the old scan stops are still stored, so the list is emptied only
    // after that wait.
    m_results.clear();
    emit changed();
    auto round = scanRound();
    co_await round;
}

QCoro::Task<> BluetoothDevicesScanController::openSettings()
{
    QPointer<BluetoothDevicesScanController> self(this);
    if (m_opener) {
        try {
            auto opening = m_opener->openAppSettings();
            co_await opening;
        } catch (const std::exception& error) {
            qDebug() << "BluetoothDevicesScanController: settings not opened:" << error.what();
        }
    }
    // Emitted after a failure or without an opener too.
    if (self)
        emit changed();
}

void BluetoothDevicesScanController::leave()
{
    if (m_left)
        return;
    // Set first, so a suspended coroutine ends at its next check of the flag.
    m_left = true;
    unsubscribe();
    async::detach(stopBluetoothScanSafe(m_central), QStringLiteral("Bluetooth devices: stop the scan"));
}

}  // namespace brix
