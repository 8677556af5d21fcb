#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The catalogue discounts as the back office's discount requests return them.

struct DiscountListRow {
    QString id;  // never empty
    QString name;
    double value = 0;
    QString type;  // "PERCENT" when the server sends none

    // Nothing for a row whose "discount_id" is missing or empty.
    static std::optional<DiscountListRow> fromJson(const Json& json);
    bool operator==(const DiscountListRow&) const = default;
};

// One discount; the caller holds its id.
struct DiscountDetail {
    QString name;
    double value = 0;
    QString type;

    static DiscountDetail fromJson(const Json& json);
    bool operator==(const DiscountDetail&) const = default;
};

// One page of a discount search: the rows and the server's count of matches.
struct DiscountSearchResult {
    QList<DiscountListRow> rows;
    qint64 total = 0;

    bool operator==(const DiscountSearchResult&) const = default;
};

}  // namespace brix
