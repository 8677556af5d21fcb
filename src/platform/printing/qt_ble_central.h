#pragma once

#include "platform/printing/ble_central.h"
#include "platform/time/timer_factory.h"

#include <QHash>

#include <memory>

namespace brix {

// The central role over Qt Bluetooth (QLowEnergyController). It needs a Bluetooth adapter;
// without one every connection fails. While a device object is in use, asking for the same
// remote id again gives the same object (and so its connection).
class QtBleCentral final : public BleCentral {
public:
    explicit QtBleCentral(TimerFactory& timers = QtTimerFactory::instance());
    ~QtBleCentral() override;

    std::shared_ptr<BleDevice> device(const QString& remoteId) override;

private:
    TimerFactory& m_timers;
    QHash<QString, std::weak_ptr<BleDevice>> m_devices;
};

}  // namespace brix
