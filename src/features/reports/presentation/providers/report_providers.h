#pragma once

// The report data of the back office: one request family for the reports and one for
// their drill-down lookups, both keyed by value (two equal keys share one request), and
// the names of the store's areas and tables for the unpaid orders.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"
#include "features/reports/data/report_remote_data_source.h"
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
