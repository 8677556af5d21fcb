#pragma once

#include "core/network/api_client_registry.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// The back-office record of one store ("location"). Reply-level failures are StateErrors
// carrying the server's message; failures of the request itself (HTTP status, time-out,
// connection, no session) reach the caller unchanged.
class StoreLocationRemoteDataSource {
public:
    explicit StoreLocationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/location/<storeId>": a copy of the reply's "data" object when "success" is
    // exactly true. Otherwise StateError "Invalid location response" (the body is not an
    // object), "Invalid location data" (no data object) or the reply's message, else
    // "get_location_failed".
    QCoro::Task<Json> getLocation(QString accountKey, qint64 storeId);

    // The message of a failed reply: the first text of the first entry of "errors" (the
    // first element of a list), else "message", trimmed; none when neither gives one.
    static std::optional<QString> extractMessage(const Json& reply);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<StoreLocationRemoteDataSource>>
    storeLocationRemoteDataSourceProvider;

}  // namespace brix
