#pragma once

#include "core/exceptions/app_exception.h"
#include "core/network/search_pager.h"
#include "sales/history/data/models/invoice_dto.h"
#include "sales/history/domain/models/invoice_summary.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// A search whose range holds more invoices than one search loads
// (InvoiceRemoteDataSource::kMaxSearchInvoices); nothing of it is shown. Code
// "RANGE_TOO_LARGE".
class InvoiceRangeTooLargeException : public RangeTooLargeException {
public:
    explicit InvoiceRangeTooLargeException(qint64 invoices);
    const char* className() const noexcept override { return "InvoiceRangeTooLargeException"; }
    qint64 invoices() const { return records(); }
};

// The back office's invoices as the sales history and the selling screen read and save
// them. Failures: time-outs TimeoutException, no connection or a cancelled request
// NetworkException, 401 UnauthorizedException, 404 NotFoundException "Invoice not found",
// other statuses ServerException whose message ends with the whole reply; anything else
// ServerException "<operation prefix><failure>".
class InvoiceRemoteDataSource {
public:
    explicit InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The pages and the bound of every long search (SearchPager).
    static constexpr qint64 kSearchPageSize = SearchPager::kPageSize;
    static constexpr qint64 kMaxSearchInvoices = SearchPager::kMaxRecords;
    // Told after each page: the invoices loaded so far and the range's whole count.
    using SearchProgress = SearchPager::Progress;

    // Invoices per page of a search: kSearchPageSize, fewer where a test pages a short list.
    void setSearchPageSize(qint64 invoices) { m_searchPageSize = invoices > 0 ? invoices : kSearchPageSize; }
    qint64 searchPageSize() const { return m_searchPageSize; }

    // POST "/api/invoice/search?locationId=<store>" with {"params": {"searchText" (a
    // non-empty query, untrimmed), "filter": {"invoice_date" (from the start of the from day
    // and / or to the end of the to day, when given), "disp_status" {"notEqual": "3"}},
    // "paging": page n of searchPageSize()}}, page after page until a page comes back short or
    // the reply's "count" is reached, each decoded off the loop. An invoice met twice (the
    // pages moved while they were read) is kept once. The rows under "data" (or
    // "data"."data"); "success" is not read. ServerException "Invalid response format" for a
    // reply that is not an object, for pages that end short of the first page's "count", and
    // for an invoice whose amount or payments read as no number ("74000" reads);
    // InvoiceRangeTooLargeException past kMaxSearchInvoices.
    QCoro::Task<QList<sales_history::InvoiceDto>> searchInvoices(QString accountKey, qint64 locationId,
                                                                 std::optional<QDateTime> fromDate,
                                                                 std::optional<QDateTime> toDate,
                                                                 std::optional<QString> query,
                                                                 SearchProgress progress = {});
    // The same search, each invoice made into what the sales history's list and report read
    // of it as soon as it is read, and each page's reply freed as it goes: a year of invoices
    // is never held whole.
    QCoro::Task<QList<sales_history::InvoiceSummary>> searchInvoiceSummaries(QString accountKey, qint64 locationId,
                                                                            std::optional<QDateTime> fromDate,
                                                                            std::optional<QDateTime> toDate,
                                                                            std::optional<QString> query,
                                                                            SearchProgress progress = {});
    // GET "/api/invoice/<id>" (the store id is not sent): the reply's "data" object,
    // normalised. ServerException "Invalid response format" for a reply that is not an
    // object or carries neither "success" nor "data", "Invoice not found" when "data" is not
    // an object.
    QCoro::Task<Json> getInvoiceRawMap(QString accountKey, qint64 locationId, QString invoiceId);
    // PUT "/api/invoice/<id>?locationId=<store>" with the payload unchanged: the updated
    // invoice from "data", else from "invoice", normalised, once the back office acknowledged
    // it (ensureWriteAcknowledged: "Invalid response format", or the refusal's message);
    // ServerException "Failed to update invoice" when the acknowledgement holds no invoice.
    QCoro::Task<sales_history::InvoiceDto> updateInvoice(QString accountKey, qint64 locationId, QString invoiceId,
                                                         Json payload);
    // DELETE "/api/invoice/<id>?locationId=<store>", no body, acknowledged as every write
    // (ensureWriteAcknowledged; a refusal's fallback message is "Failed to delete invoice").
    QCoro::Task<> deleteInvoice(QString accountKey, qint64 locationId, QString invoiceId);

    // A copy whose amount, tax, payment and "location_id" texts are numbers where they parse
    // (payment rows' "amount" too); nothing else changes.
    static Json normalizeInvoiceResponse(const Json& invoice);
    // A JSON value written for people: texts bare, "{key: value, ...}", "[a, b]".
    static QString textForm(const Json& value);
    // The search request's body.
    static Json searchBody(const std::optional<QDateTime>& fromDate, const std::optional<QDateTime>& toDate,
                           const std::optional<QString>& query, qint64 pageNumber = 1,
                           qint64 pageSize = kSearchPageSize);
    // The invoices of a search reply's object body: normalised and read, in order.
    static QList<sales_history::InvoiceDto> invoicesOfSearchReply(Json body);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
    qint64 m_searchPageSize = kSearchPageSize;
};

}  // namespace brix
