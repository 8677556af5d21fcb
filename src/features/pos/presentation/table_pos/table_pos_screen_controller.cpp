#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_providers.h"
#include "core/storage/storage_providers.h"
#include "core/sync/offline_startup.h"
#include "common_widgets/load_failure.h"
#include "core/utils/number_formatter.h"
#include "localization/app_localizations.h"
#include "sales/data/sales_order_bodies.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/state/providers/pos_table_providers.h"
#include "sales/domain/repositories/order_repository.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/loaders/pos_order_loaders.h"
#include "sales/state/models/pos_json_readers.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "sales/state/loaders/pos_invoice_edit_load_result.h"
#include "features/pos/presentation/pos_failure_words.h"
#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "sales/store/table_management_enabled_provider.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "features/pos/presentation/table_pos/table_pos_save_queue.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

constexpr std::chrono::milliseconds kTablePosErrorDuration{4000};
constexpr std::chrono::milliseconds kTablePosSnackDuration{2000};
constexpr std::chrono::milliseconds kTablePosMergeProgressDuration{60000};

constexpr TextPair kLineProductFailedText{"Không tải được thông tin sản phẩm, chưa sửa được món.",
                                         "The product's details could not be loaded; the line was not edited."};
constexpr TextPair kTransferAreasFailedText{"Không tải được danh sách khu vực.", "Could not load the areas."};
constexpr TextPair kTransferTablesFailedText{"Không tải được danh sách bàn của một số khu vực.",
                                             "Could not load the tables of some areas."};

constexpr TextPair kTableMayHaveOrderText{
    "Chưa tải được danh sách bàn đang có đơn: bàn này có thể đã có đơn. Kiểm tra trước khi gọi món mới.",
    "The tables with open orders could not be loaded: this table may have an order. Check before starting a new one."};

constexpr TextPair kPaidOrderOpenedText{
    "Đơn hàng này đã được thanh toán trên máy này và đang chờ xoá khỏi hệ thống.",
    "This order was paid on this device and is waiting to be removed from the system."};

const QString kOpenOrderUnknownText =
    QStringLiteral("Không tải được đơn đang mở của bàn này. Đơn chưa được lưu lên hệ thống cho đến khi tải lại được.");

QString tablePosErrorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// What the cashier reads of a failure; its internals go to the log.
QString tablePosFailureWords(const std::exception_ptr& error)
{
    return posFailureWords(error, QStringLiteral("TablePosScreenController"));
}

QString menuDiscountLabel(const PosInvoiceDiscount& discount)
{
    if (discount.percent > 0) {
        const bool whole = discount.percent == std::trunc(discount.percent);
        return QString::number(discount.percent, 'f', whole ? 0 : 1) + QStringLiteral("%");
    }
    return NumberFormatter::formatNumber(discount.amount) + QStringLiteral("đ");
}

}  // namespace

