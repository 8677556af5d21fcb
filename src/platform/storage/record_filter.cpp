#include "platform/storage/record_filter.h"

#include "platform/storage/record_filter_sql.h"
#include "platform/storage/storage_error.h"

#include <cmath>
#include <cstdint>
#include <limits>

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

using Node = RecordFilter::Node;
using Kind = Node::Kind;

namespace {

void checkField(const QString& field)
{
    if (field.isEmpty() || field.split(QLatin1Char('.')).contains(QString()))
        throw StorageError(QStringLiteral("RecordFilter: invalid field path \"%1\"").arg(field));
    // SQLite's JSON path ends a quoted key at the first double quote, escaped or not.
    if (field.contains(QLatin1Char('"')))
        throw StorageError(
            QStringLiteral("RecordFilter: field path \"%1\" holds a double quote, which the database cannot look up")
                .arg(field));
}

// A JSON number as SQLite holds it: an integer when it fits 64 bits signed, else a double.
struct SqlNumber {
    std::optional<qint64> integer;
    double real = 0;
};

SqlNumber sqlNumber(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return {qint64(u)};
        return {std::nullopt, double(u)};
    }
    if (value.is_number_integer())
        return {value.get<qint64>()};
    return {std::nullopt, value.get<double>()};
}

// Exact, like SQLite: no rounding of the integer to a double.
int compareIntReal(qint64 i, double d)
{
    constexpr double two63 = 9223372036854775808.0;
    if (d >= two63)
        return -1;
    if (d < -two63)
        return 1;
    const double whole = std::trunc(d);
    const auto wholeInt = static_cast<qint64>(whole);
    if (i != wholeInt)
        return i < wholeInt ? -1 : 1;
    return d > whole ? -1 : (d < whole ? 1 : 0);
}

// The one numeric rule of both the SQL and the in-memory side.
int compareNumbers(const Json& a, const Json& b)
{
    const SqlNumber x = sqlNumber(a);
    const SqlNumber y = sqlNumber(b);
    if (x.integer && y.integer)
        return *x.integer < *y.integer ? -1 : (*x.integer > *y.integer ? 1 : 0);
    if (x.integer)
        return compareIntReal(*x.integer, y.real);
    if (y.integer)
        return -compareIntReal(*y.integer, x.real);
    return x.real < y.real ? -1 : (x.real > y.real ? 1 : 0);
}

std::shared_ptr<const Node> fieldNode(Kind kind, const QString& field, Json value)
{
    checkField(field);
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->field = field;
    node->value = std::move(value);
    return node;
}

bool sameTypeEquals(const Json* field, const Json& value)
{
    if (value.is_null())
        return !field || field->is_null();
    if (!field)
        return false;
    if (value.is_number())
        return field->is_number() && compareNumbers(*field, value) == 0;
    if (field->is_number())
        return false;
    return field->type() == value.type() && *field == value;
}

// -1, 0, 1, or nothing when the two cannot be compared.
std::optional<int> compare(const Json* field, const Json& value)
{
    if (!field)
        return std::nullopt;
    const bool numbers = field->is_number() && value.is_number();
    const bool texts = field->is_string() && value.is_string();
    if (!numbers && !texts)
        return std::nullopt;
    if (numbers)
        return compareNumbers(*field, value);
    if (*field < value)
        return -1;
    if (value < *field)
        return 1;
    return 0;
}

bool evaluate(const Node& node, const DocumentRecord& record)
{
    switch (node.kind) {
    case Kind::Equals:
        return sameTypeEquals(jsonAtPath(record.value, node.field), node.value);
    case Kind::NotEquals:
        return !sameTypeEquals(jsonAtPath(record.value, node.field), node.value);
    case Kind::Less:
    case Kind::LessOrEqual:
    case Kind::Greater:
    case Kind::GreaterOrEqual: {
        const auto c = compare(jsonAtPath(record.value, node.field), node.value);
        if (!c)
            return false;
        switch (node.kind) {
        case Kind::Less: return *c < 0;
        case Kind::LessOrEqual: return *c <= 0;
        case Kind::Greater: return *c > 0;
        default: return *c >= 0;
        }
    }
    case Kind::Matches: {
        const Json* field = jsonAtPath(record.value, node.field);
        return field && field->is_string()
               && node.pattern.match(toQString(field->get<std::string>())).hasMatch();
    }
    case Kind::Custom:
        return node.predicate(record);
    case Kind::All:
        for (const auto& child : node.children)
            if (!evaluate(*child, record))
                return false;
        return true;
    case Kind::Any:
        for (const auto& child : node.children)
            if (evaluate(*child, record))
                return true;
        return false;
    }
    return false;
}

}  // namespace

RecordFilter RecordFilter::equals(const QString& field, Json value)
{
    return RecordFilter(fieldNode(Kind::Equals, field, std::move(value)));
}

RecordFilter RecordFilter::notEquals(const QString& field, Json value)
{
    return RecordFilter(fieldNode(Kind::NotEquals, field, std::move(value)));
}

RecordFilter RecordFilter::lessThan(const QString& field, Json value)
{
    return RecordFilter(fieldNode(Kind::Less, field, std::move(value)));
}

RecordFilter RecordFilter::lessThanOrEquals(const QString& field, Json value)
{
    return RecordFilter(fieldNode(Kind::LessOrEqual, field, std::move(value)));
}

RecordFilter RecordFilter::greaterThan(const QString& field, Json value)
{
    return RecordFilter(fieldNode(Kind::Greater, field, std::move(value)));
}

RecordFilter RecordFilter::greaterThanOrEquals(const QString& field, Json value)
{
    return RecordFilter(fieldNode(Kind::GreaterOrEqual, field, std::move(value)));
}

RecordFilter RecordFilter::matches(const QString& field, const QRegularExpression& pattern)
{
    if (!pattern.isValid())
        throw StorageError(QStringLiteral("RecordFilter: invalid pattern: %1").arg(pattern.errorString()));
    checkField(field);
    auto node = std::make_shared<Node>();
    node->kind = Kind::Matches;
    node->field = field;
    node->pattern = pattern;
    return RecordFilter(std::move(node));
}

RecordFilter RecordFilter::matches(const QString& field, const QString& pattern)
{
    return matches(field, QRegularExpression(pattern));
}

RecordFilter RecordFilter::custom(Predicate predicate)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::Custom;
    node->predicate = std::move(predicate);
    return RecordFilter(std::move(node));
}

RecordFilter RecordFilter::allOf(std::vector<RecordFilter> filters)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::All;
    for (auto& filter : filters)
        node->children.push_back(std::move(filter.m_node));
    return RecordFilter(std::move(node));
}

RecordFilter RecordFilter::anyOf(std::vector<RecordFilter> filters)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::Any;
    for (auto& filter : filters)
        node->children.push_back(std::move(filter.m_node));
    return RecordFilter(std::move(node));
}

RecordFilter RecordFilter::operator&&(const RecordFilter& other) const
{
    return allOf({*this, other});
}

RecordFilter RecordFilter::operator||(const RecordFilter& other) const
{
    return anyOf({*this, other});
}

bool RecordFilter::test(const DocumentRecord& record) const { return evaluate(*m_node, record); }

const Json* jsonAtPath(const Json& value, const QString& field)
{
    const Json* current = &value;
    for (const auto& segment : field.split(QLatin1Char('.'))) {
        if (!current->is_object())
            return nullptr;
        const auto it = current->find(toStd(segment));
        if (it == current->end())
            return nullptr;
        current = &*it;
    }
    return current;
}

// ---- SQL ----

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
