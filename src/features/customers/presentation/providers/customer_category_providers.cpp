/*
 * Loads the customer groups of the session's store and offers them as a searched list and as a
 * full pick list. Both go through one loader, which takes account and store from the session, asks
 * the data source, refuses repeated ids and then builds the tree. The searched list also depends
 * on the search text provider, while the pick list does not.
 */
#include "features/customers/presentation/providers/customer_category_providers.h"

#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/network/repeated_key_answer.h"

namespace brix {

namespace {

// Watches the session manager and the data source provider, so a change in either makes the
// dependent list load again.
QCoro::Task<CustomerCategoryListResult> loadCustomerCategories(Ref& ref, QString searchText)
{
    const auto session = ref.watch(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        co_return CustomerCategoryListResult();
    const auto source = ref.watch(customerCategoryRemoteDataSourceProvider);
    auto searching = source->search(session->config.id, session->config.accountId, *session->config.locationId,
                                    std::move(searchText));
    CustomerCategorySearchResult found = co_await searching;
    // Groups are opened, picked and nested by id: two sharing one would stand for each other.
    ensureKeysDistinct(found.rows, [](const Json& row) { return customerCategoryText(row, "customer_category_id"); },
                       "customer group");
    CustomerCategoryListResult result;
    // The tree is built from the rows before they are moved into the result; swapped, it would be
    // built from an emptied list.
    result.tree = buildCustomerCategoryTree(found.rows);
    result.rows = std::move(found.rows);
    co_return result;
}

}  // namespace

const Provider<std::shared_ptr<CustomerCategoryRemoteDataSource>> customerCategoryRemoteDataSourceProvider{
    QStringLiteral("customerCategoryRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<CustomerCategoryRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const NotifierProvider<CustomerCategorySearchQuery> customerCategorySearchQueryProvider{
    QStringLiteral("customerCategorySearchQueryProvider")};

const FutureProvider<CustomerCategoryListResult> customerCategoryListProvider =
    FutureProvider<CustomerCategoryListResult>::autoDispose(
        QStringLiteral("customerCategoryListProvider"), [](Ref& ref) -> QCoro::Task<CustomerCategoryListResult> {
            const QString text = ref.watch(customerCategorySearchQueryProvider);
            return loadCustomerCategories(ref, text);
        });

const FutureProvider<CustomerCategoryListResult> customerCategoryPickListProvider =
    FutureProvider<CustomerCategoryListResult>::autoDispose(
        QStringLiteral("customerCategoryPickListProvider"),
        [](Ref& ref) -> QCoro::Task<CustomerCategoryListResult> { return loadCustomerCategories(ref, QString()); });

QList<CustomerCategoryFlatRow> customerCategoryRowsForPick(const CustomerCategoryListResult& result)
{
    // A search may return a subgroup without its parent. buildCustomerCategoryTree leaves such
    // rows out, so when only those came back the tree is empty and the plain rows are listed to
    // keep them pickable.
    QList<CustomerCategoryFlatRow> rows = flattenCategoryTree(result.tree);
    if (!rows.isEmpty())
        return rows;
    for (const Json& raw : result.rows)
        rows.append({0, raw});
    return rows;
}

}  // namespace brix
