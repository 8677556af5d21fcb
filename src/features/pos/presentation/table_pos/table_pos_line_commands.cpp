/*
 * Changes the shared order in m_ctx and passes each change on: first a check that the order is not
 * being paid, then the change, then keep(), then a save through the order mirror, either awaited
 * or in the background. Commands that open a dialog check again once it closes, since a payment
 * may have started meanwhile, and use a QPointer to learn whether this object still exists. While
 * an invoice is edited the payment check is skipped and the mirror's save returns without sending,
 * so the changes stay local.
 */
#include "features/pos/presentation/table_pos/table_pos_line_commands.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "common_widgets/load_failure.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/table_pos_drafts.h"
#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"
#include "features/pos/presentation/table_pos/table_pos_order_mirror.h"
#include "features/pos/presentation/table_pos/table_pos_screen_navigation.h"
#include "localization/app_localizations.h"
#include "sales/state/models/pos_order_item_rules.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Shown with the reason for the failure on the next line.
constexpr TextPair kLineProductFailedText{"Không tải được thông tin sản phẩm, chưa sửa được món.",
                                         "The product's details could not be loaded; the line was not edited."};

// A percent wins over an amount. 10 gives "10%" and 12.5 gives "12.5%"; without a percent the
// amount is formatted with "đ".
QString menuDiscountLabel(const PosInvoiceDiscount& discount)
{
    if (discount.percent > 0) {
        const bool whole = discount.percent == std::trunc(discount.percent);
        return QString::number(discount.percent, 'f', whole ? 0 : 1) + QStringLiteral("%");
    }
    return NumberFormatter::formatNumber(discount.amount) + QStringLiteral("đ");
}

}  // namespace

// The editing test comes first, so no refusal is shown while an invoice is edited. A true result
// means the caller must leave the order untouched.
bool TablePosLineCommands::refusedWhileBeingPaid() const
{
    return !m_editing.isEditing() && m_ctx.refuseChangeWhileBeingPaid();
}

// Call it after the order is changed and before any wait: the draft then holds the change even if
// the save fails or another table is opened meanwhile.
void TablePosLineCommands::keep()
{
    m_ctx.changed();
    m_drafts.persistCurrentTableDraft();
}

