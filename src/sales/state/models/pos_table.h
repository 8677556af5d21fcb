#pragma once

#include <QString>

namespace brix {

// An area (floor, room) of the store; `position` is its sort key.
struct PosArea {
    QString areaId;
    QString areaName;
    int position = 0;

    bool operator==(const PosArea&) const = default;
};

// A table of an area; `position` is its sort key.
struct PosTable {
    QString tableId;
    QString tableName;
    int position = 0;

    bool operator==(const PosTable&) const = default;
};

}  // namespace brix
