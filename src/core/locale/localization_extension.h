#pragma once

#include "localization/app_localizations.h"
#include "core/locale/localization_notifier.h"
#include "platform/state/state.h"

namespace brix {

// The localisation of the active locale, for a widget's render(): watching the locale
// renders the widget again in the new language.
inline const AppLocalizations& l10n(ProviderConsumer& consumer)
{
    return lookupAppLocalizations(consumer.watch(currentLocaleProvider));
}

}  // namespace brix
