/*
 * Subscribes to currentLocaleProvider and passes each locale it reports to the translations and to
 * Qt's default QLocale, which default-constructed QLocale objects then use.
 */
#include "core/locale/localization_binding.h"

#include "localization/app_localizations.h"
#include "core/locale/localization_notifier.h"

namespace brix {

LocalizationBinding::LocalizationBinding(ProviderContainer& container)
    : m_locale(container.listen(
          currentLocaleProvider,
          [](const auto&, const Locale& locale) {
              AppLocalizations::activate(locale);
              QLocale::setDefault(locale.toQLocale());
          },
          true))
{
}

}  // namespace brix
