/*
 * Builds the parts of the selling screen over one shared context and runs the flows that span
 * several of them: start-up, choosing a table, opening a handed-over order or invoice, and
 * clearing or giving back an order once its payment is answered. A table choice keeps the outgoing
 * order as a draft, swaps the table and order in the context, then has the mirror load the
 * server's open order. Changes are announced through changed(), while outbox writes and the sale
 * worker's deletions come in through listeners set up here. Flows that use the controller again
 * after an await check a QPointer first, because the screen may have closed meanwhile.
 */
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_providers.h"
#include "core/storage/storage_providers.h"
#include "core/sync/offline_startup.h"
#include "core/sync/sync_module.h"
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "localization/app_localizations.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/queue/sale_worker.h"
#include "sales/data/sales_order_replies.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/models/pos_table_order_draft.h"
#include "sales/state/providers/paid_order_ledger.h"

#include <QDebug>
#include <QPointer>

#include <utility>

namespace brix {

namespace {

constexpr TextPair kTableMayHaveOrderText{
    "Chưa tải được danh sách bàn đang có đơn: bàn này có thể đã có đơn. Kiểm tra trước khi gọi món mới.",
    "The tables with open orders could not be loaded: this table may have an order. Check before starting a new one."};

constexpr TextPair kPaidOrderOpenedText{
    "Đơn hàng này đã được thanh toán trên máy này và đang chờ xoá khỏi hệ thống.",
    "This order was paid on this device and is waiting to be removed from the system."};

// The bytes are read as UTF-8 so that accented Vietnamese messages stay readable in the log.
QString tablePosErrorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

}  // namespace

TablePosScreenController::TablePosScreenController(TablePosScreenDependencies dependencies, TablePosScreenPorts ports,
                                                   QObject* parent)
    : QObject(parent)
{
    // The context is filled before the parts below are made, since each of them is constructed
    // over it.
    m_ctx.deps = std::move(dependencies);
    m_ctx.ports = ports;
    m_ctx.changed = [this] { changed(); };
    std::shared_ptr<PreferencesStore> preferences;
    // The paid orders are read from the outbox the sales are written to.
    std::shared_ptr<OfflineModule> offline = m_ctx.deps.outbox ? m_ctx.deps.outbox->offlineModule() : nullptr;
    // Both reads share one try: when the preferences fail, the container's offline module is not
    // read either, and only the one from a given outbox is left. The controller is still built in
    // that case.
    if (m_ctx.deps.container) {
        try {
            preferences = m_ctx.deps.container->read(sharedPreferencesProvider);
            if (!offline)
                offline = m_ctx.deps.container->read(offlineModuleProvider);
        } catch (const std::exception& error) {
            qDebug().noquote() << "TablePosScreen: no preferences for paid orders:" << exceptionText(error);
        }
    }
    // What the screen says of paid orders follows their sales' records, whoever writes
    // them (a push storing a queued sale, the worker deleting its order).
    if (offline) {
        // The listener is held by the module, so it goes through a QPointer and does nothing once
        // the controller is gone.
        QPointer<TablePosScreenController> self(this);
        m_outboxListening = offline->listenToOutbox([self](const QString&) {
            if (self)
                self->saleRecordsChanged();
        });
    }
    // Both pointers are moved away here, so the outbox listener above has to be set up first.
    m_paidOrders = std::make_unique<PaidOrdersView>(std::move(preferences), std::move(offline));
    m_ctx.paidOrders = m_paidOrders.get();
    // The order matters: later parts take references to earlier ones (the drafts need the editing,
    // the mirror needs both, the line commands need four parts). Moving one up would dereference a
    // pointer that is still null.
    m_editing = std::make_unique<TablePosInvoiceEditing>(m_ctx);
    m_navigation = std::make_unique<TablePosScreenNavigation>(m_ctx, *m_editing);
    m_drafts = std::make_unique<TablePosDrafts>(m_ctx, *m_editing);
    m_mirror = std::make_unique<TablePosOrderMirror>(m_ctx, *m_drafts, *m_editing);
    m_lines = std::make_unique<TablePosLineCommands>(m_ctx, *m_drafts, *m_mirror, *m_editing, *m_navigation);
    m_moves = std::make_unique<TablePosTableMoves>(m_ctx, *m_drafts, *m_mirror);
    // Given its outbox, the screen hears of that worker's deletions at once; over the
    // application's providers, from its start-up.
    if (m_ctx.deps.outbox)
        followSaleWorker(saleWorkerOf(m_ctx.deps.outbox));
}

TablePosScreenController::~TablePosScreenController() = default;

std::shared_ptr<InvoiceOutboxService> TablePosScreenController::invoiceOutbox() const
{
    if (m_ctx.deps.outbox)
        return m_ctx.deps.outbox;
    return m_ctx.deps.container ? m_ctx.deps.container->read(invoiceOutboxServiceProvider) : nullptr;
}

// Goes from the outbox (the given one, else the screen's own) to its sync module and that module's
// worker. A failure on the way is logged and counts as having no worker, so callers only test for
// null.
SaleWorker* TablePosScreenController::saleWorkerOf(const std::shared_ptr<InvoiceOutboxService>& outbox) const
{
    try {
        const auto service = outbox ? outbox : invoiceOutbox();
        // The brix:: prefix picks the free function; without it this member of the same name would
        // be found instead.
        return service ? brix::saleWorkerOf(service->syncModule().get()) : nullptr;
    } catch (const std::exception& error) {
        qDebug().noquote() << "TablePosScreen: no sale worker:" << exceptionText(error);
    }
    return nullptr;
}

// Connects to a worker once, however often it is passed in. Start-up and each recorded sale both
// come here, and a second connection would run the handler twice for one deletion.
void TablePosScreenController::followSaleWorker(SaleWorker* worker)
{
    // A destroyed worker leaves a null QPointer behind; these entries go first so that the list
    // does not grow.
    m_followedWorkers.removeAll(nullptr);
    if (!worker || m_followedWorkers.contains(worker))
        return;
    m_followedWorkers.append(worker);
    connect(worker, &SaleWorker::paidOrderDeleted, this, [this](const QString& accountId, const QString& orderId) {
        const auto ids = m_ctx.sessionIds();
        // A deletion for another account than the signed-in one is ignored. With no session ids
        // there is nothing to compare, and the deletion is handled.
        if (ids && ids->accountKey != accountId)
            return;
        // The drafts go before the tables are reloaded, so the deleted order is not still kept as
        // a draft when the new list arrives.
        m_drafts->dropDraftsOfPaidOrders(orderId);
        invalidatePendingTables();
    });
}

void TablePosScreenController::saleRecordsChanged()
{
    // The flag joins a burst of writes into one render: the first call sets it and queues the
    // signal, and further calls before the queue runs return here. Three writes in one turn emit
    // stateChanged once.
    if (std::exchange(m_saleRecordsRenderAsked, true))
        return;
    // Queued, so the signal is emitted after the write that caused it has returned. With this as
    // the context object, the call is dropped if the controller is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a record changed while the screen handles it can ask
            // for another render.
            m_saleRecordsRenderAsked = false;
            emit stateChanged();
        },
        Qt::QueuedConnection);
}

