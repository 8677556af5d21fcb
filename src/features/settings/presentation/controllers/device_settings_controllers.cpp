/*
 * Backs three settings pages whose values are kept in the shared preferences for the current
 * session's account. Each load reads the stored value, drops the loading flag and emits changed.
 * The sales interface and topping controllers hold an edit in memory until save() or confirm(),
 * which write it and, on success, show a message and close the page. The table controller has no
 * view and writes at each switch.
 */
#include "features/settings/presentation/controllers/device_settings_controllers.h"

#include "core/account/session_providers.h"
#include "core/storage/storage_providers.h"
#include "sales/store/table_management_storage.h"
#include "sales/store/topping_settings_storage.h"
#include "features/settings/presentation/providers/store_sales_interface_provider.h"
#include "features/settings/presentation/settings_texts.h"
#include "localization/app_localizations.h"

#include <QDebug>

namespace brix {


namespace {

// The current session's account key; none without a session ("default" keys then).
std::optional<QString> settingsAccountKey(ProviderContainer& container)
{
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    // The id is wrapped because a bare string and nullopt share no common type for the
    // conditional.
    return session ? std::optional(session->config.id) : std::nullopt;
}

}  // namespace

StoreSalesInterfaceController::StoreSalesInterfaceController(ProviderContainer& container, SettingsPageView& view,
                                                             QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

void StoreSalesInterfaceController::load()
{
    m_selected = StoreSalesInterfaceStorage::load(*m_container.read(sharedPreferencesProvider),
                                                  settingsAccountKey(m_container), std::nullopt);
    // An exception from the read above skips this line, which is how the page stays in its loading
    // state.
    m_loading = false;
    emit changed();
}

void StoreSalesInterfaceController::select(StoreSalesInterfaceType type)
{
    m_selected = type;
    emit changed();
}

void StoreSalesInterfaceController::save()
{
    // The account key is looked up anew, so if the account changed since load() the selection is
    // stored for the one current now.
    if (!StoreSalesInterfaceStorage::save(*m_container.read(sharedPreferencesProvider), settingsAccountKey(m_container),
                                          m_selected)) {
        qWarning() << "StoreSalesInterfaceController: the sales interface could not be stored";
        // Leaving here skips the invalidation too, and m_selected still holds the choice for
        // another try.
        return;
    }
    // Comes after the write, since a provider rebuilt before it could read the old value again.
    m_container.invalidate(storeSalesInterfaceProvider);
    m_view.showSnackBar(AppLocalizations::of()(settings_texts::salesInterfaceSaved));
    m_view.closePage();
}

ToppingSettingsController::ToppingSettingsController(ProviderContainer& container, SettingsPageView& view,
                                                     QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

void ToppingSettingsController::load()
{
    m_enabled = ToppingSettingsStorage::loadManagementEnabled(*m_container.read(sharedPreferencesProvider),
                                                              settingsAccountKey(m_container));
    m_loading = false;
    emit changed();
}

void ToppingSettingsController::setEnabled(bool enabled)
{
    // Held in memory until confirm(); a load() before that replaces it with the stored value.
    m_enabled = enabled;
    emit changed();
}

void ToppingSettingsController::confirm()
{
    if (!ToppingSettingsStorage::saveManagementEnabled(*m_container.read(sharedPreferencesProvider),
                                                       settingsAccountKey(m_container), m_enabled)) {
        qWarning() << "ToppingSettingsController: the topping switch could not be stored";
        return;
    }
    m_view.showSnackBar(AppLocalizations::of()(settings_texts::toppingSaved));
    m_view.closePage();
}

TableManagementController::TableManagementController(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container)
{
}

void TableManagementController::load()
{
    // Read once and used for both the key and the system parameters, so the two come from the same
    // session.
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    m_enabled = TableManagementStorage::loadEnabled(*m_container.read(sharedPreferencesProvider),
                                                    session ? std::optional(session->config.id) : std::nullopt,
                                                    session ? session->config.systemParameters : std::nullopt);
    m_loading = false;
    emit changed();
}

void TableManagementController::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Emitted before the write, so listeners see the new switch position first.
    emit changed();
    TableManagementStorage::saveEnabled(*m_container.read(sharedPreferencesProvider), settingsAccountKey(m_container),
                                        enabled);
}

}  // namespace brix
