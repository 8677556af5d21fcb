#pragma once

#include "platform/state/state.h"

#include <QCoroTask>

#include <memory>

namespace brix {

// Opens this application's page (its Bluetooth part where the system has one) in the
// operating system's settings.
class AppSettingsOpener {
public:
    virtual ~AppSettingsOpener() = default;
    virtual QCoro::Task<> openAppSettings() = 0;
};

// The system's Bluetooth settings where the desktop offers a way to open them; nothing
// elsewhere.
class SystemAppSettingsOpener final : public AppSettingsOpener {
public:
    QCoro::Task<> openAppSettings() override;
};

extern const Provider<std::shared_ptr<AppSettingsOpener>> appSettingsOpenerProvider;

}  // namespace brix
