#include "platform/printing/qt_ble_central.h"

#include "platform/printing/pending_outcome.h"
#include "platform/printing/printing_error.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

namespace brix {

namespace {

constexpr std::chrono::seconds kDiscoveryLimit{30};
constexpr std::chrono::seconds kDisconnectLimit{10};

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

class QtBleDevice final : public BleDevice {
public:
    QtBleDevice(QString remoteId, TimerFactory& timers)
        : m_remoteId(std::move(remoteId)),
          m_timers(timers),
          m_controller(QLowEnergyController::createCentral(deviceInfoFor(m_remoteId)))
    {
    }

    ~QtBleDevice() override
    {
        qDeleteAll(m_services);
        if (m_controller->state() != QLowEnergyController::UnconnectedState)
            m_controller->disconnectFromDevice();
    }

    QString remoteId() const override { return m_remoteId; }

    bool isConnected() const override
    {
        const auto state = m_controller->state();
        return state == QLowEnergyController::ConnectedState || state == QLowEnergyController::DiscoveringState
               || state == QLowEnergyController::DiscoveredState;
    }

    QCoro::Task<> connect(std::chrono::milliseconds timeLimit) override
    {
        PendingOutcome outcome;
        watchControllerErrors(outcome);
        QObject::connect(m_controller.get(), &QLowEnergyController::connected, &outcome, &PendingOutcome::succeed);
        const auto limit = limitWait(outcome, timeLimit, QStringLiteral("connect"));
        m_controller->connectToDevice();
        co_await settle(outcome);
    }

    QCoro::Task<QList<BleService>> discoverServices() override
    {
        {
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
            if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
                PendingOutcome outcome;
                QObject::connect(service, &QLowEnergyService::stateChanged, &outcome,
                                 [&outcome](QLowEnergyService::ServiceState state) {
                                     if (state == QLowEnergyService::RemoteServiceDiscovered)
                                         outcome.succeed();
                                 });
                QObject::connect(service, &QLowEnergyService::errorOccurred, &outcome,
                                 [&outcome] { outcome.fail(QStringLiteral("service details not read")); });
                const auto limit = limitWait(outcome, kDiscoveryLimit, QStringLiteral("service details"));
                service->discoverDetails();
                co_await settle(outcome);
            }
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
        QObject::connect(service, &QLowEnergyService::characteristicWritten, &outcome, &PendingOutcome::succeed);
        QObject::connect(service, &QLowEnergyService::errorOccurred, &outcome,
                         [&outcome] { outcome.fail(QStringLiteral("Bluetooth write refused")); });
        const auto limit = limitWait(outcome, timeLimit, QStringLiteral("write"));
        // Values longer than MTU - 3 go as prepared (long) writes.
        service->writeCharacteristic(target, value, QLowEnergyService::WriteWithResponse);
        co_await settle(outcome);
    }

    int mtu() const override { return std::max(0, m_controller->mtu()); }

    QCoro::Task<> disconnect() override
    {
        if (m_controller->state() == QLowEnergyController::UnconnectedState)
            co_return;
        PendingOutcome outcome;
        QObject::connect(m_controller.get(), &QLowEnergyController::disconnected, &outcome, &PendingOutcome::succeed);
        const auto limit = limitWait(outcome, kDisconnectLimit, QStringLiteral("disconnect"));
        m_controller->disconnectFromDevice();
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

    std::unique_ptr<Timer> limitWait(PendingOutcome& outcome, std::chrono::milliseconds limit, const QString& what)
    {
        QPointer<PendingOutcome> guard(&outcome);
        return m_timers.singleShot(limit, [guard, what] {
            if (guard)
                guard->fail(what + QStringLiteral(": time limit passed"));
        });
    }

    static QCoro::Task<> settle(PendingOutcome& outcome)
    {
        auto waiting = outcome.wait();
        const QString error = co_await waiting;
        if (!error.isEmpty())
            throw PrintingError(QStringLiteral("Bluetooth: %1").arg(error));
    }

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

    QString m_remoteId;
    TimerFactory& m_timers;
    std::unique_ptr<QLowEnergyController> m_controller;
    QHash<QString, QLowEnergyService*> m_services;
};

}  // namespace

QtBleCentral::QtBleCentral(TimerFactory& timers) : m_timers(timers) {}

QtBleCentral::~QtBleCentral() = default;

std::shared_ptr<BleDevice> QtBleCentral::device(const QString& remoteId)
{
    const QString key = remoteId.trimmed().toUpper();
    if (auto known = m_devices.value(key).lock())
        return known;
    auto created = std::make_shared<QtBleDevice>(remoteId.trimmed(), m_timers);
    m_devices.insert(key, created);
    return created;
}

}  // namespace brix
