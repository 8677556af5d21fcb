#pragma once

// What the order panel's taps start beyond showing: the order menu's actions, the invoice
// discount and customer dialogs, a line's edit and removal, the edited invoice's save, leave
// and confirmed delete, and forgetting a saved printer after a long press. The panel's
// dialogs open over `dialogParent`; the controller holds the order. Each action of the menu,
// a line or the customer tells `actionFinished` once it ended, whatever the cashier chose.

#include "features/pos/presentation/table_pos/order_summary_rules.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace brix {

class EditInvoiceActions;
class TablePosScreenController;
class TimerFactory;

class OrderPanelActions : public QObject {
    Q_OBJECT
public:
    // `totals` gives the order's figures now; `shownLines` the lines the panel shows when
    // its owner gave it a copy of its own, else null.
    OrderPanelActions(TablePosScreenController& controller, QWidget* dialogParent,
                      std::function<OrderSummaryTotals()> totals,
                      std::function<const QList<PosOrderItem>*()> shownLines);

    // One value of the order menu run.
    void runOrderAction(const QString& value);
    // The invoice discount dialog; a choice becomes the order's invoice discount.
    void openInvoiceDiscountDialog();
    // The customer picker; a chosen customer becomes the order's.
    void openCustomerPicker();
    // The search delay of the customer picker (Qt timers when none).
    void setCustomerSearchTimers(TimerFactory* timers) { m_customerSearchTimers = timers; }
    // A line's edit dialog, or its removal; nothing when the shown copy is no longer the
    // order's line there.
    void editLine(int row);
    void removeLine(int row);

    // "Lưu": the edited invoice saved on the back office, then edit mode left.
    void saveEditedInvoice();
    // "Hủy" of the buttons: edit mode left at once, nothing saved.
    void cancelInvoiceEdit();
    // "Hủy" of the menu: after "Xóa hóa đơn" is confirmed, the invoice deleted on the back
    // office, then edit mode left.
    void confirmDeleteEditedInvoice();
    // A save or a delete of the edited invoice is running.
    bool isEditInvoiceBusy() const;

    // Long press on "In" / "In tem": after a confirmation the saved printer is forgotten.
    void clearInvoicePrinterPreference();
    void clearLabelPrinterPreference();

signals:
    void actionFinished(const QString& action);
    // A save or delete of the edited invoice started or ended.
    void editBusyChanged();

private:
    QCoro::Task<> showInvoiceDiscountDialog();
    QCoro::Task<> selectCustomer();
    QCoro::Task<> confirmAndDeleteEditedInvoice();
    bool shownLineIsCurrent(int row) const;
    QCoro::Task<> tellWhenDone(QCoro::Task<> task, QString action);

    TablePosScreenController& m_controller;
    QWidget* m_dialogParent;
    std::function<OrderSummaryTotals()> m_totals;
    std::function<const QList<PosOrderItem>*()> m_shownLines;
    TimerFactory* m_customerSearchTimers = nullptr;
    EditInvoiceActions* m_editInvoice = nullptr;
};

}  // namespace brix
