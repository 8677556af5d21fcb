#pragma once

#include "features/customers/data/datasources/customer_directory_remote_data_source.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>

#include <memory>

namespace brix {

extern const Provider<std::shared_ptr<CustomerDirectoryRemoteDataSource>> customerDirectoryRemoteDataSourceProvider;

// The store's first 100 active customers by name matching a (trimmed) search text; one
// entry per text while a view watches it. No session or store give the empty list; a
// transport failure or unreadable answer is the entry's failure.
extern const FutureProviderFamily<QList<CustomerDirectoryRow>, QString> customerDirectorySearchProvider;

}  // namespace brix
