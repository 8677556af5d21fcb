#pragma once

#include "features/reports/data/report_replies.h"
#include "core/exceptions/app_exception.h"
#include "core/network/search_pager.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace brix {

class ApiClientRegistry;

// A report id the back office has no endpoint for. Text form:
// "Invalid argument (reportId): <message>: \"<id>\"".
class ReportArgumentError : public PlainError {
public:
    ReportArgumentError(QString name, QString message, QString invalidValue);
    QString toString() const override;
    bool isError() const noexcept override { return true; }

private:
    QString m_name;
    QString m_invalidValue;
};

// The report endpoints of an id, tried in order; empty for ids without a report.
QStringList reportEndpointsFor(const QString& reportId);
// The lookup endpoint of an id, or empty.
QString reportLookupEndpointFor(const QString& reportId);

// One store over whole days, as the back office is asked about it. `accountId` is the
// numeric account id, or the account key text when no numeric id is known.
struct ReportRange {
    QString accountKey;
    Json accountId;
    qint64 locationId = 0;
    QDate from;
    QDate to;
};

// How the pages of one load go.
struct ReportPaging {
    qint64 pageSize = SearchPager::kPageSize;
    // Told {0, 0} when a request starts over, then after each page (SearchPager::Progress).
    SearchPager::Progress progress;
    // Asked after each page that is not the last: false asks for no further page.
    std::function<bool()> wanted;
};

// The back office's reports of one store. A long range comes in pages of the same request
// (SearchPager): "params"."paging" moves on while the filter stays; the rows of every page
// are kept, the totals, counts and charts of the first (the back office works them out over
// the whole range on each page). Past SearchPager::kMaxRecords rows a load fails with
// RangeTooLargeException. A refusal or an answer of another shape is a failure, never an
// empty report; an id without an endpoint fails with ReportArgumentError before any request.
class ReportRemoteDataSource {
public:
    explicit ReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The report's endpoints one after another, moving on only after a 404.
    QCoro::Task<ReportApiResult> report(QString reportId, ReportRange range, ReportPaging paging);
    // A lookup with further filter entries (for example "payment_type": "1"); every failure
    // propagates.
    QCoro::Task<ReportLookupResult> lookup(QString reportId, ReportRange range, Json extraFilter,
                                           ReportPaging paging);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
