/*
 * Builds filters as trees of shared nodes and evaluates them on records in memory. The factories
 * check the field path or pattern, so a bad one throws when the filter is built rather than when
 * it runs; test then walks the tree, finding each field with jsonAtPath and ordering numbers with
 * compareNumbers. The SQL translator reads the same nodes and shares the number conversion. A
 * change to what a condition means here has to be made there as well, or a query and test would
 * disagree on the same record.
 */
#include "platform/storage/record_filter.h"

#include "platform/storage/record_filter_sql.h"
#include "platform/storage/storage_error.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace brix {

using Node = RecordFilter::Node;
using Kind = Node::Kind;

namespace {

// Splitting at the dots leaves an empty segment for "a..b", ".a" and "a.", so one test catches
// them all. sqlJsonPath turns down the same paths.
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

std::shared_ptr<const Node> fieldNode(Kind kind, const QString& field, Json value)
{
    checkField(field);
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->field = field;
    node->value = std::move(value);
    return node;
}

// The text is lower-cased once here, with the same QString::toLower that lowerCasedText applies to
// the field, so evaluate can compare the two directly.
std::shared_ptr<const Node> lowerCasedTextNode(Kind kind, const QString& field, const QString& text)
{
    checkField(field);
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->field = field;
    node->text = text.toLower();
    return node;
}

// The null case comes first because a missing field equals null and nothing else. Numbers are
// compared by value before the type check, since 1 and 1.0 have different JSON types but must be
// equal; true and 1 stay different.
bool sameTypeEquals(const Json* field, const Json& value)
{
    if (value.is_null())
        return !field || field->is_null();
    if (!field)
        return false;
    if (value.is_number())
        return field->is_number() && detail::compareNumbers(*field, value) == 0;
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
        return detail::compareNumbers(*field, value);
    // Texts compare by their UTF-8 bytes, which gives code point order, as in SQLite: "10" is
    // below "9", and "Z" below "a".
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
        // A missing field or a pair of different types has no order, so all four comparisons are
        // false. Less is therefore not the negation of GreaterOrEqual.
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
    case Kind::LowerCasedPrefix:
        return node.text.isEmpty() || lowerCasedText(jsonAtPath(record.value, node.field)).startsWith(node.text);
    case Kind::LowerCasedPart:
        return node.text.isEmpty() || lowerCasedText(jsonAtPath(record.value, node.field)).contains(node.text);
    case Kind::Matches: {
        const Json* field = jsonAtPath(record.value, node.field);
        return field && field->is_string()
               && node.pattern.match(toQString(field->get<std::string>())).hasMatch();
    }
    case Kind::Custom:
        return node.predicate(record);
    case Kind::All:
        // Stops at the first child that fails, in the order given, so a cheap test placed before a
        // custom predicate spares calls to it.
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

RecordFilter RecordFilter::startsWithLowerCased(const QString& field, const QString& prefix)
{
    return RecordFilter(lowerCasedTextNode(Kind::LowerCasedPrefix, field, prefix));
}

RecordFilter RecordFilter::containsLowerCased(const QString& field, const QString& part)
{
    return RecordFilter(lowerCasedTextNode(Kind::LowerCasedPart, field, part));
}

RecordFilter RecordFilter::matches(const QString& field, const QRegularExpression& pattern)
{
    // An invalid QRegularExpression matches nothing, so without this check the filter would
    // quietly reject every record.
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

// Moves the nodes out of its own vector. The operators pass copies that share their nodes, so
// their operands stay usable, and a && b && c nests as ((a, b), c).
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

// For "meta.deleted", {"meta": {"deleted": true}} gives the inner true, while {"meta": 5} gives
// nullptr because 5 has no members. Lists cannot be stepped into either. The result points into
// value and lives no longer than it.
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

QString lowerCasedText(const Json* value)
{
    if (!value || value->is_null())
        return QString();
    if (value->is_string())
        return toQString(value->get_ref<const std::string&>()).toLower();
    // The JSON text is lower-cased whole, keys included: {"A":true} becomes {"a":true}.
    return QString::fromStdString(value->dump()).toLower();
}

}  // namespace brix

namespace brix::detail {

SqlNumber sqlNumber(const Json& value)
{
    // Unsigned has to be tested first, because is_number_integer also holds for unsigned values
    // and would read a large one as a negative qint64. Above 9223372036854775807 the value no
    // longer fits a signed 64-bit integer and becomes a double, so close neighbours up there can
    // compare equal.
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

namespace {

// Compares without turning i into a double, which would round it: 9007199254740993 would become
// 9007199254740992.0 and wrongly equal that value.
int compareIntReal(qint64 i, double d)
{
    constexpr double two63 = 9223372036854775808.0;
    // Both range checks must come before the cast below, which is undefined for a double outside
    // qint64. 2^63 itself does not fit but -2^63 does, hence >= here and < in the next test.
    if (d >= two63)
        return -1;
    if (d < -two63)
        return 1;
    // The whole parts decide first and the fraction only breaks a tie. For 3 against 3.5 both are
    // 3, and 3.5 > 3 gives -1; for -3 against -3.5 truncation gives -3, and -3.5 < -3 gives 1.
    const double whole = std::trunc(d);
    const auto wholeInt = static_cast<qint64>(whole);
    if (i != wholeInt)
        return i < wholeInt ? -1 : 1;
    return d > whole ? -1 : (d < whole ? 1 : 0);
}

}  // namespace

int compareNumbers(const Json& a, const Json& b)
{
    const SqlNumber x = sqlNumber(a);
    const SqlNumber y = sqlNumber(b);
    if (x.integer && y.integer)
        return *x.integer < *y.integer ? -1 : (*x.integer > *y.integer ? 1 : 0);
    if (x.integer)
        return compareIntReal(*x.integer, y.real);
    // compareIntReal takes the integer first, so the operands are swapped and the sign is turned
    // back.
    if (y.integer)
        return -compareIntReal(*y.integer, x.real);
    return x.real < y.real ? -1 : (x.real > y.real ? 1 : 0);
}

}  // namespace brix::detail
