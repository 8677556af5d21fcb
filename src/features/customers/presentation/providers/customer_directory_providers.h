#pragma once

#include "sales/data/models/customer_directory_row.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>

namespace brix {

// The store's first 100 active customers by name matching a (trimmed) search text; one
// entry per text while a view watches it. No session or store, and any transport failure
// or unreadable answer, give the empty list.
extern const FutureProviderFamily<QList<CustomerDirectoryRow>, QString> customerDirectorySearchProvider;

// The rows of a directory answer: object elements of "data" with a customer id.
QList<CustomerDirectoryRow> customerDirectoryRowsFrom(const Json& body);

}  // namespace brix
