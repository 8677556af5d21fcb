#pragma once

// Internal: the tree of a RecordFilter, shared by the in-memory evaluator
// (record_filter.cpp) and the SQL translator (record_filter_sql.cpp) that turns it into a
// WHERE fragment over the column "value".

#include "platform/storage/record_filter.h"

#include <QVariantList>

#include <QRegularExpression>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

struct RecordFilter::Node {
    enum class Kind {
        Equals, NotEquals, Less, LessOrEqual, Greater, GreaterOrEqual, Matches, Custom, All, Any
    };
    Kind kind = Kind::All;
    QString field;
    Json value;
    QRegularExpression pattern;
    Predicate predicate;
    std::vector<std::shared_ptr<const Node>> children;
};

}  // namespace brix

namespace brix::detail {

// A JSON number as SQLite holds it: an integer when it fits 64 bits signed, else a double.
struct SqlNumber {
    std::optional<qint64> integer;
    double real = 0;
};
SqlNumber sqlNumber(const Json& value);

// The one numeric rule of both the SQL and the in-memory side: exact, like SQLite (no
// rounding of an integer to a double).
int compareNumbers(const Json& a, const Json& b);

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
