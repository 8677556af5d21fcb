/*
 * Defines the report providers and the coroutines that load their data. A provider passes its key
 * to a loader, which turns it into a range and paging settings and awaits the data source. The
 * same key, printed as text by reportPagesKey(), names the progress entry the pages report to, so
 * whoever holds the key can find the progress of its load. The debug operators are therefore part
 * of the keying: a change to what they print changes the progress keys. The catalogue for unpaid
 * orders is built from the store's areas and tables instead.
 */
#include "features/reports/presentation/providers/report_providers.h"

#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "sales/state/providers/pos_table_providers.h"
#include "platform/async/off_the_loop.h"

namespace brix {

namespace {

// The numeric account id of the account's session, else the account key itself.
Json reportAccountId(Ref& ref, const QString& accountKey)
{
    const std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
    if (manager) {
        if (const auto session = manager->getSession(accountKey)) {
            if (session->config.accountId)
                return Json(*session->config.accountId);
        }
    }
    // Reached when there is no manager, no session under the key, or a session without an account
    // id. The result is then a JSON string instead of a number.
    return Json(toStd(accountKey));
}

ReportRange reportRange(Ref& ref, const ReportScreenParams& params)
{
    return {params.accountKey, reportAccountId(ref, params.accountKey), params.locationId, params.from, params.to};
}

// The pages of a load tell its progress under `progressKey` and stop once nobody waits.
ReportPaging reportPaging(Ref& ref, const QString& progressKey)
{
    const auto progress = ref.notifier(reportPagesProgressProvider(progressKey));
    ReportPaging paging;
    paging.pageSize = ref.read(reportPageSizeProvider);
    // The notifier handle is captured by value, because the callback runs after this function has
    // returned.
    paging.progress = [progress](qint64 loaded, qint64 total) { progress->setState({loaded, total}); };
    // `ref` is captured by reference, so it has to outlive the paging object that is handed to the
    // data source.
    paging.wanted = [&ref] { return ref.mounted(); };
    return paging;
}

// A coroutine, so `params` is taken by value: the copy lives in the coroutine's frame and is still
// there after a suspension. For the same reason the exception below surfaces where the task is
// awaited, not at the call.
QCoro::Task<ReportApiResult> loadReport(Ref& ref, ReportScreenParams params)
{
    if (params.reportId == QStringLiteral("unpaid-orders"))
        throw ReportArgumentError(QString(),
                                  QStringLiteral("unpaid-orders uses unpaidOrdersReportProvider, not reportInvoicesProvider"),
                                  QString());
    const std::shared_ptr<ReportRemoteDataSource> source = ref.watch(reportRemoteDataSourceProvider);
    auto loading = source->report(params.reportId, reportRange(ref, params), reportPaging(ref, reportPagesKey(params)));
    co_return co_await loading;
}

// Works like loadReport(), with the extra filter passed on beside the range and progress kept
// under the whole request, so two lookups of one report with different filters don't share an
// entry.
QCoro::Task<ReportLookupResult> loadReportLookup(Ref& ref, ReportLookupRequest request)
{
    const std::shared_ptr<ReportRemoteDataSource> source = ref.watch(reportRemoteDataSourceProvider);
    auto loading = source->lookup(request.params.reportId, reportRange(ref, request.params), request.extraFilter,
                                  reportPaging(ref, reportPagesKey(request)));
    co_return co_await loading;
}

QCoro::Task<UnpaidOrderCatalog> loadUnpaidOrderCatalog(Ref& ref)
{
    auto areasLoad = ref.watchFuture(posAreasProvider);
    const QList<PosArea> areas = co_await areasLoad;
    // The container may have gone (or this build been replaced) while the areas came.
    if (!ref.mounted())
        co_return {};
    // Asked for only once the areas are in and `ref` is known to be still mounted, since `ref` is
    // used again here.
    auto tablesLoad = ref.watchFuture(posAllTablesFlatProvider);
    const QList<PosTableWithArea> tables = co_await tablesLoad;
    // A hostile back office's hundred thousand areas are indexed off the loop.
    auto indexing = async::runOffTheLoopIf(areas.size() + tables.size() >= 2000, [areas, tables] {
        return UnpaidOrderCatalog::fromPosData(areas, tables);
    });
    // The indexing works on its own copies of both lists, which are cheap because QList shares its
    // data. 20 areas and 300 tables make 320, well below the 2000 that the condition asks for.
    co_return co_await indexing;
}

}  // namespace

// Hashes the same fields the defaulted comparison looks at, as equal keys must have equal hashes.
// A field added to the struct belongs here and in the debug operator.
size_t qHash(const ReportScreenParams& params, size_t seed)
{
    return qHashMulti(seed, params.reportId, params.accountKey, params.locationId, params.from, params.to);
}

QDebug operator<<(QDebug debug, const ReportScreenParams& params)
{
    QDebugStateSaver saver(debug);
    // Fields are joined by commas without quotes or spaces, for example
    // "tax,main,5,2024-01-01,2024-01-31". A field left out would let two different loads share one
    // progress entry. The saver above gives the stream its former settings back.
    debug.nospace().noquote() << params.reportId << ',' << params.accountKey << ',' << params.locationId << ','
                              << params.from.toString(Qt::ISODate) << ',' << params.to.toString(Qt::ISODate);
    return debug;
}

bool ReportLookupRequest::operator==(const ReportLookupRequest& other) const
{
    return params == other.params && extraFilter == other.extraFilter;
}

size_t qHash(const ReportLookupRequest& request, size_t seed)
{
    // Stays 0 for a filter that isn't an object as well as for an empty one. Such requests share a
    // hash and are told apart by the comparison.
    size_t filterHash = 0;
    if (request.extraFilter.is_object()) {
        for (auto it = request.extraFilter.begin(); it != request.extraFilter.end(); ++it)
            filterHash = qHashMulti(filterHash, QString::fromStdString(it.key()), record_json::deepHash(it.value()));
    }
    // The params are hashed as one value, so fields added to their hash count here as well.
    return qHashMulti(seed, qHash(request.params), filterHash);
}

QDebug operator<<(QDebug debug, const ReportLookupRequest& request)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << request.params << ',' << jsonToQString(request.extraFilter);
    return debug;
}

