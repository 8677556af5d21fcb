/*
 * Offers the customer directory to views, one load per search text. The loader takes the account
 * and store from the session, asks the data source and hands on the rows once their ids are known
 * to be distinct.
 */
#include "features/customers/presentation/providers/customer_directory_providers.h"

#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/network/repeated_key_answer.h"

namespace brix {

namespace {

QCoro::Task<QList<CustomerDirectoryRow>> loadCustomerDirectory(Ref& ref, QString searchText)
{
    // Read and not watched, so a later session change does not by itself reload an entry.
    const auto session = ref.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        co_return QList<CustomerDirectoryRow>();
    const AccountConfig& config = session->config;
    // The account id is preferred as a number; without one the config id goes out as text, so the
    // JSON value may be 7 or "shop".
    const Json accountId = config.accountId ? Json(*config.accountId) : Json(config.id.toStdString());
    auto searching = ref.read(customerDirectoryRemoteDataSourceProvider)
                         ->searchDirectory(config.id, accountId, *config.locationId, std::move(searchText));
    QList<CustomerDirectoryRow> rows = co_await searching;
    // A row opens, or picks for a sale, its customer by id: two sharing one would stand for
    // each other.
    ensureKeysDistinct(rows, [](const CustomerDirectoryRow& row) { return row.customerId; }, "customer");
    co_return rows;
}

}  // namespace

const Provider<std::shared_ptr<CustomerDirectoryRemoteDataSource>> customerDirectoryRemoteDataSourceProvider{
    QStringLiteral("customerDirectoryRemoteDataSourceProvider"),
    [](Ref& ref) { return std::make_shared<CustomerDirectoryRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

// The text is the key as given: "an" and "an " are two entries with a request each.
const FutureProviderFamily<QList<CustomerDirectoryRow>, QString> customerDirectorySearchProvider =
    FutureProviderFamily<QList<CustomerDirectoryRow>, QString>::autoDispose(
        QStringLiteral("customerDirectorySearchProvider"),
        [](Ref& ref, const QString& text) { return loadCustomerDirectory(ref, text); });

}  // namespace brix
