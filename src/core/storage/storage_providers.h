#pragma once

#include "core/storage/account_storage.h"
#include "core/storage/secure_storage.h"
#include "core/storage/shared_preferences_storage.h"
#include "platform/state/provider.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"

#include <memory>

namespace brix {

// The preferences store loaded by the start-up. It has no value of its own: the start-up
// overrides it with the store it loaded, and reading it otherwise throws.
extern const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider;
extern const Provider<std::shared_ptr<SharedPreferencesStorage>> sharedPreferencesStorageProvider;

// The platform's secure store: the system keychain by default. The start-up may override it
// with SecureStore::createDefault(), which falls back to memory where no keychain answers.
extern const Provider<std::shared_ptr<SecureStore>> secureStorageProvider;
extern const Provider<std::shared_ptr<SecureStorage>> secureStorageWrapperProvider;

extern const Provider<std::shared_ptr<AccountStorage>> accountStorageProvider;

}  // namespace brix
