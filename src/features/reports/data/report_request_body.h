#pragma once

#include "platform/json/json.h"

#include <QDate>
#include <QDateTime>

namespace brix {

// The body of every report and report lookup request: the whole days from `from` to `to`
// under "invoice_date", then the extra filter entries (an "invoice_date" among them
// replaces the dates). `accountId` is the numeric account id, or the account key text
// when no numeric id is known.
Json buildReportRequestBody(const Json& accountId, const QDate& from, qint64 locationId, const QDate& to,
                            const Json& extraFilter = Json::object());

// "2024-03-05": the year as a plain number, month and day on two digits.
QString reportRequestDateText(const QDate& date);

}  // namespace brix
