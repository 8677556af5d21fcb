/*
 * Sorts windows into the settings pages' device classes by asking PosViewport and translating its
 * answer one to one, so no size limits are kept here.
 */
#include "features/settings/presentation/shared/settings_viewport.h"

#include "sales/state/models/pos_viewport.h"

namespace brix {

namespace {

SettingsDeviceType settingsDeviceOf(PosDeviceType type)
{
    switch (type) {
    case PosDeviceType::desktop:
        return SettingsDeviceType::desktop;
    case PosDeviceType::tablet:
        return SettingsDeviceType::tablet;
    // Shares the final return, which also covers a value outside the enumerators.
    case PosDeviceType::mobile:
        break;
    }
    return SettingsDeviceType::mobile;
}

}  // namespace

SettingsDeviceType SettingsViewport::fromSize(const QSize& size)
{
    return settingsDeviceOf(PosViewport::fromSize(size));
}

SettingsDeviceType SettingsViewport::of(const QWidget* widget)
{
    return settingsDeviceOf(PosViewport::of(widget));
}

}  // namespace brix
