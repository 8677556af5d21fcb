#include "sales/history/data/datasources/invoice_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "core/utils/date_formatter.h"
#include "platform/async/off_the_loop.h"

#include <QSet>
#include <QStringList>

namespace brix {

namespace {

using record_json::member;

constexpr const char* kNumericKeys[] = {
    "amount",           "pay_amount",        "change_amount",     "location_id",      "tax_amount",
    "tax_percent",      "pre_tax_amount",    "surcharge_amount",  "surcharge_percent", "cash_amount",
    "product_amount",   "total_amount",      "reduction_amount",  "product_reduction_amount",
    "payment_by_cash",  "payment_by_bank",   "payment_by_prepaid", "payment_by_voucher", "payment_by_point"};

bool readsAsDouble(std::string_view key)
{
    return key.find("amount") != std::string_view::npos || key.find("tax") != std::string_view::npos
           || key.find("payment") != std::string_view::npos;
}

QString replyMessage(const HttpResponse& response)
{
    const Json& body = response.data;
    if (body.is_string())
        return toQString(body.get<std::string>());
    if (!body.is_object())
        return QStringLiteral("Server error");
    QString message = QStringLiteral("Server error");
    for (const char* key : {"message", "error", "data"}) {
        const Json& value = member(body, key);
        if (!value.is_null()) {
            message = InvoiceRemoteDataSource::textForm(value);
            break;
        }
    }
    return message + QStringLiteral("\nResponse: ") + InvoiceRemoteDataSource::textForm(body);
}

RemoteErrorOptions errorOptions(const QString& prefix)
{
    return RemoteErrorOptions{prefix, QStringLiteral("Invoice not found"), replyMessage};
}

QString invoicePath(const QString& invoiceId)
{
    return QStringLiteral("/api/invoice/") + encodePathSegment(invoiceId);
}

const Json& requireObjectReply(const HttpResponse& reply)
{
    if (!reply.data.is_object())
        throw ServerException(QStringLiteral("Invalid response format"));
    return reply.data;
}

void normalizeInPlace(Json& invoice)
{
    if (!invoice.is_object())
        return;
    for (const char* key : kNumericKeys) {
        const auto it = invoice.find(key);
        if (it == invoice.end() || !it->is_string())
            continue;
        const QString text = toQString(it->get<std::string>());
        if (readsAsDouble(key)) {
            if (const auto number = parseRealText(text))
                *it = *number;
        } else if (const auto number = parseIntegerText(text)) {
            *it = *number;
        }
    }
    const auto payments = invoice.find("payments");
    if (payments != invoice.end() && payments->is_array()) {
        for (Json& payment : *payments) {
            if (!payment.is_object())
                continue;
            const auto amount = payment.find("amount");
            if (amount == payment.end() || !amount->is_string())
                continue;
            if (const auto number = parseRealText(toQString(amount->get<std::string>())))
                *amount = *number;
        }
    }
}

// The figures the sales history and the dashboard exist to show: what an invoice came to and
// how it was paid. One of them that reads as no number makes the answer unreadable.
void requireInvoiceFigures(const Json& invoice)
{
    for (const char* key : {"amount", "pay_amount", "payment_by_cash", "payment_by_bank", "payment_by_prepaid",
                            "payment_by_voucher", "payment_by_point"})
        requireFigure(member(invoice, key), key);
    const Json& payments = member(invoice, "payments");
    if (!payments.is_array())
        return;
    for (const Json& payment : payments)
        requireFigure(member(payment, "amount"), "payments.amount");
}

// `key` of `object` where it has one, to change in place.
Json* ownMember(Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Hands each invoice of a search reply's object body to `take`, normalised and read, in order,
// freeing each row once read: a page of a busy store is not held twice. Returns how many were
// read. The rows are under "data" (or "data"."data").
template <class Take>
qsizetype takeInvoiceRows(Json& body, Take&& take)
{
    Json* data = ownMember(body, "data");
    if (data && data->is_object())
        data = ownMember(*data, "data");
    if (data && data->is_array()) {
        qsizetype read = 0;
        for (Json& row : *data) {
            if (row.is_object()) {
                requireInvoiceFigures(row);
                normalizeInPlace(row);
                take(sales_history::InvoiceDto::fromJson(row));
                ++read;
            }
            row = nullptr;
        }
        return read;
    }
    if (data && data->is_object()) {
        requireInvoiceFigures(*data);
        normalizeInPlace(*data);
        take(sales_history::InvoiceDto::fromJson(*data));
        return 1;
    }
    // No list where the invoices belong: an answer of another shape, not a day without sales.
    throw ServerException(QStringLiteral("Invalid response format"));
}

// The search of searchInvoices, page after page, each invoice made into a `Row` by `convert`
// as soon as it is read.
template <class Row, class Convert>
QCoro::Task<QList<Row>> searchPages(std::shared_ptr<ApiClientRegistry> registry, QString accountKey,
                                    qint64 locationId, std::optional<QDateTime> fromDate,
                                    std::optional<QDateTime> toDate, std::optional<QString> query, qint64 pageSize,
                                    InvoiceRemoteDataSource::SearchProgress progress, Convert convert)
{
    struct Page {
        QList<Row> rows;
        QSet<QString> seen;
        qsizetype received = 0;
    };
    try {
        const auto client = registry->clientFor(accountKey);
        QList<Row> invoices;
        QSet<QString> seen;
        SearchPager pager(pageSize, std::move(progress),
                          [](qint64 count) { throw InvoiceRangeTooLargeException(count); });
        for (bool more = true; more;) {
            // A year of a busy store is over the reply limit in one answer: the same search,
            // a page at a time.
            auto request = client->post(QStringLiteral("/api/invoice/search"),
                                        HttpBody{InvoiceRemoteDataSource::searchBody(fromDate, toDate, query,
                                                                                     pager.page(), pager.pageSize())},
                                        Json{{"locationId", locationId}});
            HttpResponse reply = co_await request;
            const Json& checked = requireObjectReply(reply);
            // A refusal that carries no invoices is a failure, not a day without sales; so is
            // a page without its list. A later page refused or without its list fails the
            // whole search: what came before it is no whole range.
            if (pager.page() > 1 || member(checked, "data").is_null())
                ensureReplySucceeded(reply);
            if (member(checked, "data").is_null())
                throw ServerException(QStringLiteral("Invalid response format"));
            if (pager.page() == 1) {
                const Json& count = member(checked, "count");
                if (count.is_number_integer() || count.is_number_unsigned()) {
                    const qint64 total = count.get<qint64>();
                    pager.setTotal(total);
                    // Room for all at once (a count past the bound was refused just now):
                    // growing copies every invoice held so far, on the loop.
                    if (total > 0)
                        invoices.reserve(qsizetype(total));
                }
            }
            // A range of a busy store holds tens of thousands of invoices: built off the loop,
            // the page's text and rows freed as they are read.
            const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
            reply.rawBody = QByteArray();
            auto reading = async::runOffTheLoopIf(
                large, [body = std::move(reply.data), seen = std::move(seen), convert]() mutable {
                    Page page;
                    page.received = takeInvoiceRows(body, [&](sales_history::InvoiceDto&& row) {
                        if (row.id) {
                            if (seen.contains(*row.id))
                                return;
                            seen.insert(*row.id);
                        }
                        page.rows.append(convert(std::move(row)));
                    });
                    page.seen = std::move(seen);
                    return page;
                });
            Page page = co_await reading;
            seen = std::move(page.seen);
            invoices.append(std::move(page.rows));
            more = pager.advance(page.received, invoices.size());
        }
        co_return invoices;
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions(QStringLiteral("Failed to search invoices: ")));
    }
}

}  // namespace

InvoiceRemoteDataSource::InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QString InvoiceRemoteDataSource::textForm(const Json& value)
{
    return sales_history::jsonTextForm(value);
}

Json InvoiceRemoteDataSource::normalizeInvoiceResponse(const Json& invoice)
{
    Json copy = invoice;
    normalizeInPlace(copy);
    return copy;
}

QCoro::Task<Json> InvoiceRemoteDataSource::getInvoiceRawMap(QString accountKey, qint64 locationId, QString invoiceId)
{
    Q_UNUSED(locationId);
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(invoicePath(invoiceId));
        const HttpResponse reply = co_await request;
        const Json& body = requireObjectReply(reply);
        ensureRecordEnvelope(body);
        const Json& data = member(body, "data");
        if (!data.is_object())
            throw ServerException(QStringLiteral("Invoice not found"));
        // An invoice whose lines come in another shape, or not at all, is unreadable: never an
        // invoice without its lines.
        const auto details = data.find("details");
        if (details == data.end() || !details->is_array())
            throw ServerException(QStringLiteral("Invalid response format"));
        co_return normalizeInvoiceResponse(data);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions(QStringLiteral("Failed to get invoice: ")));
    }
}

