/*
 * Converts a pull cursor to its JSON record and back under the same three field names, and builds
 * the key it is stored under.
 */
#include "core/offline/sync_state_cursor.h"

#include "core/model/record_json.h"

namespace brix {

QString SyncStateCursor::keyFor(const QString& accountId, const QString& entity)
{
    // Account "a1" and entity "invoice" give "a1:invoice".
    return accountId + QLatin1Char(':') + entity;
}

SyncStateCursor SyncStateCursor::fromJson(const Json& json)
{
    return {record_json::requireText(json, "accountId"), record_json::requireText(json, "entity"),
            record_json::requireInt(json, "lastPulledAt")};
}

Json SyncStateCursor::toJson() const
{
    Json json = Json::object();
    json["accountId"] = toStd(accountId);
    json["entity"] = toStd(entity);
    json["lastPulledAt"] = lastPulledAt;
    return json;
}

}  // namespace brix
