#include "features/reports/presentation/providers/report_providers.h"

#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/reports/data/report_request_body.h"
#include "features/reports/presentation/shared/report_chart_utils.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <QHash>

namespace brix {

namespace {

const QString kReportRevenuePath = QStringLiteral("/api/report/revenue/");

Json reportRecord(const Json& value)
{
    return value.is_object() ? value : Json::object();
}

QList<Json> reportRecordList(const Json& value)
{
    QList<Json> rows;
    if (!value.is_array())
        return rows;
    for (const Json& element : value) {
        if (element.is_object())
            rows.append(element);
    }
    return rows;
}

// rows and subTotals, read the same way for reports and lookups.
std::pair<QList<Json>, Json> reportRowsAndTotals(const Json& outer, const Json& inner)
{
    const Json& innerData = report_json::field(inner, "data");
    QList<Json> rows = reportRecordList(innerData.is_null() ? report_json::field(outer, "data") : innerData);
    Json totals = Json::object();
    for (const Json* candidate : {&report_json::field(outer, "subTotals"), &report_json::field(outer, "sub_totals"),
                                  &report_json::field(inner, "subTotals"), &report_json::field(inner, "sub_totals")}) {
        if (!candidate->is_null()) {
            totals = reportRecord(*candidate);
            break;
        }
    }
    return {std::move(rows), std::move(totals)};
}

const Json& reportFirstPresent(const Json& outer, const Json& inner, const char* snake, const char* camel)
{
    for (const Json* candidate : {&report_json::field(outer, snake), &report_json::field(outer, camel),
                                  &report_json::field(inner, snake), &report_json::field(inner, camel)}) {
        if (!candidate->is_null())
            return *candidate;
    }
    return report_json::field(Json(), snake);
}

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
    return Json(toStd(accountKey));
}

// The pages of one report or lookup request. `read` turns a page's body into its result;
// it runs off the loop for a large page.
template <typename Result, typename Read>
QCoro::Task<Result> loadReportPages(Ref& ref, std::shared_ptr<BrixApi> client, QString endpoint, Json body,
                                    QString progressKey, Read read)
{
    const auto progress = ref.notifier(reportPagesProgressProvider(progressKey));
    progress->setState({});
    SearchPager pager(ref.read(reportPageSizeProvider), [progress](qint64 loaded, qint64 total) {
        progress->setState({loaded, total});
    });
    Result whole;
    for (bool more = true; more;) {
        body["params"]["paging"] = pager.paging();
        auto request = client->post(endpoint, HttpBody{body});
        HttpResponse reply = co_await request;
        // A refusal or an unreadable answer is no day without sales.
        ensureReadableReply(reply);
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        auto reading = async::runOffTheLoopIf(large, [data = std::move(reply.data), read] {
            recordListOf(data);
            return read(data);
        });
        Result page = co_await reading;
        const qsizetype received = page.rows.size();
        if (pager.page() == 1)
            whole = std::move(page);
        else
            whole.rows.append(std::move(page.rows));
        more = pager.advance(received, whole.rows.size());
        // A load nobody waits for any more asks for no further page.
        if (!ref.mounted())
            break;
    }
    co_return whole;
}

QCoro::Task<ReportApiResult> loadReport(Ref& ref, ReportScreenParams params)
{
    if (params.reportId == QStringLiteral("unpaid-orders"))
        throw ReportArgumentError(QString(),
                                  QStringLiteral("unpaid-orders uses unpaidOrdersReportProvider, not reportInvoicesProvider"),
                                  QString());
    const QStringList endpoints = reportEndpointsFor(params.reportId);
    if (endpoints.isEmpty())
        throw ReportArgumentError(QStringLiteral("reportId"), QStringLiteral("Unsupported report id"), params.reportId);
    const std::shared_ptr<ApiClientRegistry> registry = ref.watch(apiClientRegistryProvider);
    const Json accountId = reportAccountId(ref, params.accountKey);
    const std::shared_ptr<BrixApi> client = registry->clientFor(params.accountKey);
    const Json body = buildReportRequestBody(accountId, params.from, params.locationId, params.to);
    for (qsizetype i = 0; i < endpoints.size(); ++i) {
        try {
            auto loading = loadReportPages<ReportApiResult>(ref, client, endpoints.at(i), body, reportPagesKey(params),
                                                            normalizeReportReply);
            co_return co_await loading;
        } catch (const HttpError& error) {
            // Older back offices serve the report under another name; only a 404 tries it.
            const bool notFound = error.response() && error.response()->statusCode == 404;
            if (!notFound || i + 1 == endpoints.size())
                throw;
        }
    }
    co_return ReportApiResult{};
}

QCoro::Task<ReportLookupResult> loadReportLookup(Ref& ref, ReportLookupRequest request)
{
    const ReportScreenParams& params = request.params;
    const QString endpoint = reportLookupEndpointFor(params.reportId);
    if (endpoint.isEmpty())
        throw ReportArgumentError(QStringLiteral("reportId"), QStringLiteral("Unsupported lookup report id"),
                                  params.reportId);
    const std::shared_ptr<ApiClientRegistry> registry = ref.watch(apiClientRegistryProvider);
    const Json accountId = reportAccountId(ref, params.accountKey);
    const std::shared_ptr<BrixApi> client = registry->clientFor(params.accountKey);
    auto loading = loadReportPages<ReportLookupResult>(
        ref, client, endpoint,
        buildReportRequestBody(accountId, params.from, params.locationId, params.to, request.extraFilter),
        reportPagesKey(request),
        [reportId = params.reportId](const Json& body) { return normalizeReportLookupReply(reportId, body); });
    co_return co_await loading;
}

QCoro::Task<UnpaidOrderCatalog> loadUnpaidOrderCatalog(Ref& ref)
{
    auto areasLoad = ref.watchFuture(posAreasProvider);
    const QList<PosArea> areas = co_await areasLoad;
    auto tablesLoad = ref.watchFuture(posAllTablesFlatProvider);
    const QList<PosTableWithArea> tables = co_await tablesLoad;
    co_return UnpaidOrderCatalog::fromPosData(areas, tables);
}

}  // namespace

