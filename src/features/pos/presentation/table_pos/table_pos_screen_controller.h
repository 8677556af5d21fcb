#pragma once

// The selling screen of "/table-pos" without its widgets: the order being taken, its table,
// the link to the server sales order that mirrors it, and the cashier's commands. The screen
// widget owns one controller, shows its state and forwards input; what a command needs of
// the screen (messages, tabs, dialogs, the order summary panel) goes through the ports.
//
// The controller coordinates; each job is done by a part it owns, over one shared selling
// context (the table and the order): TablePosDrafts (the drafts and item labels),
// TablePosOrderMirror (the server order), TablePosLineCommands (the lines and order fields),
// TablePosTableMoves (merge and transfer), TablePosInvoiceEditing (an invoice reopened for
// editing) and TablePosScreenNavigation (the phone's page and filters). It keeps more than
// thirty members because it is the one face the screen, the order panel and its helpers
// use: beyond the start-up, the table choice and the hand-overs, each member forwards in one
// line to the part that does the job.

#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "features/pos/presentation/table_pos/table_pos_drafts.h"
#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"
#include "features/pos/presentation/table_pos/table_pos_layout.h"
#include "features/pos/presentation/table_pos/table_pos_line_commands.h"
#include "features/pos/presentation/table_pos/table_pos_order_mirror.h"
#include "features/pos/presentation/table_pos/table_pos_screen_navigation.h"
#include "features/pos/presentation/table_pos/table_pos_selling_context.h"
#include "features/pos/presentation/table_pos/table_pos_table_moves.h"
#include "sales/state/models/pos_discount.h"
#include "platform/async/reentrancy_guard.h"

#include <QDateTime>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace brix {

class OfflineModule;
class SaleWorker;

inline const QString kTablePosNoTableDraftKey = QStringLiteral("__no_table__");

class TablePosScreenController : public QObject {
    Q_OBJECT
public:
    TablePosScreenController(TablePosScreenDependencies dependencies, TablePosScreenPorts ports,
                             QObject* parent = nullptr);
    ~TablePosScreenController() override;

    // ---- state
    const std::optional<QString>& areaId() const { return m_ctx.table.areaId; }
    const std::optional<QString>& areaName() const { return m_ctx.table.areaName; }
    const std::optional<PosTable>& selectedTable() const { return m_ctx.table.table; }
    const TablePosTableContext& tableContext() const { return m_ctx.table; }
    const TablePosOrderState& order() const { return m_ctx.order; }
    const QList<PosOrderItem>& orderItems() const { return m_ctx.order.orderItems; }
    const std::optional<PosCustomer>& selectedCustomer() const { return m_ctx.order.selectedCustomer; }
    const std::optional<QString>& orderId() const { return m_ctx.order.orderId; }
    const std::optional<QString>& orderCode() const { return m_ctx.order.orderCode; }
    const QString& orderNote() const { return m_ctx.order.orderNote; }
    double surchargeAmount() const { return m_ctx.order.surchargeAmount; }
    double surchargePercent() const { return m_ctx.order.surchargePercent; }
    double invoiceDiscountAmount() const { return m_ctx.order.invoiceDiscountAmount; }
    double invoiceDiscountPercent() const { return m_ctx.order.invoiceDiscountPercent; }
    bool isMergingTables() const { return m_moves->isMergingTables(); }
    const std::optional<QString>& editingInvoiceId() const { return m_editing->invoiceId(); }
    const std::optional<Json>& editingRawInvoice() const { return m_editing->rawInvoice(); }
    double editInvoiceDiscountAmount() const { return m_editing->discountAmount(); }
    double editInvoiceDiscountPercent() const { return m_editing->discountPercent(); }
    double editTaxPercent() const { return m_editing->taxPercent(); }
    int mobileBottomNavIndex() const { return m_navigation->bottomNavIndex(); }
    const std::optional<QString>& mobileAreaFilterId() const { return m_navigation->areaFilterId(); }
    const std::optional<QString>& mobileFavouriteFilterId() const { return m_navigation->favouriteFilterId(); }
    void setMobileAreaFilterId(std::optional<QString> areaId) { m_navigation->setAreaFilterId(std::move(areaId)); }
    void setMobileFavouriteFilterId(std::optional<QString> favouriteId)
    {
        m_navigation->setFavouriteFilterId(std::move(favouriteId));
    }

