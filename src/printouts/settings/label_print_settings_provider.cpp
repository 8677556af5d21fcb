#include "printouts/settings/label_print_settings_provider.h"

#include "core/account/session_providers.h"
#include "core/storage/storage_providers.h"
#include "sales/state/providers/pos_session_scope.h"

namespace brix {

LabelPrintSettingsSnapshot LabelPrintSettingsController::build(Ref& ref)
{
    // The active account and the selling scope too: the manager stays the same object when
    // "Quản lý tài khoản" switches account or a store is picked, so watching it alone would
    // keep the first account's switches.
    ref.watch(activeAccountProvider);
    ref.watch(posSessionScopeProvider);
    const auto manager = ref.watch(sessionManagerProvider);
    m_preferences = ref.watch(sharedPreferencesProvider);
    m_accountKey.reset();
    if (const auto session = manager->currentSession(); session && !session->config.id.isEmpty())
        m_accountKey = session->config.id;
    return LabelPrintSettingsStorage::readSync(*m_preferences, m_accountKey);
}

void LabelPrintSettingsController::save(const LabelPrintSettingsSnapshot& settings)
{
    setState(settings);
    LabelPrintSettingsStorage(m_preferences).save(m_accountKey, settings);
}

const NotifierProvider<LabelPrintSettingsController> labelPrintSettingsProvider{
    QStringLiteral("labelPrintSettingsProvider")};

}  // namespace brix
