/*
 * Wraps Qt's signal-based Bluetooth Low Energy classes in coroutines. Each waiting device
 * operation follows one pattern: connect the deciding signals to a local PendingOutcome, start a
 * time limit, issue the request, then await settle, which throws if the outcome is an error. The
 * central hands out shared devices by id, and keeps one discovery agent whose findings it collects
 * and announces through events(). A device must be connected and its services discovered before a
 * characteristic can be written.
 */
#include "platform/printing/qt_ble_central.h"

#include "platform/printing/pending_outcome.h"
#include "platform/printing/printing_error.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace brix {

namespace {

// Applies to the service list and again to the details of each service, so a whole discovery may
// take longer than this.
constexpr std::chrono::seconds kDiscoveryLimit{30};
constexpr std::chrono::seconds kDisconnectLimit{10};

// Accepts either form that remoteIdOf produces: a Bluetooth address, or a UUID on platforms that
// hide addresses. Text that parses as neither throws, which also makes the construction of a
// device with that id fail.
QBluetoothDeviceInfo deviceInfoFor(const QString& remoteId)
{
    const QString id = remoteId.trimmed();
    const QBluetoothAddress address(id);
    QBluetoothDeviceInfo info;
    if (!address.isNull()) {
        info = QBluetoothDeviceInfo(address, QString(), 0);
    } else {
        const QBluetoothUuid uuid(id);
        if (uuid.isNull())
            throw PrintingError(QStringLiteral("Not a Bluetooth device id: %1").arg(id));
        info = QBluetoothDeviceInfo(uuid, QString(), 0);
    }
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    return info;
}

// Owns the controller and the service objects of one remote device. It has to be created in a
// shared_ptr, as QtBleCentral::device does, because discoverServices calls shared_from_this. The
// timer factory is held by reference and must outlive the device.
class QtBleDevice final : public BleDevice, public std::enable_shared_from_this<QtBleDevice> {
public:
    QtBleDevice(QString remoteId, TimerFactory& timers)
        : m_remoteId(std::move(remoteId)),
          m_timers(timers),
          m_controller(QLowEnergyController::createCentral(deviceInfoFor(m_remoteId)))
    {
    }

    ~QtBleDevice() override
    {
        // The service objects have no parent and belong to this class. They go first, while the
        // controller they came from still exists.
        qDeleteAll(m_services);
        if (m_controller->state() != QLowEnergyController::UnconnectedState)
            m_controller->disconnectFromDevice();
    }

    QString remoteId() const override { return m_remoteId; }

    bool isConnected() const override
    {
        // The controller leaves ConnectedState once service discovery begins, so the two discovery
        // states count as connected too.
        const auto state = m_controller->state();
        return state == QLowEnergyController::ConnectedState || state == QLowEnergyController::DiscoveringState
               || state == QLowEnergyController::DiscoveredState;
    }

    QCoro::Task<> connect(std::chrono::milliseconds timeLimit) override
    {
        // The outcome is the context object of the connections, so they end with it. They are made
        // before connectToDevice so that an error raised at once is not missed.
        PendingOutcome outcome;
        watchControllerErrors(outcome);
        QObject::connect(m_controller.get(), &QLowEnergyController::connected, &outcome, &PendingOutcome::succeed);
        const auto limit = limitWait(outcome, timeLimit, QStringLiteral("connect"));
        m_controller->connectToDevice();
        co_await settle(outcome);
    }

