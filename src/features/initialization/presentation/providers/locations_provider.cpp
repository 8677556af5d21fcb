/*
 * Loads the stores of the active account: it resolves the account key, asks the data source for
 * that account's stores, refuses a list with a repeated id and converts the entries in the order
 * received.
 */
#include "features/initialization/presentation/providers/locations_provider.h"

#include "core/account/active_account_key.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/network/repeated_key_answer.h"
#include "sales/store/initialization_remote_data_source.h"

namespace brix {

namespace {

QCoro::Task<std::vector<Location>> loadLocations(std::shared_ptr<SessionManager> manager,
                                                 std::shared_ptr<InitializationRemoteDataSource> remote)
{
    auto resolve = resolveActiveAccountKey(manager);
    const std::optional<QString> accountKey = co_await resolve;
    if (!accountKey)
        throw PlainException(QStringLiteral("No active account"));
    auto request = remote->getMyLocations(*accountKey);
    const std::vector<LocationDto> dtos = co_await request;
    // A store is picked by id: two sharing one would open the other's data.
    ensureKeysDistinct(dtos, [](const LocationDto& dto) { return QString::number(dto.locationId); }, "store");
    // An answer without stores gives an empty list and is not a failure.
    std::vector<Location> out;
    out.reserve(dtos.size());
    for (const LocationDto& dto : dtos)
        out.push_back(dto.toLocation());
    co_return out;
}

}  // namespace

const FutureProvider<std::vector<Location>> locationsProvider{
    QStringLiteral("locationsProvider"), [](Ref& ref) {
        // Both dependencies are watched before the coroutine starts, so it holds shared pointers
        // of its own and does not use the Ref after a suspension.
        return loadLocations(ref.watch(sessionManagerProvider), ref.watch(initializationRemoteDataSourceProvider));
    }};

}  // namespace brix
