/*
 * Loads the sales per product of one store and period in a single POST.
 * getRevenueByProductDetailData builds the body with requestBody, awaits the reply and passes its
 * data to rowsOfReply; an exception at any of these steps goes through mapError before it reaches
 * the caller. The three helpers are static and keep no state, so they work without a client.
 */
#include "features/home/data/datasources/revenue_report_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"
#include "core/utils/date_formatter.h"
#include "platform/network/http_error.h"

namespace brix {

RevenueReportRemoteDataSource::RevenueReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

Json RevenueReportRemoteDataSource::requestBody(const QDateTime& from, const QDateTime& to)
{
    Json params = Json::object();
    params["filter"] = Json{{"invoice_date",
                             Json{{"greaterEqual", toStd(DateFormatter::toApiDateStartOfDay(from))},
                                  {"lessEqual", toStd(DateFormatter::toApiDateEndOfDay(to))}}}};
    params["sort"] = Json{{"quantity", "desc"}};
    params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 9999}};
    return Json{{"params", std::move(params)}};
}

QList<Json> RevenueReportRemoteDataSource::rowsOfReply(const Json& body)
{
    if (!body.is_object())
        return {};
    // The rows may lie directly under "data" or one level deeper. A missing key gives null, which
    // is no array, so it ends as an empty list and not as an error.
    Json data = body.value("data", Json());
    if (data.is_object())
        data = data.value("data", Json());
    QList<Json> rows;
    if (!data.is_array())
        return rows;
    for (const Json& row : data) {
        if (row.is_object())
            rows.append(row);
    }
    return rows;
}

std::exception_ptr RevenueReportRemoteDataSource::mapError(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr; the handlers below then
        // sort it.
        std::rethrow_exception(error);
    } catch (const HttpError& httpError) {
        if (!httpError.response()) {
            return std::make_exception_ptr(NetworkException(
                httpError.message().isEmpty() ? QStringLiteral("Network error") : httpError.message()));
        }
        return std::make_exception_ptr(
            ServerException(textMessageOrServerError(*httpError.response()), httpError.response()->statusCode));
    } catch (...) {
        // Errors of other types, such as one thrown by clientFor, keep their type.
        return std::current_exception();
    }
}

// The parameters are taken by value because a coroutine can outlive the caller's arguments while
// it is suspended.
QCoro::Task<QList<Json>> RevenueReportRemoteDataSource::getRevenueByProductDetailData(QString accountKey,
                                                                                      qint64 locationId,
                                                                                      QDateTime from, QDateTime to)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->post(QStringLiteral("/api/report/revenue/revenue-by-product-detail-data"),
                                    HttpBody{requestBody(from, to)}, Json{{"locationId", locationId}});
        const HttpResponse reply = co_await request;
        co_return rowsOfReply(reply.data);
    } catch (...) {
        std::rethrow_exception(mapError(std::current_exception()));
    }
}

}  // namespace brix
