#pragma once

#include "printouts/settings/label_print_settings_storage.h"
#include "platform/state/state.h"

#include <optional>

namespace brix {

// The label printing switches of the current account, for the screens. Rebuilt when the
// active account, the selling scope or the preferences store change.
class LabelPrintSettingsController : public Notifier<LabelPrintSettingsSnapshot> {
public:
    LabelPrintSettingsSnapshot build(Ref& ref) override;

    const std::optional<QString>& accountKey() const { return m_accountKey; }

    // Shows the new switches at once, then stores them for the account. A refused write
    // throws StorageError; the shown state stays.
    void save(const LabelPrintSettingsSnapshot& settings);

private:
    std::optional<QString> m_accountKey;
    std::shared_ptr<PreferencesStore> m_preferences;
};

extern const NotifierProvider<LabelPrintSettingsController> labelPrintSettingsProvider;

}  // namespace brix
