#pragma once

// The selling screen of "/table-pos" without its widgets: the order being taken, its table,
// the link to the server sales order that mirrors it, and the cashier's commands. The screen
// widget owns one controller, shows its state and forwards input; what a command needs of
// the screen (messages, tabs, dialogs, the order summary panel) goes through the ports.

#include "core/model/account_config.h"
#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_table_order_draft.h"
#include "features/pos/presentation/table_pos/table_pos_layout.h"
#include "sales/state/models/table_pos_order_state.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"
#include "platform/async/reentrancy_guard.h"

#include <QDateTime>
#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

class OfflineModule;

class Clock;
class InvoiceOutboxService;
class OrderRepository;
class PaidOrderDeletions;
class ProviderContainer;
class TablePosDiscountSource;
class TablePosPendingResult;
class TablePosSaveQueue;

inline const QString kTablePosNoTableDraftKey = QStringLiteral("__no_table__");

struct TablePosScreenPorts {
    TablePosFeedback* feedback = nullptr;
    TablePosNavigation* navigation = nullptr;
    TablePosDialogs* dialogs = nullptr;
    TablePosSummaryPanel* summaryPanel = nullptr;  // may be absent
};

struct TablePosScreenDependencies {
    ProviderContainer* container = nullptr;       // session manager and sales orders
    std::shared_ptr<OrderRepository> orders;       // orderRepositoryProvider's when none
    std::shared_ptr<InvoiceOutboxService> outbox;  // invoiceOutboxServiceProvider's when none
    std::shared_ptr<TablePosSellingScope> scope;
    std::shared_ptr<TablePosDiscountSource> discounts;
    // The store's table management setting, read each time it is needed
    // (tableManagementEnabledProvider when none).
    std::function<bool()> tableManagementEnabled;
    const Clock* clock = nullptr;                  // the order date; the system clock when none
    bool openOfflineModule = true;                 // start-up opens the account's offline database
    // The sales history's raw invoice (account key, store id, invoice id), for editing.
    std::function<QCoro::Task<Json>(QString, qint64, QString)> loadRawInvoice;
};

class TablePosScreenController : public QObject {
    Q_OBJECT
public:
    TablePosScreenController(TablePosScreenDependencies dependencies, TablePosScreenPorts ports,
                             QObject* parent = nullptr);
    ~TablePosScreenController() override;

    // ---- state
    const std::optional<QString>& areaId() const { return m_table.areaId; }
    const std::optional<QString>& areaName() const { return m_table.areaName; }
    const std::optional<PosTable>& selectedTable() const { return m_table.table; }
    const TablePosTableContext& tableContext() const { return m_table; }
    const TablePosOrderState& order() const { return m_order; }
    const QList<PosOrderItem>& orderItems() const { return m_order.orderItems; }
    const std::optional<PosCustomer>& selectedCustomer() const { return m_order.selectedCustomer; }
    const std::optional<QString>& orderId() const { return m_order.orderId; }
    const std::optional<QString>& orderCode() const { return m_order.orderCode; }
    const QString& orderNote() const { return m_order.orderNote; }
    double surchargeAmount() const { return m_order.surchargeAmount; }
    double surchargePercent() const { return m_order.surchargePercent; }
    double invoiceDiscountAmount() const { return m_order.invoiceDiscountAmount; }
    double invoiceDiscountPercent() const { return m_order.invoiceDiscountPercent; }
    bool isMergingTables() const { return m_isMergingTables; }
    const std::optional<QString>& editingInvoiceId() const { return m_editingInvoiceId; }
    const std::optional<Json>& editingRawInvoice() const { return m_editingRawInvoice; }
    double editInvoiceDiscountAmount() const { return m_editInvoiceDiscountAmount; }
    double editInvoiceDiscountPercent() const { return m_editInvoiceDiscountPercent; }
    double editTaxPercent() const { return m_editTaxPercent; }
    int mobileBottomNavIndex() const { return m_mobileBottomNavIndex; }
    const std::optional<QString>& mobileAreaFilterId() const { return m_mobileAreaFilterId; }
    const std::optional<QString>& mobileFavouriteFilterId() const { return m_mobileFavouriteFilterId; }
    void setMobileAreaFilterId(std::optional<QString> areaId);
    void setMobileFavouriteFilterId(std::optional<QString> favouriteId);

