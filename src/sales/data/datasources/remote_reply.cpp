/*
 * Builds the store query, reads the "success" and "message" members of a reply body, and prepares
 * the error options and write check that the sale data sources share.
 */
#include "sales/data/datasources/remote_reply.h"

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"

namespace brix::remote_reply {

Json locationQuery(qint64 locationId)
{
    Json query = Json::object();
    query["locationId"] = locationId;
    return query;
}

bool refused(const Json& body)
{
    const Json& success = record_json::member(body, "success");
    // Only a real boolean counts: a body without "success", or with 0 or "false" there, is not a
    // refusal.
    return success.is_boolean() && !success.get<bool>();
}

QString messageOr(const Json& body, const QString& fallback)
{
    const Json& message = record_json::member(body, "message");
    return message.is_null() ? fallback : record_json::valueText(message);
}

RemoteErrorOptions errorOptions(const QString& prefix, const QString& notFoundMessage)
{
    return RemoteErrorOptions{prefix + QStringLiteral(": "), notFoundMessage,
                              textMessageOrServerError};
}

void acceptWriteAnswer(const HttpResponse& reply, const QString& failureCode)
{
    ensureWriteAcknowledged(reply, failureCode);
}

}  // namespace brix::remote_reply
