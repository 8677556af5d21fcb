/*
 * Sends the user to the operating system's Bluetooth settings through a system URL on Windows and
 * macOS, and offers that opener through a provider.
 */
#include "features/settings/presentation/printers/app_settings_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace brix {

QCoro::Task<> SystemAppSettingsOpener::openAppSettings()
{
#if defined(Q_OS_WIN)
    QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:bluetooth")));
#elif defined(Q_OS_MACOS)
    QDesktopServices::openUrl(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preferences.Bluetooth")));
#endif
    // Keeps the body a coroutine even where neither branch is compiled.
    co_return;
}

const Provider<std::shared_ptr<AppSettingsOpener>> appSettingsOpenerProvider{
    QStringLiteral("appSettingsOpenerProvider"),
    [](Ref&) -> std::shared_ptr<AppSettingsOpener> { return std::make_shared<SystemAppSettingsOpener>(); }};

}  // namespace brix