    // The session and providers the screen's widgets read (none in some tests).
    ProviderContainer* providerContainer() const { return m_deps.container; }
    // Paid server orders still to be deleted; they never load as a table's open order.
    PaidOrderDeletions& paidOrders() const { return *m_paidOrders; }
    // Whether the order was paid on this device and still waits for its deletion: a kept
    // draft holding it is no open order of its table.
    bool isPaidOrder(const QString& orderId) const;
    // The sale's reference: the server order's code, else the one made for this order the
    // first time it was asked for (kept with the order's draft).
    QString paymentReferenceFor(const std::optional<QString>& orderCode, qint64 accountId, const QDateTime& now);
    // The screen's messages (none in some tests), for the order panel's own actions.
    TablePosFeedback* feedback() const { return m_ports.feedback; }

    // ---- derived values
    bool tableManagementEnabled() const;
    bool isEditingInvoice() const { return m_editingInvoiceId.has_value(); }
    double orderSubtotalBeforeLineDiscount() const { return m_order.subtotalBeforeLineDiscount(); }
    double activeInvoiceLevelDiscount() const;
    // The percent the order summary panel shows: the edit pair's while editing.
    double activeInvoiceDiscountPercent() const;
    bool isMobileProductSearchActive() const;
    bool hasSelectedTable() const { return m_table.table.has_value(); }
    // Tables whose open order is not known because loading it failed.
    bool isOpenOrderUnknown(const QString& tableId) const { return m_unknownOpenOrderTables.contains(tableId); }

    // ---- start-up, layout, Enter
    // Start-up steps after the first frame (the hand-overs and the offline module are
    // started by the screen).
    void startUp();
    // Opens the current account's offline database and sync when another (or none) is open;
    // failures are only logged.
    void ensureOfflineModuleOpen();
    // The outbox the table's sales go through; none without one.
    std::shared_ptr<InvoiceOutboxService> invoiceOutbox() const;
    // Marks as paid every order whose sale the outbox holds unsent or refused.
    void restorePaidOrdersFromOutbox(const QString& accountKey);
    TablePosLayout layout(TablePosAreasState areas, bool phone) const;
    bool canOpenPaymentViaKeyboard(bool allowWhenTextInputFocused, bool textInputFocused) const;
    void handleGlobalEnterShortcut(bool allowWhenTextInputFocused, bool textInputFocused);
    double defaultSellVatPercentFromSession() const;
    void setMobileBottomNavIndex(int index);
    void syncMobileProductSearchIfActive();

    // ---- order summary panel setters
    void setSelectedCustomer(std::optional<PosCustomer> customer);
    void setInvoiceDiscount(double amount, double percent);
    void setEditTaxPercent(double percent);

    // ---- server sales order
    QCoro::Task<bool> syncOrderWithServer(bool showFeedbackOnError = false);
    struct SavedOrderRef {
        std::optional<QString> orderCode;
        std::optional<QString> orderId;
    };
    QCoro::Task<SavedOrderRef> ensurePendingOrderSaved();
    // A save of the server order is on its way.
    bool isSavingOrder() const;
    QCoro::Task<bool> deleteCurrentOrderFromServer();
    // After a line was changed or removed: saves the order, or, once no line is left,
    // deletes it on the back office and forgets its server fields (the note, surcharge and
    // discount too when clearOrderFields). False only when that delete failed.
    QCoro::Task<bool> saveOrDeleteAfterLineChange(bool clearOrderFields);
    // The order code when given, else the reply's own.
    void applyOrderDataFromServer(const Json& order, const std::optional<QString>& orderCode, const QString& orderId);

    // ---- tables, drafts, reset
    std::optional<QString> currentDraftKey() const;
    // A quiet save of the server order, not awaited; nothing without lines.
    void saveQuietlyInBackground(const QString& what);
    void persistCurrentTableDraft();
    void applyDraftToState(const TablePosOrderState& draft);
    void restoreNoTableDraftIfNeeded();
    QCoro::Task<> handleTableSelected(QString areaId, QString areaName, PosTable table);
    QCoro::Task<> loadPendingOrderForTable(QString tableId);
    QCoro::Task<> consumePendingOpenOrder();
    QCoro::Task<> consumePendingEditInvoice();
    void completeInvoiceEdit();
    void resetCurrentOrder();
    QCoro::Task<> clearOrderAfterPayment();
    // The tables with an open server order load again (after a payment deleted one).
    void invalidatePendingTables();
    void clearPrintedLabelSessions(const QString& tableId, const std::optional<QString>& orderId = std::nullopt);

