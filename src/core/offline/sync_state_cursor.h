#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brix {

// The pull cursor of one entity for one account, stored under "<accountId>:<entity>".
struct SyncStateCursor {
    QString accountId;
    QString entity;
    qint64 lastPulledAt = 0;  // newest server update time (epoch seconds) taken in so far

    bool operator==(const SyncStateCursor&) const = default;

    static QString keyFor(const QString& accountId, const QString& entity);

    // Throws std::invalid_argument for a missing or wrongly typed field.
    static SyncStateCursor fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace brix
