#pragma once

// The report data of the back office: one request family for the reports and one for
// their drill-down lookups, both keyed by value (two equal keys share one request), and
// the names of the store's areas and tables for the unpaid orders.

#include "features/reports/data/report_remote_data_source.h"
#include "features/reports/data/unpaid_order_catalog.h"
#include "core/network/search_pager.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QDate>
#include <QDebug>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace brix {

// One report of one store over whole days. The device scope is not part of it: the back
// office is never told about it.
struct ReportScreenParams {
    QString reportId;
    QString accountKey;
    qint64 locationId = 0;
    QDate from;
    QDate to;

    bool operator==(const ReportScreenParams&) const = default;
};
size_t qHash(const ReportScreenParams& params, size_t seed = 0);
QDebug operator<<(QDebug debug, const ReportScreenParams& params);

// A lookup of a report with further filter entries (for example "payment_type": "1").
struct ReportLookupRequest {
    ReportScreenParams params;
    Json extraFilter = Json::object();

    bool operator==(const ReportLookupRequest& other) const;
};
size_t qHash(const ReportLookupRequest& request, size_t seed = 0);
QDebug operator<<(QDebug debug, const ReportLookupRequest& request);

// The back office's reports, asked for by the providers below.
extern const Provider<std::shared_ptr<ReportRemoteDataSource>> reportRemoteDataSourceProvider;

// Rows asked for in one page; SearchPager::kPageSize, fewer where a test pages a short list.
extern const Provider<qint64> reportPageSizeProvider;

// How far the pages of a load have come: rows held, and the whole as far as known.
struct ReportPagesProgress {
    qint64 loaded = 0;
    qint64 total = 0;

    bool operator==(const ReportPagesProgress&) const = default;
};
class ReportPagesProgressNotifier : public Notifier<ReportPagesProgress> {
public:
    ReportPagesProgress build(Ref&) override { return {}; }
};
// Keyed by reportPagesKey(); restarts at nothing with every load.
extern const NotifierProviderFamily<ReportPagesProgressNotifier, QString> reportPagesProgressProvider;
QString reportPagesKey(const ReportScreenParams& params);
QString reportPagesKey(const ReportLookupRequest& request);

// Fetches a report: the endpoints one after another, moving on only after a 404.
extern const FutureProviderFamily<ReportApiResult, ReportScreenParams> reportInvoicesProvider;
// Fetches a lookup: one request (in pages), every failure propagates.
extern const FutureProviderFamily<ReportLookupResult, ReportLookupRequest> reportLookupProvider;

extern const FutureProvider<UnpaidOrderCatalog> unpaidOrderCatalogProvider;

}  // namespace brix
