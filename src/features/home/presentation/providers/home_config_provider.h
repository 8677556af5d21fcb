#pragma once

#include "features/home/data/datasources/home_remote_data_source.h"
#include "features/home/domain/models/home_config.h"
#include "features/home/domain/repositories/home_config_repository.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

extern const Provider<std::shared_ptr<HomeRemoteDataSource>> homeRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<HomeConfigRepository>> homeConfigRepositoryProvider;

// The active account's home configuration: the current session's account, else the active
// account (its session ensured first). Fails with PlainException "No active account".
// The sign-in invalidates it.
extern const FutureProvider<HomeConfig> homeConfigProvider;

}  // namespace brix
