#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <vector>

namespace brix {

enum class SyncDirection { downOnly, twoWay, upOnly };

// How one entity is synchronised.
struct SyncSpec {
    QString entity;
    SyncDirection direction = SyncDirection::twoWay;
    int pageSize = 500;
    int overlapSeconds = 0;  // how far before the cursor a pull starts again
    // Server record -> stored record; none keeps the record as it is. Takes the record over.
    std::function<Json(Json)> transform;

    bool supportsPull() const { return direction != SyncDirection::upOnly; }
};

// Entity specs in registration order.
class SyncRegistry {
public:
    // Replaces an earlier spec of the same entity in its place.
    void registerSpec(SyncSpec spec);
    const SyncSpec* find(const QString& entity) const;
    std::vector<SyncSpec> pullableSpecs() const;
    QStringList entities() const;

private:
    std::vector<SyncSpec> m_specs;
};

// product and customer (two-way), promotion (pull only), invoice (push only); 500 a page,
// 120 s overlap for the pulled ones. Server times without a zone are read in `zone`.
SyncRegistry createDefaultRegistry(const QTimeZone& zone = QTimeZone::systemTimeZone());

// The server record with "id" taken from `idKey` (when it has none), "updatedAt" from
// "upd_dttm" and "createdAt" from "reg_dttm" as epoch seconds.
Json transformFromServer(Json record, const char* idKey, const QTimeZone& zone);

// Epoch seconds of an ISO-8601 date-time text ("T" or a blank before the time); a text
// without a zone is read in `zone`.
std::optional<qint64> parseServerDateTime(const QString& text, const QTimeZone& zone);

}  // namespace brix
