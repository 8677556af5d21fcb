#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/exceptions/app_exception.h"
#include "common_widgets/load_failure.h"
#include "sales/data/sales_order_bodies.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/state/loaders/pos_order_loaders.h"
#include "sales/state/models/pos_json_readers.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "features/pos/presentation/table_pos/table_pos_save_queue.h"

#include <QPointer>

#include <cmath>

namespace brix {

// ---------------------------------------------------------------- server sales order

QCoro::Task<bool> TablePosScreenController::syncOrderWithServer(bool showFeedbackOnError)
{
    auto saving = m_saves->save(showFeedbackOnError);
    co_return co_await saving;
}

QCoro::Task<bool> TablePosScreenController::saveOnce(bool showFeedbackOnError)
{
    QPointer<TablePosScreenController> guard(this);
    if (isEditingInvoice() || m_order.orderItems.isEmpty())
        co_return false;
    if (tableManagementEnabled() && (!m_table.table || !m_table.areaId))
        co_return false;
    const auto ids = sessionIds();
    if (!ids)
        co_return false;
    if (!ids->config.accountId) {
        if (showFeedbackOnError)
            showError(QStringLiteral("Thiếu thông tin cửa hàng. Vui lòng đăng xuất và đăng nhập lại."));
        co_return false;
    }

    // A table whose open order could not be loaded gets no second order: load it first.
    if (!m_order.orderId && m_table.table && isOpenOrderUnknown(m_table.table->tableId)) {
        const QString tableId = m_table.table->tableId;
        auto retry = loadPendingOrderForTableImpl(tableId, true);
        co_await retry;
        if (!guard)
            co_return false;
        // The failed load has said so already.
        if (!m_order.orderId && m_table.table && isOpenOrderUnknown(m_table.table->tableId))
            co_return false;
        auto again = saveOnce(showFeedbackOnError);
        co_return co_await again;
    }

    const std::shared_ptr<OrderRepository> repository = orders();
    const std::optional<QString> sentDraftKey = currentDraftKey();
    const double invoiceDiscount = activeInvoiceLevelDiscount();
    std::optional<QString> failure;
    try {
        if (!m_order.orderId) {
            const Json body = buildTablePosCreateOrderBody(ids->config, m_table, m_order, invoiceDiscount, today());
            auto creating = repository->createOrder(ids->accountKey, body);
            const std::optional<CreateOrderResult> created = co_await creating;
            if (!guard)
                co_return false;
            if (!created) {
                if (showFeedbackOnError)
                    showError(QStringLiteral("Không tạo được đơn hàng trên hệ thống."));
                co_return false;
            }
            if (currentDraftKey() == sentDraftKey && !m_order.orderId) {
                m_order.orderId = created->orderId;
                if (created->orderCode)
                    m_order.orderCode = created->orderCode;
                moveLabelsToOrder(sentDraftKey, created->orderId);
                changed();
                persistCurrentTableDraft();
            } else if (sentDraftKey) {
                // The cashier moved on meanwhile: the created order belongs to the order
                // parked under the key it was sent for.
                if (auto parked = m_deps.scope->draft(*sentDraftKey); parked && !parked->orderId) {
                    parked->orderId = created->orderId;
                    if (created->orderCode)
                        parked->orderCode = created->orderCode;
                    m_deps.scope->upsertDraft(*sentDraftKey, *parked);
                    moveLabelsToOrder(sentDraftKey, created->orderId);
                }
            }
        } else {
            const QString orderIdText = *m_order.orderId;
            const bool withTable = tableManagementEnabled() && m_table.table.has_value();
            const Json body = buildTablePosUpdateOrderBody(ids->config, m_table, withTable, m_order, invoiceDiscount);
            auto updating = repository->updateOrder(ids->accountKey, ids->locationId, orderIdText, body);
            co_await updating;
            if (!guard)
                co_return false;
            persistCurrentTableDraft();
        }
    } catch (...) {
        // The back office's own words when it refused, else what failed in the shop's words.
        const QString words = tablePosFailureWords(std::current_exception());
        failure = !backOfficeReason(std::current_exception())
                      ? QStringLiteral("Không lưu được đơn hàng lên hệ thống: ") + words
                      : words;
    }
    if (!guard)
        co_return false;
    if (failure) {
        if (showFeedbackOnError)
            showError(*failure);
        co_return false;
    }
    m_deps.scope->invalidatePendingTables();
    co_return true;
}

QCoro::Task<TablePosScreenController::SavedOrderRef> TablePosScreenController::ensurePendingOrderSaved()
{
    QPointer<TablePosScreenController> guard(this);
    if (auto load = m_pendingOrderLoad) {
        try {
            auto waiting = load->wait();
            co_await waiting;
        } catch (const AppException&) {
        }
        if (!guard)
            co_return SavedOrderRef{};
    }
    if (!m_order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(true);
        co_await saving;
        if (!guard)
            co_return SavedOrderRef{};
    }
    co_return SavedOrderRef{m_order.orderCode, m_order.orderId};
}

QCoro::Task<bool> TablePosScreenController::deleteCurrentOrderFromServer()
{
    QPointer<TablePosScreenController> guard(this);
    // A create still on its way would otherwise leave an order behind on the server.
    if (m_saves->isSaving()) {
        auto settling = m_saves->save(false);
        co_await settling;
        if (!guard)
            co_return false;
    }
    const QString tableId = m_table.table ? m_table.table->tableId : QString();
    if (!m_order.orderId) {
        clearPrintedLabelSessions(tableId);
        co_return true;
    }
    const auto ids = sessionIds();
    if (!ids)
        co_return false;
    const QString orderIdText = *m_order.orderId;
    std::optional<QString> failure;
    try {
        auto deleting = orders()->deleteOrder(ids->accountKey, ids->locationId, orderIdText);
        co_await deleting;
    } catch (...) {
        // The back office's own words when it refused, else what failed in the shop's words.
        const QString words = tablePosFailureWords(std::current_exception());
        failure = !backOfficeReason(std::current_exception())
                      ? QStringLiteral("Không thể xóa đơn hàng trên hệ thống: ") + words
                      : words;
    }
    if (!guard)
        co_return !failure;
    if (failure) {
        showError(*failure);
        co_return false;
    }
    clearPrintedLabelSessions(tableId, orderIdText);
    co_return true;
}

void TablePosScreenController::applyOrderDataFromServer(const Json& order, const std::optional<QString>& orderCode,
                                                        const QString& orderId)
{
    const PosServerOrder read = readPosServerOrder(order);
    const QString code = orderCode ? *orderCode : read.orderCode;
    // How the invoice discount was given is known only where it was given: the kept draft of
    // this same order. Its percent stays while the server's order carries that percent, so
    // that the discount keeps following the lines.
    double discountPercent = 0;
    if (m_order.orderId == orderId && m_order.invoiceDiscountPercent > 0) {
        const double serverPercent = pos_json::readNumber(order, {"reduction_percent", "reductionPercent"});
        if (std::abs(serverPercent - m_order.invoiceDiscountPercent) < 0.0005)
            discountPercent = m_order.invoiceDiscountPercent;
    }

    if (m_order.orderId != orderId)
        m_order.paymentReference.reset();
    m_order.orderId = orderId;
    m_order.orderCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    m_order.orderItems.clear();
    for (const PosOrderItem& line : read.lines)
        m_order.orderItems.append(normalizePosOrderItem(line));
    m_order.selectedCustomer = read.customer;
    m_order.orderNote = read.note;
    // A surcharge given as a percent goes out with its percent and its amount of the moment;
    // given as an amount, with no percent. The percent read back wins again.
    m_order.surchargePercent = read.surchargePercent;
    m_order.surchargeAmount = read.surchargePercent > 0 ? 0 : read.surchargeAmount;
    m_order.invoiceDiscountAmount = read.invoiceDiscount;
    m_order.invoiceDiscountPercent = discountPercent;
    changed();
    persistCurrentTableDraft();
}

}  // namespace brix
