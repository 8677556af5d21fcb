#pragma once

// Payment of the selling controller's order, without widgets: the payment sheet's choice
// becomes an invoice through the invoice outbox service (created at once or queued), then
// the order is reset and the cashier is told; the receipt's preview is built beside that,
// and the labels and the receipt print after it.
//
// One deadline runs from pressing pay to the outcome: a save of the order still on its way
// and the sale wait within it, nothing after. Once the outbox service has answered, the
// sale is recorded with the server sales order it pays: from then on that order is paid
// (it never loads again as the table's open order) and its deletion is the account's
// SaleWorker's, asked to look at once. Whatever fails afterwards (the preview, a print) is
// told as a warning beside the success, and the order is still reset.

#include "features/pos/presentation/table_pos/order_panel_print_hooks.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brix {

struct AccountConfig;
class Clock;
class InvoiceOutboxService;
class TablePosScreenController;
class TimerFactory;

struct OrderPanelPaymentDependencies {
    std::shared_ptr<InvoiceOutboxService> outbox;  // invoiceOutboxServiceProvider's when none
    const Clock* clock = nullptr;                   // the system clock when none
    TimerFactory* timers = nullptr;                 // Qt timers when none; times the deadline
    // How long the cashier waits for the back office from pressing pay at most: the whole
    // request's limit, so that a sale whose answer trickles in is told queued meanwhile.
    std::chrono::milliseconds answerDeadline{std::chrono::seconds(60)};
};

class OrderPanelPayment : public QObject {
    Q_OBJECT
public:
    // `totals` gives the order's figures now (the panel's).
    OrderPanelPayment(TablePosScreenController& controller, std::function<OrderSummaryTotals()> totals,
                      OrderPanelPaymentDependencies dependencies = {}, QObject* parent = nullptr);
    ~OrderPanelPayment() override;

    void setDependencies(OrderPanelPaymentDependencies dependencies) { m_deps = std::move(dependencies); }

    // Null skips the preview, the labels and the automatic receipt.
    void setPrintHooks(OrderPanelPrintHooks* hooks) { m_printHooks = hooks; }
    OrderPanelPrintHooks* printHooks() const { return m_printHooks; }

    // The order has lines and may be paid: the sheet may open.
    bool canOpen() const;
    // Why the order on the panel cannot be paid now, in words: its own payment is running
    // (another table's never holds it up), or it is paid already and waiting to be sent.
    // None when it can.
    std::optional<QString> paymentRefusal() const;
    // What the panel says of the table's paid order: being paid, paid and waiting to be
    // sent, or (the panel's order reset) a paid order of the table still waiting; none
    // otherwise.
    std::optional<QString> paidStateText() const;
    // The key of the order on the panel: its table's draft key, which a payment is pressed for.
    std::optional<QString> shownOrderKey() const;
    // The grand total the sheet collects, and the customer its footer names.
    double amountDue() const;
    QString customerName() const;

    // The sheet's pay callback: true once the invoice was created or queued (the sheet
    // closes), false when nothing was recorded (the sheet stays for another try).
    QCoro::Task<bool> handlePayment(OrderPaymentMethod method, double enteredAmount,
                                    std::optional<PaymentBreakdown> breakdown);

    // The receipt preview kept by a payment (or still being built), shown once after its
    // sheet closed: the one of the order kept under `paidFor` (the draft key pay was pressed
    // for), else the newest. When the cashier has left that table meanwhile, the preview
    // does not open over the next one: it is offered (offeredReceiptTable) instead.
    bool hasPendingPreview() const;
    QCoro::Task<> showPendingPaidInvoicePreviewIfNeeded(std::optional<QString> paidFor = std::nullopt);

    // The table whose receipt is offered (its name, empty without one), newest first; none
    // when no receipt is offered.
    std::optional<QString> offeredReceiptTable() const;
    // Opens the newest offered receipt's preview, which is offered no longer.
    QCoro::Task<> openOfferedReceipt();
    // The newest offered receipt is offered no longer.
    void dismissOfferedReceipt();

