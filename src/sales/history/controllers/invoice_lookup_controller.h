#pragma once

#include "core/exceptions/app_exception.h"
#include "sales/history/domain/models/invoice_summary.h"
#include "sales/history/domain/repositories/invoice_repository.h"
#include "platform/async/latest_only.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace brix::sales_history {

// Whose invoices a lookup holds: one account in one store.
struct InvoiceLookupParams {
    QString accountKey;
    qint64 locationId = 0;

    bool operator==(const InvoiceLookupParams&) const = default;
};

size_t qHash(const InvoiceLookupParams& params, size_t seed = 0);
QDebug operator<<(QDebug debug, const InvoiceLookupParams& params);

// The invoices of the last search of a range and text, whether one runs, and why the last
// one failed. A failed search keeps the invoices of the last successful one. Each invoice is
// held as the list and report read it: a range can hold a year of a busy store.
struct InvoiceLookupState {
    QList<InvoiceSummary> invoices;
    bool isLoading = false;
    // While a long range loads page by page: the invoices so far and the range's count
    // (0 and 0 until the first page is in).
    qint64 loadedInvoices = 0;
    qint64 expectedInvoices = 0;
    std::optional<QString> error;  // shown in place of the results
    // The failure behind `error` when it was an AppException; null otherwise.
    std::exception_ptr errorException;
    QString searchQuery;
    std::optional<QDateTime> fromDate;
    std::optional<QDateTime> toDate;
    QSet<QString> selectedInvoiceIds;

    // The AppException behind `error`, or nullptr.
    const AppException* errorAppException() const;
    // An error is only ever removed here.
    InvoiceLookupState withoutError() const;

    bool operator==(const InvoiceLookupState&) const = default;
};

// "Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại." for an expired session, a request for
// a shorter range when the range holds more invoices than a search loads, else the short
// text of the failure's kind (its internals go to the log).
QString invoiceLookupErrorMessage(const std::exception_ptr& failure);

// The lookup of one account and store: the hub sets the range and text, then searches; the
// selling screen drops an invoice it deleted. Overlapping searches: the newest wins.
class InvoiceLookupController : public Notifier<InvoiceLookupState> {
public:
    explicit InvoiceLookupController(InvoiceLookupParams params);

    InvoiceLookupState build(Ref& ref) override;

    // One search with the state's dates and text (an empty text sends none). Never throws:
    // a failure becomes `error`, and the loading flag is always cleared.
    QCoro::Task<> searchInvoices();
    // Each sets one field and starts no search.
    void updateFromDate(const QDateTime& date);
    void updateToDate(const QDateTime& date);
    void updateSearchQuery(const QString& query);
    // Drops the invoice and its selection; an id not listed changes nothing (no notification).
    void removeInvoice(const QString& invoiceId);

    const InvoiceLookupParams& params() const { return m_params; }

private:
    InvoiceLookupParams m_params;
    std::shared_ptr<InvoiceRepository> m_repository;
    async::LatestOnly m_searches;
};

// One controller per account key and store for the life of the container.
extern const NotifierProviderFamily<InvoiceLookupController, InvoiceLookupParams> invoiceLookupControllerProvider;

// After the selling screen deleted an invoice on the server: an open lookup of that account
// and store stops listing it. Sends nothing. `refs` is a Ref or a ProviderContainer.
template <class Refs>
void removeInvoiceFromLookupList(Refs& refs, const QString& accountKey, const QString& invoiceId, qint64 locationId)
{
    refs.notifier(invoiceLookupControllerProvider(InvoiceLookupParams{accountKey, locationId}))
        ->removeInvoice(invoiceId);
}

}  // namespace brix::sales_history
