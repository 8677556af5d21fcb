#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brix {

enum class OutboxOp {
    create,
    update,
    remove,  // stored as "delete"
};

// pending -> inflight (claimed) -> succeeded | failed (sent again from nextRetryAt) | dead |
// superseded: the server answered with another write it holds under the same key (a sale
// another till stored first); this one was never stored and is never sent again.
enum class OutboxStatus { pending, inflight, succeeded, failed, dead, superseded };

// Stored names: "create", "update", "delete"; "pending", "inflight", ...
QString outboxOpName(OutboxOp op);
QString outboxStatusName(OutboxStatus status);
// Exact names only; anything else throws StateError("No element").
OutboxOp outboxOpFromName(const QString& name);
OutboxStatus outboxStatusFromName(const QString& name);

// One local change waiting for the server, stored under its id in the "outbox" store.
// Times are whole epoch seconds.
struct OutboxEvent {
    QString id;        // 20 characters (UlidGenerator)
    QString accountId;
    QString entity;    // "invoice" for queued invoice creations
    QString entityId;  // for a created invoice the event id itself
    OutboxOp op = OutboxOp::create;
    std::optional<Json> payload;  // an object when present
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    OutboxStatus status = OutboxStatus::pending;
    int retryCount = 0;
    qint64 nextRetryAt = 0;  // createdAt for a new event
    QString idempotencyKey;  // e.g. "invoice|create|<transaction reference>"
    std::optional<qint64> baseServerUpdatedAt;
    std::optional<QString> lastErrorCode;
    std::optional<QString> lastErrorMessage;
    // A table sale: the server sales order it pays. Written with the sale, so the order is
    // paid from that very write; kept here, never sent.
    std::optional<QString> paidOrderId;
    // The back office confirmed the paid order gone: nothing more to do for it. Until then
    // the order is paid on this device and its deletion owed, in this one record.
    bool paidOrderDeleted = false;

    bool operator==(const OutboxEvent&) const = default;

    // A copy with a new status and status time; everything else kept.
    OutboxEvent withStatus(OutboxStatus newStatus, qint64 newUpdatedAt) const;

    // Throws std::invalid_argument for a missing or wrongly typed field and
    // StateError("No element") for an unknown "op" or "status".
    static OutboxEvent fromJson(const Json& json);
    // All fifteen keys, in the stored order, absent values as null; "paidOrderId" and
    // "paidOrderDeleted" after them only when a paid order is set.
    Json toJson() const;
};

}  // namespace brix
