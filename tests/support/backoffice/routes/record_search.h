#pragma once

// The back office's list searches over the fake's records: the "params" of a search
// body ("filter", "searchText", "sort", "paging").

#include "platform/json/json.h"

#include <QString>

#include <string>
#include <vector>

namespace brix::testing {

struct SearchResult {
    Json rows = Json::array();  // the requested page
    qint64 total = 0;           // matches before paging
};

// Filters are column -> {"equal" | "notEqual" | "greaterThan" | "greaterEqual" |
// "lessThan" | "lessEqual": value}, compared as numbers when both sides read as numbers,
// else as texts, or column -> {"like": text}, a part of the value ignoring case and
// Vietnamese accents; "searchText" matches any of `textKeys` the same way; "sort" is
// column -> "asc" / "desc"; "paging" is pageNumber (from 1) and pageSize, or "page" and
// "items_per_page" beside the filter.
SearchResult searchRecords(const Json& records, const Json& params,
                           const std::vector<std::string>& textKeys);

// Whether a record meets every column condition of a "filter" as searchRecords reads it.
bool recordPassesFilter(const Json& record, const Json& filter);

// Lower case without Vietnamese accents ("Cà phê" -> "ca phe").
QString foldText(const QString& text);

// Whether the folded text form of any of `keys` contains the folded query.
bool recordMatchesText(const Json& record, const QString& query, const std::vector<std::string>& keys);

// "yyyy-MM-dd HH:mm:ss" of now, as the back office writes its dates.
std::string backOfficeNow();

}  // namespace brix::testing
