#pragma once

// What payment needs of the order panel's receipt and label printing: the paid-receipt
// preview, the labels tied to payment and the automatic receipt print. Payment depends on
// this seam only, so its tests can count what it asked for.

#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "printouts/label_print/pos_label_item.h"
#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_table.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace brix {

// What a print had to say, in the shop's words. A notice is a print that did not happen for
// a reason of the settings (no receipt printer chosen yet, printing turned off): a note
// beside a sale, not a warning about it.
class OrderPanelPrintMessage : public std::runtime_error {
public:
    OrderPanelPrintMessage(const QString& text, bool notice)
        : std::runtime_error(text.toStdString()), m_notice(notice)
    {
    }
    bool notice() const { return m_notice; }

private:
    bool m_notice;
};

// The receipt built for the preview before the paid order is reset.
struct PendingPaidInvoicePreview {
    InvoicePrintConfig config;
    PrintableInvoice invoice;
    std::optional<Json> paidInvoiceData;
    InvoicePaperSize paperSize = InvoicePaperSize::k80;
};

// The order as its receipt and labels print it. A paid order's is taken before the order is
// reset: they print after the cashier was told of the sale.
struct OrderPrintSnapshot {
    QList<PosOrderItem> items;
    OrderSummaryTotals totals;
    std::optional<PosTable> table;
    std::optional<QString> areaName;
    std::optional<PosCustomer> customer;
    QString note;
    std::optional<QString> orderCode;
    std::optional<Json> editedInvoice;
    // Whose labels were printed, and how many of each line already.
    QString labelSessionKey;
    PosLabelCounts printedLabels;
};

class OrderPanelPrintHooks {
public:
    virtual ~OrderPanelPrintHooks() = default;

    // None unless receipt printing is on and automatic printing on payment is off. The
    // invoice is the server's, or none when the sale was queued; `order` is the paid order
    // as snapshotPaidOrder took it (the panel may be reset meanwhile).
    virtual QCoro::Task<std::optional<PendingPaidInvoicePreview>> buildPendingPaidInvoicePreviewIfNeeded(
        std::optional<Json> invoice, QString referenceCode, OrderPrintSnapshot order) = 0;
    // The paid order as the labels and the receipt below print it.
    virtual OrderPrintSnapshot snapshotPaidOrder() const = 0;
    // Whether the preview above would be built now: when not, the payment hands it no copy
    // of the server's invoice (a large one would be copied and freed on the loop).
    virtual bool wantsPaidInvoicePreview() const { return true; }
    // The order's item labels, when label printing is on and tied to payment.
    virtual QCoro::Task<> tryPrintLabelsOnPaymentIfNeeded(OrderPrintSnapshot order) = 0;
    // The paid receipt, when receipt printing and automatic printing are both on. What the
    // print has to say (no printer chosen, a failed send) comes back as its failure, for
    // the payment's own message, as an OrderPanelPrintMessage.
    virtual QCoro::Task<> tryAutoPrintOnPaymentSuccess(std::optional<Json> invoice, QString referenceCode,
                                                       OrderPrintSnapshot order) = 0;
    // Shows the preview over the selling screen until it is closed.
    virtual QCoro::Task<> showPaidInvoicePreviewDialog(PendingPaidInvoicePreview preview) = 0;
};

}  // namespace brix
