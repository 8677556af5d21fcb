/*
 * Carries one invoice through editing: loaded, changed, then deleted or ended.
 * consumePendingEditInvoice fills both this object's fields and the shared order and table in
 * m_ctx, and once m_invoiceId is set the discount methods work on the pair here instead of the
 * order's. The coroutines check a QPointer after each wait, because the object may be gone by then
 * and m_ctx is reached through it. Loading and end() do not call m_ctx.changed(), and
 * deleteInvoice does not call end(): both are left to the caller.
 */
#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/account/session_providers.h"
#include "localization/app_localizations.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "platform/state/state.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "sales/data/pos_invoice_edit_load_result.h"
#include "sales/state/models/pos_order_item_rules.h"

#include <QPointer>

#include <algorithm>

namespace brix {

namespace {

// An edited invoice's table that came without a name: "Bàn <id>".
constexpr TextPair kUnnamedTableLead{"Bàn ", "Table "};

}  // namespace

// The pair is resolved against the subtotal before line discounts but capped by the net subtotal,
// so the two bases must not be swapped. Nothing is stored: an amount above the cap stays in its
// field until capInvoiceDiscount lowers it.
double TablePosInvoiceEditing::activeInvoiceLevelDiscount() const
{
    const TablePosOrderState& order = m_ctx.order;
    const double subtotal = order.subtotalBeforeLineDiscount();
    const double resolved =
        isEditing() ? resolvePosInvoiceLevelDiscount(m_discountAmount, m_discountPercent, subtotal)
                    : resolvePosInvoiceLevelDiscount(order.invoiceDiscountAmount, order.invoiceDiscountPercent, subtotal);
    return capPosInvoiceLevelDiscount(resolved, order.netSubtotal());
}

double TablePosInvoiceEditing::activeInvoiceDiscountPercent() const
{
    return isEditing() ? m_discountPercent : m_ctx.order.invoiceDiscountPercent;
}

// The result tells the caller whether a server save is due: TablePosLineCommands saves only on
// true. The values are stored as given, and telling the change is left to the caller.
bool TablePosInvoiceEditing::setInvoiceDiscount(double amount, double percent)
{
    if (isEditing()) {
        m_discountAmount = amount;
        m_discountPercent = percent;
        return false;
    }
    m_ctx.order.invoiceDiscountAmount = amount;
    m_ctx.order.invoiceDiscountPercent = percent;
    return true;
}

void TablePosInvoiceEditing::capInvoiceDiscount()
{
    const double net = m_ctx.order.netSubtotal();
    double& amount = isEditing() ? m_discountAmount : m_ctx.order.invoiceDiscountAmount;
    const double percent = isEditing() ? m_discountPercent : m_ctx.order.invoiceDiscountPercent;
    // A pair with a percent is left alone. With a net of 80000 an amount of 100000 becomes 80000;
    // a negative net counts as 0.
    if (!(percent > 0) && amount > std::max(0.0, net))
        amount = std::max(0.0, net);
}

// No range is enforced here; showTaxDialog clamps before it calls.
void TablePosInvoiceEditing::setTaxPercent(double percent)
{
    m_taxPercent = percent;
    m_ctx.changed();
}

void TablePosInvoiceEditing::end()
{
    m_invoiceId.reset();
    m_rawInvoice.reset();
    m_discountAmount = 0;
    m_discountPercent = 0;
    m_taxPercent = 0;
}

QCoro::Task<bool> TablePosInvoiceEditing::consumePendingEditInvoice()
{
    QPointer<TablePosInvoiceEditing> guard(this);
    const std::optional<PendingEditInvoice> record = m_ctx.deps.scope->takePendingEditInvoice();
    if (!record)
        co_return false;
    // Without a container there is no session, which is refused like a user who is not the owner.
    const auto session =
        m_ctx.deps.container ? m_ctx.deps.container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    if (!session || !session->config.isOwnerUser()) {
        m_ctx.showInfo(kOnlyOwnerEditsInvoiceText);
        co_return false;
    }
    std::optional<QString> failure;
    try {
        // Thrown inside the try so that a missing loader is told like a failed load.
        if (!m_ctx.deps.loadRawInvoice)
            throw std::runtime_error("no invoice source");
        auto loading = m_ctx.deps.loadRawInvoice(record->accountKey, record->locationId, record->invoiceId);
        const Json raw = co_await loading;
        if (!guard)
            co_return false;
        // Loading and parsing come before the first assignment: if either throws, the earlier edit
        // state, order and table stay as they were.
        const PosInvoiceEditLoadResult result = PosInvoiceEditLoadResult::fromRawInvoice(raw);
        m_invoiceId = record->invoiceId;
        m_rawInvoice = raw;
        m_discountAmount = result.invoiceDiscount;
        // The invoice comes with its discount as an amount; a percent chosen earlier is not its.
        m_discountPercent = 0;
        // A tax percent of 8 stays 8; one of 0 or less gives way to the store's default.
        m_taxPercent = result.taxPercent > 0 ? result.taxPercent : m_ctx.defaultSellVatPercent();
        TablePosTableContext& table = m_ctx.table;
        table.areaId = result.areaId.isEmpty() ? std::nullopt : std::optional<QString>(result.areaId);
        table.areaName = result.areaName.isEmpty() ? std::nullopt : std::optional<QString>(result.areaName);
        table.table = result.table;
        if (table.table && table.table->tableName.isEmpty())
            table.table->tableName = AppLocalizations::of()(kUnnamedTableLead) + table.table->tableId;
        TablePosOrderState& order = m_ctx.order;
        order.orderItems.clear();
        for (const PosOrderItem& line : result.details)
            order.orderItems.append(normalizePosOrderItem(line));
        order.selectedCustomer = result.customer;
        order.orderNote = result.description;
        order.surchargeAmount = result.surchargeAmount;
        order.surchargePercent = result.surchargePercent;
        // Removing the last line makes the order mirror delete the server order named here, so the
        // id of the order shown before must not remain.
        order.orderId.reset();
        order.orderCode.reset();
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (failure && guard)
        m_ctx.showError(QStringLiteral("Không thể mở hóa đơn để sửa. Vui lòng thử lại.\n") + *failure);
    co_return !failure && guard;
}

QCoro::Task<bool> TablePosInvoiceEditing::deleteInvoice()
{
    QPointer<TablePosInvoiceEditing> guard(this);
    if (!m_invoiceId)
        co_return false;
    const auto ids = m_ctx.sessionIds();
    if (!ids || !m_ctx.deps.container)
        co_return false;
    // Copied because the member may be reset during the wait, and the lookup list needs the id
    // afterwards.
    const QString invoiceId = *m_invoiceId;
    std::optional<QString> failure;
    try {
        auto repository = m_ctx.deps.container->read(invoiceRepositoryProvider);
        auto deleting = repository->deleteInvoice(ids->accountKey, ids->locationId, invoiceId);
        co_await deleting;
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (!guard)
        co_return false;
    // A refusal ("success" false included) leaves the invoice listed and the screen editing.
    if (failure) {
        m_ctx.showError(QStringLiteral("Không xóa được hóa đơn: ") + *failure);
        co_return false;
    }
    sales_history::removeInvoiceFromLookupList(*m_ctx.deps.container, ids->accountKey, invoiceId, ids->locationId);
    if (m_ctx.ports.feedback) {
        m_ctx.ports.feedback->hideCurrentMessage();
        m_ctx.ports.feedback->showMessage(TablePosMessageKind::Info, QStringLiteral("Đã xóa hóa đơn"),
                                          std::chrono::milliseconds(4000));
    }
    co_return true;
}

QCoro::Task<> TablePosInvoiceEditing::showTaxDialog()
{
    QPointer<TablePosInvoiceEditing> guard(this);
    if (!m_ctx.ports.dialogs)
        co_return;
    auto asking = m_ctx.ports.dialogs->editInvoiceTaxPercent(m_taxPercent);
    const std::optional<double> percent = co_await asking;
    if (!guard || !percent)
        co_return;
    // An answer of 120 is stored as 100, one of -5 as 0.
    setTaxPercent(std::clamp(*percent, 0.0, 100.0));
}

}  // namespace brix