    // The session and providers the screen's widgets read (none in some tests).
    ProviderContainer* providerContainer() const { return m_ctx.deps.container; }
    // Paid server orders still to be deleted; they never load as a table's open order.
    const PaidOrdersView& paidOrders() const { return *m_paidOrders; }
    // A sale of this screen was recorded in `outbox` (the screen's when null): the sale
    // worker of its sync looks at it now (the paid order's deletion is its job, with its
    // retries), and the screen hears of the deletion. Nothing without a worker.
    void askSaleWorkerToLook(const std::shared_ptr<InvoiceOutboxService>& outbox = nullptr);
    // Whether the order was paid on this device and still waits for its deletion: a kept
    // draft holding it is no open order of its table.
    bool isPaidOrder(const QString& orderId) const { return m_ctx.isPaidOrder(orderId); }
    // The sale's reference: the server order's code, else the one made for this order the
    // first time it was asked for (kept with the order's draft).
    QString paymentReferenceFor(const std::optional<QString>& orderCode, qint64 accountId, const QDateTime& now)
    {
        return m_drafts->paymentReferenceFor(orderCode, accountId, now);
    }
    // The orders whose payment runs: only they are refused a change or a second payment.
    TablePosOrdersBeingPaid& ordersBeingPaid() { return m_ctx.ordersBeingPaid; }
    const TablePosOrdersBeingPaid& ordersBeingPaid() const { return m_ctx.ordersBeingPaid; }
    // The shown order is being paid: the cashier is told it cannot change now (true).
    bool refuseChangeWhileBeingPaid() const { return !isEditingInvoice() && m_ctx.refuseChangeWhileBeingPaid(); }
    // The screen's messages (none in some tests), for the order panel's own actions.
    TablePosFeedback* feedback() const { return m_ctx.ports.feedback; }

    // ---- derived values
    bool tableManagementEnabled() const { return m_ctx.tableManagementEnabled(); }
    bool isEditingInvoice() const { return m_editing->isEditing(); }
    double orderSubtotalBeforeLineDiscount() const { return m_ctx.order.subtotalBeforeLineDiscount(); }
    double activeInvoiceLevelDiscount() const { return m_editing->activeInvoiceLevelDiscount(); }
    // The percent the order summary panel shows: the edit pair's while editing.
    double activeInvoiceDiscountPercent() const { return m_editing->activeInvoiceDiscountPercent(); }
    bool isMobileProductSearchActive() const { return m_navigation->isProductSearchActive(); }
    bool hasSelectedTable() const { return m_ctx.table.table.has_value(); }
    // Tables whose open order is not known because loading it failed.
    bool isOpenOrderUnknown(const QString& tableId) const { return m_mirror->isOpenOrderUnknown(tableId); }
    const QSet<QString>& openOrderUnknownTables() const { return m_mirror->openOrderUnknownTables(); }

    // ---- start-up, layout, Enter
    // Start-up steps after the first frame (the hand-overs and the offline module are
    // started by the screen).
    void startUp();
    // Opens the current account's offline database and sync when another (or none) is open;
    // failures are only logged.
    void ensureOfflineModuleOpen();
    // The outbox the table's sales go through; none without one.
    std::shared_ptr<InvoiceOutboxService> invoiceOutbox() const;
    TablePosLayout layout(TablePosAreasState areas, bool phone) const;
    bool canOpenPaymentViaKeyboard(bool allowWhenTextInputFocused, bool textInputFocused) const;
    void handleGlobalEnterShortcut(bool allowWhenTextInputFocused, bool textInputFocused);
    double defaultSellVatPercentFromSession() const { return m_ctx.defaultSellVatPercent(); }
    void setMobileBottomNavIndex(int index) { m_navigation->setBottomNavIndex(index); }
    void syncMobileProductSearchIfActive() { m_navigation->syncProductSearchIfActive(); }

