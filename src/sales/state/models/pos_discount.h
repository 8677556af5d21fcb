#pragma once

#include <QString>

namespace brix {

// A catalogue discount: a percentage of a base when `type` is "PERCENT" in any letter case,
// else an amount in đồng.
struct PosDiscount {
    QString id;
    QString name;
    double value = 0;
    QString type;

    bool operator==(const PosDiscount&) const = default;

    bool isPercent() const;
};

}  // namespace brix
