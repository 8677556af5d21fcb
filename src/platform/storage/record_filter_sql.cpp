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

std::optional<QString> literalPath(const QString& field)
{
    const auto path = sqlJsonPath(field);
    if (!path)
        return std::nullopt;
    return sqlLiteral(*path);
}

QString extractSql(const QString& literal)
{
    return QStringLiteral("json_extract(value, %1)").arg(literal);
}

QString typeSql(const QString& literal)
{
    return QStringLiteral("json_type(value, %1)").arg(literal);
}

// The field's value: the column that holds it where the store declares it, else read from
// the JSON text.
QString valueSql(const QString& field, const QString& literal, const KeyColumns& keys)
{
    if (const auto column = keys.values.constFind(field); column != keys.values.constEnd())
        return *column;
    return extractSql(literal);
}

// Value test, then type test (true must not equal 1); always 0 or 1. The value test comes
// first because it rejects most records.
std::optional<SqlFragment> equalsSql(const Node& node, const KeyColumns& keys)
{
    const auto path = literalPath(node.field);
    if (!path)
        return std::nullopt;
    const QString value = valueSql(node.field, *path, keys);
    const Json& v = node.value;
    if (v.is_null())
        return SqlFragment{QStringLiteral("(IFNULL(%1, 'null') = 'null')").arg(typeSql(*path)), {}};
    if (v.is_boolean())
        return SqlFragment{QStringLiteral("(%1 IS ?)").arg(typeSql(*path)),
                           {v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false")}};
    if (v.is_number())
        return SqlFragment{QStringLiteral("IFNULL(%1 = ? AND %2 IN ('integer', 'real'), 0)")
                               .arg(value, typeSql(*path)),
                           {bindable(v)}};
    if (v.is_string())
        return SqlFragment{QStringLiteral("IFNULL(%1 = ? AND %2 = 'text', 0)").arg(value, typeSql(*path)),
                           {bindable(v)}};
    return std::nullopt;  // objects and lists compare in memory
}

// The same test where a NULL may stand for false (under AND and OR, never under NOT), in
// the shape "expression = ?" the planner matches to an index. The type test is left out
// where the value alone rules out every other type: json_extract gives 1 and 0 for true and
// false, and JSON text for objects and lists.
std::optional<SqlFragment> positiveEqualsSql(const Node& node, const KeyColumns& keys)
{
    const auto path = literalPath(node.field);
    if (!path)
        return std::nullopt;
    const QString value = valueSql(node.field, *path, keys);
    const Json& v = node.value;
    if (v.is_number()) {
        const bool mayBeBoolean = compareNumbers(v, Json(0)) == 0 || compareNumbers(v, Json(1)) == 0;
        return SqlFragment{mayBeBoolean ? QStringLiteral("%1 = ? AND %2 IN ('integer', 'real')")
                                              .arg(value, typeSql(*path))
                                        : QStringLiteral("%1 = ?").arg(value),
                           {bindable(v)}};
    }
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        const bool mayBeJsonText = !text.empty() && (text.front() == '{' || text.front() == '[');
        return SqlFragment{mayBeJsonText ? QStringLiteral("%1 = ? AND %2 = 'text'").arg(value, typeSql(*path))
                                         : QStringLiteral("%1 = ?").arg(value),
                           {bindable(v)}};
    }
    return equalsSql(node, keys);
}

std::optional<SqlFragment> comparisonSql(const Node& node, const char* op, bool positive, const KeyColumns& keys)
{
    const auto path = literalPath(node.field);
    if (!path)
        return std::nullopt;
    const Json& v = node.value;
    QString typeTest;
    if (v.is_number())
        typeTest = QStringLiteral("%1 IN ('integer', 'real')").arg(typeSql(*path));
    else if (v.is_string())
        typeTest = QStringLiteral("%1 = 'text'").arg(typeSql(*path));
    else
        return SqlFragment{QStringLiteral("0"), {}};
    const QString test = QStringLiteral("%1 %2 ? AND %3").arg(valueSql(node.field, *path, keys), QLatin1String(op), typeTest);
    return SqlFragment{positive ? test : QStringLiteral("IFNULL(%1, 0)").arg(test), {bindable(v)}};
}

// The smallest text above every text that starts with prefix (code point order, which is
// SQLite's order of UTF-8 texts); nothing when there is none.
std::optional<QString> prefixUpperBound(const QString& prefix)
{
    QList<uint> codePoints = prefix.toUcs4();
    while (!codePoints.isEmpty()) {
        const uint last = codePoints.takeLast();
        if (last >= 0x10FFFF)
            continue;
        const uint next = last + 1 == 0xD800 ? 0xE000 : last + 1;
        codePoints.append(next);
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
    }
    return std::nullopt;
}

// An index range on the lower-cased text form. Never NULL: the range is false for NULL.
std::optional<SqlFragment> lowerCasedPrefixSql(const Node& node, bool positive, const KeyColumns& keys)
{
    if (node.text.isEmpty())
        return SqlFragment{QStringLiteral("1"), {}};
    // A prefix that UTF-8 cannot carry (a lone surrogate) is tested in memory.
    if (QString::fromUtf8(node.text.toUtf8()) != node.text)
        return std::nullopt;
    const auto path = literalPath(node.field);
    if (!path)
        return std::nullopt;
    const QString expression = lowerCasedTextSql(node.field, keys).value();
    const auto upper = prefixUpperBound(node.text);
    QString test = upper ? QStringLiteral("%1 >= ? AND %1 < ?").arg(expression) : QStringLiteral("%1 >= ?").arg(expression);
    QVariantList bindings{node.text};
    if (upper)
        bindings << *upper;
    if (!positive)
        test = QStringLiteral("IFNULL(%1, 0)").arg(test);
    return SqlFragment{test, bindings};
}

// A test of every record in the range the other conditions read. Never NULL, as above.
std::optional<SqlFragment> lowerCasedPartSql(const Node& node, bool positive, const KeyColumns& keys)
{
    if (node.text.isEmpty())
        return SqlFragment{QStringLiteral("1"), {}};
    if (QString::fromUtf8(node.text.toUtf8()) != node.text)
        return std::nullopt;
    if (!literalPath(node.field))
        return std::nullopt;
    const QString test = QStringLiteral("instr(%1, ?) > 0").arg(lowerCasedTextSql(node.field, keys).value());
    return SqlFragment{positive ? test : QStringLiteral("IFNULL(%1, 0)").arg(test), {node.text}};
}

SqlFragment join(const std::vector<SqlFragment>& parts, const char* op, const char* empty)
{
    if (parts.empty())
        return {QLatin1String(empty), {}};
    SqlFragment result{QStringLiteral("("), {}};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.sql += QLatin1String(op);
        result.sql += QLatin1Char('(') + parts[i].sql + QLatin1Char(')');
        result.bindings += parts[i].bindings;
    }
    result.sql += QLatin1Char(')');
    return result;
}

