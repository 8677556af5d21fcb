#include "features/products/data/datasources/catalogue_remote_reply.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/datasources/remote_reply.h"

namespace brix::catalogue_reply {

namespace {

QString replyMessage(const HttpResponse& response)
{
    const Json& message = record_json::member(response.data, "message");
    if (response.statusCode == 401 && !message.is_string())
        return QStringLiteral("Unauthorized access");
    return textMessageOrServerError(response);
}

}  // namespace

void fail(const QString& prefix, bool isWrite)
{
    std::exception_ptr error = std::current_exception();
    if (isWrite) {
        try {
            std::rethrow_exception(error);
        } catch (const StateError&) {
            throw;
        } catch (...) {
        }
    }
    throwRemoteError(error, RemoteErrorOptions{prefix, QStringLiteral("Not found"), replyMessage});
}

void ensureListAnswer(const HttpResponse& reply)
{
    // The list screens show what the sources return: a refusal or an unreadable answer is a
    // failure there, never an empty list.
    if (!reply.data.is_object())
        throw ServerException(QStringLiteral("Invalid response format"));
    ensureReplySucceeded(reply);
}

const Json& recordData(const Json& body, const QString& invalidAnswer, const QString& notFound)
{
    if (!body.is_object())
        throw ServerException(invalidAnswer);
    // The back office says a record is missing by refusing it or with no "data"; a bare {}
    // is not its answer.
    ensureRecordEnvelope(body);
    if (remote_reply::refused(body))
        throw ServerException(remote_reply::messageOr(body, notFound));
    const Json& data = record_json::member(body, "data");
    if (!data.is_object())
        throw ServerException(notFound);
    return data;
}

void ensureWriteAccepted(const HttpResponse& reply, const QString& failureCode)
{
    // A refusal, as a "success": false is everywhere: the screens say it as one.
    if (const std::optional<QString> refused = writeRefusal(reply, failureCode))
        throw ServerException(*refused);
}

}  // namespace brix::catalogue_reply