void TablePosScreenController::askSaleWorkerToLook(const std::shared_ptr<InvoiceOutboxService>& outbox)
{
    // The worker is followed before it is told to look, so a deletion it reports during that check
    // is heard.
    SaleWorker* worker = saleWorkerOf(outbox);
    followSaleWorker(worker);
    if (worker)
        worker->checkNow();
}

void TablePosScreenController::changed()
{
    // The cap comes before the signal, so the screen never renders a discount from before the cap.
    m_editing->capInvoiceDiscount();
    emit stateChanged();
}

// ---------------------------------------------------------------- start-up, layout, Enter

void TablePosScreenController::startUp()
{
    if (m_ctx.deps.openOfflineModule)
        ensureOfflineModuleOpen();
    // The drafts of orders paid while their screen closed (the receipt printing) go first:
    // once the order is deleted nothing would tell them from open orders.
    m_drafts->dropDraftsOfPaidOrders();
    // Deletions of paid orders still owed from before the restart are the account's
    // worker's; the screen only hears when one is done.
    followSaleWorker(saleWorkerOf(nullptr));
    if (!tableManagementEnabled()) {
        m_navigation->setBottomNavIndexQuietly(0);
        changed();
    }
    // The guard is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda. The hand-over below does the same.
    brix::async::detach(
        [](QPointer<TablePosScreenController> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            auto consuming = self->consumePendingOpenOrder();
            co_await consuming;
        }(this),
        QStringLiteral("TablePosScreen: open a handed-over order"));
    brix::async::detach(
        [](QPointer<TablePosScreenController> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            auto consuming = self->consumePendingEditInvoice();
            co_await consuming;
        }(this),
        QStringLiteral("TablePosScreen: open a handed-over invoice"));
    restoreNoTableDraftIfNeeded();
}

