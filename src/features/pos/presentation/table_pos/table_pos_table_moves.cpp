/*
 * Moves the shown order between tables, either by merging other tables' open orders into it or by
 * giving it another table. The work runs in coroutines over the shared selling context, so on each
 * resume the screen may be gone or the order may be in payment: a guard is checked before members
 * are touched, and payment is asked about again before the order is changed. The phone's dialog
 * only gathers areas and tables and hands the choice to the transfer, which makes its own checks.
 */
#include "features/pos/presentation/table_pos/table_pos_table_moves.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "features/pos/presentation/table_pos/table_pos_drafts.h"
#include "features/pos/presentation/table_pos/table_pos_order_mirror.h"
#include "localization/app_localizations.h"
#include "sales/data/sales_order_replies.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/state/providers/pos_table_providers.h"

#include <QPointer>

namespace brix {

namespace {

// The longest the progress message stays, 60 s; a merge that succeeds hides it as soon as the
// reply is applied.
constexpr std::chrono::milliseconds kTablePosMergeProgressDuration{60000};

constexpr TextPair kTransferAreasFailedText{"Không tải được danh sách khu vực.", "Could not load the areas."};
constexpr TextPair kTransferTargetBeingPaidText{"%1 đang được thanh toán. Vui lòng chờ kết quả thanh toán.",
                                                "%1 is being paid. Please wait for the payment's outcome."};
constexpr TextPair kTransferTablesFailedText{"Không tải được danh sách bàn của một số khu vực.",
                                             "Could not load the tables of some areas."};

}  // namespace

QCoro::Task<> TablePosTableMoves::showMergeTablesDialog()
{
    // The coroutine's frame can outlive this object; the guard turns null when the object is
    // destroyed.
    QPointer<TablePosTableMoves> guard(this);
    if (m_isMergingTables || !m_ctx.table.table || m_ctx.refuseChangeWhileBeingPaid())
        co_return;
    // Set before the first await, so a second press while the dialog is open returns at once. Each
    // later exit with the object alive must go through `finish`, or merging stays blocked.
    m_isMergingTables = true;
    m_ctx.changed();
    // Holds its own copy of the guard and tests it before any member is read, so it may be called
    // after the object is gone.
    const auto finish = [this, guard] {
        if (!guard)
            return;
        m_isMergingTables = false;
        m_ctx.changed();
    };
    const auto notice = [this](const QString& text) { m_ctx.showInfo(text); };

    std::optional<QString> failure;
    try {
        // Merging needs a server order id to merge into, so the shown order is saved first.
        auto saving = m_mirror.ensurePendingOrderSaved();
        const TablePosSavedOrderRef saved = co_await saving;
        if (!guard)
            co_return;
        if (!saved.orderId) {
            notice(QStringLiteral("Đơn hiện tại chưa được lưu để gộp bàn."));
            finish();
            co_return;
        }
        // The save suspended this coroutine, and the session or the table may have changed since
        // the check at the top.
        const auto ids = m_ctx.sessionIds();
        if (!ids || !m_ctx.table.table) {
            finish();
            co_return;
        }
        // Copies, so the awaits below keep working with the order and table the merge was started
        // for.
        const QString targetOrderId = *saved.orderId;
        const PosTable target = *m_ctx.table.table;
        const auto repository = m_ctx.orders();
        auto loading = repository->getPendingOrders(ids->accountKey, ids->locationId);
        const QList<Json> openOrders = co_await loading;
        if (!guard)
            co_return;
        // A paid order is never merged into another: its lines would be sold twice.
        QList<OpenOrderRowTexts> candidates = mergeTableCandidates(
            m_ctx.paidOrders->ledger()->withoutPaid(ids->accountKey, openOrders), targetOrderId, target.tableId);
        // Nor is an order being paid: its sale is taken as it was pressed.
        candidates.removeIf([this](const OpenOrderRowTexts& row) {
            // A row without a table passes no draft key and is matched by its order id alone.
            return m_ctx.ordersBeingPaid.contains(row.tableId.isEmpty() ? std::nullopt : std::optional<QString>(row.tableId),
                                                  row.orderId);
        });
        if (candidates.isEmpty()) {
            notice(QStringLiteral("Không có bàn đang mở khác để gộp."));
            finish();
            co_return;
        }
        if (!m_ctx.ports.dialogs) {
            finish();
            co_return;
        }
        auto choosing = m_ctx.ports.dialogs->mergeTables(candidates, target.tableName);
        const std::optional<QStringList> chosen = co_await choosing;
        if (!guard)
            co_return;
        // Paid for while the tables were being chosen.
        if (m_ctx.refuseChangeWhileBeingPaid()) {
            finish();
            co_return;
        }
        // Closing the dialog and confirming without a choice both end quietly.
        if (!chosen || chosen->isEmpty()) {
            finish();
            co_return;
        }
        // The dialog answers with order ids, but drafts are kept by table id, so the tables are
        // looked up in the candidates. An order without a table has no table draft to drop.
        QStringList mergedTables;
        for (const OpenOrderRowTexts& row : candidates) {
            if (chosen->contains(row.orderId) && !row.tableId.isEmpty())
                mergedTables << row.tableId;
        }
        if (m_ctx.ports.feedback) {
            m_ctx.ports.feedback->hideCurrentMessage();
            m_ctx.ports.feedback->showMessage(TablePosMessageKind::Progress,
                                              QStringLiteral("Đang gộp %1 bàn...").arg(chosen->size()),
                                              kTablePosMergeProgressDuration);
        }
        auto merging = repository->mergeTableOrders(ids->accountKey, ids->locationId, *chosen, targetOrderId);
        const Json merged = co_await merging;
        if (!guard)
            co_return;
        // Reached only when the merge request has returned: if it throws, the other tables keep
        // their drafts. Left in place after a merge, these drafts would still hold lines that now
        // belong to the target order.
        for (const QString& tableId : mergedTables)
            m_ctx.deps.scope->removeDraft(tableId);
        m_mirror.applyOrderDataFromServer(merged, std::nullopt, targetOrderId);
        m_ctx.deps.scope->invalidatePendingTables();
        if (m_ctx.ports.feedback) {
            m_ctx.ports.feedback->hideCurrentMessage();
            notice(QStringLiteral("Đã gộp %1 bàn vào ").arg(chosen->size()) + target.tableName + QStringLiteral("."));
        }
    } catch (...) {
        // The exception may arrive after the object is gone, so only the words are taken here;
        // they are shown below, once the guard has been checked.
        failure = tablePosFailureWords(std::current_exception());
    }
    if (failure && guard)
        m_ctx.showError(QStringLiteral("Không gộp được bàn: ") + *failure);
    finish();
}

// The arguments are taken by value because they are read after awaits, when a caller's references
// could be dead. The target is checked from cheap to costly: same table, payment, local draft,
// then the server's open orders.
QCoro::Task<> TablePosTableMoves::transferOrderToTable(QString areaId, QString areaName, PosTable table)
{
    QPointer<TablePosTableMoves> guard(this);
    if (m_ctx.table.table && m_ctx.table.table->tableId == table.tableId)
        co_return;
    if (m_ctx.refuseChangeWhileBeingPaid())
        co_return;

    // A table with an order of its own is joined through the merge flow, never overwritten.
    // Nor one whose order is being paid, whatever its draft shows now.
    if (m_ctx.ordersBeingPaid.contains(table.tableId, std::nullopt)) {
        m_ctx.showError(AppLocalizations::of()(kTransferTargetBeingPaidText).arg(table.tableName));
        co_return;
    }
    // A draft with content settles the question without a request. Otherwise the server is asked,
    // since it may hold an order that has no draft here.
    const auto targetDraft = m_ctx.deps.scope->draft(table.tableId);
    bool busy = targetDraft && !targetDraft->isEmptyForDrafts();
    if (!busy) {
        if (const auto ids = m_ctx.sessionIds()) {
            std::optional<QString> failure;
            QList<Json> openOrders;
            try {
                auto loading = m_ctx.orders()->getPendingOrders(ids->accountKey, ids->locationId);
                openOrders = co_await loading;
                if (!guard)
                    co_return;
                // A paid order the back office still holds leaves its table free.
                openOrders = m_ctx.paidOrders->ledger()->withoutPaid(ids->accountKey, std::move(openOrders));
            } catch (const AppException&) {
                // Only an AppException becomes a message; any other exception passes on to the
                // awaiting caller. Without the list the table cannot be called free, so the
                // transfer stops.
                failure = tablePosFailureWords(std::current_exception());
            }
            if (!guard)
                co_return;
            if (failure) {
                m_ctx.showError(QStringLiteral("Không chuyển được bàn: ") + *failure);
                co_return;
            }
            if (m_ctx.refuseChangeWhileBeingPaid())
                co_return;
            for (const Json& row : openOrders) {
                const PosServerOrderPlace place = readPosServerOrderPlace(row);
                // A row of the shown order itself does not count, or the order would block its own
                // move.
                if (place.tableId == table.tableId && place.orderId != m_ctx.order.orderId)
                    busy = true;
            }
        }
    }
    if (busy) {
        m_ctx.showError(QStringLiteral("Bàn ") + table.tableName +
                        QStringLiteral(" đang có đơn. Vui lòng dùng Gộp bàn để gộp hai đơn."));
        co_return;
    }

    // Drafts are kept under the current table's id, so this save goes to the old table and the one
    // at the end to the new table. The old draft is dropped only after the server sync has
    // returned.
    m_drafts.persistCurrentTableDraft();
    const std::optional<QString> previousTableId =
        m_ctx.table.table ? std::optional<QString>(m_ctx.table.table->tableId) : std::nullopt;
    m_ctx.table = TablePosTableContext{areaId, areaName, table};
    m_ctx.changed();
    // An order without lines skips the server and changes its table locally only.
    if (!m_ctx.order.orderItems.isEmpty()) {
        auto saving = m_mirror.syncOrderWithServer(true);
        co_await saving;
        if (!guard)
            co_return;
    }
    if (previousTableId && *previousTableId != table.tableId)
        m_ctx.deps.scope->removeDraft(*previousTableId);
    m_drafts.persistCurrentTableDraft();
    m_ctx.changed();
    m_ctx.deps.scope->invalidatePendingTables();
}

QCoro::Task<> TablePosTableMoves::showMobileTransferTableDialog()
{
    QPointer<TablePosTableMoves> guard(this);
    if (!m_ctx.table.table || !m_ctx.ports.dialogs)
        co_return;
    if (m_ctx.refuseChangeWhileBeingPaid())
        co_return;
    // Copied now, because the shown table may change while the loads below are suspended.
    const QString currentTableId = m_ctx.table.table->tableId;
    QList<PosArea> areas;
    QString failure;
    try {
        auto loadingAreas = m_ctx.deps.scope->areas();
        areas = co_await loadingAreas;
    } catch (const std::exception&) {
        // The dialog still opens, saying what failed; with no area it offers only "Đóng".
        failure = AppLocalizations::of()(kTransferAreasFailedText) + QLatin1Char('\n')
                  + describeLoadFailure(std::current_exception(), QStringLiteral("TablePosScreenController")).message;
        areas.clear();
    }
    if (!guard)
        co_return;
    // Each area's tables are one request: a floor of thousands of areas or tables offers the
    // first ones, within the bounds of "Tất cả các bàn", and says so as that page does.
    QList<std::optional<QList<PosTable>>> tables;
    // Tables received so far. An area whose request failed adds 0 here but still counts as an area
    // asked.
    qsizetype held = 0;
    for (const PosArea& area : areas) {
        if (!posAllTablesAsksMore(tables.size(), held))
            break;
        // No value means the request failed, which differs from an area loaded with no tables.
        // Only the first failure is put into words.
        std::optional<QList<PosTable>> list;
        try {
            auto loadingTables = m_ctx.deps.scope->tables(area.areaId);
            list = co_await loadingTables;
        } catch (const std::exception&) {
            // The area says its tables could not be loaded.
            if (failure.isEmpty())
                failure = AppLocalizations::of()(kTransferTablesFailedText) + QLatin1Char('\n')
                          + describeLoadFailure(std::current_exception(), QStringLiteral("TablePosScreenController"))
                                .message;
        }
        if (!guard)
            co_return;
        held += list ? list->size() : 0;
        // A failed area gets its entry too, which keeps `tables[i]` belonging to `areas[i]`.
        tables.append(list);
    }
    const QString cutNote = posAllTablesCutNote(PosAllTablesReach{tables.size(), areas.size()}, AppLocalizations::of());
    // Cut to the areas asked, so both lists have one length: if the loop stopped after 40 of 500
    // areas, the first 40 stay. The note above needs the uncut count and so comes first.
    areas = areas.first(tables.size());
    auto asking = m_ctx.ports.dialogs->transferTable(areas, tables, currentTableId, failure, cutNote);
    const std::optional<TablePosTransferChoice> choice = co_await asking;
    if (!guard || !choice)
        co_return;
    // The order or the target may have changed while the dialog was open; the transfer checks both
    // again.
    auto transferring = transferOrderToTable(choice->area.areaId, choice->area.areaName, choice->table);
    co_await transferring;
}

}  // namespace brix
