#pragma once

#include "localization/app_locales.h"
#include "platform/state/state.h"

namespace brix {

// The active locale, from the stored choice "app_locale" (absent or unknown: Vietnamese).
class LocalizationNotifier : public AsyncNotifier<Locale> {
public:
    static inline const QString key = QStringLiteral("app_locale");

    QCoro::Task<Locale> build(Ref& ref) override;

    // Stores the language code and makes the locale active. Only the two supported locales
    // (without country) are accepted: any other throws std::invalid_argument "Locale <code>
    // is not supported" and changes nothing.
    QCoro::Task<> changeLocale(Locale locale);
};

extern const AsyncNotifierProvider<LocalizationNotifier> localizationNotifierProvider;
// The notifier's locale; Vietnamese while it loads and when it failed.
extern const Provider<Locale> currentLocaleProvider;

}  // namespace brix