TablePosScreenController::TablePosScreenController(TablePosScreenDependencies dependencies, TablePosScreenPorts ports,
                                                   QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_ports(ports)
{
    m_saves = new TablePosSaveQueue([this](bool feedback) { return saveOnce(feedback); }, this);
    std::shared_ptr<PreferencesStore> preferences;
    if (m_deps.container) {
        try {
            preferences = m_deps.container->read(sharedPreferencesProvider);
        } catch (const std::exception& error) {
            qDebug().noquote() << "TablePosScreen: no preferences for paid orders:" << exceptionText(error);
        }
    }
    m_paidOrders = new PaidOrderDeletions(std::move(preferences), this);
    if (ProviderContainer* container = m_deps.container) {
        m_paidOrders->setSaleStoredCheck([container](const QString& accountKey, const QString& eventId) {
            try {
                return container->read(invoiceOutboxServiceProvider)->saleStored(accountKey, eventId);
            } catch (const std::exception& error) {
                qDebug().noquote() << "TablePosScreen: sale not checked:" << exceptionText(error);
            }
            return false;
        });
    }
    connect(m_paidOrders, &PaidOrderDeletions::orderDeleted, this, [this] { invalidatePendingTables(); });
}

TablePosScreenController::~TablePosScreenController() = default;

// ---------------------------------------------------------------- state and derived values

void TablePosScreenController::setMobileAreaFilterId(std::optional<QString> areaId)
{
    m_mobileAreaFilterId = std::move(areaId);
    changed();
}

void TablePosScreenController::setMobileFavouriteFilterId(std::optional<QString> favouriteId)
{
    m_mobileFavouriteFilterId = std::move(favouriteId);
    changed();
}

bool TablePosScreenController::tableManagementEnabled() const
{
    if (m_deps.tableManagementEnabled)
        return m_deps.tableManagementEnabled();
    return m_deps.container && m_deps.container->read(tableManagementEnabledProvider);
}

double TablePosScreenController::activeInvoiceLevelDiscount() const
{
    const double subtotal = orderSubtotalBeforeLineDiscount();
    const double resolved =
        isEditingInvoice()
            ? resolvePosInvoiceLevelDiscount(m_editInvoiceDiscountAmount, m_editInvoiceDiscountPercent, subtotal)
            : resolvePosInvoiceLevelDiscount(m_order.invoiceDiscountAmount, m_order.invoiceDiscountPercent, subtotal);
    return capPosInvoiceLevelDiscount(resolved, m_order.netSubtotal());
}

void TablePosScreenController::changed()
{
    recapInvoiceDiscount();
    emit stateChanged();
}

void TablePosScreenController::recapInvoiceDiscount()
{
    // An amount taken when the order was larger would otherwise come back whole when lines
    // are added again, and would be sent beyond what the order costs.
    const double net = m_order.netSubtotal();
    double& amount = isEditingInvoice() ? m_editInvoiceDiscountAmount : m_order.invoiceDiscountAmount;
    const double percent = isEditingInvoice() ? m_editInvoiceDiscountPercent : m_order.invoiceDiscountPercent;
    if (!(percent > 0) && amount > std::max(0.0, net))
        amount = std::max(0.0, net);
}

double TablePosScreenController::activeInvoiceDiscountPercent() const
{
    return isEditingInvoice() ? m_editInvoiceDiscountPercent : m_order.invoiceDiscountPercent;
}

bool TablePosScreenController::isMobileProductSearchActive() const
{
    if (!m_ports.navigation || !m_ports.navigation->isPhoneLayout())
        return false;
    const bool withTables = tableManagementEnabled() && !isEditingInvoice();
    return m_mobileBottomNavIndex == (withTables ? 1 : 0);
}

std::optional<TablePosScreenController::SessionIds> TablePosScreenController::sessionIds() const
{
    if (!m_deps.container)
        return std::nullopt;
    const auto session = m_deps.container->read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return std::nullopt;
    return SessionIds{session->config, session->config.id, *session->config.locationId};
}

std::shared_ptr<OrderRepository> TablePosScreenController::orders() const
{
    return m_deps.orders ? m_deps.orders : m_deps.container->read(orderRepositoryProvider);
}

QDate TablePosScreenController::today() const
{
    const Clock& clock = m_deps.clock ? *m_deps.clock : SystemClock::instance();
    return clock.now().date();
}

void TablePosScreenController::showError(const QString& text)
{
    if (!m_ports.feedback)
        return;
    m_ports.feedback->hideCurrentMessage();
    m_ports.feedback->showMessage(TablePosMessageKind::Error, text, kTablePosErrorDuration);
}

// ---------------------------------------------------------------- start-up, layout, Enter

void TablePosScreenController::startUp()
{
    if (m_deps.openOfflineModule)
        ensureOfflineModuleOpen();
    // Deletions of paid orders still owed from before the restart, whatever table is
    // opened next.
    if (const auto ids = sessionIds())
        m_paidOrders->retryAllInBackground(orders(), ids->accountKey);
    if (!tableManagementEnabled()) {
        m_mobileBottomNavIndex = 0;
        changed();
    }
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
    if (!m_deps.container)
        return;
    const auto session = m_deps.container->read(sessionManagerProvider)->currentSession();
    if (!session)
        return;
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
                            m_deps.container->read(offlineStartupModulesProvider),
                            m_deps.container->read(offlineModuleProvider), session->config.id),
                        QStringLiteral("TablePosScreen: open the offline database"));
}

// Sales cut off by a stop of the application were recorded and go out with the next sync:
// the cashier hears so once, instead of ringing them up again.
void TablePosScreenController::tellInterruptedSales(OfflineModule& offline)
{
    const auto sales = offline.takeInterruptedSales();
    if (sales.empty() || !m_ports.feedback)
        return;
    m_ports.feedback->showMessage(
        TablePosMessageKind::Info,
        QStringLiteral("%1 đơn bán từ trước khi ứng dụng đóng đã được ghi nhận và sẽ được gửi lên hệ thống.")
            .arg(sales.size()),
        std::chrono::seconds(6));
}

TablePosLayout TablePosScreenController::layout(TablePosAreasState areas, bool phone) const
{
    bool hasSession = false;
    if (m_deps.container)
        hasSession = m_deps.container->read(sessionManagerProvider)->currentSession().has_value();
    TablePosLayoutInputs inputs;
    inputs.hasSession = hasSession;
    inputs.hasStore = sessionIds().has_value();
    inputs.tableManagementEnabled = tableManagementEnabled();
    inputs.editingInvoice = isEditingInvoice();
    inputs.areas = areas;
    inputs.phone = phone;
    return chooseTablePosLayout(inputs);
}

bool TablePosScreenController::canOpenPaymentViaKeyboard(bool allowWhenTextInputFocused, bool textInputFocused) const
{
    TablePosKeyboardPaymentInputs inputs;
    inputs.editingInvoice = isEditingInvoice();
    inputs.hasLines = !m_order.orderItems.isEmpty();
    inputs.textInputFocused = textInputFocused;
    inputs.allowWhenTextInputFocused = allowWhenTextInputFocused;
    inputs.tableManagementEnabled = tableManagementEnabled();
    inputs.tableSelected = hasSelectedTable();
    inputs.areaIdSet = m_table.areaId.has_value();
    return brix::canOpenPaymentViaKeyboard(inputs);
}

void TablePosScreenController::handleGlobalEnterShortcut(bool allowWhenTextInputFocused, bool textInputFocused)
{
    if (textInputFocused && !allowWhenTextInputFocused)
        return;
    if (canOpenPaymentViaKeyboard(allowWhenTextInputFocused, textInputFocused) && m_ports.summaryPanel &&
        m_ports.summaryPanel->isShown())
        m_ports.summaryPanel->openPayment();
}

double TablePosScreenController::defaultSellVatPercentFromSession() const
{
    if (!m_deps.container)
        return 0;
    const auto session = m_deps.container->read(sessionManagerProvider)->currentSession();
    return session ? defaultSellVatPercent(session->config.systemParameters) : 0;
}

