#pragma once

#include "sales/data/dtos/customer_dto.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// The client of the back office's customer endpoints for one account and store: the
// checkout's search and default customer, and the customer screens' saves (their bodies
// come from the customers' request bodies). No request carries the numeric account id.
class CustomerRemoteDataSource {
public:
    explicit CustomerRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // Customers whose name or phone matches; the reply's "success" is not read.
    QCoro::Task<QList<CustomerDto>> searchByNameAndPhone(QString accountKey, qint64 locationId,
                                                         QString query);
    // The store's default customer; none when there is none, on a 404 and on a reply
    // that cannot be read.
    QCoro::Task<std::optional<CustomerDto>> getDefaultCustomer(QString accountKey, qint64 locationId);
    // Done only when the back office acknowledged the customer (ensureWriteAcknowledged); a
    // refusal without a message says "create_customer_failed" / "update_customer_failed".
    QCoro::Task<void> createCustomer(QString accountKey, Json body, qint64 locationId);
    QCoro::Task<void> updateCustomer(QString accountKey, Json body, QString customerId,
                                     qint64 locationId);

private:
    QCoro::Task<void> save(QString accountKey, Json body, std::optional<QString> customerId,
                           qint64 locationId);

    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