// One test of a field (not and / or), exact or positive.
std::optional<SqlFragment> leafSql(const Node& node, bool positive, const KeyColumns& keys)
{
    switch (node.kind) {
    case Kind::Equals:
        return positive ? positiveEqualsSql(node, keys) : equalsSql(node, keys);
    case Kind::NotEquals: {
        auto eq = equalsSql(node, keys);
        if (eq)
            eq->sql = QStringLiteral("(NOT %1)").arg(eq->sql);
        return eq;
    }
    case Kind::Less: return comparisonSql(node, "<", positive, keys);
    case Kind::LessOrEqual: return comparisonSql(node, "<=", positive, keys);
    case Kind::Greater: return comparisonSql(node, ">", positive, keys);
    case Kind::GreaterOrEqual: return comparisonSql(node, ">=", positive, keys);
    case Kind::LowerCasedPrefix: return lowerCasedPrefixSql(node, positive, keys);
    case Kind::LowerCasedPart: return lowerCasedPartSql(node, positive, keys);
    case Kind::Matches:
    case Kind::Custom:
    case Kind::All:
    case Kind::Any:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SqlFragment> treeSql(const Node& node, bool positive, const KeyColumns& keys)
{
    if (node.kind != Kind::All && node.kind != Kind::Any)
        return leafSql(node, positive, keys);
    std::vector<SqlFragment> parts;
    for (const auto& child : node.children) {
        auto part = treeSql(*child, positive, keys);
        if (!part)
            return std::nullopt;
        parts.push_back(std::move(*part));
    }
    return node.kind == Kind::All ? join(parts, " AND ", "1") : join(parts, " OR ", "0");
}

using Branch = std::vector<const Node*>;

// The filter as an OR of ANDs of field tests; nothing when it has more than maxBranches.
std::optional<std::vector<Branch>> disjunctiveForm(const Node& node, size_t maxBranches)
{
    if (node.kind == Kind::Any) {
        std::vector<Branch> result;
        for (const auto& child : node.children) {
            auto branches = disjunctiveForm(*child, maxBranches);
            if (!branches || result.size() + branches->size() > maxBranches)
                return std::nullopt;
            for (auto& branch : *branches)
                result.push_back(std::move(branch));
        }
        return result;
    }
    if (node.kind == Kind::All) {
        std::vector<Branch> result{Branch{}};
        for (const auto& child : node.children) {
            auto branches = disjunctiveForm(*child, maxBranches);
            if (!branches || result.size() * branches->size() > maxBranches)
                return std::nullopt;
            std::vector<Branch> product;
            for (const Branch& left : result) {
                for (const Branch& right : *branches) {
                    Branch both = left;
                    both.insert(both.end(), right.begin(), right.end());
                    product.push_back(std::move(both));
                }
            }
            result = std::move(product);
        }
        return result;
    }
    return std::vector<Branch>{Branch{&node}};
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

QString sqlLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

std::optional<QString> fieldValueSql(const QString& field, const KeyColumns& keys)
{
    const auto path = literalPath(field);
    if (!path)
        return std::nullopt;
    return valueSql(field, *path, keys);
}

std::optional<QString> lowerCasedTextSql(const QString& field, const KeyColumns& keys)
{
    const auto path = literalPath(field);
    if (!path)
        return std::nullopt;
    if (const auto column = keys.lowerCased.constFind(field); column != keys.lowerCased.constEnd())
        return *column;
    return QStringLiteral("%1(value -> %2)").arg(QLatin1String(lowerCasedTextFunction), *path);
}

std::optional<SqlFragment> exactSql(const Node& node, const KeyColumns& keys)
{
    return treeSql(node, false, keys);
}

std::optional<SqlFragment> positiveSql(const Node& node, const KeyColumns& keys)
{
    return treeSql(node, true, keys);
}

std::optional<std::vector<SqlFragment>> branchSql(const Node& node, size_t maxBranches, const KeyColumns& keys)
{
    if (!positiveSql(node, keys))
        return std::nullopt;
    const auto branches = disjunctiveForm(node, maxBranches);
    if (!branches)
        return std::nullopt;
    std::vector<SqlFragment> result;
    for (const Branch& branch : *branches) {
        std::vector<SqlFragment> parts;
        for (const Node* leaf : branch)
            parts.push_back(*leafSql(*leaf, true, keys));
        result.push_back(join(parts, " AND ", "1"));
    }
    return result;
}

std::optional<SqlFragment> narrowingSql(const Node& node, const KeyColumns& keys)
{
    if (auto exact = positiveSql(node, keys))
        return exact;
    if (node.kind == Kind::All) {
        std::vector<SqlFragment> parts;
        for (const auto& child : node.children)
            if (auto part = narrowingSql(*child, keys))
                parts.push_back(std::move(*part));
        if (parts.empty())
            return std::nullopt;
        return join(parts, " AND ", "1");
    }
    if (node.kind == Kind::Any) {
        std::vector<SqlFragment> parts;
        for (const auto& child : node.children) {
            auto part = narrowingSql(*child, keys);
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