size_t qHash(const ReportScreenParams& params, size_t seed)
{
    return qHashMulti(seed, params.reportId, params.accountKey, params.locationId, params.from, params.to);
}

QDebug operator<<(QDebug debug, const ReportScreenParams& params)
{
    QDebugStateSaver saver(debug);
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
    size_t filterHash = 0;
    if (request.extraFilter.is_object()) {
        for (auto it = request.extraFilter.begin(); it != request.extraFilter.end(); ++it)
            filterHash = qHashMulti(filterHash, QString::fromStdString(it.key()), record_json::deepHash(it.value()));
    }
    return qHashMulti(seed, qHash(request.params), filterHash);
}

QDebug operator<<(QDebug debug, const ReportLookupRequest& request)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << request.params << ',' << jsonToQString(request.extraFilter);
    return debug;
}

ReportArgumentError::ReportArgumentError(QString name, QString message, QString invalidValue)
    : PlainError(std::move(message)), m_name(std::move(name)), m_invalidValue(std::move(invalidValue))
{
    initWhat();
}

QString ReportArgumentError::toString() const
{
    if (m_name.isEmpty() && m_invalidValue.isEmpty())
        return QStringLiteral("Invalid argument(s): ") + message();
    return QStringLiteral("Invalid argument (%1): %2: \"%3\"").arg(m_name, message(), m_invalidValue);
}

QStringList reportEndpointsFor(const QString& reportId)
{
    static const QHash<QString, QStringList> endpoints{
        {QStringLiteral("products"), {kReportRevenuePath + QStringLiteral("report2-product"),
                                      kReportRevenuePath + QStringLiteral("report2-product-data")}},
        {QStringLiteral("topping"), {kReportRevenuePath + QStringLiteral("report2-topping")}},
        {QStringLiteral("staff"), {kReportRevenuePath + QStringLiteral("report2-employee")}},
        {QStringLiteral("customers"), {kReportRevenuePath + QStringLiteral("report2-customer")}},
        {QStringLiteral("tax"), {kReportRevenuePath + QStringLiteral("report2-tax")}},
        {QStringLiteral("payment-methods"), {kReportRevenuePath + QStringLiteral("report2-payment")}},
    };
    return endpoints.value(reportId);
}

