#pragma once

#include "core/network/api_client_registry.h"
#include "platform/json/json.h"
#include "platform/network/http_response.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brix {

// The store's record counts on the back office and the deletion of all its products or
// customers. Every request is a POST {"params", "accountId", "locationId"}; failures of the
// request itself (HTTP status, time-out, connection, no session) reach the caller unchanged.
class StoreDataRemoteDataSource {
public:
    explicit StoreDataRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    QCoro::Task<qint64> getProductCount(QString accountKey, qint64 accountId, qint64 storeId);
    QCoro::Task<qint64> getCustomerCount(QString accountKey, qint64 accountId, qint64 storeId);
    QCoro::Task<qint64> getOrderCount(QString accountKey, qint64 accountId, qint64 storeId);
    QCoro::Task<qint64> getInvoiceCount(QString accountKey, qint64 accountId, qint64 storeId);
    // Done only when the back office acknowledged the deletion (ensureWriteAcknowledged).
    QCoro::Task<> deleteAllProducts(QString accountKey, qint64 accountId, qint64 storeId);
    // The check request, then the deletion; a failing check stops before the deletion.
    QCoro::Task<> deleteAllCustomers(QString accountKey, qint64 accountId, qint64 storeId);

    // The total a search reply carries: its "count", else its "data"'s "count"; a whole
    // number, a truncated number or a text read as a whole number (0 when it does not read).
    static qint64 extractCount(const Json& body);

private:
    // A search or check: the body of a readable reply (ensureReadableReply).
    QCoro::Task<Json> send(QString accountKey, qint64 accountId, qint64 storeId, QString path, Json params);
    // A deletion: done only when acknowledged (ensureWriteAcknowledged).
    QCoro::Task<> sendWrite(QString accountKey, qint64 accountId, qint64 storeId, QString path, Json params);
    QCoro::Task<HttpResponse> post(QString accountKey, qint64 accountId, qint64 storeId, QString path, Json params);

    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<StoreDataRemoteDataSource>> storeDataRemoteDataSourceProvider;

}  // namespace brix
