#pragma once

// The order panel beside the products on desktop and tablet windows: the table, the order's
// lines and its totals. It owns no order data: it renders the controller's state after
// every change and forwards the cashier's taps. Beside it: OrderPanelActions runs the menu,
// the dialogs, line edits and the edited invoice's save and delete; OrderPanelPayment and
// OrderPanelPrinting pay and print; OrderSellVat reads the store's VAT; OrderSummaryPanelUi
// builds and styles its widgets. It fixes its own width
// from its window (tablet 0.32 × width in 300..460, else 0.25 × width in 420..560) and
// switches between the desktop form (lines scroll alone) and the tablet form (lines and
// totals scroll together) when the window is resized. Children by object name:
// orderSummaryTableLabel, orderSummaryCustomerButton, orderSummaryActionsButton,
// orderSummaryLines (the list), orderSummaryEmptyState, orderSummaryTotals with its rows
// orderSummary<Row>Label / orderSummary<Row>Value (Subtotal, Discount, Net, Tax, Surcharge,
// GrandTotal), orderSummaryNote, orderSummaryPaidState and the receipt a paid table left
// behind (orderSummaryReceiptOffer with ...Text, ...Open and ...Dismiss), orderSummaryPrintLabelsButton (only while labels print
// apart from payment), orderSummaryPrintButton, orderSummaryPayButton; while an invoice is
// edited orderSummaryEditSaveButton, orderSummaryEditPrintButton and
// orderSummaryEditCancelButton replace the last three. On phones the panel takes the sheet
// form: a handle and a header (orderSummaryPhoneTableName, orderSummaryPhoneAreaName, the
// order menu, the sheet's phoneOrderSheetClose), the full-width orderSummaryCustomerRow, the
// lines scrolling alone, the totals in a rounded box (no "Sau giảm", the note under the
// total), the buttons and orderSummaryPhoneHint.

#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"
#include "platform/state/provider_subscription.h"

#include <QCoroTask>
#include <QWidget>

#include <exception>

#include <functional>
#include <optional>
#include <utility>

namespace brix {

class LongPressFilter;
class OrderPanelActions;
class OrderPanelPayment;
class OrderPanelPrintHooks;
class OrderPanelPrinting;
class OrderSellVat;
struct OrderSummaryPanelUi;
class PhoneCustomerSelector;
class TablePosScreenController;
class TimerFactory;

class OrderSummaryPanel : public QWidget, public TablePosSummaryPanel {
    Q_OBJECT
public:
    explicit OrderSummaryPanel(TablePosScreenController& controller, QWidget* parent = nullptr);
    ~OrderSummaryPanel() override;

    // ---- TablePosSummaryPanel
    bool isShown() const override;
    // The payment sheet of the order (nothing without lines).
    void openPayment() override;
    // The invoice discount dialog; a choice becomes the order's invoice discount.
    void openInvoiceDiscountDialog() override;
    // The search delay of the customer picker (Qt timers when none).
    void setCustomerSearchTimers(TimerFactory* timers);

    // The order action menu under the "more" button, and one of its values run.
    void openOrderActionMenu();
    void runOrderAction(const QString& value);
    // The hold of the print button (Qt timers when none).
    void setLongPressTimers(TimerFactory* timers);

    // ---- the invoice being edited
    // "Lưu": the edited invoice saved on the back office, then edit mode left. "Hủy" leaves
    // at once; the menu's "Hủy" deletes it after a confirmation (OrderPanelActions).
    void saveEditedInvoice();
    // A save or a delete of the edited invoice is running.
    bool isEditInvoiceBusy() const;
    // "In tem" is offered: label printing is on and apart from payment. A long press on "In"
    // or "In tem" forgets the saved printer after a confirmation.
    bool showSeparateLabelPrintButton() const { return m_showSeparateLabelPrintButton; }

    // The panel's receipt and label printing ("In": the provisional bill, or the edited
    // invoice, after saving the order; "In tem": the labels not printed yet), and what
    // payment asks of it.
    OrderPanelPrinting& printing() const;

    // The receipt and label printing a payment asks for; null skips it. Not owned.
    void setPrintHooks(OrderPanelPrintHooks* hooks);
    // The payment of the order (its services can be replaced, e.g. in tests).
    OrderPanelPayment* payment() const { return m_payment; }

    // The order's figures now: what the panel shows and what payment checks and sends.
    OrderSummaryTotals totals() const;
    // The store's sell VAT percent as last read (session, then the back office).
    double sellVatPercent() const;
    // The failed refresh of that percent when the sale shown is taxed at it, else none.
    std::exception_ptr shownSellVatFailure() const;
    // Reads the percent from the back office again ("Thử lại" after a failure).
    void retrySellVat();
    // What the panel shows of the order: a customer and lines its owner keeps (the phone
    // order sheet's copy) instead of the controller's. Payment and printing still take the
    // controller's order, so money taken always matches the lines sent.
    void setShownOrder(std::optional<PosCustomer> customer, QList<PosOrderItem> lines);

    // The phone sheet's close button, in the panel's header beside the order menu.
    void setSheetClose(std::function<void()> close);

    // The width the screen gives the panel in a window of this size.
    static int panelWidthFor(const QSize& windowSize) { return orderSummaryPanelWidth(windowSize); }

signals:
    // After a back-office VAT refresh ended (applied or not).
    void sellVatRefreshed();
    // After a successful payment, once its sheet and receipt preview have closed (the order
    // is reset): the phone order sheet closes.
    void paymentCompleted();
    // An order menu action (by its value), "editLine", "removeLine" or "customer" of this
    // panel has ended, whatever the cashier chose in its dialogs.
    void actionFinished(const QString& action);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void applyDeviceLayout();
    void applyTheme();
    void followLabelPrintSettings();
    QCoro::Task<> runPayment();
    OrderSummaryTotals totalsOf(const QList<PosOrderItem>& details) const;

    TablePosScreenController& m_controller;
    OrderPanelActions* m_actions = nullptr;
    LongPressFilter* m_printLongPress = nullptr;
    LongPressFilter* m_printLabelsLongPress = nullptr;
    ProviderSubscription m_labelSettings;
    bool m_showSeparateLabelPrintButton = false;
    OrderSellVat* m_sellVat = nullptr;
    std::optional<PosDeviceType> m_device;
    std::function<void()> m_sheetClose;
    OrderSummaryPanelUi* m_ui = nullptr;
    std::optional<std::pair<std::optional<PosCustomer>, QList<PosOrderItem>>> m_shownOrder;
    OrderPanelPrinting* m_printing = nullptr;
    OrderPanelPayment* m_payment = nullptr;
};

}  // namespace brix
