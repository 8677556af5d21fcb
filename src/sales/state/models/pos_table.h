#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brix {

// An area (floor, room) of the store; `position` is its sort key.
struct PosArea {
    QString areaId;
    QString areaName;
    int position = 0;

    bool operator==(const PosArea&) const = default;

    // Lenient reader of a back-office row ("area_id", "area_name", "position").
    static PosArea fromJson(const Json& json);
};

// A table of an area; `position` is its sort key.
struct PosTable {
    QString tableId;
    QString tableName;
    int position = 0;

    bool operator==(const PosTable&) const = default;

    // Lenient reader of a back-office row ("table_id", "table_name", "position").
    static PosTable fromJson(const Json& json);
};

}  // namespace brix