    // ---- order summary panel setters
    void setSelectedCustomer(std::optional<PosCustomer> customer) { m_lines->setSelectedCustomer(std::move(customer)); }
    void setInvoiceDiscount(double amount, double percent) { m_lines->setInvoiceDiscount(amount, percent); }
    void setEditTaxPercent(double percent) { m_editing->setTaxPercent(percent); }

    // ---- server sales order
    QCoro::Task<bool> syncOrderWithServer(bool showFeedbackOnError = false)
    {
        return m_mirror->syncOrderWithServer(showFeedbackOnError);
    }
    using SavedOrderRef = TablePosSavedOrderRef;
    QCoro::Task<SavedOrderRef> ensurePendingOrderSaved(TablePosSaveFeedback feedback = TablePosSaveFeedback::told)
    {
        return m_mirror->ensurePendingOrderSaved(feedback);
    }
    // A save of the server order is on its way.
    bool isSavingOrder() const { return m_mirror->isSaving(); }
    // The chosen table's open order is still loading.
    bool isLoadingOpenOrder() const { return m_mirror->isLoading(); }
    QCoro::Task<bool> deleteCurrentOrderFromServer() { return m_mirror->deleteCurrentOrderFromServer(); }
    // After a line was changed or removed: saves the order, or, once no line is left,
    // deletes it on the back office and forgets its server fields (the note, surcharge and
    // discount too when clearOrderFields). False only when that delete failed.
    QCoro::Task<bool> saveOrDeleteAfterLineChange(bool clearOrderFields)
    {
        return m_mirror->saveOrDeleteAfterLineChange(clearOrderFields);
    }
    // The order code when given, else the reply's own.
    void applyOrderDataFromServer(const Json& order, const std::optional<QString>& orderCode, const QString& orderId)
    {
        m_mirror->applyOrderDataFromServer(order, orderCode, orderId);
    }

    // ---- tables, drafts, reset
    std::optional<QString> currentDraftKey() const { return m_drafts->currentDraftKey(); }
    // A quiet save of the server order, not awaited; nothing without lines.
    void saveQuietlyInBackground(const QString& what) { m_mirror->saveQuietlyInBackground(what); }
    void persistCurrentTableDraft() { m_drafts->persistCurrentTableDraft(); }
    void applyDraftToState(const TablePosOrderState& draft) { m_drafts->applyDraftToState(draft); }
    void restoreNoTableDraftIfNeeded() { m_drafts->restoreNoTableDraftIfNeeded(); }
    QCoro::Task<> handleTableSelected(QString areaId, QString areaName, PosTable table);
    QCoro::Task<> loadPendingOrderForTable(QString tableId) { return m_mirror->loadPendingOrderForTable(tableId); }
    QCoro::Task<> consumePendingOpenOrder();
    QCoro::Task<> consumePendingEditInvoice();
    void completeInvoiceEdit();
    void resetCurrentOrder() { m_drafts->resetCurrentOrder(); }
    QCoro::Task<> clearOrderAfterPayment();
    // The paid order `orderId`, kept under `draftKey` when pay was pressed, is reset: on the
    // panel when it is still the one shown, else where it was kept (its draft and labels),
    // the order on the panel left as it is.
    QCoro::Task<> clearOrderAfterPayment(std::optional<QString> draftKey, QString orderId);
    // The back office refused the sale of the order kept under `draftKey` (`pressed`, as it
    // was when pay was pressed, at `place`): the order is open again, and its table gets it
    // back as its kept order, unless it holds a newer one.
    void giveBackRefusedOrder(std::optional<QString> draftKey, TablePosTableContext place, TablePosOrderState pressed);
    // The tables with an open server order load again (after a payment deleted one).
    void invalidatePendingTables() { m_ctx.deps.scope->invalidatePendingTables(); }
    void clearPrintedLabelSessions(const QString& tableId, const std::optional<QString>& orderId = std::nullopt)
    {
        m_drafts->clearPrintedLabelSessions(tableId, orderId);
    }

