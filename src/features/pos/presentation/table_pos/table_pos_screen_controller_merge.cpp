/*
 * Merges other open table orders into the order of the current table. It saves the current order
 * to get its id, loads the open orders, lets the cashier choose among them, and has the server
 * merge the chosen ones. The server's answer then replaces the order on screen, and the drafts of
 * the merged tables are dropped. The m_isMergingTables flag spans the whole run, dialog included,
 * and keeps a second merge from starting.
 */
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"
#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/state/models/pos_json_readers.h"
#include "sales/state/providers/paid_order_ledger.h"

#include <QPointer>

namespace brix {

namespace {

// A full minute, because the message is meant to last until the merge ends and is hidden by hand
// then.
constexpr std::chrono::milliseconds kTablePosMergeProgressDuration{60000};

}  // namespace

// ---------------------------------------------------------------- merge tables

QCoro::Task<> TablePosScreenController::showMergeTablesDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (m_isMergingTables || !m_table.table)
        co_return;
    m_isMergingTables = true;
    changed();
    // Each exit with a live controller must call this, or the flag stays set and merging remains
    // blocked.
    const auto finish = [this, guard] {
        if (!guard)
            return;
        m_isMergingTables = false;
        changed();
    };
    // It uses this without a guard, so call it only after the guard has been checked.
    const auto notice = [this](const QString& text) {
        if (m_ports.feedback)
            m_ports.feedback->showMessage(TablePosMessageKind::Info, text, kTablePosErrorDuration);
    };

    std::optional<QString> failure;
    try {
        // The server merges into an order named by its id, so an order that could not be saved
        // ends the command.
        auto saving = ensurePendingOrderSaved();
        const SavedOrderRef saved = co_await saving;
        if (!guard)
            co_return;
        if (!saved.orderId) {
            notice(QStringLiteral("Đơn hiện tại chưa được lưu để gộp bàn."));
            finish();
            co_return;
        }
        const auto ids = sessionIds();
        // The table may have been cleared during the save, so it is tested again before it is
        // copied.
        if (!ids || !m_table.table) {
            finish();
            co_return;
        }
        const QString targetOrderId = *saved.orderId;
        const PosTable target = *m_table.table;
        const auto repository = orders();
        auto loading = repository->getPendingOrders(ids->accountKey, ids->locationId);
        const QList<Json> openOrders = co_await loading;
        if (!guard)
            co_return;
        // A paid order is never merged into another: its lines would be sold twice.
        const QList<Json> candidates = mergeTableCandidates(
            m_paidOrders->ledger()->withoutPaid(ids->accountKey, openOrders), targetOrderId, target.tableId);
        if (candidates.isEmpty()) {
            notice(QStringLiteral("Không có bàn đang mở khác để gộp."));
            finish();
            co_return;
        }
        if (!m_ports.dialogs) {
            finish();
            co_return;
        }
        auto choosing = m_ports.dialogs->mergeTables(candidates, target.tableName);
        const std::optional<QStringList> chosen = co_await choosing;
        if (!guard)
            co_return;
        if (!chosen || chosen->isEmpty()) {
            finish();
            co_return;
        }
        // The dialog returns order ids while drafts are kept by table id. If order A sits on table
        // T5 and A is chosen, T5 is collected; a row without a table id has no draft to drop.
        QStringList mergedTables;
        for (const Json& row : candidates) {
            const QString tableId = pos_json::readText(row, {"table_id"});
            if (chosen->contains(MergeTablesDialogState::rowOrderId(row)) && !tableId.isEmpty())
                mergedTables << tableId;
        }
        if (m_ports.feedback) {
            m_ports.feedback->hideCurrentMessage();
            m_ports.feedback->showMessage(TablePosMessageKind::Progress,
                                          QStringLiteral("Đang gộp %1 bàn...").arg(chosen->size()),
                                          kTablePosMergeProgressDuration);
        }
        auto merging = repository->mergeTableOrders(ids->accountKey, ids->locationId, *chosen, targetOrderId);
        const Json merged = co_await merging;
        if (!guard)
            co_return;
        // Runs only after the server has merged. A failed merge throws past this loop, and the
        // drafts stay.
        for (const QString& tableId : mergedTables)
            m_deps.scope->removeDraft(tableId);
        applyOrderDataFromServer(merged, std::nullopt, targetOrderId);
        m_deps.scope->invalidatePendingTables();
        if (m_ports.feedback) {
            m_ports.feedback->hideCurrentMessage();
            notice(QStringLiteral("Đã gộp %1 bàn vào ").arg(chosen->size()) + target.tableName + QStringLiteral("."));
        }
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (failure && guard)
        showError(QStringLiteral("Không gộp được bàn: ") + *failure);
    // Reached after success and after a caught failure; the early returns above have called it
    // themselves.
    finish();
}

}  // namespace brix
