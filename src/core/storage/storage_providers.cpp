/*
 * Defines how the storage objects are built from one another: two platform stores at the bottom, a
 * wrapper around each, and account storage over both wrappers. The upper factories get their parts
 * through ref.watch instead of constructing them, so an overridden store is the one they are built
 * on.
 */
#include "core/storage/storage_providers.h"

#include <QCoreApplication>

#include <stdexcept>

namespace brix {

const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider{
    QStringLiteral("sharedPreferencesProvider"), [](Ref&) -> std::shared_ptr<PreferencesStore> {
        throw std::logic_error(
            "UnimplementedError: sharedPreferencesProvider must be overridden: the preferences store "
            "must be initialised at start-up");
    }};

const Provider<std::shared_ptr<SharedPreferencesStorage>> sharedPreferencesStorageProvider{
    QStringLiteral("sharedPreferencesStorageProvider"), [](Ref& ref) {
        return std::make_shared<SharedPreferencesStorage>(ref.watch(sharedPreferencesProvider));
    }};

const Provider<std::shared_ptr<SecureStore>> secureStorageProvider{
    QStringLiteral("secureStorageProvider"), [](Ref&) -> std::shared_ptr<SecureStore> {
        // The application name is read when this factory runs, not when the provider is defined,
        // so it has to be set before then; Qt otherwise gives the executable's name.
        return std::make_shared<KeychainSecureStore>(QCoreApplication::applicationName());
    }};

const Provider<std::shared_ptr<SecureStorage>> secureStorageWrapperProvider{
    QStringLiteral("secureStorageWrapperProvider"), [](Ref& ref) {
        return std::make_shared<SecureStorage>(ref.watch(secureStorageProvider));
    }};

const Provider<std::shared_ptr<AccountStorage>> accountStorageProvider{
    QStringLiteral("accountStorageProvider"), [](Ref& ref) {
        return std::make_shared<AccountStorage>(ref.watch(sharedPreferencesStorageProvider),
                                                ref.watch(secureStorageWrapperProvider));
    }};

}  // namespace brix
