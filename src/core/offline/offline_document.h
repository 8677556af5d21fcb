#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brix {

// Where a stored document stands with the server. Stored by name.
enum class SyncState {
    dirty,          // changed here, not yet acknowledged; a pull never replaces its data
    synced,         // equal to the server's version serverUpdatedAt
    conflict,       // server and local changes collided (conflictReason says how)
    pendingDelete,  // soft-deleted here
};

QString syncStateName(SyncState state);
// A missing, null or unknown name reads as dirty.
SyncState syncStateFromJson(const Json& value);

// Local bookkeeping of a document. Times are whole epoch seconds.
struct OfflineMeta {
    QString accountId;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    bool deleted = false;

    bool operator==(const OfflineMeta&) const = default;

    OfflineMeta withUpdate(qint64 newUpdatedAt, std::optional<bool> newDeleted = std::nullopt) const;

    // Throws std::invalid_argument for a missing or wrongly typed field ("deleted" may be absent).
    static OfflineMeta fromJson(const Json& json);
    Json toJson() const;
};

struct OfflineSync {
    SyncState state = SyncState::dirty;
    std::optional<qint64> serverUpdatedAt;
    std::optional<qint64> lastSyncAt;
    std::optional<QString> conflictReason;

    bool operator==(const OfflineSync&) const = default;

    // A new state; the optional fields are replaced only when given.
    OfflineSync withState(SyncState newState, std::optional<qint64> newServerUpdatedAt = std::nullopt,
                          std::optional<qint64> newLastSyncAt = std::nullopt,
                          std::optional<QString> newConflictReason = std::nullopt) const;

    static OfflineSync fromJson(const Json& json);
    // All four keys, absent values as null.
    Json toJson() const;
};

// One server record kept in the offline database, under "<entity>:<id>".
struct OfflineDocument {
    QString id;
    QString entity;   // "product", "customer", "promotion"
    Json data = Json::object();  // the server's fields (snake_case), after the entity's transform
    OfflineMeta meta;
    OfflineSync sync;

    bool operator==(const OfflineDocument&) const = default;

    // The record key in the "documents" store.
    static QString keyFor(const QString& entity, const QString& id);
    QString key() const { return keyFor(entity, id); }

    // Throws std::invalid_argument when a required part is missing or of another type.
    static OfflineDocument fromJson(const Json& json);
    // Keys in the stored order: id, entity, data, meta, sync.
    Json toJson() const&;
    // The same, taking the data over instead of copying it.
    Json toJson() &&;
};

}  // namespace brix
