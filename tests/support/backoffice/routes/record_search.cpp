/*
 * Filters, text-searches, sorts and pages a list of Json records held in memory. searchRecords
 * runs those steps in that order, so the total counts the matches before a page is cut out. Filter
 * conditions go through compareValues, which weighs numbers and numeric texts alike, while text
 * search, "like" and sorting first pass their texts through foldText, so that case and accents do
 * not count. No state is kept between calls, and matching records are copied, leaving the caller's
 * list as it was.
 */
#include "backoffice/routes/record_search.h"

#include "backoffice/fake_data_store.h"

#include <QDateTime>

#include <algorithm>

namespace brix::testing {

namespace {

// Reads a number or a wholly numeric text, ignoring spaces around it: " 12 " gives 12, while
// "12a", an empty text, null and booleans give nothing.
std::optional<double> asNumber(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double n = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// -1, 0 or 1; numbers when both read as numbers, else texts.
int compareValues(const Json& a, const Json& b)
{
    const auto x = asNumber(a);
    const auto y = asNumber(b);
    // Both sides must read as numbers, so "10" ranks above "9" here although it would sort below
    // it as text.
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const std::string s = FakeDataStore::keyText(a);
    const std::string t = FakeDataStore::keyText(b);
    return s < t ? -1 : (s > t ? 1 : 0);
}

bool passes(const Json& record, const std::string& column, const Json& condition)
{
    const Json value = record.value(column, Json());
    // A bare value asks for equality and, unlike the operators below, is compared with a null
    // column too.
    if (!condition.is_object())
        return compareValues(value, condition) == 0;
    for (const auto& [op, wanted] : condition.items()) {
        // -2 lies outside the range of compareValues, so a null or missing column fails "equal"
        // and the four ordering tests but passes "notEqual".
        const int c = value.is_null() ? -2 : compareValues(value, wanted);
        // Starts true, so an operator named in none of the branches rules nothing out. Several
        // operators must all hold: {"greaterEqual": 5, "lessThan": 10} keeps 5 and drops 10.
        bool ok = true;
        if (op == "like")
            ok = !value.is_null()
                 && foldText(QString::fromStdString(FakeDataStore::keyText(value)))
                        .contains(foldText(QString::fromStdString(FakeDataStore::keyText(wanted)).trimmed()));
        else if (op == "equal")
            ok = c == 0;
        else if (op == "notEqual")
            ok = c != 0;
        else if (op == "greaterThan")
            ok = c == 1;
        else if (op == "greaterEqual")
            ok = c == 0 || c == 1;
        else if (op == "lessThan")
            ok = c == -1;
        else if (op == "lessEqual")
            ok = c == 0 || c == -1;
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

QString foldText(const QString& text)
{
    QString out;
    // Decomposition splits an accented letter into its base and its marks, which are then skipped:
    // "ế" becomes "e" and two marks, leaving "e".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // The barred d has no decomposition, so it is mapped by hand; without this "Đá" would not
        // fold to "da".
        if (c == QChar(0x0111) || c == QChar(0x0110))
            out += QLatin1Char('d');
        else
            out += c.toLower();
    }
    return out;
}

bool recordMatchesText(const Json& record, const QString& query, const std::vector<std::string>& keys)
{
    const QString wanted = foldText(query.trimmed());
    // A blank query matches any record, even with no keys to look in.
    if (wanted.isEmpty())
        return true;
    for (const std::string& key : keys) {
        // The query has to lie within one field; it is not matched across two.
        const Json value = record.value(key, Json());
        if (!value.is_null()
            && foldText(QString::fromStdString(FakeDataStore::keyText(value))).contains(wanted))
            return true;
    }
    return false;
}

bool recordPassesFilter(const Json& record, const Json& filter)
{
    if (!filter.is_object())
        return true;
    for (const auto& [column, condition] : filter.items()) {
        if (!passes(record, column, condition))
            return false;
    }
    return true;
}

SearchResult searchRecords(const Json& records, const Json& params,
                           const std::vector<std::string>& textKeys)
{
    const Json filter = params.is_object() ? params.value("filter", Json::object()) : Json::object();
    const Json searchText = params.is_object() ? params.value("searchText", Json()) : Json();
    std::vector<Json> matched;
    for (const Json& record : records) {
        if (!record.is_object())
            continue;
        bool keep = recordPassesFilter(record, filter);
        if (keep && searchText.is_string())
            keep = recordMatchesText(record, QString::fromStdString(searchText.get<std::string>()), textKeys);
        if (keep)
            matched.push_back(record);
    }
    const Json sort = params.is_object() ? params.value("sort", Json::object()) : Json::object();
    if (sort.is_object()) {
        // The first column iterated decides and later ones break ties. A direction other than
        // "desc" sorts ascending.
        std::vector<std::pair<std::string, bool>> keys;  // column, descending
        for (const auto& [column, direction] : sort.items())
            keys.emplace_back(column, FakeDataStore::keyText(direction) == "desc");
        // Each record's folded sort texts once, not once per comparison: a year of invoices
        // sorts in a moment.
        struct SortText {
            std::string text;
            std::optional<double> number;
        };
        // Sorting shifts these entries, not the records, which are moved once afterwards by index.
        std::vector<std::pair<std::vector<SortText>, size_t>> order;
        order.reserve(matched.size());
        for (size_t i = 0; i < matched.size(); ++i) {
            std::vector<SortText> texts;
            for (const auto& key : keys) {
                const Json folded(foldText(QString::fromStdString(FakeDataStore::keyText(matched[i].value(key.first, Json()))))
                                      .toStdString());
                texts.push_back({folded.get<std::string>(), asNumber(folded)});
            }
            order.emplace_back(std::move(texts), i);
        }
        // compareValues on the folded texts.
        const auto compare = [](const SortText& a, const SortText& b) {
            if (a.number && b.number)
                return *a.number < *b.number ? -1 : (*a.number > *b.number ? 1 : 0);
            return a.text < b.text ? -1 : (a.text > b.text ? 1 : 0);
        };
        std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const int c = compare(a.first[k], b.first[k]);
                // Descending flips the test rather than the finished list, so ties keep their
                // incoming order in either direction.
                if (c != 0)
                    return keys[k].second ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<Json> sorted;
        sorted.reserve(matched.size());
        for (auto& entry : order)
            sorted.push_back(std::move(matched[entry.second]));
        matched = std::move(sorted);
    }
    SearchResult result;
    result.total = qint64(matched.size());
    const Json paging = params.is_object() ? params.value("paging", Json::object()) : Json::object();
    // Some searches page with "page" and "items_per_page" beside the filter instead.
    const Json flat = params.is_object() ? params : Json::object();
    // A readable "pageSize" wins over "items_per_page"; with neither, the size is 0, which returns
    // all the rows.
    const qint64 pageSize = qint64(asNumber(paging.value("pageSize", Json()))
                                       .value_or(asNumber(flat.value("items_per_page", Json())).value_or(0)));
    const qint64 pageNumber = std::max<qint64>(
        1, qint64(asNumber(paging.value("pageNumber", Json())).value_or(asNumber(flat.value("page", Json())).value_or(1))));
    qint64 begin = 0;
    qint64 end = result.total;
    if (pageSize > 0) {
        // With 45 matches and a size of 20, page 3 is [40, 45) and page 4 is [45, 45), an empty
        // page rather than an error.
        begin = std::min(result.total, (pageNumber - 1) * pageSize);
        end = std::min(result.total, begin + pageSize);
    }
    for (qint64 i = begin; i < end; ++i)
        result.rows.push_back(matched[size_t(i)]);
    return result;
}

std::string backOfficeNow()
{
    // Local time. The zero-padded fields run from year to second, so comparing two such texts puts
    // them in time order.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

}  // namespace brix::testing
