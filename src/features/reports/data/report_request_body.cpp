/*
 * Puts a store, a span of days and further filter entries into one JSON request body, with the
 * account and location ids written both inside "params" and beside it.
 */
#include "features/reports/data/report_request_body.h"

namespace brix {

QString reportRequestDateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

Json buildReportRequestBody(const Json& accountId, const QDate& from, qint64 locationId, const QDate& to,
                            const Json& extraFilter)
{
    Json filter = Json::object();
    // Both bounds are inclusive, so equal dates still cover a full day: 2024-03-05 runs from
    // 00:00:00 to 23:59:59.
    filter["invoice_date"] = Json{{"greaterEqual", toStd(reportRequestDateText(from) + QStringLiteral(" 00:00:00"))},
                                  {"lessEqual", toStd(reportRequestDateText(to) + QStringLiteral(" 23:59:59"))}};
    // An extra filter that is not an object is ignored, leaving only the dates.
    if (extraFilter.is_object()) {
        for (auto it = extraFilter.begin(); it != extraFilter.end(); ++it)
            filter[it.key()] = it.value();
    }
    Json params = Json::object();
    params["accountId"] = accountId;
    params["locationId"] = locationId;
    params["filter"] = std::move(filter);
    Json body = Json::object();
    body["params"] = std::move(params);
    body["accountId"] = accountId;
    body["locationId"] = locationId;
    return body;
}

}  // namespace brix
