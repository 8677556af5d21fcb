#pragma once

// The cashier's commands on the order's lines and fields: adding (a table chosen first when
// the store works with tables), changing a quantity, editing and removing a line, the note,
// the customer, the surcharge and the invoice discount, and cancelling the order. Each
// change is kept in the table's draft and sent to the server order. While the order is being
// paid, each is refused in words: the payment sells the order as it was pressed.

#include "features/pos/presentation/table_pos/table_pos_selling_context.h"
#include "sales/state/models/pos_discount.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace brix {

class TablePosDrafts;
class TablePosInvoiceEditing;
class TablePosOrderMirror;
class TablePosScreenNavigation;

class TablePosLineCommands : public QObject {
    Q_OBJECT
public:
    TablePosLineCommands(TablePosSellingContext& context, TablePosDrafts& drafts, TablePosOrderMirror& mirror,
                         TablePosInvoiceEditing& editing, TablePosScreenNavigation& navigation)
        : m_ctx(context), m_drafts(drafts), m_mirror(mirror), m_editing(editing), m_navigation(navigation)
    {
    }

    QCoro::Task<> handleProductAdded(PosOrderItem item);
    bool ensureTableSelectedBeforeAdding(const std::optional<QString>& message = std::nullopt);
    QCoro::Task<> changeOrderItemQuantity(int index, double delta);
    QCoro::Task<> removeOrderItemAt(int index, bool showFeedback = true);
    QCoro::Task<> editOrderItemAt(int index);
    QCoro::Task<std::optional<PosProduct>> resolveProductForOrderItem(PosOrderItem line);
    QCoro::Task<> showOptionalProductDialog();

    void setSelectedCustomer(std::optional<PosCustomer> customer);
    void setInvoiceDiscount(double amount, double percent);
    void applyMenuDiscount(const PosDiscount& discount);
    void applyOrderSurcharge(double amount = 0, double percent = 0);
    QCoro::Task<> showOrderSurchargePicker();
    QCoro::Task<> setOrderNote(QString note);
    QCoro::Task<> showMobileOrderNoteDialog();
    QCoro::Task<> cancelCurrentOrder();

private:
    // The shown order is being paid: the change is refused in words (true).
    bool refusedWhileBeingPaid() const;
    // The change kept in the table's draft and told.
    void keep();

    TablePosSellingContext& m_ctx;
    TablePosDrafts& m_drafts;
    TablePosOrderMirror& m_mirror;
    TablePosInvoiceEditing& m_editing;
    TablePosScreenNavigation& m_navigation;
};

}  // namespace brix
