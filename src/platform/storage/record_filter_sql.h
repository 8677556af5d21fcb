#pragma once

// Internal: turns a RecordFilter into a WHERE fragment over the column "value".

#include "platform/storage/record_filter.h"

#include <QVariantList>

#include <optional>

namespace brix::detail {

struct SqlFragment {
    QString sql;
    QVariantList bindings;
};

// The JSON path ('$."a"."b"') of a dotted field, or nothing when a segment cannot be
// written as one.
std::optional<QString> sqlJsonPath(const QString& field);

// The exact SQL form of the filter (always 0 or 1, never NULL), or nothing when part of it
// only runs in memory (regular expressions, custom predicates).
std::optional<SqlFragment> exactSql(const RecordFilter::Node& node);

// A condition every matching record fulfils (possibly a weaker one); nothing means no
// narrowing at all. Used before the in-memory pass when exactSql gives nothing.
std::optional<SqlFragment> narrowingSql(const RecordFilter::Node& node);

}  // namespace brix::detail