QCoro::Task<sales_history::InvoiceDto> InvoiceRemoteDataSource::updateInvoice(QString accountKey, qint64 locationId,
                                                                           QString invoiceId, Json payload)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->put(invoicePath(invoiceId), HttpBody{std::move(payload)},
                                   Json{{"locationId", locationId}});
        const HttpResponse reply = co_await request;
        // A refusal carrying "data" is no saved invoice.
        ensureWriteAcknowledged(reply, QStringLiteral("Failed to update invoice"));
        const Json& body = reply.data;
        const Json& data = member(body, "data");
        const Json& invoice = data.is_object() ? data : member(body, "invoice");
        if (!invoice.is_object())
            throw ServerException(QStringLiteral("Failed to update invoice"));
        co_return sales_history::InvoiceDto::fromJson(normalizeInvoiceResponse(invoice));
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions(QStringLiteral("Failed to update invoice: ")));
    }
}

QCoro::Task<QList<sales_history::InvoiceDto>> InvoiceRemoteDataSource::searchInvoices(
    QString accountKey, qint64 locationId, std::optional<QDateTime> fromDate, std::optional<QDateTime> toDate,
    std::optional<QString> query, SearchProgress progress)
{
    return searchPages<sales_history::InvoiceDto>(m_registry, std::move(accountKey), locationId, std::move(fromDate),
                                                  std::move(toDate), std::move(query), m_searchPageSize,
                                                  std::move(progress),
                                                  [](sales_history::InvoiceDto&& row) { return std::move(row); });
}

