#include "sales/history/data/repositories/invoice_repository_impl.h"

#include "sales/history/data/datasources/invoice_remote_data_source.h"

namespace brix::sales_history {

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{
}

// The parameters are taken by value so that the coroutine frame owns them; moving them on then
// spares a copy of the texts and the callback.
QCoro::Task<QList<InvoiceSummary>> InvoiceRepositoryImpl::searchInvoices(QString accountKey, qint64 locationId,
                                                                         std::optional<QDateTime> fromDate,
                                                                         std::optional<QDateTime> toDate,
                                                                         std::optional<QString> query,
                                                                         std::function<void(qint64, qint64)> progress)
{
    // Each page is summarised as it is read: the invoices as read and their lines are never
    // held whole.
    auto search = m_dataSource->searchInvoiceSummaries(std::move(accountKey), locationId, std::move(fromDate),
                                                     std::move(toDate), std::move(query), std::move(progress));
    co_return co_await search;
}

QCoro::Task<> InvoiceRepositoryImpl::deleteInvoice(QString accountKey, qint64 locationId, QString invoiceId)
{
    auto deletion = m_dataSource->deleteInvoice(std::move(accountKey), locationId, std::move(invoiceId));
    co_await deletion;
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::updateInvoice(QString accountKey, qint64 locationId, QString invoiceId,
                                                          Json payload)
{
    auto update = m_dataSource->updateInvoice(std::move(accountKey), locationId, std::move(invoiceId),
                                              std::move(payload));
    // The returned invoice is built from the reply, not from the payload sent, so values set by
    // the server reach the caller.
    const InvoiceDto saved = co_await update;
    co_return saved.toDomain();
}

}  // namespace brix::sales_history
