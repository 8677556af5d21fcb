#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_providers.h"
#include "core/storage/storage_providers.h"
#include "core/sync/offline_startup.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"
#include "sales/store/store_sell_vat.h"
#include "sales/store/table_management_enabled_provider.h"
#include "features/pos/presentation/table_pos/table_pos_save_queue.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace brix {

namespace {

QString tablePosErrorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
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
    if (m_deps.container || m_deps.outbox) {
        m_paidOrders->setSaleStoredCheck([this](const QString& accountKey, const QString& eventId) {
            try {
                const auto service = invoiceOutbox();
                return service && service->saleStored(accountKey, eventId);
            } catch (const std::exception& error) {
                qDebug().noquote() << "TablePosScreen: sale not checked:" << exceptionText(error);
            }
            return false;
        });
    }
    connect(m_paidOrders, &PaidOrderDeletions::orderDeleted, this, [this](const QString& orderId) {
        dropDraftsOfPaidOrders(orderId);
        invalidatePendingTables();
    });
}

bool TablePosScreenController::isPaidOrder(const QString& orderId) const
{
    const auto ids = sessionIds();
    return ids && m_paidOrders->isAwaitingDeletion(ids->accountKey, orderId);
}

void TablePosScreenController::dropDraftsOfPaidOrders(const QString& deletedOrderId)
{
    if (!m_deps.scope)
        return;
    for (const QString& key : m_deps.scope->draftKeys()) {
        const auto draft = m_deps.scope->draft(key);
        if (!draft || !draft->orderId)
            continue;
        if ((!deletedOrderId.isEmpty() && *draft->orderId == deletedOrderId) || isPaidOrder(*draft->orderId))
            m_deps.scope->removeDraft(key);
    }
}

TablePosScreenController::~TablePosScreenController() = default;

bool TablePosScreenController::isSavingOrder() const
{
    return m_saves->isSaving();
}

std::shared_ptr<InvoiceOutboxService> TablePosScreenController::invoiceOutbox() const
{
    if (m_deps.outbox)
        return m_deps.outbox;
    return m_deps.container ? m_deps.container->read(invoiceOutboxServiceProvider) : nullptr;
}

void TablePosScreenController::restorePaidOrdersFromOutbox(const QString& accountKey)
{
    try {
        const auto service = invoiceOutbox();
        if (!service)
            return;
        const std::shared_ptr<PaidOrderLedger> ledger = m_paidOrders->ledger();
        for (const PaidOrderAwaitingSale& order : service->paidOrdersAwaitingSale(accountKey)) {
            if (!ledger->contains(accountKey, order.orderId))
                ledger->remember(accountKey, order.locationId, order.orderId, order.eventId);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "TablePosScreen: paid sales not read:" << exceptionText(error);
    }
}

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
    // The drafts of orders paid while their screen closed (the receipt printing) go first:
    // once the order is deleted nothing would tell them from open orders.
    dropDraftsOfPaidOrders();
    // Deletions of paid orders still owed from before the restart, whatever table is
    // opened next. An order is paid from the moment its sale is in the outbox: one whose
    // mark here was cut off by a stop is marked again first.
    if (const auto ids = sessionIds()) {
        restorePaidOrdersFromOutbox(ids->accountKey);
        m_paidOrders->retryAllInBackground(orders(), ids->accountKey);
    }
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
    return session ? store_sell_vat::fromSystemParameters(session->config.systemParameters) : 0;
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

}  // namespace brix
