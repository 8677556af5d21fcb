/*
 * Loads, changes and publishes the active locale. The notifier's build reads the stored language
 * code, changeLocale writes a new one and then updates the state, and currentLocaleProvider
 * flattens that asynchronous state into a plain Locale for its watchers.
 */
#include "core/locale/localization_notifier.h"

#include "core/storage/storage_providers.h"

#include <stdexcept>

namespace brix {

QCoro::Task<Locale> LocalizationNotifier::build(Ref& ref)
{
    const auto prefs = ref.read(sharedPreferencesProvider);
    const std::optional<QString> stored = prefs->getString(key);
    if (!stored)
        co_return AppLocales::vietnamese();
    co_return AppLocales::fromCode(*stored);
}

QCoro::Task<> LocalizationNotifier::changeLocale(Locale locale)
{
    if (!AppLocales::supportedLocales().contains(locale))
        throw std::invalid_argument("Locale " + locale.languageCode.toStdString() + " is not supported");
    const auto prefs = ref().read(sharedPreferencesProvider);
    // The store is written before the state changes, so a refused write throws and leaves the
    // active locale as it was.
    if (!prefs->setString(key, locale.languageCode))
        throw std::runtime_error("the preferences store refused \"app_locale\"");
    if (mounted())
        setData(locale);
    co_return;
}

const AsyncNotifierProvider<LocalizationNotifier> localizationNotifierProvider =
    AsyncNotifierProvider<LocalizationNotifier>::autoDispose(QStringLiteral("localizationNotifierProvider"));

const Provider<Locale> currentLocaleProvider =
    Provider<Locale>::autoDispose(QStringLiteral("currentLocaleProvider"), [](Ref& ref) {
        const AsyncValue<Locale> value = ref.watch(localizationNotifierProvider);
        // A value held next to an error or during a reload is not used; watchers get Vietnamese
        // instead.
        if (value.hasValue() && !value.hasError() && !value.isLoading())
            return value.value();
        return AppLocales::vietnamese();
    });

}  // namespace brix