void TablePosScreenController::setMobileBottomNavIndex(int index)
{
    if (m_ports.navigation)
        m_ports.navigation->dismissKeyboard();
    m_mobileBottomNavIndex = index;
    changed();
    syncMobileProductSearchIfActive();
}

void TablePosScreenController::syncMobileProductSearchIfActive()
{
    if (isMobileProductSearchActive())
        m_ports.navigation->applyMobileProductSearch();
}

void TablePosScreenController::showTableChoice()
{
    if (m_ports.navigation && m_ports.navigation->isPhoneLayout())
        setMobileBottomNavIndex(0);
    else if (m_ports.navigation)
        m_ports.navigation->setMainTab(0);
}

// ---------------------------------------------------------------- order summary panel setters

void TablePosScreenController::setSelectedCustomer(std::optional<PosCustomer> customer)
{
    m_order.selectedCustomer = std::move(customer);
    changed();
    persistCurrentTableDraft();
    saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after customer choice"));
}

void TablePosScreenController::saveQuietlyInBackground(const QString& what)
{
    if (m_order.orderItems.isEmpty())
        return;
    brix::async::detach(
        [](QPointer<TablePosScreenController> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            auto saving = self->syncOrderWithServer(false);
            co_await saving;
        }(this),
        what);
}

void TablePosScreenController::setInvoiceDiscount(double amount, double percent)
{
    if (isEditingInvoice()) {
        m_editInvoiceDiscountAmount = amount;
        m_editInvoiceDiscountPercent = percent;
    } else {
        m_order.invoiceDiscountAmount = amount;
        m_order.invoiceDiscountPercent = percent;
    }
    changed();
    persistCurrentTableDraft();
    // The server order carries it at once: the table's order loaded again (another visit,
    // another device) is the order with its discount.
    if (!isEditingInvoice())
        saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after the invoice discount"));
}

void TablePosScreenController::setEditTaxPercent(double percent)
{
    m_editTaxPercent = percent;
    changed();
}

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
    bool failed = false;
    try {
        auto deleting = orders()->deleteOrder(ids->accountKey, ids->locationId, orderIdText);
        co_await deleting;
    } catch (const AppException&) {
        failed = true;
    }
    if (!guard)
        co_return !failed;
    if (failed) {
        showError(QStringLiteral("Không thể xóa đơn hàng trên hệ thống."));
        co_return false;
    }
    clearPrintedLabelSessions(tableId, orderIdText);
    co_return true;
}

void TablePosScreenController::applyOrderDataFromServer(const Json& order, const std::optional<QString>& orderCode,
                                                        const QString& orderId)
{
    const Json details = order.is_object() && order.contains("details") ? order["details"] : Json();
    const QList<PosOrderItem> lines = parsePosOrderItemsFromOrderDetails(details);
    const double reduction =
        pos_json::parseDecimal(pos_json::readText(order, {"reduction_amount", "reductionAmount"})).value_or(0);
    double lineDiscounts = 0;
    for (const PosOrderItem& line : lines)
        lineDiscounts += line.discount;
    const double invoiceDiscount = reduction - lineDiscounts > 0 ? reduction - lineDiscounts : 0;
    const QString code = orderCode ? *orderCode : pos_json::readText(order, {"order_code"});

    if (m_order.orderId != orderId)
        m_order.paymentReference.reset();
    m_order.orderId = orderId;
    m_order.orderCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    m_order.orderItems.clear();
    for (const PosOrderItem& line : lines)
        m_order.orderItems.append(normalizePosOrderItem(line));
    m_order.selectedCustomer = parsePosCustomerFromOrderData(order);
    m_order.orderNote = pos_json::readText(order, {"description", "note"}).trimmed();
    m_order.surchargeAmount = pos_json::readNumber(order, {"surcharge_amount", "surchargeAmount"}, 0);
    m_order.surchargePercent = pos_json::readNumber(order, {"surcharge_percent", "surchargePercent"}, 0);
    m_order.invoiceDiscountAmount = invoiceDiscount;
    m_order.invoiceDiscountPercent = 0;
    changed();
    persistCurrentTableDraft();
}

// ---------------------------------------------------------------- tables, drafts, reset

std::optional<QString> TablePosScreenController::currentDraftKey() const
{
    if (m_table.table && !m_table.table->tableId.isEmpty())
        return m_table.table->tableId;
    if (!tableManagementEnabled())
        return kPosNoTableDraftKey;
    return std::nullopt;
}

void TablePosScreenController::persistCurrentTableDraft()
{
    if (isEditingInvoice() || !m_deps.scope)
        return;
    const auto key = currentDraftKey();
    if (!key)
        return;
    if (m_order.isEmptyForDrafts())
        m_deps.scope->removeDraft(*key);
    else
        m_deps.scope->upsertDraft(*key, m_order);
}

void TablePosScreenController::applyDraftToState(const TablePosOrderState& draft)
{
    m_order = draft;
    for (PosOrderItem& line : m_order.orderItems)
        line = normalizePosOrderItem(line);
}

void TablePosScreenController::restoreNoTableDraftIfNeeded()
{
    if (tableManagementEnabled() || isEditingInvoice() || !m_order.orderItems.isEmpty() || m_order.orderId)
        return;
    if (const auto draft = m_deps.scope->draft(kPosNoTableDraftKey)) {
        applyDraftToState(*draft);
        changed();
    }
}

