/*
 * Turns outbox events into the JSON records they are stored as, and back. Both directions take
 * operation and status names from the same two tables, so a name written by toJson can be read by
 * fromJson. Reading is strict for the required fields: a missing or mistyped one, or a name
 * outside the tables, throws instead of giving a half-filled event. The two paid-order fields are
 * looser, written only when an order is set and read with a default.
 */
#include "core/offline/outbox_event.h"

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace brix {

namespace {

constexpr std::array kOps{std::pair{OutboxOp::create, "create"}, std::pair{OutboxOp::update, "update"},
                          std::pair{OutboxOp::remove, "delete"}};

// The outbox store filters its records by these exact strings, so renaming one would hide events
// already on disk from its queries and make fromJson throw on them.
constexpr std::array kStatuses{std::pair{OutboxStatus::pending, "pending"},
                               std::pair{OutboxStatus::inflight, "inflight"},
                               std::pair{OutboxStatus::succeeded, "succeeded"},
                               std::pair{OutboxStatus::failed, "failed"},
                               std::pair{OutboxStatus::dead, "dead"},
                               std::pair{OutboxStatus::superseded, "superseded"}};

// A value without a row gives a null string, which valueIn cannot turn back, so a new enumerator
// needs its row in the table before an event with it is stored.
template <typename Table, typename E>
QString nameIn(const Table& table, E value)
{
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return QLatin1String(name);
    }
    return {};
}

template <typename Table>
auto valueIn(const Table& table, const QString& name)
{
    for (const auto& [entry, entryName] : table) {
        if (name == QLatin1String(entryName))
            return entry;
    }
    // Written by this application only: an unknown name is a damaged record, never guessed.
    throw StateError(QStringLiteral("No element"));
}

QString enumName(const Json& json, const char* key)
{
    return record_json::requireText(json, key);
}

}  // namespace

QString outboxOpName(OutboxOp op) { return nameIn(kOps, op); }

QString outboxStatusName(OutboxStatus status) { return nameIn(kStatuses, status); }

OutboxOp outboxOpFromName(const QString& name) { return valueIn(kOps, name); }

OutboxStatus outboxStatusFromName(const QString& name) { return valueIn(kStatuses, name); }

OutboxEvent OutboxEvent::withStatus(OutboxStatus newStatus, qint64 newUpdatedAt) const
{
    OutboxEvent copy = *this;
    copy.status = newStatus;
    copy.updatedAt = newUpdatedAt;
    return copy;
}

OutboxEvent OutboxEvent::fromJson(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string("OutboxEvent must be an object, got ") + json.type_name());
    OutboxEvent event;
    event.id = record_json::requireText(json, "id");
    event.accountId = record_json::requireText(json, "accountId");
    event.entity = record_json::requireText(json, "entity");
    event.entityId = record_json::requireText(json, "entityId");
    event.op = outboxOpFromName(enumName(json, "op"));
    const Json& payload = record_json::member(json, "payload");
    // Null leaves the payload unset, and toJson writes an unset payload as null again, so the
    // absence survives a round trip.
    if (!payload.is_null()) {
        if (!payload.is_object())
            throw std::invalid_argument(std::string("\"payload\" must be an object or null, got ")
                                        + payload.type_name());
        event.payload = payload;
    }
    event.createdAt = record_json::requireInt(json, "createdAt");
    event.updatedAt = record_json::requireInt(json, "updatedAt");
    event.status = outboxStatusFromName(enumName(json, "status"));
    // When no count is stored, the event starts from 0 retries instead of being refused.
    event.retryCount = int(record_json::optionalInt(json, "retryCount").value_or(0));
    event.nextRetryAt = record_json::requireInt(json, "nextRetryAt");
    event.idempotencyKey = record_json::requireText(json, "idempotencyKey");
    event.baseServerUpdatedAt = record_json::optionalInt(json, "baseServerUpdatedAt");
    event.lastErrorCode = record_json::optionalText(json, "lastErrorCode");
    event.lastErrorMessage = record_json::optionalText(json, "lastErrorMessage");
    event.paidOrderId = record_json::optionalText(json, "paidOrderId");
    const Json& deleted = record_json::member(json, "paidOrderDeleted");
    // Anything but a stored true reads as not deleted, so a record without the flag still owes its
    // order's deletion. OutboxStore::upgradePaidOrders relies on this default when it rewrites
    // such records.
    event.paidOrderDeleted = deleted.is_boolean() && deleted.get<bool>();
    return event;
}

Json OutboxEvent::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(id);
    json["accountId"] = toStd(accountId);
    json["entity"] = toStd(entity);
    json["entityId"] = toStd(entityId);
    json["op"] = toStd(outboxOpName(op));
    json["payload"] = payload ? *payload : Json();
    json["createdAt"] = createdAt;
    json["updatedAt"] = updatedAt;
    json["status"] = toStd(outboxStatusName(status));
    json["retryCount"] = retryCount;
    json["nextRetryAt"] = nextRetryAt;
    json["idempotencyKey"] = toStd(idempotencyKey);
    json["baseServerUpdatedAt"] = baseServerUpdatedAt ? Json(*baseServerUpdatedAt) : Json();
    json["lastErrorCode"] = record_json::toJson(lastErrorCode);
    json["lastErrorMessage"] = record_json::toJson(lastErrorMessage);
    // Both keys are left out, not written as null, for an event that pays no order: the store's
    // paid-order indexes take only the records that have them.
    if (paidOrderId) {
        json["paidOrderId"] = toStd(*paidOrderId);
        // Written out either way: the paid orders still owed are read by this key.
        json["paidOrderDeleted"] = paidOrderDeleted;
    }
    return json;
}

}  // namespace brix
