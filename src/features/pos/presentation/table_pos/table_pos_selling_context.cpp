/*
 * Gives the parts of the selling screen one shared view of the table, the order, the session and
 * the screen's ports. Injected dependencies win over the container's providers where both can
 * serve. The draft key worked out here also tells whether the shown order is being paid, in which
 * case changes are refused with a warning. Messages go through the feedback port and are dropped
 * without one.
 */
#include "features/pos/presentation/table_pos/table_pos_selling_context.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/account/session_providers.h"
#include "localization/app_localizations.h"
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "sales/store/store_sell_vat.h"
#include "sales/store/table_management_enabled_provider.h"

namespace brix {

namespace {

constexpr std::chrono::milliseconds kTablePosSnackDuration{2000};

constexpr TextPair kOrderBeingPaidChangeText{
    "Đơn hàng này đang được thanh toán, chưa thể thay đổi. Vui lòng chờ kết quả thanh toán.",
    "This order is being paid and cannot be changed. Please wait for the payment's outcome."};

}  // namespace

// Gives ids only when the session has both an account key and a location, so callers need one
// check before a server call.
std::optional<TablePosSessionIds> TablePosSellingContext::sessionIds() const
{
    if (!deps.container)
        return std::nullopt;
    const auto session = deps.container->read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return std::nullopt;
    return TablePosSessionIds{session->config, session->config.id, *session->config.locationId};
}

std::shared_ptr<OrderRepository> TablePosSellingContext::orders() const
{
    // Needs either an injected repository or a container, as the container is not checked here.
    return deps.orders ? deps.orders : deps.container->read(orderRepositoryProvider);
}

bool TablePosSellingContext::tableManagementEnabled() const
{
    if (deps.tableManagementEnabled)
        return deps.tableManagementEnabled();
    return deps.container && deps.container->read(tableManagementEnabledProvider);
}

bool TablePosSellingContext::isPhoneLayout() const
{
    return ports.navigation && ports.navigation->isPhoneLayout();
}

QDate TablePosSellingContext::today() const
{
    const Clock& clock = deps.clock ? *deps.clock : SystemClock::instance();
    return clock.now().date();
}

double TablePosSellingContext::defaultSellVatPercent() const
{
    if (!deps.container)
        return 0;
    const auto session = deps.container->read(sessionManagerProvider)->currentSession();
    // No container or no session means 0 percent.
    return session ? store_sell_vat::fromSystemParameters(session->config.systemParameters) : 0;
}

PosOrderItem TablePosSellingContext::lineWithQuantity(const PosOrderItem& line, double quantity) const
{
    // Discounts not loaded yet count as none, so the line is worked out again without waiting for
    // them. The quantity is clamped before the discount rules see it.
    const QList<PosDiscount> discounts =
        deps.discounts ? deps.discounts->loaded().value_or(QList<PosDiscount>{}) : QList<PosDiscount>{};
    return copyPosOrderItemQuantityWithDiscount(line, discounts, posOrderClampQuantity(quantity));
}

bool TablePosSellingContext::isPaidOrder(const QString& orderId) const
{
    const auto ids = sessionIds();
    return ids && paidOrders->isPaid(ids->accountKey, orderId);
}

// Looks by draft key first, which also finds an order that has no server id yet, then by order id
// among the stored values. If key T3 holds order 81, asking with key T5 and id 81 still gives
// true.
bool TablePosOrdersBeingPaid::contains(const std::optional<QString>& draftKey,
                                       const std::optional<QString>& orderId) const
{
    if (draftKey && m_orders.contains(*draftKey))
        return true;
    // Without an id only the key can match, so two orders that both lack one are not taken for the
    // same.
    if (!orderId || orderId->isEmpty())
        return false;
    for (auto it = m_orders.cbegin(); it != m_orders.cend(); ++it) {
        if (it.value() == orderId)
            return true;
    }
    return false;
}

std::optional<QString> TablePosSellingContext::draftKey() const
{
    if (table.table && !table.table->tableId.isEmpty())
        return table.table->tableId;
    if (!tableManagementEnabled())
        return kPosNoTableDraftKey;
    return std::nullopt;
}

// Returns true when the change must not go ahead, so callers stop on true. The refusal holds even
// without a feedback port; only the warning is then missing.
bool TablePosSellingContext::refuseChangeWhileBeingPaid() const
{
    if (!ordersBeingPaid.contains(draftKey(), order.orderId))
        return false;
    if (ports.feedback) {
        ports.feedback->hideCurrentMessage();
        ports.feedback->showMessage(TablePosMessageKind::Warning, AppLocalizations::of()(kOrderBeingPaidChangeText),
                                    kTablePosErrorDuration);
    }
    return true;
}

void TablePosSellingContext::showError(const QString& text) const
{
    if (!ports.feedback)
        return;
    ports.feedback->hideCurrentMessage();
    ports.feedback->showMessage(TablePosMessageKind::Error, text, kTablePosErrorDuration);
}

void TablePosSellingContext::showSnack(const QString& text) const
{
    if (!ports.feedback)
        return;
    ports.feedback->hideCurrentMessage();
    ports.feedback->showMessage(TablePosMessageKind::Floating, text, kTablePosSnackDuration);
}

void TablePosSellingContext::showInfo(const QString& text) const
{
    // Unlike the error and snack messages, this does not hide the message already shown.
    if (ports.feedback)
        ports.feedback->showMessage(TablePosMessageKind::Info, text, kTablePosErrorDuration);
}

}  // namespace brix
