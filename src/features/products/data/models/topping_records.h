#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The topping groups as the back office's topping requests return them, and the options a
// topping is saved with.

// One option of a topping being saved: a stored option keeps its id.
struct ToppingOptionWrite {
    std::optional<QString> id;
    QString name;
    double price = 0;

    bool operator==(const ToppingOptionWrite&) const = default;
};

struct ToppingListRow {
    QString id;  // never empty
    QString name;

    // Nothing for a row whose "topping_id" is missing or empty.
    static std::optional<ToppingListRow> fromJson(const Json& json);
    bool operator==(const ToppingListRow&) const = default;
};

struct ToppingOptionRow {
    std::optional<QString> id;  // nothing for an option the server has not stored yet
    QString name;
    double price = 0;

    static ToppingOptionRow fromJson(const Json& json);
    bool operator==(const ToppingOptionRow&) const = default;
};

// One topping with its options; the caller holds its id.
struct ToppingDetail {
    QString name;
    std::optional<QString> description;
    QList<ToppingOptionRow> options;

    static ToppingDetail fromJson(const Json& json);
    bool operator==(const ToppingDetail&) const = default;
};

struct ToppingLinkedProductRow {
    QString id;  // never empty
    QString name;

    // Nothing for a row whose "product_id" is missing or empty.
    static std::optional<ToppingLinkedProductRow> fromJson(const Json& json);
    bool operator==(const ToppingLinkedProductRow&) const = default;
};

}  // namespace brix
