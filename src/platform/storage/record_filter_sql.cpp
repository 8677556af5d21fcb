// The SQL translator of RecordFilter; the in-memory evaluator is in record_filter.cpp.
#include "platform/storage/record_filter_sql.h"

#include "platform/storage/storage_error.h"

#include <limits>

namespace brix {

using Node = RecordFilter::Node;
using Kind = Node::Kind;

namespace detail {

namespace {

QVariant bindable(const Json& value)
{
    if (value.is_number()) {
        const SqlNumber number = sqlNumber(value);
        return number.integer ? QVariant(*number.integer) : QVariant(number.real);
    }
    if (value.is_string())
        return QVariant(toQString(value.get<std::string>()));
    return {};
}

// Value test, then type test (true must not equal 1); always 0 or 1. The value test comes
// first because it rejects most records.
std::optional<SqlFragment> equalsSql(const Node& node)
{
    const auto path = sqlJsonPath(node.field);
    if (!path)
        return std::nullopt;
    const Json& v = node.value;
    if (v.is_null())
        return SqlFragment{QStringLiteral("(IFNULL(json_type(value, ?), 'null') = 'null')"), {*path}};
    if (v.is_boolean())
        return SqlFragment{QStringLiteral("(json_type(value, ?) IS ?)"),
                           {*path, v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false")}};
    if (v.is_number())
        return SqlFragment{QStringLiteral("IFNULL(json_extract(value, ?) = ? "
                                          "AND json_type(value, ?) IN ('integer', 'real'), 0)"),
                           {*path, bindable(v), *path}};
    if (v.is_string())
        return SqlFragment{QStringLiteral("IFNULL(json_extract(value, ?) = ? "
                                          "AND json_type(value, ?) = 'text', 0)"),
                           {*path, bindable(v), *path}};
    return std::nullopt;  // objects and lists compare in memory
}

std::optional<SqlFragment> comparisonSql(const Node& node, const char* op)
{
    const auto path = sqlJsonPath(node.field);
    if (!path)
        return std::nullopt;
    const Json& v = node.value;
    QString typeTest;
    if (v.is_number())
        typeTest = QStringLiteral("json_type(value, ?) IN ('integer', 'real')");
    else if (v.is_string())
        typeTest = QStringLiteral("json_type(value, ?) = 'text'");
    else
        return SqlFragment{QStringLiteral("0"), {}};
    return SqlFragment{QStringLiteral("IFNULL(json_extract(value, ?) %2 ? AND %1, 0)")
                           .arg(typeTest, QLatin1String(op)),
                       {*path, bindable(v), *path}};
}

SqlFragment join(const std::vector<SqlFragment>& parts, const char* op, const char* empty)
{
    if (parts.empty())
        return {QLatin1String(empty), {}};
    SqlFragment result{QStringLiteral("("), {}};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.sql += QLatin1String(op);
        result.sql += parts[i].sql;
        result.bindings += parts[i].bindings;
    }
    result.sql += QLatin1Char(')');
    return result;
}

}  // namespace

std::optional<QString> sqlJsonPath(const QString& field)
{
    QString path = QStringLiteral("$");
    for (const auto& segment : field.split(QLatin1Char('.'))) {
        if (segment.isEmpty() || segment.contains(QLatin1Char('"')))
            return std::nullopt;
        // The key as the stored JSON text writes it ("\\", "\t", "\u0000", ...): SQLite
        // matches a quoted path key against that text.
        path += QLatin1Char('.') + jsonToQString(Json(toStd(segment)));
    }
    return path;
}

std::optional<SqlFragment> exactSql(const Node& node)
{
    switch (node.kind) {
    case Kind::Equals:
        return equalsSql(node);
    case Kind::NotEquals: {
        auto eq = equalsSql(node);
        if (eq)
            eq->sql = QStringLiteral("(NOT %1)").arg(eq->sql);
        return eq;
    }
    case Kind::Less: return comparisonSql(node, "<");
    case Kind::LessOrEqual: return comparisonSql(node, "<=");
    case Kind::Greater: return comparisonSql(node, ">");
    case Kind::GreaterOrEqual: return comparisonSql(node, ">=");
    case Kind::Matches:
    case Kind::Custom:
        return std::nullopt;
    case Kind::All:
    case Kind::Any: {
        std::vector<SqlFragment> parts;
        for (const auto& child : node.children) {
            auto part = exactSql(*child);
            if (!part)
                return std::nullopt;
            parts.push_back(std::move(*part));
        }
        return node.kind == Kind::All ? join(parts, " AND ", "1") : join(parts, " OR ", "0");
    }
    }
    return std::nullopt;
}

std::optional<SqlFragment> narrowingSql(const Node& node)
{
    if (auto exact = exactSql(node))
        return exact;
    if (node.kind == Kind::All) {
        std::vector<SqlFragment> parts;
        for (const auto& child : node.children)
            if (auto part = narrowingSql(*child))
                parts.push_back(std::move(*part));
        if (parts.empty())
            return std::nullopt;
        return join(parts, " AND ", "1");
    }
    if (node.kind == Kind::Any) {
        std::vector<SqlFragment> parts;
        for (const auto& child : node.children) {
            auto part = narrowingSql(*child);
            if (!part)
                return std::nullopt;  // that branch may match anything
            parts.push_back(std::move(*part));
        }
        return join(parts, " OR ", "0");
    }
    return std::nullopt;
}

}  // namespace detail

}  // namespace brix
