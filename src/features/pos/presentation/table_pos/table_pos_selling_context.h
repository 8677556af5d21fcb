#pragma once

// What the parts of the selling screen's controller share: the screen's dependencies and
// ports, the table and the order being taken, and the session they are taken in. One per
// screen, owned by its controller; every part reads and changes the same order.

#include "core/model/account_config.h"
#include "sales/state/models/pos_table_order_draft.h"
#include "sales/state/models/table_pos_order_state.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

class Clock;
class InvoiceOutboxService;
class OrderRepository;
class PaidOrdersView;
class ProviderContainer;
class TablePosDiscountSource;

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

// The signed-in store an order is taken for.
struct TablePosSessionIds {
    AccountConfig config;
    QString accountKey;
    qint64 locationId = 0;
};

// The orders whose payment runs on this screen, by the table (draft key) each was pressed
// for and its server order id when it had one: while it runs nothing changes that order, and
// only it is refused a second payment.
class TablePosOrdersBeingPaid {
public:
    void begin(const QString& draftKey, std::optional<QString> orderId) { m_orders.insert(draftKey, std::move(orderId)); }
    void end(const QString& draftKey) { m_orders.remove(draftKey); }
    // The order kept under `draftKey`, or the server order `orderId`, is being paid.
    bool contains(const std::optional<QString>& draftKey, const std::optional<QString>& orderId) const;

private:
    QHash<QString, std::optional<QString>> m_orders;
};

struct TablePosSellingContext {
    TablePosScreenDependencies deps;
    TablePosScreenPorts ports;
    TablePosTableContext table;
    TablePosOrderState order;
    const PaidOrdersView* paidOrders = nullptr;
    TablePosOrdersBeingPaid ordersBeingPaid;
    // Any change of the state: the invoice discount is capped again and the screen renders.
    std::function<void()> changed;

    std::optional<TablePosSessionIds> sessionIds() const;
    std::shared_ptr<OrderRepository> orders() const;
    bool tableManagementEnabled() const;
    bool isPhoneLayout() const;
    QDate today() const;
    double defaultSellVatPercent() const;
    // The line with another quantity, its catalogue discount following it.
    PosOrderItem lineWithQuantity(const PosOrderItem& line, double quantity) const;
    // Whether the order was paid on this device (a sale's record here pays it), deleted on
    // the server since or not: a kept copy of it is no open order.
    bool isPaidOrder(const QString& orderId) const;
    // The key the shown order's draft is kept under: its table's id, "__no_table__" without
    // table management, else none.
    std::optional<QString> draftKey() const;
    // The shown order is being paid: a change of it is refused in words (true), until the
    // payment's outcome.
    bool refuseChangeWhileBeingPaid() const;

    void showError(const QString& text) const;
    void showSnack(const QString& text) const;
    void showInfo(const QString& text) const;
};

}  // namespace brix
