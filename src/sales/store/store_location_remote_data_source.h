#pragma once

#include "core/network/api_client_registry.h"
#include "sales/store/store_location_bodies.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QByteArray>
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
    // getLocation read into the store page's record.
    QCoro::Task<StoreLocationRecord> getLocationRecord(QString accountKey, qint64 storeId);
    // PUT "/api/location/<storeId>" with the payload as it is: a copy of the reply's "data"
    // object, or none. A failed reply (see locationApiFailureMessage) is a StateError, else
    // "update_location_failed"; any answer but the back office's acknowledgement is the
    // unreadable answer (writeRefusal, widened by the store's refusal forms).
    QCoro::Task<std::optional<Json>> updateLocation(QString accountKey, qint64 storeId, Json payload);
    // POST "/api/location/update-image/<storeId>", a multipart form with the one file field
    // "image" (its type from the file name's extension). A failed reply, a "data" of false,
    // 0 or a failure text included, is a StateError, else "upload_logo_failed"; any answer
    // but the back office's acknowledgement is the unreadable answer.
    QCoro::Task<> uploadLogoFromBytes(QString accountKey, qint64 storeId, QByteArray bytes, QString fileName);

    // The message of a failed reply: the first text of the first entry of "errors" (the
    // first element of a list), else "message", trimmed; none when neither gives one.
    static std::optional<QString> extractMessage(const Json& reply);
    // The code a refusing reply gives: its "message" when that is a text, untrimmed; none
    // for anything else (the reply not an object included).
    static std::optional<QString> refusalCode(const Json& reply);

    // The failure message of a write reply, none when it is no failure: a reply that is an
    // object whose "success" (or, when `treatFalsyDataAsFailure`, "data") is a failure flag,
    // or whose "data" object has a failing "success" of its own; the message comes from the
    // failing object, else the reply, else `fallback`.
    static std::optional<QString> locationApiFailureMessage(const Json& reply, const QString& fallback,
                                                            bool treatFalsyDataAsFailure = true);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<StoreLocationRemoteDataSource>>
    storeLocationRemoteDataSourceProvider;

}  // namespace brix
