#pragma once

#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "platform/state/state.h"

#include <memory>
#include <optional>

namespace brix {

// The store's groups of one load: the flat rows in the server's order and their tree.
struct CustomerCategoryListResult {
    QList<Json> rows;
    QList<CustomerCategoryNode> tree;

    bool operator==(const CustomerCategoryListResult&) const = default;
};

extern const Provider<std::shared_ptr<CustomerCategoryRemoteDataSource>> customerCategoryRemoteDataSourceProvider;

// The groups screen's search text ("" at start), kept for the application's life.
class CustomerCategorySearchQuery : public Notifier<QString> {
public:
    QString build(Ref&) override { return QString(); }
    void set(QString text) { setState(std::move(text)); }
};
extern const NotifierProvider<CustomerCategorySearchQuery> customerCategorySearchQueryProvider;

// The groups for the current search text; empty without a session or store.
extern const FutureProvider<CustomerCategoryListResult> customerCategoryListProvider;
// Every group of the store, for picking one.
extern const FutureProvider<CustomerCategoryListResult> customerCategoryPickListProvider;

// The tree flattened; when that lists nothing, every row at depth 0 in the server's order.
QList<CustomerCategoryFlatRow> customerCategoryRowsForPick(const CustomerCategoryListResult& result);

}  // namespace brix