void TablePosScreenController::ensureOfflineModuleOpen()
{
    if (!m_ctx.deps.container)
        return;
    const auto session = m_ctx.deps.container->read(sessionManagerProvider)->currentSession();
    if (!session)
        return;
    // The modules are passed as shared pointers by value, so they live until the opening ends even
    // if the screen closes first. The controller is checked again after the await, before the
    // cashier is told anything.
    auto run = [](QPointer<TablePosScreenController> self, std::shared_ptr<OfflineStartupModules> modules,
                  std::shared_ptr<OfflineModule> offline, QString accountKey) -> QCoro::Task<> {
        try {
            auto opening = brix::ensureOfflineModuleOpen(modules, accountKey, self->m_offlineOpening);
            co_await opening;
            if (self)
                self->tellInterruptedSales(*offline);
        } catch (const std::exception& error) {
            qDebug().noquote() << "TablePosScreen: failed to open offline module:" << tablePosErrorText(error);
        }
    };
    // With the application's modules every step ends at once: the cashier's notice below
    // comes before the screen's first frame.
    brix::async::detach(run(QPointer<TablePosScreenController>(this),
                            m_ctx.deps.container->read(offlineStartupModulesProvider),
                            m_ctx.deps.container->read(offlineModuleProvider), session->config.id),
                        QStringLiteral("TablePosScreen: open the offline database"));
}

// Sales cut off by a stop of the application were recorded and go out with the next sync:
// the cashier hears so once, instead of ringing them up again.
void TablePosScreenController::tellInterruptedSales(OfflineModule& offline)
{
    const auto sales = offline.takeInterruptedSales();
    if (sales.empty() || !m_ctx.ports.feedback)
        return;
    // One message covers them all: three sales give a text starting with "3 đơn bán", shown for
    // six seconds.
    m_ctx.ports.feedback->showMessage(
        TablePosMessageKind::Info,
        QStringLiteral("%1 đơn bán từ trước khi ứng dụng đóng đã được ghi nhận và sẽ được gửi lên hệ thống.")
            .arg(sales.size()),
        std::chrono::seconds(6));
}

// Only gathers the inputs; chooseTablePosLayout decides. The session and the store are read
// separately, and without a container the session counts as missing.
TablePosLayout TablePosScreenController::layout(TablePosAreasState areas, bool phone) const
{
    bool hasSession = false;
    if (m_ctx.deps.container)
        hasSession = m_ctx.deps.container->read(sessionManagerProvider)->currentSession().has_value();
    TablePosLayoutInputs inputs;
    inputs.hasSession = hasSession;
    inputs.hasStore = m_ctx.sessionIds().has_value();
    inputs.tableManagementEnabled = tableManagementEnabled();
    inputs.editingInvoice = isEditingInvoice();
    inputs.areas = areas;
    inputs.phone = phone;
    return chooseTablePosLayout(inputs);
}

