#pragma once

// The order panel's receipt and item-label printing: the provisional bill or the edited
// invoice from the print button, the paid receipt after a payment (at once or from the
// preview), and the labels of the order's lines that are not printed yet. One receipt and
// one label run at a time. Owned by the panel; every run stops quietly once it is gone.

#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "printouts/label_print/pos_label_item.h"
#include "printouts/label_print/pos_label_print_escpos.h"
#include "features/pos/presentation/table_pos/order_panel_print_hooks.h"
#include "features/pos/presentation/table_pos/printing/order_panel_print_rules.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"
#include "core/model/system_parameters.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "localization/app_localizations.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace brix {

class Clock;
class PosPrintedLabelStore;
class TablePosScreenController;

// The receipt a print sends: what the preview shows and what is dispatched.
struct OrderPanelPrintableReceipt {
    InvoicePrintConfig config;
    PrintableInvoice invoice;
    InvoicePaperSize paperSize = InvoicePaperSize::k80;
};

class OrderPanelPrinting : public QObject, public OrderPanelPrintHooks {
    Q_OBJECT
public:
    // `anchor` is the panel: dialogs open over its window and messages show there when the
    // controller has no feedback port. `totals` gives the order's figures now.
    OrderPanelPrinting(TablePosScreenController& controller, std::function<OrderSummaryTotals()> totals,
                       QWidget* anchor);
    ~OrderPanelPrinting() override;

    // ---- the panel's buttons: a failure is told to the cashier
    void printFromButton();
    void printLabelsFromButton();

    // ---- receipts
    // The current order's receipt (none: the provisional bill, or the edited invoice), or
    // the paid receipt of `paidInvoiceData`. While a receipt prints, only says so.
    // Errors of the settings, the store profile or the dispatch reach the caller.
    QCoro::Task<> handlePrint(std::optional<Json> paidInvoiceData = std::nullopt);
    // The receipt built earlier (the preview's), through the same one-at-a-time guard.
    QCoro::Task<> printPreparedReceipt(OrderPanelPrintableReceipt receipt);
    bool isPrintingReceipt() const { return m_receiptPrinting; }
    QCoro::Task<OrderPanelPrintableReceipt> buildPrintableInvoice(std::optional<Json> paidInvoiceData,
                                                                  std::optional<QString> orderCode);
    void showInvoicePrintInProgressMessage();

    // ---- labels
    // The order's labels not printed yet (all with `reprintAll`) on the chosen label
    // printer. A run started while another runs waits for it first.
    QCoro::Task<> handlePrintLabels(bool reprintAll = false,
                                    std::optional<LabelPrintSettingsSnapshot> settings = std::nullopt,
                                    bool triggeredByPayment = false);
    bool isPrintingLabels() const { return m_labelRunning; }
    QString labelPrintSessionKey() const;
    PosLabelCounts printedLabelCounts() const;

    // ---- OrderPanelPrintHooks
    QCoro::Task<std::optional<PendingPaidInvoicePreview>> buildPendingPaidInvoicePreviewIfNeeded(
        std::optional<Json> invoice, QString referenceCode, OrderPrintSnapshot order) override;
    OrderPrintSnapshot snapshotPaidOrder() const override { return currentOrder(); }
    QCoro::Task<> tryPrintLabelsOnPaymentIfNeeded(OrderPrintSnapshot order) override;
    QCoro::Task<> tryAutoPrintOnPaymentSuccess(std::optional<Json> invoice, QString referenceCode,
                                               OrderPrintSnapshot order) override;
    bool wantsPaidInvoicePreview() const override;
    QCoro::Task<> showPaidInvoicePreviewDialog(PendingPaidInvoicePreview preview) override;

