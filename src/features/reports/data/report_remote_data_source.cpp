/*
 * Loads revenue reports and their lookups from the back office, page by page, and joins the pages
 * into one result. Both calls map a report id to a path, take the client for the range's account,
 * build the body and leave the paging to one shared loop; they differ in the function that reads a
 * page. An id without a path is refused before a request goes out. Failures reach the caller as
 * exceptions, apart from a 404 that still has another path to try.
 */
#include "features/reports/data/report_remote_data_source.h"

#include "features/reports/data/report_request_body.h"
#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <QHash>

namespace brix {

namespace {

const QString kReportRevenuePath = QStringLiteral("/api/report/revenue/");

// The pages of one request. `read` turns a page's body into its result; it runs off the
// loop for a large page.
template <typename Result, typename Read>
QCoro::Task<Result> loadReportPages(std::shared_ptr<BrixApi> client, QString endpoint, Json body,
                                    ReportPaging paging, Read read)
{
    // Reports a start before the first request, so a progress display need not wait for a reply.
    if (paging.progress)
        paging.progress(0, 0);
    SearchPager pager(paging.pageSize, paging.progress);
    Result whole;
    for (bool more = true; more;) {
        // The body is this coroutine's own copy; writing the paging into it leaves the caller's
        // body unchanged for a second endpoint.
        body["params"]["paging"] = pager.paging();
        auto request = client->post(endpoint, HttpBody{body});
        HttpResponse reply = co_await request;
        // A refusal or an unreadable answer is no day without sales.
        ensureReadableReply(reply);
        // Small pages are read in place; from offThreadDecodeBytes on, the reading would hold up
        // the loop.
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        auto reading = async::runOffTheLoopIf(large, [data = std::move(reply.data), read] {
            recordListOf(data);
            return read(data);
        });
        Result page = co_await reading;
        // Counted now, because the rows are moved out of the page just below.
        const qsizetype received = page.rows.size();
        // The first page is kept whole, so whatever it carries besides rows is what the result
        // has; later pages add their rows only.
        if (pager.page() == 1)
            whole = std::move(page);
        else
            whole.rows.append(std::move(page.rows));
        // The pager decides from this page's rows and the sum so far. A load that is no longer
        // wanted ends without an error and returns the pages it has.
        more = pager.advance(received, whole.rows.size());
        // A load nobody waits for any more asks for no further page.
        if (more && paging.wanted && !paging.wanted())
            break;
    }
    co_return whole;
}

}  // namespace

ReportArgumentError::ReportArgumentError(QString name, QString message, QString invalidValue)
    : PlainError(std::move(message)), m_name(std::move(name)), m_invalidValue(std::move(invalidValue))
{
    // Called in the body, when the name and value that toString reads are already set.
    initWhat();
}

QString ReportArgumentError::toString() const
{
    if (m_name.isEmpty() && m_invalidValue.isEmpty())
        return QStringLiteral("Invalid argument(s): ") + message();
    // All three texts go in with one arg call, so a "%2" inside a value is not replaced. An
    // unknown id "abc" reads: Invalid argument (reportId): Unsupported report id: "abc".
    return QStringLiteral("Invalid argument (%1): %2: \"%3\"").arg(m_name, message(), m_invalidValue);
}

// The order of the paths is the order in which report tries them; only "products" has a second
// one. An unknown id gives an empty list.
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

// There is no entry for "topping": it has a report but no lookup, so its id gives an empty path
// and lookup throws.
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

ReportRemoteDataSource::ReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// The arguments are taken by value because the coroutine outlives the call, and references could
// dangle once it is suspended.
QCoro::Task<ReportApiResult> ReportRemoteDataSource::report(QString reportId, ReportRange range, ReportPaging paging)
{
    const QStringList endpoints = reportEndpointsFor(reportId);
    if (endpoints.isEmpty())
        throw ReportArgumentError(QStringLiteral("reportId"), QStringLiteral("Unsupported report id"), reportId);
    const std::shared_ptr<BrixApi> client = m_registry->clientFor(range.accountKey);
    const Json body = buildReportRequestBody(range.accountId, range.from, range.locationId, range.to);
    // Each try starts again from the first page. For "products", a 404 from the first path leads
    // to the second, and a 404 there is thrown on; with a single path, the first 404 is thrown at
    // once.
    for (qsizetype i = 0; i < endpoints.size(); ++i) {
        try {
            // The paging is copied here and not moved, since a second try needs it again.
            auto loading = loadReportPages<ReportApiResult>(client, endpoints.at(i), body, paging, normalizeReportReply);
            co_return co_await loading;
        } catch (const HttpError& error) {
            // Older back offices serve the report under another name; only a 404 tries it.
            const bool notFound = error.response() && error.response()->statusCode == 404;
            if (!notFound || i + 1 == endpoints.size())
                throw;
        }
    }
    // Not reached, as the last path either returns or throws; it only gives the coroutine a result
    // on every path.
    co_return ReportApiResult{};
}

QCoro::Task<ReportLookupResult> ReportRemoteDataSource::lookup(QString reportId, ReportRange range, Json extraFilter,
                                                               ReportPaging paging)
{
    const QString endpoint = reportLookupEndpointFor(reportId);
    if (endpoint.isEmpty())
        throw ReportArgumentError(QStringLiteral("reportId"), QStringLiteral("Unsupported lookup report id"), reportId);
    const std::shared_ptr<BrixApi> client = m_registry->clientFor(range.accountKey);
    // A lookup has one path and no fallback, so a 404 goes to the caller. The reader keeps its own
    // copy of the id, as it may run off the loop.
    auto loading = loadReportPages<ReportLookupResult>(
        client, endpoint, buildReportRequestBody(range.accountId, range.from, range.locationId, range.to, extraFilter),
        std::move(paging), [reportId](const Json& body) { return normalizeReportLookupReply(reportId, body); });
    co_return co_await loading;
}

}  // namespace brix
