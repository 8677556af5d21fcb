#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brix {

enum class SyncOperation { full, push };

// The record of one engine run: what ran, when, how it ended, and the phases' statistics.
struct SyncContext {
    QString accountId;
    SyncOperation operation = SyncOperation::full;
    QDateTime startedAt;  // local time
    std::optional<QDateTime> completedAt;
    std::optional<bool> success;
    std::optional<QString> errorMessage;
    Json stats = Json::object();  // "push" and "pull"

    bool operator==(const SyncContext&) const = default;

    void complete(const QDateTime& now, bool succeeded, std::optional<QString> message = std::nullopt);
    void addStat(const char* key, Json value) { stats[key] = std::move(value); }
    // Milliseconds from start to completion; none before completion.
    std::optional<qint64> durationMs() const;

    // {"accountId", "operation", "startedAt", "completedAt", "success", "errorMessage",
    //  "duration", "stats"}; times as local ISO-8601 with milliseconds and no zone.
    Json toJson() const;
};

// What syncNow and pushOnly answer: the completed record of the run.
struct SyncResult {
    SyncContext context;
};

}  // namespace brix
