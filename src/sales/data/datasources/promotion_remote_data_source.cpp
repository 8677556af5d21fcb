/*
 * Fetches the active promotions of one store and unwraps the reply into a plain list of JSON
 * objects. The account key picks the HTTP client and the store id travels as the query. A failed
 * request and a malformed row both leave through the same catch block, which maps them to one kind
 * of load error.
 */
#include "sales/data/datasources/promotion_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "sales/data/datasources/remote_reply.h"

#include <stdexcept>

namespace brix {

PromotionRemoteDataSource::PromotionRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<Json>> PromotionRemoteDataSource::listActive(QString accountKey, qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(QStringLiteral("/api/promotion/active"),
                                   remote_reply::locationQuery(locationId));
        const HttpResponse reply = co_await request;
        QList<Json> promotions;
        const Json& data = record_json::member(reply.data, "data");
        const Json& rows = data.is_object() ? record_json::member(data, "data") : data;
        if (!rows.is_array())
            co_return promotions;
        for (const Json& row : rows) {
            // One bad element fails the whole load instead of being skipped, so the caller gets
            // the complete list or an error.
            if (!row.is_object())
                throw std::invalid_argument("a promotion is not an object");
            promotions.append(row);
        }
        co_return promotions;
    } catch (...) {
        throwRemoteError(std::current_exception(),
                         remote_reply::errorOptions(QStringLiteral("Failed to load active promotions"),
                                                    QStringLiteral("Promotions not found")));
    }
}

}  // namespace brix