    // ---- seams for tests and the demo
    // Label sends over the LAN (port, time limit, logo download).
    void setLabelLanOptions(PosLabelLanOptions options) { m_labelLan = std::move(options); }
    // The time printed on labels; the system clock when none. Must outlive this object.
    void setClock(const Clock* clock) { m_clock = clock; }

signals:
    void receiptPrintFinished();
    void labelRunFinished();

private:
    // Runs a print started by a button: its failure becomes the error message `failure`.
    void runFromButton(std::function<QCoro::Task<>(OrderPanelPrinting&)> run, TextPair failure, QString what);
    struct Session {
        std::optional<QString> accountKey;
        std::optional<SystemParameters> systemParameters;
    };
    Session session() const;
    const Clock& clock() const;
    QCoro::Task<InvoicePrintStoreProfile> resolveStoreProfile();
    // The order on the panel now, as a print shows it.
    OrderPrintSnapshot currentOrder() const;
    // The receipt of `order` as it was taken (the panel may show another order by now).
    QCoro::Task<OrderPanelPrintableReceipt> buildReceiptOf(std::optional<Json> paidInvoiceData,
                                                           std::optional<QString> orderCode,
                                                           OrderPrintSnapshot order);
    // While a payment's receipt or labels are made: the store profile is the one at hand.
    struct PaymentPrint {
        explicit PaymentPrint(OrderPanelPrinting& printing) : guard(&printing) { ++printing.m_paymentPrints; }
        ~PaymentPrint()
        {
            if (guard)
                --guard->m_paymentPrints;
        }
        PaymentPrint(const PaymentPrint&) = delete;
        PaymentPrint& operator=(const PaymentPrint&) = delete;
        QPointer<OrderPanelPrinting> guard;
    };
    int m_paymentPrints = 0;
    QCoro::Task<> runReceiptPrint(std::optional<Json> paidInvoiceData,
                                  std::optional<OrderPanelPrintableReceipt> prepared);
    QCoro::Task<> printInvoice(std::optional<Json> paidInvoiceData);
    QCoro::Task<> printPrepared(OrderPanelPrintableReceipt receipt);
    QCoro::Task<> printPreparedReceiptTellingFailure(OrderPanelPrintableReceipt receipt);
    QCoro::Task<> dispatchReceipt(OrderPanelPrintableReceipt receipt, Session current);
    std::shared_ptr<PosPrintedLabelStore> printedLabelStore() const;
    // `paidOrder`: the labels of a paid order, as it was when paid; else the panel's order.
    QCoro::Task<> printLabels(bool reprintAll, std::optional<LabelPrintSettingsSnapshot> settings,
                              bool triggeredByPayment, std::optional<OrderPrintSnapshot> paidOrder);
    QCoro::Task<> runLabels(bool reprintAll, std::optional<LabelPrintSettingsSnapshot> settings,
                            bool triggeredByPayment, std::optional<OrderPrintSnapshot> paidOrder);
    std::optional<OrderPanelLabelRun> resolveLabelItemsToPrint(const OrderPrintSnapshot& order,
                                                               const QStringList& productIds, bool printTableName,
                                                               bool triggeredByPayment, bool reprintAll);
    // The counts of `order`'s printed lines; none written back for a paid order gone.
    void commitPrintedLabelCounts(const QList<PosLabelPrintLine>& printed, const OrderPrintSnapshot& order,
                                  bool paid);
    void notifyAllLabelsPrinted();
    void migrateLabelPrintSessionIfNeeded();

    void showMessage(TablePosMessageKind kind, const QString& text,
                     std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    void showMessageWithAction(const QString& text, const QString& actionText, std::function<void()> action);

    TablePosScreenController& m_controller;
    std::function<OrderSummaryTotals()> m_totals;
    QPointer<QWidget> m_anchor;
    const Clock* m_clock = nullptr;
    PosLabelLanOptions m_labelLan;
    bool m_receiptPrinting = false;
    // While the payment's automatic print runs: its outcome message is kept, not shown.
    bool m_collectPrintMessage = false;
    std::optional<QString> m_collectedPrintMessage;
    bool m_collectedPrintNotice = false;  // the collected message is a settings note
    bool m_labelRunning = false;
    // The inputs last seen, for moving a table's label counts to its new order.
    std::optional<QString> m_lastOrderId;
    std::optional<QString> m_lastTableId;
};

}  // namespace brix
