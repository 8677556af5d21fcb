#pragma once

// One-shot records through which other screens open something on the selling screen
// ("/table-pos"): an invoice to edit, or an unpaid server order. The caller sets the
// record and navigates; the selling screen reads it after its first frame and clears it.

#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brix {

class Router;
class SnackBarHost;

struct PendingEditInvoice {
    QString invoiceId;  // trimmed, never empty
    QString accountKey;
    qint64 locationId = 0;

    bool operator==(const PendingEditInvoice&) const = default;
};

struct PendingOpenOrder {
    QString orderId;  // trimmed, never empty
    QString tableId;  // trimmed, "" without a table
    QString areaId;   // trimmed, "" when the caller has none
    QString orderCode;
    std::optional<QString> tableName;  // trimmed, when the caller knows it

    bool operator==(const PendingOpenOrder&) const = default;
};

class PendingEditInvoiceNotifier : public Notifier<std::optional<PendingEditInvoice>> {
public:
    std::optional<PendingEditInvoice> build(Ref&) override { return std::nullopt; }
    void set(PendingEditInvoice record) { setState(std::move(record)); }
    void clear() { setState(std::nullopt); }
};

class PendingOpenOrderNotifier : public Notifier<std::optional<PendingOpenOrder>> {
public:
    std::optional<PendingOpenOrder> build(Ref&) override { return std::nullopt; }
    void set(PendingOpenOrder record) { setState(std::move(record)); }
    void clear() { setState(std::nullopt); }
};

extern const NotifierProvider<PendingEditInvoiceNotifier> pendingEditInvoiceProvider;
extern const NotifierProvider<PendingOpenOrderNotifier> pendingOpenOrderProvider;

// The selling screen's route.
inline const QString kTablePosRoute = QStringLiteral("/table-pos");
// Shown to a user who may not edit invoices.
inline const QString kOnlyOwnerEditsInvoiceText = QStringLiteral("Chỉ chủ cửa hàng mới có quyền sửa hóa đơn.");

// Opens the invoice for editing on the selling screen: only an owner (current session's
// user type "1") may; others get a 4 s snack bar on `context`. Completes when the pushed
// selling screen is popped, or at once when nothing was opened. A blank id does nothing.
// `context` tells whether the calling screen is still shown (null: it is not).
QCoro::Task<> openEditInvoiceInPos(ProviderContainer& container, SnackBarHost* context, Router* router,
                                   QString accountKey, QString invoiceId, qint64 locationId);

// Opens an unpaid server order on the selling screen. A blank order id does nothing;
// a blank table name is handed over as "", none as none.
QCoro::Task<> openUnpaidOrderInPos(ProviderContainer& container, SnackBarHost* context, Router* router,
                                   QString areaId, QString orderCode, QString orderId, QString tableId,
                                   std::optional<QString> tableName = std::nullopt);

}  // namespace brix