    QCoro::Task<QList<BleService>> discoverServices() override
    {
        // The discovery holds the device: its controller and services are read after each wait.
        const auto self = shared_from_this();
        {
            // The enclosing block ends this outcome and its connections before the details of the
            // services are read.
            PendingOutcome outcome;
            watchControllerErrors(outcome);
            QObject::connect(m_controller.get(), &QLowEnergyController::discoveryFinished, &outcome,
                             &PendingOutcome::succeed);
            const auto limit = limitWait(outcome, kDiscoveryLimit, QStringLiteral("service discovery"));
            m_controller->discoverServices();
            co_await settle(outcome);
        }
        QList<BleService> services;
        const QList<QBluetoothUuid> uuids = m_controller->services();
        for (const QBluetoothUuid& uuid : uuids) {
            QLowEnergyService* service = serviceObject(uuid);
            // Service objects are kept between calls, so one whose details were already read is
            // not queried again.
            if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
                PendingOutcome outcome;
                QObject::connect(service, &QLowEnergyService::stateChanged, &outcome,
                                 [&outcome](QLowEnergyService::ServiceState state) {
                                     // The signal also reports the step to the discovering state,
                                     // which must not settle the wait.
                                     if (state == QLowEnergyService::RemoteServiceDiscovered)
                                         outcome.succeed();
                                 });
                QObject::connect(service, &QLowEnergyService::errorOccurred, &outcome,
                                 [&outcome] { outcome.fail(QStringLiteral("service details not read")); });
                const auto limit = limitWait(outcome, kDiscoveryLimit, QStringLiteral("service details"));
                service->discoverDetails();
                co_await settle(outcome);
            }
            // The same text comes back in write, where it is parsed to find the service again.
            BleService entry{uuid.toString(QUuid::WithoutBraces), {}};
            const QList<QLowEnergyCharacteristic> characteristics = service->characteristics();
            for (const QLowEnergyCharacteristic& c : characteristics) {
                entry.characteristics.append({entry.uuid, c.uuid().toString(QUuid::WithoutBraces),
                                              bool(c.properties() & QLowEnergyCharacteristic::Write),
                                              bool(c.properties() & QLowEnergyCharacteristic::WriteNoResponse)});
            }
            services.append(entry);
        }
        co_return services;
    }

    QCoro::Task<> write(BleCharacteristic characteristic, QByteArray value, BleWriteMode mode,
                        std::chrono::milliseconds timeLimit) override
    {
        QLowEnergyService* service = serviceObject(QBluetoothUuid(characteristic.serviceUuid));
        // Characteristics are known only after discoverServices has read the service's details;
        // before that the lookup is invalid and write throws.
        const QLowEnergyCharacteristic target = service->characteristic(QBluetoothUuid(characteristic.uuid));
        if (!target.isValid())
            throw PrintingError(QStringLiteral("Characteristic %1 not found").arg(characteristic.uuid));
        if (mode == BleWriteMode::withoutResponse) {
            // Qt reports neither success nor failure of these writes.
            service->writeCharacteristic(target, value, QLowEnergyService::WriteWithoutResponse);
            if (service->error() != QLowEnergyService::NoError)
                throw PrintingError(QStringLiteral("Bluetooth write failed"));
            co_return;
        }
        PendingOutcome outcome;
        // The signal is not compared with `target`: a write confirmed on this service settles the
        // wait. Acknowledged writes to one service therefore have to follow one another.
        QObject::connect(service, &QLowEnergyService::characteristicWritten, &outcome, &PendingOutcome::succeed);
        QObject::connect(service, &QLowEnergyService::errorOccurred, &outcome,
                         [&outcome] { outcome.fail(QStringLiteral("Bluetooth write refused")); });
        const auto limit = limitWait(outcome, timeLimit, QStringLiteral("write"));
        // Values longer than MTU - 3 go as prepared (long) writes.
        service->writeCharacteristic(target, value, QLowEnergyService::WriteWithResponse);
        co_await settle(outcome);
    }

    // Qt gives -1 while the MTU is unknown; callers see 0 instead.
    int mtu() const override { return std::max(0, m_controller->mtu()); }

    QCoro::Task<> disconnect() override
    {
        if (m_controller->state() == QLowEnergyController::UnconnectedState)
            co_return;
        PendingOutcome outcome;
        QObject::connect(m_controller.get(), &QLowEnergyController::disconnected, &outcome, &PendingOutcome::succeed);
        const auto limit = limitWait(outcome, kDisconnectLimit, QStringLiteral("disconnect"));
        m_controller->disconnectFromDevice();
        // The link may already be down when the call returns. If the signal settled the outcome as
        // well, this second success is ignored.
        if (m_controller->state() == QLowEnergyController::UnconnectedState)
            outcome.succeed();
        co_await settle(outcome);
    }

private:
    void watchControllerErrors(PendingOutcome& outcome)
    {
        QObject::connect(m_controller.get(), &QLowEnergyController::errorOccurred, &outcome,
                         [&outcome, c = m_controller.get()] { outcome.fail(c->errorString()); });
    }

