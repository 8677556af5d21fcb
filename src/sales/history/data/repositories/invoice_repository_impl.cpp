#include "sales/history/data/repositories/invoice_repository_impl.h"

#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "platform/async/off_the_loop.h"

namespace brix::sales_history {

namespace {
// From this many invoices on, converting them is done off the loop.
constexpr qsizetype largeInvoiceList = 500;
}  // namespace

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{
}

QCoro::Task<QList<Invoice>> InvoiceRepositoryImpl::searchInvoices(QString accountKey, qint64 locationId,
                                                                  std::optional<QDateTime> fromDate,
                                                                  std::optional<QDateTime> toDate,
                                                                  std::optional<QString> query,
                                                                  std::function<void(qint64, qint64)> progress)
{
    auto search = m_dataSource->searchInvoices(std::move(accountKey), locationId, std::move(fromDate),
                                               std::move(toDate), std::move(query), std::move(progress));
    QList<InvoiceDto> rows = co_await search;
    const bool large = rows.size() >= largeInvoiceList;
    auto converting = async::runOffTheLoopIf(large, [rows = std::move(rows)] {
        QList<Invoice> invoices;
        invoices.reserve(rows.size());
        for (const InvoiceDto& row : rows)
            invoices.append(row.toDomain());
        return invoices;
    });
    QList<Invoice> invoices = co_await converting;
    co_return invoices;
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
    const InvoiceDto saved = co_await update;
    co_return saved.toDomain();
}

}  // namespace brix::sales_history
