#pragma once

#include "sales/history/domain/models/invoice.h"
#include "platform/async/latest_only.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QDebug>
#include <QString>

#include <functional>
#include <optional>

namespace brix::sales_history {

// Whose invoices a detail dialog opens: one account in one store (the invoice is not part
// of the key, so every invoice of that store shares one controller).
struct InvoiceDetailParams {
    QString accountKey;
    qint64 locationId = 0;

    bool operator==(const InvoiceDetailParams&) const = default;
};

size_t qHash(const InvoiceDetailParams& params, size_t seed = 0);
QDebug operator<<(QDebug debug, const InvoiceDetailParams& params);

// The invoice the dialog shows, with the server's own map of it (the receipt is composed
// from both). A failed load keeps the invoice of the previous one; the error wins on screen.
struct InvoiceDetailState {
    std::optional<Invoice> invoice;
    std::optional<Json> rawInvoice;  // always set together with `invoice`
    // The id `invoice` was loaded by: the controller is shared by every invoice of the
    // store, so a dialog shows the kept invoice only when it is the one it opened.
    std::optional<QString> invoiceId;
    bool isLoading = false;
    std::optional<QString> error;

    bool operator==(const InvoiceDetailState&) const = default;
};

// Where the detail reads an invoice from: the raw server map, and its reading.
struct InvoiceDetailRawSource {
    std::function<QCoro::Task<Json>(QString accountKey, qint64 locationId, QString invoiceId)> fetch;
    std::function<Invoice(const Json& raw)> parse;
};

class InvoiceDetailController : public Notifier<InvoiceDetailState> {
public:
    explicit InvoiceDetailController(InvoiceDetailParams params);

    InvoiceDetailState build(Ref& ref) override;

    // Loads the invoice from the server again (never from the kept state). Never throws: a
    // failure becomes `error` as the exception's text form ("AppException: … (Code: …)").
    // Of overlapping loads only the newest writes its result: an older one answering late
    // (a dialog closed before its invoice came) leaves the state alone.
    QCoro::Task<> loadInvoiceDetail(QString invoiceId);

    const InvoiceDetailParams& params() const { return m_params; }

private:
    InvoiceDetailParams m_params;
    InvoiceDetailRawSource m_source;
    async::LatestOnly m_loads;
};

// One controller per account key and store for the life of the container; replaced only
// when the invoice data source or repository is rebuilt.
extern const NotifierProviderFamily<InvoiceDetailController, InvoiceDetailParams> invoiceDetailControllerProvider;

}  // namespace brix::sales_history