    // Fails the outcome when the limit passes first; `what` names the step, so the final message
    // reads "Bluetooth: connect: time limit passed". The guard turns null when the outcome is
    // destroyed, so a late timer does nothing. Callers keep the returned timer in a local for the
    // length of the wait.
    std::unique_ptr<Timer> limitWait(PendingOutcome& outcome, std::chrono::milliseconds limit, const QString& what)
    {
        QPointer<PendingOutcome> guard(&outcome);
        return m_timers.singleShot(limit, [guard, what] {
            if (guard)
                guard->fail(what + QStringLiteral(": time limit passed"));
        });
    }

    // Turns an outcome into a normal return or an exception. Empty text can stand for success
    // because PendingOutcome::fail replaces an empty error. The outcome is a local of the awaiting
    // coroutine and stays alive there until this one ends.
    static QCoro::Task<> settle(PendingOutcome& outcome)
    {
        auto waiting = outcome.wait();
        const QString error = co_await waiting;
        if (!error.isEmpty())
            throw PrintingError(QStringLiteral("Bluetooth: %1").arg(error));
    }

    // Returns the one service object per UUID, creating it at first use. Reuse matters because a
    // fresh object would start without its details. The controller returns null for a service it
    // has not found on the device, which becomes an exception.
    QLowEnergyService* serviceObject(const QBluetoothUuid& uuid)
    {
        const QString key = uuid.toString();
        if (QLowEnergyService* known = m_services.value(key))
            return known;
        QLowEnergyService* service = m_controller->createServiceObject(uuid);
        if (!service)
            throw PrintingError(QStringLiteral("Bluetooth service %1 not found").arg(key));
        m_services.insert(key, service);
        return service;
    }

    // Declared before m_controller, whose initializer reads it.
    QString m_remoteId;
    TimerFactory& m_timers;
    std::unique_ptr<QLowEnergyController> m_controller;
    QHash<QString, QLowEnergyService*> m_services;
};

}  // namespace

QtBleCentral::QtBleCentral(TimerFactory& timers) : m_timers(timers) {}

QtBleCentral::~QtBleCentral()
{
    if (m_agent && m_agent->isActive())
        m_agent->stop();
}

std::shared_ptr<BleDevice> QtBleCentral::device(const QString& remoteId)
{
    // Ids that differ in case or outer blanks share one entry. The map holds weak pointers, so a
    // device lives as long as a caller holds it; after that, the next request creates a new one in
    // its place.
    const QString key = remoteId.trimmed().toUpper();
    if (auto known = m_devices.value(key).lock())
        return known;
    auto created = std::make_shared<QtBleDevice>(remoteId.trimmed(), m_timers);
    m_devices.insert(key, created);
    return created;
}

namespace {

// Prefers the address and falls back to the UUID; deviceInfoFor can parse either one back.
QString remoteIdOf(const QBluetoothDeviceInfo& info)
{
    if (!info.address().isNull())
        return info.address().toString();
    return info.deviceUuid().toString(QUuid::WithoutBraces);
}

BleAdapterState adapterStateOf(QBluetoothLocalDevice::HostMode mode)
{
    // Every mode except powered off counts as on, whether or not the adapter is discoverable.
    return mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off : BleAdapterState::on;
}

}  // namespace

bool QtBleCentral::hasAdapter()
{
    return !QBluetoothLocalDevice::allDevices().isEmpty();
}

// Creates the adapter object at first use and keeps it, so the mode signal is connected once.
// Adapter changes are announced only after a first successful creation here. Presence and validity
// are checked again on each call, since an adapter can be removed later.
QBluetoothLocalDevice& QtBleCentral::localDevice()
{
    if (!hasAdapter())
        throw BleUnavailableError(QStringLiteral("No Bluetooth adapter on this machine"));
    if (!m_local) {
        m_local = std::make_unique<QBluetoothLocalDevice>();
        QObject::connect(m_local.get(), &QBluetoothLocalDevice::hostModeStateChanged, &events(),
                         [this](QBluetoothLocalDevice::HostMode mode) {
                             emit events().adapterStateChanged(adapterStateOf(mode));
                         });
    }
    if (!m_local->isValid())
        throw BleUnavailableError(QStringLiteral("The Bluetooth adapter cannot be used"));
    return *m_local;
}

