/*
 * Converts offline documents to and from their stored JSON and makes changed copies of their
 * bookkeeping. Reading checks the outer object, then hands "meta" and "sync" to their own readers,
 * and an exception from either refuses the whole record; a sync state with an unknown name is
 * tolerated and becomes dirty. The update methods leave the object they are called on untouched,
 * so the caller must keep the copy they return.
 */
#include "core/offline/offline_document.h"

#include "core/model/record_json.h"

#include <stdexcept>

namespace brix {

namespace {

const Json& requireObject(const Json& object, const char* key)
{
    const Json& value = record_json::member(object, key);
    if (!value.is_object())
        throw std::invalid_argument(std::string("\"") + key + "\" must be an object, got "
                                    + value.type_name());
    return value;
}

Json optionalIntJson(const std::optional<qint64>& value)
{
    return value ? Json(*value) : Json();
}

}  // namespace

// Records hold these names: changing one makes records stored under the old name read back as
// dirty. A new state needs a case here and a place in the list in syncStateFromJson.
QString syncStateName(SyncState state)
{
    switch (state) {
    case SyncState::dirty: return QStringLiteral("dirty");
    case SyncState::synced: return QStringLiteral("synced");
    case SyncState::conflict: return QStringLiteral("conflict");
    case SyncState::pendingDelete: return QStringLiteral("pendingDelete");
    }
    return QStringLiteral("dirty");
}

SyncState syncStateFromJson(const Json& value)
{
    // Dirty is the cautious fallback: a pull does not replace the data of a dirty document, so
    // local changes outlive a state that cannot be read.
    if (!value.is_string())
        return SyncState::dirty;
    const QString name = toQString(value.get<std::string>());
    for (SyncState state : {SyncState::dirty, SyncState::synced, SyncState::conflict, SyncState::pendingDelete}) {
        if (syncStateName(state) == name)
            return state;
    }
    return SyncState::dirty;
}

// ---- OfflineMeta ----

OfflineMeta OfflineMeta::withUpdate(qint64 newUpdatedAt, std::optional<bool> newDeleted) const
{
    OfflineMeta copy = *this;
    copy.updatedAt = newUpdatedAt;
    // Without a flag the old one stays: a deleted document given only a new time is still deleted.
    // Passing false clears the mark.
    if (newDeleted)
        copy.deleted = *newDeleted;
    return copy;
}

OfflineMeta OfflineMeta::fromJson(const Json& json)
{
    OfflineMeta meta;
    meta.accountId = record_json::requireText(json, "accountId");
    meta.createdAt = record_json::requireInt(json, "createdAt");
    meta.updatedAt = record_json::requireInt(json, "updatedAt");
    meta.deleted = record_json::optionalBool(json, "deleted").value_or(false);
    return meta;
}

Json OfflineMeta::toJson() const
{
    Json json = Json::object();
    json["accountId"] = toStd(accountId);
    json["createdAt"] = createdAt;
    json["updatedAt"] = updatedAt;
    json["deleted"] = deleted;
    return json;
}

// ---- OfflineSync ----

OfflineSync OfflineSync::withState(SyncState newState, std::optional<qint64> newServerUpdatedAt,
                                   std::optional<qint64> newLastSyncAt,
                                   std::optional<QString> newConflictReason) const
{
    OfflineSync copy = *this;
    copy.state = newState;
    if (newServerUpdatedAt)
        copy.serverUpdatedAt = newServerUpdatedAt;
    if (newLastSyncAt)
        copy.lastSyncAt = newLastSyncAt;
    // No value means keep, so this method cannot remove a reason: going from conflict to synced
    // without one carries the old text along. An empty text counts as given and replaces it.
    if (newConflictReason)
        copy.conflictReason = std::move(newConflictReason);
    return copy;
}

OfflineSync OfflineSync::fromJson(const Json& json)
{
    OfflineSync sync;
    sync.state = syncStateFromJson(record_json::member(json, "state"));
    sync.serverUpdatedAt = record_json::optionalInt(json, "serverUpdatedAt");
    sync.lastSyncAt = record_json::optionalInt(json, "lastSyncAt");
    sync.conflictReason = record_json::optionalText(json, "conflictReason");
    return sync;
}

Json OfflineSync::toJson() const
{
    Json json = Json::object();
    json["state"] = toStd(syncStateName(state));
    json["serverUpdatedAt"] = optionalIntJson(serverUpdatedAt);
    json["lastSyncAt"] = optionalIntJson(lastSyncAt);
    json["conflictReason"] = record_json::toJson(conflictReason);
    return json;
}

// ---- OfflineDocument ----

QString OfflineDocument::keyFor(const QString& entity, const QString& id)
{
    return entity + QLatin1Char(':') + id;
}

OfflineDocument OfflineDocument::fromJson(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string("OfflineDocument must be an object, got ") + json.type_name());
    OfflineDocument document;
    document.id = record_json::requireText(json, "id");
    document.entity = record_json::requireText(json, "entity");
    document.data = requireObject(json, "data");
    document.meta = OfflineMeta::fromJson(requireObject(json, "meta"));
    document.sync = OfflineSync::fromJson(requireObject(json, "sync"));
    return document;
}

Json OfflineDocument::toJson() const&
{
    // The temporary copy is the one whose data gets moved out, so this document stays intact at
    // the price of copying its data.
    return OfflineDocument(*this).toJson();
}

Json OfflineDocument::toJson() &&
{
    Json json = Json::object();
    // Five distinct keys, in order: appended without looking for each.
    auto& members = json.get_ref<Json::object_t&>();
    members.reserve(5);
    members.emplace_back("id", toStd(id));
    members.emplace_back("entity", toStd(entity));
    // Anything but an object is written as an empty object, because fromJson refuses a record
    // whose data is of another type. The move leaves this document's data unspecified, so callers
    // must not read it afterwards.
    members.emplace_back("data", data.is_object() ? std::move(data) : Json::object());
    members.emplace_back("meta", meta.toJson());
    members.emplace_back("sync", sync.toJson());
    return json;
}

}  // namespace brix
