#pragma once

// What the order panel does with an invoice opened for editing: save it to the back office
// or delete it there. While one runs the panel's "Lưu" and "Hủy" are disabled (a second
// save cannot start); the menu's delete stays usable. Failures are said on the selling screen and leave the
// edited order as it was, so the cashier can try again.

#include "core/model/account_config.h"
#include "sales/data/invoice_bodies.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"

#include <QCoroTask>
#include <QObject>

namespace brix {

class TablePosScreenController;

// The update of the invoice being edited as the controller holds it now, with the panel's
// totals: the store name falls back to "Location <id>", the account number to "", and a
// fixed surcharge sends a surcharge percent of 0.
TablePosInvoiceUpdate editedInvoiceUpdate(const TablePosScreenController& controller, const AccountConfig& session,
                                          const OrderSummaryTotals& totals);

class EditInvoiceActions : public QObject {
    Q_OBJECT
public:
    explicit EditInvoiceActions(TablePosScreenController& controller, QObject* parent = nullptr);

    bool isBusy() const { return m_running > 0; }

    // PUT of the edited invoice; "Đã lưu hóa đơn" and edit mode left once the server took it,
    // "Không lưu được hóa đơn: <why>" otherwise. Nothing without an edited invoice, its raw
    // record, a line, or a session with its account key and store.
    QCoro::Task<> saveEditedInvoice(OrderSummaryTotals totals);
    // DELETE of the edited invoice (already confirmed by the cashier).
    QCoro::Task<> deleteEditedInvoice();

signals:
    void busyChanged(bool busy);

private:
    void begin();
    void end();

    TablePosScreenController& m_controller;
    int m_running = 0;
};

}  // namespace brix