QString TablePosScreenController::paymentReferenceFor(const std::optional<QString>& orderCode, qint64 accountId,
                                                     const QDateTime& now)
{
    if (orderCode && !orderCode->trimmed().isEmpty())
        return paymentReferenceCode(orderCode, accountId, now);
    if (!m_order.paymentReference) {
        m_order.paymentReference = paymentReferenceCode(std::nullopt, accountId, now);
        persistCurrentTableDraft();
    }
    return *m_order.paymentReference;
}

void TablePosScreenController::clearOrderState()
{
    m_order = TablePosOrderState{};
}

QCoro::Task<> TablePosScreenController::handleTableSelected(QString areaId, QString areaName, PosTable table)
{
    persistCurrentTableDraft();
    auto draft = m_deps.scope->draft(table.tableId);
    // The kept draft of an order paid meanwhile (its screen closed while the receipt was
    // printing) is no open order any more.
    if (draft && draft->orderId) {
        const auto ids = sessionIds();
        if (ids && m_paidOrders->isAwaitingDeletion(ids->accountKey, *draft->orderId)) {
            m_deps.scope->removeDraft(table.tableId);
            draft.reset();
        }
    }
    m_table = TablePosTableContext{areaId, areaName, table};
    if (draft)
        applyDraftToState(*draft);
    else
        clearOrderState();
    const bool phone = m_ports.navigation && m_ports.navigation->isPhoneLayout();
    if (phone)
        m_mobileBottomNavIndex = 1;
    changed();
    if (!phone && m_ports.navigation)
        m_ports.navigation->setMainTab(1);
    // The floor plan could not say whether this table is busy: say so before a second
    // order is started on it.
    if (m_order.orderItems.isEmpty() && !m_order.orderId && m_deps.scope && m_deps.scope->openOrdersUnknown() && m_ports.feedback) {
        m_ports.feedback->hideCurrentMessage();
        m_ports.feedback->showMessage(TablePosMessageKind::Warning, AppLocalizations::of()(kTableMayHaveOrderText),
                                      kTablePosErrorDuration);
    }

    auto pending = std::make_shared<TablePosPendingResult>();
    m_pendingOrderLoad = pending;
    std::exception_ptr failure;
    try {
        auto loading = loadPendingOrderForTable(table.tableId);
        co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    pending->settle(!failure, failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TablePosScreenController::loadPendingOrderForTable(QString tableId)
{
    auto loading = loadPendingOrderForTableImpl(tableId, false);
    co_await loading;
}

QCoro::Task<> TablePosScreenController::loadPendingOrderForTableImpl(QString tableId, bool keepShownLines)
{
    QPointer<TablePosScreenController> guard(this);
    const auto ids = sessionIds();
    if (!ids)
        co_return;
    std::optional<Json> order;
    bool failed = false;
    try {
        auto loading = orders()->getPendingOrderWithDetailsForTable(ids->accountKey, ids->locationId, tableId,
                                                                    m_paidOrders->awaitingDeletion(ids->accountKey));
        order = co_await loading;
    } catch (const AppException&) {
        failed = true;
    }
    if (!guard || !m_table.table || m_table.table->tableId != tableId)
        co_return;
    if (failed) {
        // Until the table's open order is known no order is created for it.
        m_unknownOpenOrderTables.insert(tableId);
        showError(kOpenOrderUnknownText);
        co_return;
    }
    m_unknownOpenOrderTables.remove(tableId);
    // Paid orders the back office still holds were passed over (the table's next open
    // order, if any, is the one shown); their deletions are tried again.
    m_paidOrders->retryAllInBackground(orders(), ids->accountKey);
    if (order) {
        const QString found = pos_json::readText(*order, {"order_id"});
        if (!found.isEmpty() && m_paidOrders->isAwaitingDeletion(ids->accountKey, found))
            order.reset();
    }
    if (!order) {
        if (m_order.orderItems.isEmpty() && !m_order.orderId)
            clearPrintedLabelSessions(tableId);
        co_return;
    }
    const QString orderIdText = pos_json::readText(*order, {"order_id"});
    if (orderIdText.isEmpty())
        co_return;
    // Lines added while the open order was unknown join it rather than being lost.
    const QList<PosOrderItem> shown = keepShownLines && !m_order.orderId ? m_order.orderItems : QList<PosOrderItem>{};
    applyOrderDataFromServer(*order, pos_json::readText(*order, {"order_code"}), orderIdText);
    if (!shown.isEmpty()) {
        for (const PosOrderItem& line : shown)
            addPosOrderItemMerging(m_order.orderItems, line,
                                   [this](const PosOrderItem& l, double q) { return copyOrderItemWithQuantity(l, q); });
        changed();
        persistCurrentTableDraft();
    }
}

QCoro::Task<> TablePosScreenController::consumePendingOpenOrder()
{
    QPointer<TablePosScreenController> guard(this);
    const std::optional<PendingOpenOrder> record = m_deps.scope->takePendingOpenOrder();
    if (!record)
        co_return;
    const auto ids = sessionIds();
    if (!ids)
        co_return;
    // Opened from a list loaded before its payment: it is paid, never payable again.
    if (m_paidOrders->isAwaitingDeletion(ids->accountKey, record->orderId)) {
        if (m_ports.feedback)
            m_ports.feedback->showMessage(TablePosMessageKind::Info, AppLocalizations::of()(kPaidOrderOpenedText),
                                          kTablePosErrorDuration);
        co_return;
    }
    std::optional<QString> failure;
    try {
        auto loadingAreas = m_deps.scope->areas();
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
        if (!area && !areas.isEmpty())
            area = areas.first();
        if (!area)
            throw std::runtime_error("Không có khu vực");
        auto loadingTables = m_deps.scope->tables(area->areaId);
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
        auto loadingOrder = orders()->getOrderWithDetails(ids->accountKey, ids->locationId, record->orderId);
        const std::optional<Json> order = co_await loadingOrder;
        if (!guard)
            co_return;
        if (!order)
            throw std::runtime_error("Không tải được chi tiết đơn hàng");
        if (!table) {
            const QString recordName = record->tableName.value_or(QString());
            QString serverTableId = pos_json::readText(*order, {"table_id"}).trimmed();
            if (serverTableId.isEmpty())
                serverTableId = record->tableId.trimmed();
            const QString serverTableName = pos_json::readText(*order, {"table_name"}).trimmed();
            if (!serverTableId.isEmpty()) {
                const QString name = !serverTableName.isEmpty() ? serverTableName
                                     : !recordName.isEmpty()     ? recordName
                                                                 : QStringLiteral("Bàn ") + serverTableId;
                table = PosTable{serverTableId, name, 0};
            } else {
                table = PosTable{QString(), recordName.isEmpty() ? QStringLiteral("Không có bàn") : recordName, 0};
            }
        }
        m_table = TablePosTableContext{area->areaId, area->areaName, *table};
        m_order.orderItems.clear();
        m_order.selectedCustomer.reset();
        m_order.orderId.reset();
        m_order.orderCode.reset();
        const bool phone = m_ports.navigation && m_ports.navigation->isPhoneLayout();
        if (phone)
            m_mobileBottomNavIndex = 1;
        changed();
        if (!phone && m_ports.navigation)
            m_ports.navigation->setMainTab(1);
        const QString serverOrderId = pos_json::readText(*order, {"order_id"});
        applyOrderDataFromServer(*order, record->orderCode, serverOrderId.isEmpty() ? record->orderId : serverOrderId);
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (failure && guard)
        showError(QStringLiteral("Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n") + *failure);
}

QCoro::Task<> TablePosScreenController::consumePendingEditInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    const std::optional<PendingEditInvoice> record = m_deps.scope->takePendingEditInvoice();
    if (!record)
        co_return;
    const auto session =
        m_deps.container ? m_deps.container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    if (!session || !session->config.isOwnerUser()) {
        if (m_ports.feedback)
            m_ports.feedback->showMessage(TablePosMessageKind::Info, kOnlyOwnerEditsInvoiceText, kTablePosErrorDuration);
        co_return;
    }
    std::optional<QString> failure;
    try {
        if (!m_deps.loadRawInvoice)
            throw std::runtime_error("no invoice source");
        auto loading = m_deps.loadRawInvoice(record->accountKey, record->locationId, record->invoiceId);
        const Json raw = co_await loading;
        if (!guard)
            co_return;
        const PosInvoiceEditLoadResult result = PosInvoiceEditLoadResult::fromRawInvoice(raw);
        m_editingInvoiceId = record->invoiceId;
        m_editingRawInvoice = raw;
        m_editInvoiceDiscountAmount = result.invoiceDiscount;
        // The invoice comes with its discount as an amount; a percent chosen earlier is not its.
        m_editInvoiceDiscountPercent = 0;
        m_editTaxPercent = result.taxPercent > 0 ? result.taxPercent : defaultSellVatPercentFromSession();
        m_table.areaId = result.areaId.isEmpty() ? std::nullopt : std::optional<QString>(result.areaId);
        m_table.areaName = result.areaName.isEmpty() ? std::nullopt : std::optional<QString>(result.areaName);
        m_table.table = result.table;
        m_order.orderItems.clear();
        for (const PosOrderItem& line : result.details)
            m_order.orderItems.append(normalizePosOrderItem(line));
        m_order.selectedCustomer = result.customer;
        m_order.orderNote = result.description;
        m_order.surchargeAmount = result.surchargeAmount;
        m_order.surchargePercent = result.surchargePercent;
        m_order.orderId.reset();
        m_order.orderCode.reset();
        if (m_ports.navigation && m_ports.navigation->isPhoneLayout())
            m_mobileBottomNavIndex = 0;
        changed();
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (failure && guard)
        showError(QStringLiteral("Không thể mở hóa đơn để sửa. Vui lòng thử lại.\n") + *failure);
}

void TablePosScreenController::completeInvoiceEdit()
{
    m_editingInvoiceId.reset();
    m_editingRawInvoice.reset();
    m_editInvoiceDiscountAmount = 0;
    m_editInvoiceDiscountPercent = 0;
    m_editTaxPercent = 0;
    clearOrderState();
    m_table = TablePosTableContext{};
    changed();
    restoreNoTableDraftIfNeeded();
    if (m_ports.navigation && m_ports.navigation->canPop())
        m_ports.navigation->pop();
}

void TablePosScreenController::resetCurrentOrder()
{
    const auto key = currentDraftKey();
    clearPrintedLabelSessions(m_table.table ? m_table.table->tableId : QString(), m_order.orderId);
    clearOrderState();
    // The draft goes first: the floor plan reads the drafts when it hears of the change.
    if (key)
        m_deps.scope->removeDraft(*key);
    changed();
}

QCoro::Task<> TablePosScreenController::clearOrderAfterPayment()
{
    resetCurrentOrder();
    co_return;
}

void TablePosScreenController::invalidatePendingTables()
{
    m_deps.scope->invalidatePendingTables();
}

// The labels printed before the order had its id were counted under its table (or the
// screen without one): they move to the order's key whether or not its panel is shown now.
void TablePosScreenController::moveLabelsToOrder(const std::optional<QString>& draftKey, const QString& orderId)
{
    std::optional<QString> tableId;
    if (draftKey && *draftKey != kPosNoTableDraftKey)
        tableId = *draftKey;
    m_deps.scope->movePrintedLabelSession(resolvePosTableLabelPrintSessionKey(tableId),
                                          resolvePosOrderLabelPrintSessionKey(orderId, tableId));
}

void TablePosScreenController::clearPrintedLabelSessions(const QString& tableId, const std::optional<QString>& orderId)
{
    QStringList keys;
    if (orderId && !orderId->trimmed().isEmpty())
        keys << resolvePosOrderLabelPrintSessionKey(*orderId, tableId);
    keys << resolvePosTableLabelPrintSessionKey(tableId);
    m_deps.scope->clearPrintedLabelSessions(keys);
}

// ---------------------------------------------------------------- lines and order commands

PosOrderItem TablePosScreenController::copyOrderItemWithQuantity(const PosOrderItem& line, double quantity) const
{
    const QList<PosDiscount> discounts =
        m_deps.discounts ? m_deps.discounts->loaded().value_or(QList<PosDiscount>{}) : QList<PosDiscount>{};
    return copyPosOrderItemQuantityWithDiscount(line, discounts, posOrderClampQuantity(quantity));
}

bool TablePosScreenController::ensureTableSelectedBeforeAdding(const std::optional<QString>& message)
{
    if (isEditingInvoice() || !tableManagementEnabled() || hasSelectedTable())
        return true;
    if (m_ports.feedback) {
        m_ports.feedback->hideCurrentMessage();
        m_ports.feedback->showMessage(TablePosMessageKind::Warning,
                                      message.value_or(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm.")),
                                      kTablePosErrorDuration);
    }
    showTableChoice();
    return false;
}

QCoro::Task<> TablePosScreenController::handleProductAdded(PosOrderItem item)
{
    const PosOrderItem line = normalizePosOrderItem(item);
    if (!ensureTableSelectedBeforeAdding())
        co_return;
    addPosOrderItemMerging(m_order.orderItems, line,
                           [this](const PosOrderItem& l, double q) { return copyOrderItemWithQuantity(l, q); });
    changed();
    persistCurrentTableDraft();
    auto saving = syncOrderWithServer(true);
    co_await saving;
}

QCoro::Task<> TablePosScreenController::changeOrderItemQuantity(int index, double delta)
{
    if (index < 0 || index >= m_order.orderItems.size() || delta == 0)
        co_return;
    const double quantity = m_order.orderItems[index].quantity + delta;
    if (quantity >= 0.01) {
        m_order.orderItems[index] = copyOrderItemWithQuantity(m_order.orderItems[index], quantity);
        changed();
        persistCurrentTableDraft();
        auto saving = syncOrderWithServer(false);
        co_await saving;
        co_return;
    }
    auto removing = removeOrderItemAt(index, false);
    co_await removing;
}

QCoro::Task<> TablePosScreenController::removeOrderItemAt(int index, bool showFeedback)
{
    QPointer<TablePosScreenController> guard(this);
    if (index < 0 || index >= m_order.orderItems.size())
        co_return;
    m_order.orderItems.removeAt(index);
    changed();
    persistCurrentTableDraft();
    auto saving = saveOrDeleteAfterLineChange(true);
    const bool removed = co_await saving;
    // A failed delete keeps its own message.
    if (showFeedback && guard && removed)
        showPosOrderSnackBar(QStringLiteral("Đã xóa món khỏi đơn hàng."));
}

QCoro::Task<bool> TablePosScreenController::saveOrDeleteAfterLineChange(bool clearOrderFields)
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(false);
        co_await saving;
        co_return true;
    }
    auto deleting = deleteCurrentOrderFromServer();
    const bool removed = co_await deleting;
    if (!guard || !removed)
        co_return removed;
    m_order.orderId.reset();
    m_order.orderCode.reset();
    m_order.selectedCustomer.reset();
    if (clearOrderFields) {
        m_order.orderNote.clear();
        m_order.surchargeAmount = 0;
        m_order.surchargePercent = 0;
        m_order.invoiceDiscountAmount = 0;
        m_order.invoiceDiscountPercent = 0;
    }
    changed();
    // The parked copy still names the deleted order.
    persistCurrentTableDraft();
    m_deps.scope->invalidatePendingTables();
    co_return true;
}

QCoro::Task<std::optional<PosProduct>> TablePosScreenController::resolveProductForOrderItem(PosOrderItem line)
{
    if (line.productId.isEmpty())
        co_return std::nullopt;
    auto looking = m_deps.scope->productById(line.productId);
    co_return co_await looking;
}

QCoro::Task<> TablePosScreenController::editOrderItemAt(int index)
{
    QPointer<TablePosScreenController> guard(this);
    if (index < 0 || index >= m_order.orderItems.size())
        co_return;
    const PosOrderItem line = m_order.orderItems[index];
    // The plain editor for a product that failed to load would drop the line's sizes.
    std::optional<PosProduct> product;
    try {
        auto resolving = resolveProductForOrderItem(line);
        product = co_await resolving;
    } catch (...) {
        const QString reason = describeActionFailure(std::current_exception(), QStringLiteral("TablePosScreenController"));
        if (guard)
            showError(AppLocalizations::of()(kLineProductFailedText) + QLatin1Char('\n') + reason);
        co_return;
    }
    if (!guard || !m_ports.dialogs)
        co_return;
    std::optional<OrderItemEditResult> answer;
    if (!product) {
        auto editing = m_ports.dialogs->editOrderItem(line);
        answer = co_await editing;
    } else {
        auto configuring = m_ports.dialogs->configureProductForEdit(line, *product);
        answer = co_await configuring;
    }
    if (!guard)
        co_return;
    if (m_ports.navigation)
        m_ports.navigation->restoreKeyboardFocus();
    if (!answer)
        co_return;
    const bool inside = index < m_order.orderItems.size();
    if (answer->deleteItem) {
        if (inside)
            m_order.orderItems.removeAt(index);
    } else if (answer->item && inside) {
        m_order.orderItems[index] = *answer->item;
    }
    changed();
    persistCurrentTableDraft();
    auto saving = saveOrDeleteAfterLineChange(false);
    const bool removedOnServer = co_await saving;
    if (!guard)
        co_return;
    if (answer->deleteItem) {
        if (removedOnServer)
            showPosOrderSnackBar(QStringLiteral("Đã xóa món khỏi đơn hàng."));
    } else if (answer->item) {
        showPosOrderSnackBar(QStringLiteral("Đã cập nhật món đã chọn."));
    }
}

QCoro::Task<> TablePosScreenController::setOrderNote(QString note)
{
    m_order.orderNote = note.trimmed();
    changed();
    persistCurrentTableDraft();
    if (!m_order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(false);
        co_await saving;
    }
}

QCoro::Task<> TablePosScreenController::showMobileOrderNoteDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->orderNote(m_order.orderNote);
    const std::optional<QString> note = co_await asking;
    if (!guard || !note)
        co_return;
    auto setting = setOrderNote(*note);
    co_await setting;
}

QCoro::Task<> TablePosScreenController::cancelCurrentOrder()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->confirmCancelOrder();
    const std::optional<bool> confirmed = co_await asking;
    if (!guard || confirmed != true)
        co_return;
    auto deleting = deleteCurrentOrderFromServer();
    const bool deleted = co_await deleting;
    if (!guard || !deleted)
        co_return;
    resetCurrentOrder();
    m_deps.scope->invalidatePendingTables();
    showTableChoice();
}

QCoro::Task<> TablePosScreenController::transferOrderToTable(QString areaId, QString areaName, PosTable table)
{
    QPointer<TablePosScreenController> guard(this);
    if (m_table.table && m_table.table->tableId == table.tableId)
        co_return;

    // A table with an order of its own is joined through the merge flow, never overwritten.
    const auto targetDraft = m_deps.scope->draft(table.tableId);
    bool busy = targetDraft && !targetDraft->isEmptyForDrafts();
    if (!busy) {
        if (const auto ids = sessionIds()) {
            std::optional<QString> failure;
            QList<Json> openOrders;
            try {
                auto loading = orders()->getPendingOrders(ids->accountKey, ids->locationId);
                openOrders = co_await loading;
                // A paid order the back office still holds leaves its table free.
                openOrders = m_paidOrders->ledger()->withoutPaid(ids->accountKey, std::move(openOrders));
            } catch (const AppException&) {
                failure = tablePosFailureWords(std::current_exception());
            }
            if (!guard)
                co_return;
            if (failure) {
                showError(QStringLiteral("Không chuyển được bàn: ") + *failure);
                co_return;
            }
            for (const Json& row : openOrders) {
                const QString rowOrderId = pos_json::readText(row, {"order_id"});
                if (pos_json::readText(row, {"table_id"}) == table.tableId && rowOrderId != m_order.orderId)
                    busy = true;
            }
        }
    }
    if (busy) {
        showError(QStringLiteral("Bàn ") + table.tableName +
                  QStringLiteral(" đang có đơn. Vui lòng dùng Gộp bàn để gộp hai đơn."));
        co_return;
    }

    persistCurrentTableDraft();
    const std::optional<QString> previousTableId =
        m_table.table ? std::optional<QString>(m_table.table->tableId) : std::nullopt;
    m_table = TablePosTableContext{areaId, areaName, table};
    changed();
    if (!m_order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(true);
        co_await saving;
        if (!guard)
            co_return;
    }
    if (previousTableId && *previousTableId != table.tableId)
        m_deps.scope->removeDraft(*previousTableId);
    persistCurrentTableDraft();
    changed();
    m_deps.scope->invalidatePendingTables();
}

void TablePosScreenController::applyOrderSurcharge(double amount, double percent)
{
    m_order.surchargeAmount = std::max(0.0, amount);
    m_order.surchargePercent = std::max(0.0, percent);
    changed();
    persistCurrentTableDraft();
    // Like the discount: the server order keeps the surcharge for the next load.
    saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after the surcharge"));
}

QCoro::Task<> TablePosScreenController::showOrderSurchargePicker()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->orderSurcharge();
    const std::optional<TablePosSurchargeSelection> choice = co_await asking;
    if (!guard || !choice)
        co_return;
    applyOrderSurcharge(choice->amount, choice->percent);
}

