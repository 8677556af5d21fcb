#pragma once

// The report data of the back office: one request family for the reports and one for
// their drill-down lookups, both keyed by value (two equal keys share one request), and
// the names of the store's areas and tables for the unpaid orders.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"
#include "core/exceptions/app_exception.h"
#include "core/network/search_pager.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QDate>
#include <QDebug>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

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

// The normalised reply of a report.
struct ReportApiResult {
    QList<Json> rows;
    Json subTotals = Json::object();
    QList<Json> chartByDay;
    QList<Json> chartByHour;

    bool operator==(const ReportApiResult&) const = default;
};

// The normalised reply of a lookup; `count` only for the customers and staff lookups.
struct ReportLookupResult {
    QList<Json> rows;
    Json subTotals = Json::object();
    std::optional<double> count;

    bool operator==(const ReportLookupResult&) const = default;
};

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

// Reply readers, exposed for tests.
ReportApiResult normalizeReportReply(const Json& body);
ReportLookupResult normalizeReportLookupReply(const QString& reportId, const Json& body);

// A long range comes in pages of the same request (SearchPager): "params"."paging" moves
// on while the filter stays; the rows of every page are kept, the totals, counts and charts
// of the first (the back office works them out over the whole range on each page). Past
// SearchPager::kMaxRecords rows a load fails with RangeTooLargeException.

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

// Area and table names of the current store, in insertion order.
class UnpaidOrderCatalog {
public:
    using NameMap = std::vector<std::pair<QString, QString>>;

    UnpaidOrderCatalog() = default;
    UnpaidOrderCatalog(NameMap areaNameById, NameMap tableNameById, NameMap tableAreaIdById);

    static UnpaidOrderCatalog fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables);

    const NameMap& areaNameById() const { return m_areaNameById; }
    const NameMap& tableNameById() const { return m_tableNameById; }
    const NameMap& tableAreaIdById() const { return m_tableAreaIdById; }

    // The value under `key`, or an empty text.
    static QString lookup(const NameMap& map, const QString& key);
    QString areaName(const QString& areaId) const { return lookup(m_areaNameById, areaId); }
    QString tableName(const QString& tableId) const { return lookup(m_tableNameById, tableId); }
    QString tableAreaId(const QString& tableId) const { return lookup(m_tableAreaIdById, tableId); }

    bool operator==(const UnpaidOrderCatalog&) const = default;

private:
    static void put(NameMap& map, const QString& key, const QString& value);

    NameMap m_areaNameById;
    NameMap m_tableNameById;
    NameMap m_tableAreaIdById;
};

extern const FutureProvider<UnpaidOrderCatalog> unpaidOrderCatalogProvider;

}  // namespace brix
