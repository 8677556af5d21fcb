#pragma once

// Internal: the tree of a RecordFilter, shared by the in-memory evaluator
// (record_filter.cpp) and the SQL translator (record_filter_sql.cpp) that turns it into a
// WHERE fragment over the column "value".

#include "platform/storage/record_filter.h"

#include <QHash>
#include <QVariantList>

#include <QRegularExpression>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

struct RecordFilter::Node {
    enum class Kind {
        Equals, NotEquals, Less, LessOrEqual, Greater, GreaterOrEqual, LowerCasedPrefix, LowerCasedPart, Matches,
        Custom, All, Any
    };
    Kind kind = Kind::All;
    QString field;
    Json value;
    QString text;  // LowerCasedPrefix, LowerCasedPart: the prefix or part, lower-cased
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

// The SQL function giving the lower-cased text form of a JSON value passed as JSON text
// (what "value -> path" gives), as RecordFilter::startsWithLowerCased reads it; NULL for
// null. DocumentDatabase registers it on every connection.
inline constexpr const char* lowerCasedTextFunction = "brix_lower_text";

// The JSON path ('$."a"."b"') of a dotted field, or nothing when a segment cannot be
// written as one.
std::optional<QString> sqlJsonPath(const QString& field);
// A text as an SQL literal, for the paths and names the code writes (values are bound).
QString sqlLiteral(const QString& text);

// The columns of the records table holding a store's declared keys, by field: a value
// column holds what json_extract(value, path) gives, a lower-cased one what
// brix_lower_text(value -> path) gives, written with the record.
struct KeyColumns {
    QHash<QString, QString> values;
    QHash<QString, QString> lowerCased;
};

// The expressions the filters, the sorts and the declared indexes share: a declared key's
// column, else the expression on the JSON text.
std::optional<QString> fieldValueSql(const QString& field, const KeyColumns& keys);
std::optional<QString> lowerCasedTextSql(const QString& field, const KeyColumns& keys);

// The exact SQL form of the filter (always 0 or 1, never NULL), or nothing when part of it
// only runs in memory (regular expressions, custom predicates).
std::optional<SqlFragment> exactSql(const RecordFilter::Node& node, const KeyColumns& keys);

// The same test where NULL may stand for false, fit for a WHERE clause (not for NOT): field
// tests in the shapes the planner matches to indexes ("column = ?", ranges).
std::optional<SqlFragment> positiveSql(const RecordFilter::Node& node, const KeyColumns& keys);

// The filter as alternatives (an OR of ANDs of field tests, fit for a WHERE clause), so
// that each can read its own index range; nothing when part of it only runs in memory or
// it has more than maxBranches alternatives.
std::optional<std::vector<SqlFragment>> branchSql(const RecordFilter::Node& node, size_t maxBranches,
                                                  const KeyColumns& keys);

// A condition every matching record fulfils (possibly a weaker one); nothing means no
// narrowing at all. Used before the in-memory pass when there is no exact form.
std::optional<SqlFragment> narrowingSql(const RecordFilter::Node& node, const KeyColumns& keys);

}  // namespace brix::detail