QCoro::Task<> TablePosScreenController::showEditInvoiceTaxDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->editInvoiceTaxPercent(m_editTaxPercent);
    const std::optional<double> percent = co_await asking;
    if (!guard || !percent)
        co_return;
    setEditTaxPercent(std::clamp(*percent, 0.0, 100.0));
}

QCoro::Task<> TablePosScreenController::showMobileTransferTableDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_table.table || !m_ports.dialogs)
        co_return;
    const QString currentTableId = m_table.table->tableId;
    QList<PosArea> areas;
    QString failure;
    try {
        auto loadingAreas = m_deps.scope->areas();
        areas = co_await loadingAreas;
    } catch (const std::exception&) {
        // The dialog still opens, saying what failed; with no area it offers only "Đóng".
        failure = AppLocalizations::of()(kTransferAreasFailedText) + QLatin1Char('\n')
                  + describeLoadFailure(std::current_exception(), QStringLiteral("TablePosScreenController")).message;
        areas.clear();
    }
    if (!guard)
        co_return;
    // Each area's tables are one request: a floor of thousands of areas offers the first ones.
    if (areas.size() > posAllTablesAreaLimit)
        areas = areas.first(posAllTablesAreaLimit);
    QList<std::optional<QList<PosTable>>> tables;
    for (const PosArea& area : areas) {
        std::optional<QList<PosTable>> list;
        try {
            auto loadingTables = m_deps.scope->tables(area.areaId);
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
        tables.append(list);
    }
    auto asking = m_ports.dialogs->transferTable(areas, tables, currentTableId, failure);
    const std::optional<TablePosTransferChoice> choice = co_await asking;
    if (!guard || !choice)
        co_return;
    auto transferring = transferOrderToTable(choice->area.areaId, choice->area.areaName, choice->table);
    co_await transferring;
}

