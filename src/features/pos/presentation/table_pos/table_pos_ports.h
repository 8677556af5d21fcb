#pragma once

// What the selling controller asks of its screen and of the selling scope. The screen
// widget implements the screen ports; tests script them.

#include "sales/data/open_order_rows.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"
#include "sales/state/providers/pos_hand_over.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"
#include "sales/state/models/table_pos_order_state.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace brix {

enum class TablePosMessageKind {
    Error,     // red: server failures
    Warning,   // orange: choose a table first
    Info,      // a plain message
    Floating,  // results of line commands, floating above the bottom
    Progress,  // with a small progress indicator
};

class TablePosFeedback {
public:
    virtual ~TablePosFeedback() = default;
    virtual void hideCurrentMessage() = 0;
    virtual void showMessage(TablePosMessageKind kind, const QString& text, std::chrono::milliseconds duration) = 0;
};

class TablePosNavigation {
public:
    virtual ~TablePosNavigation() = default;
    // The phone layouts use the bottom navigation, the others the main tabs.
    virtual bool isPhoneLayout() const = 0;
    // Main tabs of the large layouts: 0 table choice, 1 products.
    virtual void setMainTab(int index) = 0;
    // Removes the keyboard focus from the focused control (phone navigation).
    virtual void dismissKeyboard() = 0;
    // Hands the phone search text to the product paging.
    virtual void applyMobileProductSearch() = 0;
    // After the next frame the Enter shortcuts take the focus unless a text field has it.
    virtual void restoreKeyboardFocus() = 0;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;
};

// Each dialog answers the cashier's choice; std::nullopt when dismissed.
class TablePosDialogs {
public:
    virtual ~TablePosDialogs() = default;
    // "Hủy đơn hàng": true on "Hủy đơn", false on "Không", std::nullopt when dismissed.
    virtual QCoro::Task<std::optional<bool>> confirmCancelOrder() = 0;
    // The line edit dialog (lines without a product).
    virtual QCoro::Task<std::optional<OrderItemEditResult>> editOrderItem(PosOrderItem line) = 0;
    // The product detail dialog for an existing line, removal allowed.
    virtual QCoro::Task<std::optional<OrderItemEditResult>> configureProductForEdit(PosOrderItem line,
                                                                                  PosProduct product) = 0;
    virtual QCoro::Task<std::optional<QString>> orderNote(QString currentNote) = 0;
    virtual QCoro::Task<std::optional<PosOrderItem>> optionalProduct() = 0;
    // The chosen order ids in the order they were ticked.
    virtual QCoro::Task<std::optional<QStringList>> mergeTables(QList<OpenOrderRowTexts> candidates, QString targetTableName) = 0;
    // The surcharge dialog of the phone order menus.
    virtual QCoro::Task<std::optional<TablePosSurchargeSelection>> orderSurcharge() { co_return std::nullopt; }
    // The phone transfer dialog: every area with its tables (none while they cannot be
    // read), the current table left out; `failure` says, in the shop's words, what could not
    // be loaded (empty when everything loaded), `cutNote` that the floor was cut at the
    // bounds of "Tất cả các bàn" (posAllTablesCutNote; empty when it was not).
    virtual QCoro::Task<std::optional<TablePosTransferChoice>> transferTable(QList<PosArea> areas,
                                                                            QList<std::optional<QList<PosTable>>> tables,
                                                                            QString currentTableId, QString failure,
                                                                            QString cutNote)
    {
        Q_UNUSED(areas);
        Q_UNUSED(tables);
        Q_UNUSED(currentTableId);
        Q_UNUSED(failure);
        Q_UNUSED(cutNote);
        co_return std::nullopt;
    }
    // "Xóa hóa đơn": true on "Xóa", false on "Không", std::nullopt when dismissed.
    virtual QCoro::Task<std::optional<bool>> confirmDeleteEditedInvoice() { co_return std::nullopt; }
    // The tax dialog of an invoice being edited: the new percent, 0..100.
    virtual QCoro::Task<std::optional<double>> editInvoiceTaxPercent(double currentPercent)
    {
        Q_UNUSED(currentPercent);
        co_return std::nullopt;
    }
};

// The order summary panel beside the products (or in the phone order sheet).
class TablePosSummaryPanel {
public:
    virtual ~TablePosSummaryPanel() = default;
    virtual bool isShown() const = 0;
    virtual void openPayment() = 0;
    virtual void openInvoiceDiscountDialog() = 0;
};

// The selling scope's state that the controller reads and writes.
class TablePosSellingScope {
public:
    virtual ~TablePosSellingScope() = default;
    virtual std::optional<TablePosOrderState> draft(const QString& key) const = 0;
    virtual void upsertDraft(const QString& key, const TablePosOrderState& draft) = 0;
    virtual void removeDraft(const QString& key) = 0;
    virtual QStringList draftKeys() const { return {}; }
    // Tables with an open server order reload.
    virtual void invalidatePendingTables() = 0;
    // The back office's tables with an open order failed to load: a table not marked on
    // this device may still have one.
    virtual bool openOrdersUnknown() const { return false; }
    virtual QCoro::Task<QList<PosArea>> areas() = 0;
    virtual QCoro::Task<QList<PosTable>> tables(QString areaId) = 0;
    // A product already loaded by the product grid, else asked of the server; none when the
    // server has none, and a failed request throws.
    virtual QCoro::Task<std::optional<PosProduct>> productById(QString productId) = 0;
    // Forgets the labels printed for these session keys.
    virtual void clearPrintedLabelSessions(const QStringList& sessionKeys) = 0;
    // The labels printed under one session key now count under another (an order that got
    // its server id), so that none prints twice.
    virtual void movePrintedLabelSession(const QString& fromKey, const QString& toKey) = 0;
    // The one-shot hand-over records, cleared as they are read.
    virtual std::optional<PendingOpenOrder> takePendingOpenOrder() = 0;
    virtual std::optional<PendingEditInvoice> takePendingEditInvoice() = 0;
};

}  // namespace brix
