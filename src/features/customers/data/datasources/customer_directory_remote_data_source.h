#pragma once

#include "sales/data/models/customer_directory_row.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// How a history request answers a failure: the pages hold it (an outage is no empty
// history); the figures beside them read it as nothing.
enum class CustomerHistoryFailure { nothing, held };

// The back office's customers of one store: the directory, one customer's record and the
// pages of their history. Transport failures map to the AppException family.
class CustomerDirectoryRemoteDataSource {
public:
    explicit CustomerDirectoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The store's first 100 active customers by name matching `searchText`. A refused or
    // unreadable answer is a failure: an outage is no empty directory.
    QCoro::Task<QList<CustomerDirectoryRow>> searchDirectory(QString accountKey, Json accountId, qint64 locationId,
                                                             QString searchText);
    // The reply body of one history POST ("/invoices", "/invoice-details"); nothing when
    // (reading failures as nothing) the transport failed or the answer was a refusal.
    QCoro::Task<std::optional<Json>> history(QString accountKey, Json accountId, std::optional<qint64> locationId,
                                             QString customerId, QString suffix, int page, int pageSize,
                                             CustomerHistoryFailure onFailure);
    // The customer's record; nothing when the back office does not know the customer.
    QCoro::Task<std::optional<Json>> detail(QString accountKey, QString customerId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// The rows of a directory answer: object elements of "data" with a customer id.
QList<CustomerDirectoryRow> customerDirectoryRowsFrom(const Json& body);

// {"params": {"paging": {...}}, "accountId", "locationId" when a store is given}.
Json customerHistoryRequestBody(const Json& accountId, std::optional<qint64> locationId, int pageNumber,
                                int pageSize);
// {"locationId": id} with a store, else an empty object (no query string).
Json customerHistoryQueryParameters(std::optional<qint64> locationId);
// The server's total of a history answer ("count", a number or its text); 0 when unreadable.
qint64 customerHistoryTotal(const Json& body);
// The rows of "data"; a "data" that is no list, or an element that is not an object, is a
// fault of the answer.
QList<Json> customerHistoryRows(const Json& body);

}  // namespace brix
