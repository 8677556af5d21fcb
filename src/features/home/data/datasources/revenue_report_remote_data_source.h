#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <memory>

namespace brix {

class ApiClientRegistry;

// The dashboard's best sellers: the back office's revenue-by-product report of a period.
class RevenueReportRemoteDataSource {
public:
    explicit RevenueReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/report/revenue/revenue-by-product-detail-data?locationId=<store>" with the
    // whole days from `from` to `to`, most sold first, one page of 9999 rows; no account id.
    // The rows under "data" (or "data"."data"), objects only; "success" is not read.
    // Failures: NetworkException without a reply ("Network error" when it says nothing),
    // ServerException with the reply's "message" (else "Server error") and its status.
    QCoro::Task<QList<Json>> getRevenueByProductDetailData(QString accountKey, qint64 locationId, QDateTime from,
                                                           QDateTime to);

    static Json requestBody(const QDateTime& from, const QDateTime& to);
    static QList<Json> rowsOfReply(const Json& body);
    // The failure an error of the HTTP client becomes; anything else is returned as it is.
    static std::exception_ptr mapError(std::exception_ptr error);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