QCoro::Task<QList<sales_history::InvoiceSummary>> InvoiceRemoteDataSource::searchInvoiceSummaries(
    QString accountKey, qint64 locationId, std::optional<QDateTime> fromDate, std::optional<QDateTime> toDate,
    std::optional<QString> query, SearchProgress progress)
{
    return searchPages<sales_history::InvoiceSummary>(
        m_registry, std::move(accountKey), locationId, std::move(fromDate), std::move(toDate), std::move(query),
        m_searchPageSize, std::move(progress),
        [](sales_history::InvoiceDto&& row) { return sales_history::InvoiceSummary::of(row.toDomain()); });
}

QCoro::Task<> InvoiceRemoteDataSource::deleteInvoice(QString accountKey, qint64 locationId, QString invoiceId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->deleteResource(invoicePath(invoiceId), Json{{"locationId", locationId}});
        const HttpResponse reply = co_await request;
        // A 2xx refusal leaves the invoice on the server: not a deletion.
        ensureWriteAcknowledged(reply, QStringLiteral("Failed to delete invoice"));
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions(QStringLiteral("Failed to delete invoice: ")));
    }
}

InvoiceRangeTooLargeException::InvoiceRangeTooLargeException(qint64 invoices)
    : RangeTooLargeException(QStringLiteral("Too many invoices in the range: %1").arg(invoices), invoices)
{
}

Json InvoiceRemoteDataSource::searchBody(const std::optional<QDateTime>& fromDate,
                                         const std::optional<QDateTime>& toDate, const std::optional<QString>& query,
                                         qint64 pageNumber, qint64 pageSize)
{
    Json params = Json::object();
    if (query && !query->isEmpty())
        params["searchText"] = query->toStdString();
    Json filter = Json::object();
    if (fromDate || toDate) {
        Json range = Json::object();
        if (fromDate)
            range["greaterEqual"] = DateFormatter::toApiDateStartOfDay(*fromDate).toStdString();
        if (toDate)
            range["lessEqual"] = DateFormatter::toApiDateEndOfDay(*toDate).toStdString();
        filter["invoice_date"] = std::move(range);
    }
    filter["disp_status"] = Json{{"notEqual", "3"}};
    params["filter"] = std::move(filter);
    params["paging"] = Json{{"pageNumber", pageNumber}, {"pageSize", pageSize}};
    return Json{{"params", std::move(params)}};
}

QList<sales_history::InvoiceDto> InvoiceRemoteDataSource::invoicesOfSearchReply(Json body)
{
    QList<sales_history::InvoiceDto> invoices;
    takeInvoiceRows(body, [&](sales_history::InvoiceDto&& row) { invoices.append(std::move(row)); });
    return invoices;
}

}  // namespace brix