const Provider<std::shared_ptr<ReportRemoteDataSource>> reportRemoteDataSourceProvider{
    QStringLiteral("reportRemoteDataSourceProvider"),
    [](Ref& ref) { return std::make_shared<ReportRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<qint64> reportPageSizeProvider{QStringLiteral("reportPageSizeProvider"),
                                              [](Ref&) { return SearchPager::kPageSize; }};

const NotifierProviderFamily<ReportPagesProgressNotifier, QString> reportPagesProgressProvider{
    QStringLiteral("reportPagesProgressProvider"),
    [](const QString&) { return std::make_shared<ReportPagesProgressNotifier>(); }};

QString reportPagesKey(const ReportScreenParams& params)
{
    QString key;
    // The temporary QDebug ends with this statement and has written its text to `key` by then. The
    // leading word keeps the entry of a report apart from that of a lookup with the same params.
    QDebug(&key) << "report" << params;
    return key;
}

QString reportPagesKey(const ReportLookupRequest& request)
{
    QString key;
    QDebug(&key) << "lookup" << request;
    return key;
}

// The loader copies `params` into its coroutine frame, so the reference given to this lambda
// needn't last as long as the load.
const FutureProviderFamily<ReportApiResult, ReportScreenParams> reportInvoicesProvider =
    FutureProviderFamily<ReportApiResult, ReportScreenParams>::autoDispose(
        QStringLiteral("reportInvoicesProvider"),
        [](Ref& ref, const ReportScreenParams& params) { return loadReport(ref, params); });

const FutureProviderFamily<ReportLookupResult, ReportLookupRequest> reportLookupProvider =
    FutureProviderFamily<ReportLookupResult, ReportLookupRequest>::autoDispose(
        QStringLiteral("reportLookupProvider"),
        [](Ref& ref, const ReportLookupRequest& request) { return loadReportLookup(ref, request); });

const FutureProvider<UnpaidOrderCatalog> unpaidOrderCatalogProvider =
    FutureProvider<UnpaidOrderCatalog>::autoDispose(QStringLiteral("unpaidOrderCatalogProvider"),
                                                     [](Ref& ref) { return loadUnpaidOrderCatalog(ref); });

}  // namespace brix
