#pragma once

#include "platform/storage/document_record.h"

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <vector>

namespace brix {

// A condition on the records of a store. Fields are dotted paths into nested objects
// ("meta.deleted"); a missing field reads as null. A path holding a double quote cannot be
// looked up in the database and throws StorageError.
//
// Numbers compare as the database holds them, in memory too: integers that fit 64 bits
// (signed) exactly, any other number as a double, an integer against a double exactly.
//
// - equals / notEquals: same JSON type and value (integers and decimals compare by value);
//   equals(field, null) holds for a missing or null field; notEquals is its exact negation.
// - lessThan ... greaterThanOrEquals: numbers with numbers, texts with texts (by character
//   code); any other pairing is false.
// - startsWithLowerCased: the field's text form (a text as it is, any other value as its
//   JSON text, a missing or null field as "") lower-cased starts with the lower-cased
//   prefix; an empty prefix always holds. Runs as an index range where the store declares
//   the lower-cased field (DocumentDatabase::declareIndex).
// - containsLowerCased: the same text form contains the lower-cased part anywhere; an empty
//   part always holds. No index range serves it: where the store declares the lower-cased
//   field, its column is read rather than the record's JSON text.
// - matches: the field is text and the pattern is found in it (not anchored).
// - custom: any predicate on the record.
// - allOf / anyOf (and && / ||): and, or; allOf of nothing is true, anyOf of nothing false.
//
// Values are always bound as parameters, never pasted into SQL.
class RecordFilter {
public:
    using Predicate = std::function<bool(const DocumentRecord&)>;

    static RecordFilter equals(const QString& field, Json value);
    static RecordFilter notEquals(const QString& field, Json value);
    static RecordFilter lessThan(const QString& field, Json value);
    static RecordFilter lessThanOrEquals(const QString& field, Json value);
    static RecordFilter greaterThan(const QString& field, Json value);
    static RecordFilter greaterThanOrEquals(const QString& field, Json value);
    static RecordFilter startsWithLowerCased(const QString& field, const QString& prefix);
    static RecordFilter containsLowerCased(const QString& field, const QString& part);
    // Throws StorageError when the pattern is not valid.
    static RecordFilter matches(const QString& field, const QRegularExpression& pattern);
    static RecordFilter matches(const QString& field, const QString& pattern);
    static RecordFilter custom(Predicate predicate);
    static RecordFilter allOf(std::vector<RecordFilter> filters);
    static RecordFilter anyOf(std::vector<RecordFilter> filters);

    RecordFilter operator&&(const RecordFilter& other) const;
    RecordFilter operator||(const RecordFilter& other) const;

    // Evaluates the filter on one record in memory.
    bool test(const DocumentRecord& record) const;

    struct Node;
    const Node& node() const { return *m_node; }

private:
    explicit RecordFilter(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

    std::shared_ptr<const Node> m_node;
};

// The value at a dotted field path, or nullptr when a step is missing or not an object.
const Json* jsonAtPath(const Json& value, const QString& field);

// The text form startsWithLowerCased looks at, lower-cased (QString::toLower): a text as it
// is, any other value as its JSON text, a missing or null value as "".
QString lowerCasedText(const Json* value);

}  // namespace brix