// The answer comes from the free function of the same name, fed with the current order and table.
// The table and its area are passed as two facts because the context holds them as separate
// optionals.
bool TablePosScreenController::canOpenPaymentViaKeyboard(bool allowWhenTextInputFocused, bool textInputFocused) const
{
    TablePosKeyboardPaymentInputs inputs;
    inputs.editingInvoice = isEditingInvoice();
    inputs.hasLines = !m_ctx.order.orderItems.isEmpty();
    inputs.textInputFocused = textInputFocused;
    inputs.allowWhenTextInputFocused = allowWhenTextInputFocused;
    inputs.tableManagementEnabled = tableManagementEnabled();
    inputs.tableSelected = hasSelectedTable();
    inputs.areaIdSet = m_ctx.table.areaId.has_value();
    return brix::canOpenPaymentViaKeyboard(inputs);
}

void TablePosScreenController::handleGlobalEnterShortcut(bool allowWhenTextInputFocused, bool textInputFocused)
{
    // Enter pressed in a text field belongs to that field unless the caller allows it: focused and
    // not allowed stops here, focused and allowed goes on to the checks below.
    if (textInputFocused && !allowWhenTextInputFocused)
        return;
    TablePosSummaryPanel* panel = m_ctx.ports.summaryPanel;
    if (canOpenPaymentViaKeyboard(allowWhenTextInputFocused, textInputFocused) && panel && panel->isShown())
        panel->openPayment();
}

void TablePosScreenController::showInvoiceDiscountFromProducts()
{
    // Without a panel, or while it is hidden, the request is dropped.
    if (m_ctx.ports.summaryPanel && m_ctx.ports.summaryPanel->isShown())
        m_ctx.ports.summaryPanel->openInvoiceDiscountDialog();
}

// ---------------------------------------------------------------- table choice and hand-overs

QCoro::Task<> TablePosScreenController::handleTableSelected(QString areaId, QString areaName, PosTable table)
{
    // Must come before the context changes: once the new table is set, the outgoing order would be
    // kept under the wrong table.
    persistCurrentTableDraft();
    // Read after the save above, so choosing the table already shown finds what was just kept.
    const std::optional<TablePosOrderState> draft = m_drafts->draftOfTable(table.tableId);
    m_ctx.table = TablePosTableContext{areaId, areaName, table};
    if (draft)
        applyDraftToState(*draft);
    else
        m_ctx.order = TablePosOrderState{};
    // By now the context holds either the table's draft or a blank order, so lines of the previous
    // table cannot show under the new one.
    m_navigation->showOrder();
    // The floor plan could not say whether this table is busy: say so before a second
    // order is started on it.
    const TablePosOrderState& order = m_ctx.order;
    // The warning is only for a table that looks free here: a draft with lines or a server order
    // already shows that it is busy.
    if (order.orderItems.isEmpty() && !order.orderId && m_ctx.deps.scope && m_ctx.deps.scope->openOrdersUnknown() &&
        m_ctx.ports.feedback) {
        m_ctx.ports.feedback->hideCurrentMessage();
        m_ctx.ports.feedback->showMessage(TablePosMessageKind::Warning, AppLocalizations::of()(kTableMayHaveOrderText),
                                          kTablePosErrorDuration);
    }
    auto loading = m_mirror->loadForChosenTable(table.tableId);
    // Nothing of the controller is used after this await, so no guard is needed.
    co_await loading;
}