    // ---- lines and order commands
    QCoro::Task<> handleProductAdded(PosOrderItem item) { return m_lines->handleProductAdded(std::move(item)); }
    bool ensureTableSelectedBeforeAdding(const std::optional<QString>& message = std::nullopt)
    {
        return m_lines->ensureTableSelectedBeforeAdding(message);
    }
    PosOrderItem copyOrderItemWithQuantity(const PosOrderItem& line, double quantity) const
    {
        return m_ctx.lineWithQuantity(line, quantity);
    }
    QCoro::Task<> changeOrderItemQuantity(int index, double delta) { return m_lines->changeOrderItemQuantity(index, delta); }
    QCoro::Task<> removeOrderItemAt(int index, bool showFeedback = true)
    {
        return m_lines->removeOrderItemAt(index, showFeedback);
    }
    QCoro::Task<> editOrderItemAt(int index) { return m_lines->editOrderItemAt(index); }
    QCoro::Task<std::optional<PosProduct>> resolveProductForOrderItem(PosOrderItem line)
    {
        return m_lines->resolveProductForOrderItem(std::move(line));
    }
    QCoro::Task<> setOrderNote(QString note) { return m_lines->setOrderNote(std::move(note)); }
    QCoro::Task<> showMobileOrderNoteDialog() { return m_lines->showMobileOrderNoteDialog(); }
    QCoro::Task<> cancelCurrentOrder() { return m_lines->cancelCurrentOrder(); }
    QCoro::Task<> transferOrderToTable(QString areaId, QString areaName, PosTable table)
    {
        return m_moves->transferOrderToTable(std::move(areaId), std::move(areaName), std::move(table));
    }
    void applyOrderSurcharge(double amount = 0, double percent = 0) { m_lines->applyOrderSurcharge(amount, percent); }
    // The phone order menus' surcharge and edited-invoice tax.
    QCoro::Task<> showOrderSurchargePicker() { return m_lines->showOrderSurchargePicker(); }
    QCoro::Task<> showEditInvoiceTaxDialog() { return m_editing->showTaxDialog(); }
    // The phone menus' table transfer and deletion of the invoice being edited.
    QCoro::Task<> showMobileTransferTableDialog() { return m_moves->showMobileTransferTableDialog(); }
    QCoro::Task<> confirmAndDeleteEditedInvoice();
    // The edited invoice deleted on the back office without asking: forgotten by the sales
    // history's lookup and edit mode left. False (edit mode kept, the refusal said) when the
    // server refused or could not be reached, or without a session or an edited invoice.
    QCoro::Task<bool> deleteEditedInvoice();
    void applyMenuDiscount(const PosDiscount& discount) { m_lines->applyMenuDiscount(discount); }
    void showInvoiceDiscountFromProducts();
    QCoro::Task<> showOptionalProductDialog() { return m_lines->showOptionalProductDialog(); }
    void showPosOrderSnackBar(const QString& text) { m_ctx.showSnack(text); }

    // ---- merge tables
    QCoro::Task<> showMergeTablesDialog() { return m_moves->showMergeTablesDialog(); }

signals:
    // Any change of the state; the screen renders again.
    void stateChanged();

private:
    void tellInterruptedSales(OfflineModule& offline);
    void changed();
    // The worker of the sync the outbox's sales go through; null when there is none (yet).
    SaleWorker* saleWorkerOf(const std::shared_ptr<InvoiceOutboxService>& outbox) const;
    // Its confirmed deletions reload the tables with open orders.
    void followSaleWorker(SaleWorker* worker);
    // A sale's record changed in the outbox: the screen renders once, after the write.
    void saleRecordsChanged();

    // Read by the context's parts: it goes after them.
    std::unique_ptr<PaidOrdersView> m_paidOrders;
    QList<QPointer<SaleWorker>> m_followedWorkers;
    std::shared_ptr<void> m_outboxListening;
    bool m_saleRecordsRenderAsked = false;
    // The parts hold the context: they are made after it and go before it.
    TablePosSellingContext m_ctx;
    std::unique_ptr<TablePosInvoiceEditing> m_editing;
    std::unique_ptr<TablePosScreenNavigation> m_navigation;
    std::unique_ptr<TablePosDrafts> m_drafts;
    std::unique_ptr<TablePosOrderMirror> m_mirror;
    std::unique_ptr<TablePosLineCommands> m_lines;
    std::unique_ptr<TablePosTableMoves> m_moves;
    async::ReentrancyGuard m_offlineOpening;
};

}  // namespace brix
