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

struct TablePosSellingContext {
    TablePosScreenDependencies deps;
    TablePosScreenPorts ports;
    TablePosTableContext table;
    TablePosOrderState order;
    const PaidOrdersView* paidOrders = nullptr;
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

    void showError(const QString& text) const;
    void showSnack(const QString& text) const;
    void showInfo(const QString& text) const;
};

}  // namespace brix