QCoro::Task<> TablePosScreenController::confirmAndDeleteEditedInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_editingInvoiceId || !m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->confirmDeleteEditedInvoice();
    const std::optional<bool> confirmed = co_await asking;
    if (!guard || confirmed != true)
        co_return;
    auto deleting = deleteEditedInvoice();
    co_await deleting;
}

QCoro::Task<bool> TablePosScreenController::deleteEditedInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_editingInvoiceId)
        co_return false;
    const auto ids = sessionIds();
    if (!ids || !m_deps.container)
        co_return false;
    const QString invoiceId = *m_editingInvoiceId;
    std::optional<QString> failure;
    try {
        auto repository = m_deps.container->read(invoiceRepositoryProvider);
        auto deleting = repository->deleteInvoice(ids->accountKey, ids->locationId, invoiceId);
        co_await deleting;
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (!guard)
        co_return false;
    // A refusal ("success" false included) leaves the invoice listed and the screen editing.
    if (failure) {
        showError(QStringLiteral("Không xóa được hóa đơn: ") + *failure);
        co_return false;
    }
    sales_history::removeInvoiceFromLookupList(*m_deps.container, ids->accountKey, invoiceId, ids->locationId);
    if (m_ports.feedback) {
        m_ports.feedback->hideCurrentMessage();
        m_ports.feedback->showMessage(TablePosMessageKind::Info, QStringLiteral("Đã xóa hóa đơn"),
                                      std::chrono::milliseconds(4000));
    }
    completeInvoiceEdit();
    co_return true;
}