    // ---- lines and order commands
    QCoro::Task<> handleProductAdded(PosOrderItem item);
    bool ensureTableSelectedBeforeAdding(const std::optional<QString>& message = std::nullopt);
    PosOrderItem copyOrderItemWithQuantity(const PosOrderItem& line, double quantity) const;
    QCoro::Task<> changeOrderItemQuantity(int index, double delta);
    QCoro::Task<> removeOrderItemAt(int index, bool showFeedback = true);
    QCoro::Task<> editOrderItemAt(int index);
    QCoro::Task<std::optional<PosProduct>> resolveProductForOrderItem(PosOrderItem line);
    QCoro::Task<> setOrderNote(QString note);
    QCoro::Task<> showMobileOrderNoteDialog();
    QCoro::Task<> cancelCurrentOrder();
    QCoro::Task<> transferOrderToTable(QString areaId, QString areaName, PosTable table);
    void applyOrderSurcharge(double amount = 0, double percent = 0);
    // The phone order menus' surcharge and edited-invoice tax.
    QCoro::Task<> showOrderSurchargePicker();
    QCoro::Task<> showEditInvoiceTaxDialog();
    // The phone menus' table transfer and deletion of the invoice being edited.
    QCoro::Task<> showMobileTransferTableDialog();
    QCoro::Task<> confirmAndDeleteEditedInvoice();
    // The edited invoice deleted on the back office without asking: forgotten by the sales
    // history's lookup and edit mode left. False (edit mode kept, the refusal said) when the
    // server refused or could not be reached, or without a session or an edited invoice.
    QCoro::Task<bool> deleteEditedInvoice();
    void applyMenuDiscount(const PosDiscount& discount);
    void showInvoiceDiscountFromProducts();
    QCoro::Task<> showOptionalProductDialog();
    void showPosOrderSnackBar(const QString& text);

    // ---- merge tables
    QCoro::Task<> showMergeTablesDialog();

signals:
    // Any change of the state; the screen renders again.
    void stateChanged();

private:
    // Drops the kept drafts of paid orders, and of the order just deleted.
    void dropDraftsOfPaidOrders(const QString& deletedOrderId = {});
    void tellInterruptedSales(OfflineModule& offline);
    void moveLabelsToOrder(const std::optional<QString>& draftKey, const QString& orderId);
    struct SessionIds {
        AccountConfig config;
        QString accountKey;
        qint64 locationId = 0;
    };
    std::optional<SessionIds> sessionIds() const;
    std::shared_ptr<OrderRepository> orders() const;

    QCoro::Task<bool> saveOnce(bool showFeedbackOnError);
    QCoro::Task<> loadPendingOrderForTableImpl(QString tableId, bool keepShownLines);
    void clearOrderState();
    void showTableChoice();
    void showError(const QString& text);
    void changed();
    void recapInvoiceDiscount();
    QDate today() const;

    TablePosScreenDependencies m_deps;
    TablePosScreenPorts m_ports;

    TablePosTableContext m_table;
    TablePosOrderState m_order;
    bool m_isMergingTables = false;
    std::shared_ptr<TablePosPendingResult> m_pendingOrderLoad;
    std::optional<QString> m_editingInvoiceId;
    std::optional<Json> m_editingRawInvoice;
    double m_editInvoiceDiscountAmount = 0;
    double m_editInvoiceDiscountPercent = 0;
    double m_editTaxPercent = 0;
    int m_mobileBottomNavIndex = 0;
    std::optional<QString> m_mobileAreaFilterId;
    std::optional<QString> m_mobileFavouriteFilterId;

    TablePosSaveQueue* m_saves = nullptr;
    PaidOrderDeletions* m_paidOrders = nullptr;
    QSet<QString> m_unknownOpenOrderTables;
    async::ReentrancyGuard m_offlineOpening;
};

}  // namespace brix
