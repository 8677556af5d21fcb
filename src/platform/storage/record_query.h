#pragma once

#include "platform/storage/record_filter.h"

#include <optional>
#include <vector>

namespace brix {

// Sorts by one field. Ascending: a missing or null field first, then numbers (booleans as
// 0 and 1), then texts by character code (nested objects and lists as their JSON text).
// Descending is the exact reverse.
struct RecordSort {
    QString field;
    bool ascending = true;

    static RecordSort asc(const QString& field) { return {field, true}; }
    static RecordSort desc(const QString& field) { return {field, false}; }
};

// What find() returns: the records matching filter, ordered by sortOrders and then by key,
// skipping offset records, at most limit records.
//   store.find(RecordQuery(filter).orderBy(RecordSort::desc("meta.updatedAt")).limitTo(100))
struct RecordQuery {
    std::optional<RecordFilter> filter;
    std::vector<RecordSort> sortOrders;
    std::optional<int> limit;
    int offset = 0;

    RecordQuery() = default;
    RecordQuery(RecordFilter f) : filter(std::move(f)) {}  // NOLINT: a filter is a query

    RecordQuery orderBy(RecordSort sort) const
    {
        RecordQuery q = *this;
        q.sortOrders.push_back(std::move(sort));
        return q;
    }
    RecordQuery limitTo(int n) const
    {
        RecordQuery q = *this;
        q.limit = n;
        return q;
    }
    RecordQuery skip(int n) const
    {
        RecordQuery q = *this;
        q.offset = n;
        return q;
    }
};

}  // namespace brix