    // The labels or the receipt of a told sale are still printing.
    bool isPrintingAfterSale() const { return m_printsAfterSale > 0; }

signals:
    // A message for the cashier. `afterPayment`: said once the sale is recorded (the sheet
    // is closing), so it belongs over the selling screen rather than over the sheet.
    void messageShown(brix::TablePosMessageKind kind, const QString& text, bool afterPayment);
    // After a successful payment: the order is reset.
    void paymentCompleted();
    // A payment started or ended, or its order became paid: what the panel says changes.
    void payingChanged();
    // The order turned out to hold more than the cashier saw when pay was pressed: nothing
    // was sold, and the sheet collects `total`, the whole order's.
    void amountDueChanged(double total);
    // The last print after a told sale ended.
    void printingAfterSaleEnded();
    // A receipt was offered, opened or dismissed.
    void receiptOfferChanged();

private:
    // A receipt preview being built beside the sale's outcome.
    struct PreviewBuild;
    // A kept preview with the table it was paid at.
    struct KeptPreview {
        std::optional<QString> draftKey;
        QString tableName;
        std::shared_ptr<PreviewBuild> build;
    };
    static QCoro::Task<> buildPreview(OrderPanelPrintHooks* hooks, std::optional<Json> invoice, QString reference,
                                      OrderPrintSnapshot order, std::shared_ptr<PreviewBuild> build);
    std::shared_ptr<InvoiceOutboxService> outbox() const;
    const Clock& clock() const;
    std::optional<QString> accountKey() const;
    // The panel's order is recorded as paid on this device.
    bool orderPaid() const;
    // The panel's order is being paid, here or by another panel of the screen.
    bool shownOrderBeingPaid() const;
    void tell(TablePosMessageKind kind, const QString& text, bool afterPayment = false);
    // The sale of one press, as its steps in their order: take the order pressed for, save
    // it and compare, write the sale, send it within the deadline, read the answer, tell,
    // print.
    QCoro::Task<bool> runPayment(OrderPaymentMethod method, double enteredAmount,
                                 std::optional<PaymentBreakdown> breakdown);
    struct PressedOrder;
    struct SaleAnswer;
    struct PaidSale;
    // The order on the panel as pay was pressed, with the account and store it is sold for;
    // none (the cashier told why, when there is something to say) when it cannot be paid.
    std::shared_ptr<PressedOrder> takePressedOrder();
    // The order saved when the back office does not hold it yet (or a save, or its table's
    // load, is on its way), within the deadline, and its server id and code known; false (told) when it cannot be
    // sold: not saved, paid already, or holding more than the cashier saw.
    QCoro::Task<bool> saveAndCompare(std::shared_ptr<PressedOrder> order);
    // The order on the panel has other lines or another total than the cashier paid for.
    bool orderChangedSincePress(const PressedOrder& order) const;
    // The sale dated now, under its reference, checked against its total and written to the
    // outbox with the order it pays (from then on the order is paid); none (told) when the
    // amounts are refused, the order is paid already or the write failed.
    std::optional<RecordedInvoiceSale> writeSale(const std::shared_ptr<InvoiceOutboxService>& service,
                                                 PressedOrder& order, TableSalePaymentChoice choice);
    // Sends the written sale and waits for its answer no longer than the rest of the
    // deadline; the send goes on in the background past it.
    static QCoro::Task<SaleAnswer> sendWithinDeadline(std::shared_ptr<InvoiceOutboxService> service,
                                                      std::shared_ptr<PressedOrder> order, RecordedInvoiceSale written);
    // The sale's outcome: queued when the deadline came first, else the answer's; none when
    // the back office refused the sale.
    static std::optional<InvoiceCreateOutcome> readAnswer(SaleAnswer& answer);
    static PaidSale paidSaleOf(const PressedOrder& order, InvoiceCreateOutcome outcome);
    // The receipt preview of a recorded sale, built beside its outcome.
    std::shared_ptr<PreviewBuild> startPreview(PaidSale& paid, const OrderPrintSnapshot& printed);
    // The cashier is told the sale went (with what failed beside it), and the preview kept.
    void tellPaid(OrderPaymentMethod method, PaidSale& paid, std::shared_ptr<PreviewBuild> preview);
    // The order as it is sold: account, store, table, customer, lines, note and totals.
    OrderInvoicePayloadInputs saleOf(const AccountConfig& config, const OrderSummaryTotals& totals) const;
    // The labels and the receipt of a sale the cashier was told of, from the order as it was
    // paid; a failure is told again with the outcome (a missing receipt printer as a note),
    // never as a failed sale.
    QCoro::Task<> printAfterSale(OrderPaymentMethod method, bool queued, QStringList warnings,
                                 std::optional<Json> invoice, QString sentReference, OrderPrintSnapshot order);

    TablePosScreenController& m_controller;
    std::function<OrderSummaryTotals()> m_totals;
    OrderPanelPaymentDependencies m_deps;
    OrderPanelPrintHooks* m_printHooks = nullptr;
    // Set by a payment's run, then kept by the order it paid for.
    std::shared_ptr<PreviewBuild> m_pendingPreview;
    QList<KeptPreview> m_keptPreviews;
    QList<KeptPreview> m_offeredReceipts;  // newest first
    int m_printsAfterSale = 0;
};

}  // namespace brix

Q_DECLARE_METATYPE(brix::TablePosMessageKind)