QString reportLookupEndpointFor(const QString& reportId)
{
    static const QHash<QString, QString> endpoints{
        {QStringLiteral("products"), kReportRevenuePath + QStringLiteral("report2-product-lookup")},
        {QStringLiteral("staff"), kReportRevenuePath + QStringLiteral("report2-employee-lookup")},
        {QStringLiteral("customers"), kReportRevenuePath + QStringLiteral("report2-customer-lookup")},
        {QStringLiteral("tax"), kReportRevenuePath + QStringLiteral("report2-tax-lookup")},
        {QStringLiteral("payment-methods"), kReportRevenuePath + QStringLiteral("report2-payment-lookup")},
    };
    return endpoints.value(reportId);
}

ReportApiResult normalizeReportReply(const Json& body)
{
    const Json outer = reportRecord(body);
    const Json inner = reportRecord(report_json::field(outer, "data"));
    auto [rows, totals] = reportRowsAndTotals(outer, inner);
    const Json& outerCount = report_json::field(outer, "count");
    const Json& count = outerCount.is_null() ? report_json::field(inner, "count") : outerCount;
    if (!count.is_null() && !totals.contains("invoice_count"))
        totals["invoice_count"] = count;
    ReportApiResult result;
    result.rows = std::move(rows);
    result.subTotals = std::move(totals);
    result.chartByDay = extractReportChartList(outer, "chart_by_day", "chartByDay");
    result.chartByHour = extractReportChartList(outer, "chart_by_hour", "chartByHour");
    return result;
}

ReportLookupResult normalizeReportLookupReply(const QString& reportId, const Json& body)
{
    const Json outer = reportRecord(body);
    const Json inner = reportRecord(report_json::field(outer, "data"));
    auto [rows, totals] = reportRowsAndTotals(outer, inner);
    ReportLookupResult result;
    result.rows = std::move(rows);
    result.subTotals = std::move(totals);
    const Json* count = nullptr;
    if (reportId == QStringLiteral("customers"))
        count = &reportFirstPresent(outer, inner, "customer_count", "customerCount");
    else if (reportId == QStringLiteral("staff"))
        count = &reportFirstPresent(outer, inner, "employee_count", "employeeCount");
    if (count) {
        if (count->is_number())
            result.count = count->get<double>();
        else if (count->is_string())
            result.count = parseRealText(toQString(count->get<std::string>()));
    }
    return result;
}

UnpaidOrderCatalog::UnpaidOrderCatalog(NameMap areaNameById, NameMap tableNameById, NameMap tableAreaIdById)
    : m_areaNameById(std::move(areaNameById)), m_tableNameById(std::move(tableNameById)),
      m_tableAreaIdById(std::move(tableAreaIdById))
{
}

QString UnpaidOrderCatalog::lookup(const NameMap& map, const QString& key)
{
    for (const auto& [k, v] : map) {
        if (k == key)
            return v;
    }
    return {};
}

void UnpaidOrderCatalog::put(NameMap& map, const QString& key, const QString& value)
{
    for (auto& entry : map) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    map.emplace_back(key, value);
}

UnpaidOrderCatalog UnpaidOrderCatalog::fromPosData(const QList<PosArea>& areas, const QList<PosTableWithArea>& tables)
{
    UnpaidOrderCatalog catalog;
    for (const PosArea& area : areas) {
        if (!area.areaId.isEmpty())
            put(catalog.m_areaNameById, area.areaId, area.areaName);
    }
    for (const PosTableWithArea& row : tables) {
        if (row.table.tableId.isEmpty())
            continue;
        put(catalog.m_tableNameById, row.table.tableId, row.table.tableName);
        if (row.areaId.isEmpty())
            continue;
        put(catalog.m_tableAreaIdById, row.table.tableId, row.areaId);
        bool known = false;
        for (const auto& entry : catalog.m_areaNameById)
            known = known || entry.first == row.areaId;
        if (!known)
            catalog.m_areaNameById.emplace_back(row.areaId, row.areaName);
    }
    return catalog;
}

const Provider<qint64> reportPageSizeProvider{QStringLiteral("reportPageSizeProvider"),
                                              [](Ref&) { return SearchPager::kPageSize; }};

const NotifierProviderFamily<ReportPagesProgressNotifier, QString> reportPagesProgressProvider{
    QStringLiteral("reportPagesProgressProvider"),
    [](const QString&) { return std::make_shared<ReportPagesProgressNotifier>(); }};

QString reportPagesKey(const ReportScreenParams& params)
{
    QString key;
    QDebug(&key) << "report" << params;
    return key;
}

QString reportPagesKey(const ReportLookupRequest& request)
{
    QString key;
    QDebug(&key) << "lookup" << request;
    return key;
}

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