QCoro::Task<bool> QtBleCentral::isSupported()
{
    co_return hasAdapter();
}

QCoro::Task<BleAdapterState> QtBleCentral::adapterState()
{
    co_return adapterStateOf(localDevice().hostMode());
}

QCoro::Task<> QtBleCentral::startScan(std::chrono::milliseconds limit)
{
    QBluetoothLocalDevice& local = localDevice();
    // A new scan replaces a running one: the old agent is stopped and destroyed, and listeners get
    // an empty list before new findings arrive.
    if (m_agent)
        m_agent->stop();
    m_agent.reset();
    m_results.clear();
    emit events().scanResultsChanged(m_results);

    m_agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>(local.address());
    // In Qt, a timeout of 0 lets the scan run until it is stopped.
    m_agent->setLowEnergyDiscoveryTimeout(int(limit.count()));
    QBluetoothDeviceDiscoveryAgent* agent = m_agent.get();
    auto seen = [this](const QBluetoothDeviceInfo& info) {
        // Devices that offer only classic Bluetooth are left out.
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        const QString name = info.name();
        BleScanResult result{{remoteIdOf(info), name, name}, name, int(info.rssi())};
        // A device seen again replaces its entry in place: after A, B and a stronger A, the list
        // is still A, B, with the new signal strength for A.
        auto known = std::find_if(m_results.begin(), m_results.end(),
                                  [&](const BleScanResult& r) { return r.device.remoteId == result.device.remoteId; });
        if (known == m_results.end())
            m_results.append(result);
        else
            *known = result;
        emit events().scanResultsChanged(m_results);
    };
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &events(), seen);
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &events(),
                     [seen](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { seen(info); });
    auto ended = [this, agent] {
        // A late signal from a replaced agent must not mark the current scan as ended.
        if (m_agent.get() == agent)
            setScanning(false);
    };
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, &events(), ended);
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::canceled, &events(), ended);
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, &events(), ended);
    agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    if (agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
        // The text is copied before the reset destroys the agent it comes from.
        const QString error = agent->errorString();
        m_agent.reset();
        setScanning(false);
        throw PrintingError(QStringLiteral("Bluetooth scan not started: %1").arg(error));
    }
    // The coroutine completes once the scan has started, not when it ends; the end is announced
    // through scanningChanged.
    setScanning(true);
    co_return;
}

QCoro::Task<> QtBleCentral::stopScan()
{
    // The results collected so far stay available after the stop.
    if (m_agent && m_agent->isActive())
        m_agent->stop();
    setScanning(false);
    co_return;
}

bool QtBleCentral::isScanning() const
{
    return m_scanning;
}

QList<BleScanResult> QtBleCentral::scanResults() const
{
    return m_results;
}

QCoro::Task<QList<BleDeviceNames>> QtBleCentral::pairedDevices()
{
    // Qt lists no bonded devices; the connected ones it knows to be paired are the most it
    // can tell.
    QList<BleDeviceNames> paired;
    // Without an adapter the answer is an empty list, whereas localDevice would throw.
    if (!hasAdapter())
        co_return paired;
    QBluetoothLocalDevice& local = localDevice();
    const QList<QBluetoothAddress> connected = local.connectedDevices();
    for (const QBluetoothAddress& address : connected) {
        if (local.pairingStatus(address) == QBluetoothLocalDevice::Unpaired)
            continue;
        QString name;
        // Names come from the latest scan, so a paired device that it did not find gets an empty
        // name.
        for (const BleScanResult& r : m_results)
            if (r.device.remoteId == address.toString())
                name = r.device.advertisedName;
        paired.append({address.toString(), name, name});
    }
    co_return paired;
}

void QtBleCentral::setScanning(bool scanning)
{
    // Several paths may report the same end of a scan; only a real change is announced. The field
    // is set before the signal, so a listener that calls isScanning gets the new value.
    if (m_scanning == scanning)
        return;
    m_scanning = scanning;
    emit events().scanningChanged(scanning);
}

}  // namespace brix
