/*
 * Closes a sync run's record with its outcome and writes it out as JSON, where whatever is not
 * known until complete() has run stays null.
 */
#include "core/sync/sync_context.h"

namespace brix {

namespace {

Json localTime(const QDateTime& time)
{
    // Written to the millisecond without a zone or offset, so a reader must know which zone the
    // time was in.
    return toStd(time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

}  // namespace

void SyncContext::complete(const QDateTime& now, bool succeeded, std::optional<QString> message)
{
    completedAt = now;
    success = succeeded;
    errorMessage = std::move(message);
}

std::optional<qint64> SyncContext::durationMs() const
{
    // A run that has not been completed has no duration, rather than one of 0.
    if (!completedAt)
        return std::nullopt;
    return startedAt.msecsTo(*completedAt);
}

Json SyncContext::toJson() const
{
    Json json = Json::object();
    json["accountId"] = toStd(accountId);
    json["operation"] = operation == SyncOperation::full ? "full" : "push";
    json["startedAt"] = localTime(startedAt);
    json["completedAt"] = completedAt ? localTime(*completedAt) : Json();
    json["success"] = success ? Json(*success) : Json();
    json["errorMessage"] = errorMessage ? Json(toStd(*errorMessage)) : Json();
    json["duration"] = durationMs() ? Json(*durationMs()) : Json();
    json["stats"] = stats;
    return json;
}

}  // namespace brix
