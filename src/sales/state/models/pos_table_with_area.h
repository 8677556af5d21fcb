#pragma once

#include "sales/state/models/pos_table.h"

#include <QString>

namespace brix {

// One row of the flat list of every table of the store, sorted by area, then table position.
struct PosTableWithArea {
    PosTable table;
    QString areaId;
    QString areaName;
    int areaPosition = 0;
    int tablePosition = 0;

    bool operator==(const PosTableWithArea&) const = default;
};

}  // namespace brix
