#pragma once

#include "sales/history/domain/models/invoice.h"
#include "sales/history/domain/models/invoice_summary.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brix::sales_history {

// The invoices of a store as the sales history and the selling screen's invoice editing
// use them. Failures are the data source's, unchanged.
class InvoiceRepository {
public:
    virtual ~InvoiceRepository() = default;

    // The invoices of the range (either end optional) matching the query, in the server's
    // order, as the list and report read them. A long range comes in pages: `progress` hears
    // the invoices loaded so far and the range's whole count after each.
    virtual QCoro::Task<QList<InvoiceSummary>> searchInvoices(QString accountKey, qint64 locationId,
                                                              std::optional<QDateTime> fromDate = std::nullopt,
                                                              std::optional<QDateTime> toDate = std::nullopt,
                                                              std::optional<QString> query = std::nullopt,
                                                              std::function<void(qint64, qint64)> progress = {}) = 0;
    virtual QCoro::Task<> deleteInvoice(QString accountKey, qint64 locationId, QString invoiceId) = 0;
    // The saved invoice as the server answered it.
    virtual QCoro::Task<Invoice> updateInvoice(QString accountKey, qint64 locationId, QString invoiceId,
                                               Json payload) = 0;
};

}  // namespace brix::sales_history