// True also while editing an invoice or when the store works without tables. On false the cashier
// has been warned and sent to the table choice, so the caller just stops.
bool TablePosLineCommands::ensureTableSelectedBeforeAdding(const std::optional<QString>& message)
{
    if (m_editing.isEditing() || !m_ctx.tableManagementEnabled() || m_ctx.table.table.has_value())
        return true;
    if (m_ctx.ports.feedback) {
        m_ctx.ports.feedback->hideCurrentMessage();
        m_ctx.ports.feedback->showMessage(
            TablePosMessageKind::Warning,
            message.value_or(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm.")), kTablePosErrorDuration);
    }
    m_navigation.showTableChoice();
    return false;
}

// The item is taken by value because it must live in the coroutine across the wait.
QCoro::Task<> TablePosLineCommands::handleProductAdded(PosOrderItem item)
{
    const PosOrderItem line = normalizePosOrderItem(item);
    if (!ensureTableSelectedBeforeAdding() || refusedWhileBeingPaid())
        co_return;
    addPosOrderItemMerging(m_ctx.order.orderItems, line,
                           [this](const PosOrderItem& l, double q) { return m_ctx.lineWithQuantity(l, q); });
    keep();
    // A failed save is shown here, unlike after a quantity change, which passes false.
    auto saving = m_mirror.syncOrderWithServer(true);
    co_await saving;
}

QCoro::Task<> TablePosLineCommands::changeOrderItemQuantity(int index, double delta)
{
    QList<PosOrderItem>& lines = m_ctx.order.orderItems;
    if (index < 0 || index >= lines.size() || delta == 0 || refusedWhileBeingPaid())
        co_return;
    const double quantity = lines[index].quantity + delta;
    // Below 0.01 the line is removed instead. A quantity of 1.5 with delta -1 stays as 0.5; 1 with
    // delta -1 gives 0 and goes.
    if (quantity >= 0.01) {
        lines[index] = m_ctx.lineWithQuantity(lines[index], quantity);
        keep();
        auto saving = m_mirror.syncOrderWithServer(false);
        co_await saving;
        co_return;
    }
    auto removing = removeOrderItemAt(index, false);
    co_await removing;
}

QCoro::Task<> TablePosLineCommands::removeOrderItemAt(int index, bool showFeedback)
{
    QPointer<TablePosLineCommands> guard(this);
    if (index < 0 || index >= m_ctx.order.orderItems.size() || refusedWhileBeingPaid())
        co_return;
    m_ctx.order.orderItems.removeAt(index);
    keep();
    // If that was the last line, the server order is deleted, and true also clears the note,
    // surcharge and invoice discount. With lines left the answer is true even when the save
    // failed.
    auto saving = m_mirror.saveOrDeleteAfterLineChange(true);
    const bool removed = co_await saving;
    // A failed delete keeps its own message.
    if (showFeedback && guard && removed)
        m_ctx.showSnack(QStringLiteral("Đã xóa món khỏi đơn hàng."));
}

// No product means the line has no product id or the lookup found none; a failed lookup throws
// instead. editOrderItemAt relies on that difference to choose between the plain editor and an
// error.
QCoro::Task<std::optional<PosProduct>> TablePosLineCommands::resolveProductForOrderItem(PosOrderItem line)
{
    if (line.productId.isEmpty())
        co_return std::nullopt;
    auto looking = m_ctx.deps.scope->productById(line.productId);
    co_return co_await looking;
}

QCoro::Task<> TablePosLineCommands::editOrderItemAt(int index)
{
    QPointer<TablePosLineCommands> guard(this);
    if (index < 0 || index >= m_ctx.order.orderItems.size() || refusedWhileBeingPaid())
        co_return;
    // A copy, because the order's list may change during the lookup and the dialog.
    const PosOrderItem line = m_ctx.order.orderItems[index];
    // The plain editor for a product that failed to load would drop the line's sizes.
    std::optional<PosProduct> product;
    try {
        auto resolving = resolveProductForOrderItem(line);
        product = co_await resolving;
    } catch (...) {
        const QString reason = describeActionFailure(std::current_exception(), QStringLiteral("TablePosScreenController"));
        if (guard)
            m_ctx.showError(AppLocalizations::of()(kLineProductFailedText) + QLatin1Char('\n') + reason);
        co_return;
    }
    if (!guard || !m_ctx.ports.dialogs)
        co_return;
    std::optional<OrderItemEditResult> answer;
    if (!product) {
        auto editing = m_ctx.ports.dialogs->editOrderItem(line);
        answer = co_await editing;
    } else {
        auto configuring = m_ctx.ports.dialogs->configureProductForEdit(line, *product);
        answer = co_await configuring;
    }
    if (!guard)
        co_return;
    // Done before the answer is looked at, so that a cancelled dialog gives the focus back too.
    if (m_ctx.ports.navigation)
        m_ctx.ports.navigation->restoreKeyboardFocus();
    // Paid for while the dialog was open: the payment takes the order as it was pressed.
    if (!answer || refusedWhileBeingPaid())
        co_return;
    QList<PosOrderItem>& lines = m_ctx.order.orderItems;
    // The list may have become shorter while the dialog was open, so the index is checked again.
    const bool inside = index < lines.size();
    if (answer->deleteItem) {
        if (inside)
            lines.removeAt(index);
    } else if (answer->item && inside) {
        lines[index] = *answer->item;
    }
    keep();
    // With false, deleting the last line keeps the note, surcharge and invoice discount, though
    // the mirror still clears the customer.
    auto saving = m_mirror.saveOrDeleteAfterLineChange(false);
    const bool removedOnServer = co_await saving;
    if (!guard)
        co_return;
    if (answer->deleteItem) {
        if (removedOnServer)
            m_ctx.showSnack(QStringLiteral("Đã xóa món khỏi đơn hàng."));
    } else if (answer->item) {
        m_ctx.showSnack(QStringLiteral("Đã cập nhật món đã chọn."));
    }
}

QCoro::Task<> TablePosLineCommands::showOptionalProductDialog()
{
    QPointer<TablePosLineCommands> guard(this);
    if (!ensureTableSelectedBeforeAdding(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm tuỳ chọn."))
        || refusedWhileBeingPaid())
        co_return;
    if (!m_ctx.ports.dialogs)
        co_return;
    auto asking = m_ctx.ports.dialogs->optionalProduct();
    const std::optional<PosOrderItem> line = co_await asking;
    if (!guard || !line)
        co_return;
    // handleProductAdded repeats the table and payment checks, which covers the time the dialog
    // was open.
    auto adding = handleProductAdded(*line);
    co_await adding;
}

void TablePosLineCommands::setSelectedCustomer(std::optional<PosCustomer> customer)
{
    if (refusedWhileBeingPaid())
        return;
    m_ctx.order.selectedCustomer = std::move(customer);
    keep();
    // Nothing is sent while the order has no lines; the customer then waits in the draft and goes
    // out with the first save.
    m_mirror.saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after customer choice"));
}

void TablePosLineCommands::setInvoiceDiscount(double amount, double percent)
{
    if (refusedWhileBeingPaid())
        return;
    const bool ofTheOrder = m_editing.setInvoiceDiscount(amount, percent);
    keep();
    // The server order carries it at once: the table's order loaded again (another visit,
    // another device) is the order with its discount.
    if (ofTheOrder)
        m_mirror.saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after the invoice discount"));
}

void TablePosLineCommands::applyMenuDiscount(const PosDiscount& discount)
{
    if (m_ctx.order.orderItems.isEmpty()) {
        m_ctx.showSnack(QStringLiteral("Thêm món vào đơn trước khi áp giảm giá."));
        return;
    }
    // setInvoiceDiscount checks this too but returns nothing, so without the check here a refused
    // discount would still be announced as applied.
    if (refusedWhileBeingPaid())
        return;
    const PosInvoiceDiscount applied =
        posInvoiceDiscountFromCatalog(discount, m_ctx.order.subtotalBeforeLineDiscount());
    setInvoiceDiscount(applied.amount, applied.percent);
    m_ctx.showSnack(QStringLiteral("Đã áp giảm giá \"") + discount.name + QStringLiteral("\" (") +
                    menuDiscountLabel(applied) + QStringLiteral(")."));
}

// The default arguments clear the surcharge. Negative values become 0, and amount and percent are
// stored side by side.
void TablePosLineCommands::applyOrderSurcharge(double amount, double percent)
{
    if (refusedWhileBeingPaid())
        return;
    m_ctx.order.surchargeAmount = std::max(0.0, amount);
    m_ctx.order.surchargePercent = std::max(0.0, percent);
    keep();
    // Like the discount: the server order keeps the surcharge for the next load.
    m_mirror.saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after the surcharge"));
}

QCoro::Task<> TablePosLineCommands::showOrderSurchargePicker()
{
    QPointer<TablePosLineCommands> guard(this);
    if (!m_ctx.ports.dialogs || refusedWhileBeingPaid())
        co_return;
    auto asking = m_ctx.ports.dialogs->orderSurcharge();
    const std::optional<TablePosSurchargeSelection> choice = co_await asking;
    if (!guard || !choice)
        co_return;
    applyOrderSurcharge(choice->amount, choice->percent);
}

QCoro::Task<> TablePosLineCommands::setOrderNote(QString note)
{
    if (refusedWhileBeingPaid())
        co_return;
    m_ctx.order.orderNote = note.trimmed();
    keep();
    // An order without lines is not saved to the server, so its note stays in the draft until a
    // line is added.
    if (!m_ctx.order.orderItems.isEmpty()) {
        auto saving = m_mirror.syncOrderWithServer(false);
        co_await saving;
    }
}

QCoro::Task<> TablePosLineCommands::showMobileOrderNoteDialog()
{
    QPointer<TablePosLineCommands> guard(this);
    if (!m_ctx.ports.dialogs || refusedWhileBeingPaid())
        co_return;
    auto asking = m_ctx.ports.dialogs->orderNote(m_ctx.order.orderNote);
    const std::optional<QString> note = co_await asking;
    if (!guard || !note)
        co_return;
    auto setting = setOrderNote(*note);
    co_await setting;
}

QCoro::Task<> TablePosLineCommands::cancelCurrentOrder()
{
    QPointer<TablePosLineCommands> guard(this);
    if (!m_ctx.ports.dialogs || refusedWhileBeingPaid())
        co_return;
    auto asking = m_ctx.ports.dialogs->confirmCancelOrder();
    const std::optional<bool> confirmed = co_await asking;
    // A dismissed dialog gives no value, which differs from true and so counts as a no.
    if (!guard || confirmed != true || refusedWhileBeingPaid())
        co_return;
    // The delete reads the order id from the shown order, so the reset must come after it. If it
    // fails, the order stays on the screen and can be cancelled again.
    auto deleting = m_mirror.deleteCurrentOrderFromServer();
    const bool deleted = co_await deleting;
    if (!guard || !deleted)
        co_return;
    m_drafts.resetCurrentOrder();
    m_ctx.deps.scope->invalidatePendingTables();
    m_navigation.showTableChoice();
}

}  // namespace brix