QCoro::Task<> TablePosScreenController::consumePendingOpenOrder()
{
    QPointer<TablePosScreenController> guard(this);
    const std::optional<PendingOpenOrder> record = m_ctx.deps.scope->takePendingOpenOrder();
    if (!record)
        co_return;
    const auto ids = m_ctx.sessionIds();
    // Without a session the order cannot be fetched, and the cashier is not told.
    if (!ids)
        co_return;
    // Opened from a list loaded before its payment: it is paid, never payable again.
    if (m_ctx.paidOrders->isAwaitingDeletion(ids->accountKey, record->orderId)) {
        m_ctx.showInfo(AppLocalizations::of()(kPaidOrderOpenedText));
        co_return;
    }
    // Set by the catch below and told once after it, whichever step failed.
    std::optional<QString> failure;
    try {
        auto loadingAreas = m_ctx.deps.scope->areas();
        const QList<PosArea> areas = co_await loadingAreas;
        if (!guard)
            co_return;
        std::optional<PosArea> area;
        for (const PosArea& candidate : areas) {
            if (!record->areaId.isEmpty() && candidate.areaId == record->areaId) {
                area = candidate;
                break;
            }
        }
        // A record with no area, or one no longer listed, falls back to the first area, so the
        // order can still be opened.
        if (!area && !areas.isEmpty())
            area = areas.first();
        if (!area)
            throw std::runtime_error("Không có khu vực");
        // Only the chosen area's tables are searched. After a fallback the table may well not be
        // among them, and it is then built from the order's data below.
        auto loadingTables = m_ctx.deps.scope->tables(area->areaId);
        const QList<PosTable> tables = co_await loadingTables;
        if (!guard)
            co_return;
        std::optional<PosTable> table;
        for (const PosTable& candidate : tables) {
            if (!record->tableId.isEmpty() && candidate.tableId == record->tableId) {
                table = candidate;
                break;
            }
        }
        // Until the order has arrived only local variables are filled, so a failed load leaves the
        // shown table and order as they were.
        auto loadingOrder = m_ctx.orders()->getOrderWithDetails(ids->accountKey, ids->locationId, record->orderId);
        const std::optional<Json> order = co_await loadingOrder;
        if (!guard)
            co_return;
        if (!order)
            throw std::runtime_error("Không tải được chi tiết đơn hàng");
        const PosServerOrderPlace place = readPosServerOrderPlace(*order);
        // The table's id comes from the server's order first, then from the record. Surrounding
        // spaces are trimmed, so an id of blanks counts as none.
        if (!table) {
            const QString recordName = record->tableName.value_or(QString());
            QString serverTableId = place.tableId.trimmed();
            if (serverTableId.isEmpty())
                serverTableId = record->tableId.trimmed();
            const QString serverTableName = place.tableName.trimmed();
            if (!serverTableId.isEmpty()) {
                // The server's name wins, then the record's, then one made from the id: id "12"
                // with both names empty gives "Bàn 12".
                const QString name = !serverTableName.isEmpty() ? serverTableName
                                     : !recordName.isEmpty()     ? recordName
                                                                 : QStringLiteral("Bàn ") + serverTableId;
                table = PosTable{serverTableId, name, 0};
            } else {
                // An order without a table still needs one in the context, so it gets an empty id
                // and the record's name or "Không có bàn".
                table = PosTable{QString(), recordName.isEmpty() ? QStringLiteral("Không có bàn") : recordName, 0};
            }
        }
        m_ctx.table = TablePosTableContext{area->areaId, area->areaName, *table};
        TablePosOrderState& shown = m_ctx.order;
        // The previous order's lines, customer and server link are cleared before the reply is
        // applied, so none of them can stay attached to the opened order.
        shown.orderItems.clear();
        shown.selectedCustomer.reset();
        shown.orderId.reset();
        shown.orderCode.reset();
        m_navigation->showOrder();
        // The order id in the reply is preferred; the record's id is used only when the reply has
        // none.
        m_mirror->applyOrderDataFromServer(*order, record->orderCode,
                                           place.orderId.isEmpty() ? record->orderId : place.orderId);
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    // The guard is tested here too, because an exception thrown by an await skips the checks that
    // follow it.
    if (failure && guard)
        m_ctx.showError(QStringLiteral("Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n") + *failure);
}

QCoro::Task<> TablePosScreenController::consumePendingEditInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    auto opening = m_editing->consumePendingEditInvoice();
    const bool opened = co_await opening;
    if (!guard || !opened)
        co_return;
    // On a phone the first page is chosen before changed(), so the opened invoice and its page are
    // rendered together.
    if (m_ctx.isPhoneLayout())
        m_navigation->setBottomNavIndexQuietly(0);
    changed();
}

// Edit mode ends first, then the invoice's order and table are cleared, and only then may the
// draft without a table come back. Leaving the screen is last, so nothing here runs after the pop.
void TablePosScreenController::completeInvoiceEdit()
{
    m_editing->end();
    m_ctx.order = TablePosOrderState{};
    m_ctx.table = TablePosTableContext{};
    changed();
    restoreNoTableDraftIfNeeded();
    if (m_ctx.ports.navigation && m_ctx.ports.navigation->canPop())
        m_ctx.ports.navigation->pop();
}

