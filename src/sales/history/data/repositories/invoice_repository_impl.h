/*
 * Declares the sales-history repository that answers through a shared remote data source and keeps
 * no other state.
 */
#pragma once

#include "sales/history/domain/repositories/invoice_repository.h"

#include <memory>

namespace brix {
// A shared_ptr member needs only this declaration, so users of the header are not made to include
// the data source.
class InvoiceRemoteDataSource;
}

namespace brix::sales_history {

// The invoice repository over the back office's invoice data source.
class InvoiceRepositoryImpl final : public InvoiceRepository {
public:
    explicit InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> dataSource);

    // Default arguments follow the static type: a call through this class may omit only
    // `progress`, one through InvoiceRepository also the dates and the query.
    QCoro::Task<QList<InvoiceSummary>> searchInvoices(QString accountKey, qint64 locationId,
                                                      std::optional<QDateTime> fromDate,
                                                      std::optional<QDateTime> toDate, std::optional<QString> query,
                                                      std::function<void(qint64, qint64)> progress = {}) override;
    QCoro::Task<> deleteInvoice(QString accountKey, qint64 locationId, QString invoiceId) override;
    QCoro::Task<Invoice> updateInvoice(QString accountKey, qint64 locationId, QString invoiceId,
                                       Json payload) override;

private:
    std::shared_ptr<InvoiceRemoteDataSource> m_dataSource;
};

}  // namespace brix::sales_history