void TablePosScreenController::applyMenuDiscount(const PosDiscount& discount)
{
    if (m_order.orderItems.isEmpty()) {
        showPosOrderSnackBar(QStringLiteral("Thêm món vào đơn trước khi áp giảm giá."));
        return;
    }
    const PosInvoiceDiscount applied = posInvoiceDiscountFromCatalog(discount, orderSubtotalBeforeLineDiscount());
    setInvoiceDiscount(applied.amount, applied.percent);
    showPosOrderSnackBar(QStringLiteral("Đã áp giảm giá \"") + discount.name + QStringLiteral("\" (") +
                         menuDiscountLabel(applied) + QStringLiteral(")."));
}

void TablePosScreenController::showInvoiceDiscountFromProducts()
{
    if (m_ports.summaryPanel && m_ports.summaryPanel->isShown())
        m_ports.summaryPanel->openInvoiceDiscountDialog();
}

QCoro::Task<> TablePosScreenController::showOptionalProductDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!ensureTableSelectedBeforeAdding(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm tuỳ chọn.")))
        co_return;
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->optionalProduct();
    const std::optional<PosOrderItem> line = co_await asking;
    if (!guard || !line)
        co_return;
    auto adding = handleProductAdded(*line);
    co_await adding;
}

void TablePosScreenController::showPosOrderSnackBar(const QString& text)
{
    if (!m_ports.feedback)
        return;
    m_ports.feedback->hideCurrentMessage();
    m_ports.feedback->showMessage(TablePosMessageKind::Floating, text, kTablePosSnackDuration);
}

// ---------------------------------------------------------------- merge tables

QCoro::Task<> TablePosScreenController::showMergeTablesDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (m_isMergingTables || !m_table.table)
        co_return;
    m_isMergingTables = true;
    changed();
    const auto finish = [this, guard] {
        if (!guard)
            return;
        m_isMergingTables = false;
        changed();
    };
    const auto notice = [this](const QString& text) {
        if (m_ports.feedback)
            m_ports.feedback->showMessage(TablePosMessageKind::Info, text, kTablePosErrorDuration);
    };

    std::optional<QString> failure;
    try {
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
        for (const QString& tableId : mergedTables)
            m_deps.scope->removeDraft(tableId);
        applyOrderDataFromServer(merged, pos_json::readText(merged, {"order_code"}), targetOrderId);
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
    finish();
}

}  // namespace brix