QCoro::Task<> TablePosScreenController::confirmAndDeleteEditedInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    if (!isEditingInvoice() || !m_ctx.ports.dialogs)
        co_return;
    auto asking = m_ctx.ports.dialogs->confirmDeleteEditedInvoice();
    const std::optional<bool> confirmed = co_await asking;
    // Both a "no" and a dialog closed without an answer (none) stop here; only an explicit true
    // deletes.
    if (!guard || confirmed != true)
        co_return;
    auto deleting = deleteEditedInvoice();
    co_await deleting;
}

QCoro::Task<bool> TablePosScreenController::deleteEditedInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    auto deleting = m_editing->deleteInvoice();
    const bool deleted = co_await deleting;
    if (!guard || !deleted)
        co_return false;
    // Reached only after a confirmed deletion; on a failure the invoice stays open for editing.
    completeInvoiceEdit();
    co_return true;
}

QCoro::Task<> TablePosScreenController::clearOrderAfterPayment()
{
    // Resets whatever order is shown, without checking which one was paid; the overload below
    // makes that check.
    resetCurrentOrder();
    co_return;
}

QCoro::Task<> TablePosScreenController::clearOrderAfterPayment(std::optional<QString> draftKey, QString orderId)
{
    // Compares the paid order with the one on the panel. If A was paid and B is now shown, B stays
    // and only what was kept for A is cleared below.
    if (m_ctx.order.orderId == orderId) {
        resetCurrentOrder();
        co_return;
    }
    // The cashier went on to another order while the sale was answered: that one stays.
    if (draftKey && m_ctx.deps.scope) {
        // The kept draft goes only if it still holds the paid order, since the same table may have
        // taken a new one under the same key.
        if (const auto kept = m_ctx.deps.scope->draft(*draftKey); kept && kept->orderId == orderId)
            m_ctx.deps.scope->removeDraft(*draftKey);
        // The key of the draft without a table is no table id, so the label session is looked up
        // with an empty one. It is cleared even when the draft was kept, because its key also
        // names the paid order.
        const QString tableId = *draftKey == kPosNoTableDraftKey ? QString() : *draftKey;
        m_ctx.deps.scope->clearPrintedLabelSessions({resolvePosOrderLabelPrintSessionKey(orderId, tableId)});
    }
    changed();
    co_return;
}

void TablePosScreenController::giveBackRefusedOrder(std::optional<QString> draftKey, TablePosTableContext place,
                                                    TablePosOrderState pressed)
{
    // Without a draft key there is no place to give the order back to, and without a server order
    // id it is not restored.
    if (!draftKey || !m_ctx.deps.scope || !pressed.orderId)
        return;
    if (currentDraftKey() == draftKey) {
        // Still on its table: the order on the panel is the one kept.
        const bool empty = m_ctx.order.isEmptyForDrafts();
        // Remembered before the order is put back, because the panel is no longer empty afterwards
        // and the save below depends on it. With an empty panel a pressed order of two lines
        // returns with both; with a line already there, that line stays and nothing of the pressed
        // order is added.
        if (empty) {
            applyDraftToState(pressed);
            changed();
        }
        // Whichever order ended up on the panel is kept for the table, restored or newer.
        persistCurrentTableDraft();
        if (empty)
            m_mirror->saveQuietlyInBackground(QStringLiteral("TablePosScreen: a refused sale's order saved"));
        return;
    }
    // The table took another order meanwhile: that one stays.
    if (m_ctx.deps.scope->draft(*draftKey))
        return;
    // The draft is stored before the save below, which moves the pressed order away. The panel
    // shows another table now, so its order is left alone.
    m_ctx.deps.scope->upsertDraft(*draftKey, pressed);
    // Its lines whose save failed reach the back office now, so that the table's open order
    // loaded when the cashier comes back holds them too.
    async::detach(m_mirror->saveKeptOrder(std::move(place), std::move(pressed)),
                  QStringLiteral("TablePosScreen: a refused sale's order saved"));
    changed();
}

}  // namespace brix
