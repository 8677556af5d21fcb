#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/ulid_generator.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/table_sale_payment.h"
#include "features/pos/presentation/pos_failure_words.h"
#include "features/pos/presentation/table_pos/order_panel_print_hooks.h"
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "localization/app_localizations.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"
#include "platform/async/race.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"
#include "printouts/label_print/pos_label_print_order_utils.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace brix {

namespace {

// A payment message: a whole sentence in the active language wherever a text is wanted.
struct PaymentText {
    TextPair pair;
    operator QString() const { return AppLocalizations::of()(pair); }
};

const PaymentText kPaymentNoStoreText{{"Vui lòng chọn account và location trước khi thanh toán.",
                                       "Please choose an account and a store before taking payment."}};
const PaymentText kPaymentNoAccountIdText{
    {"Tài khoản đăng nhập chưa có mã tài khoản trên hệ thống. Vui lòng đăng nhập lại trước khi thanh toán.",
     "The signed-in account has no account id on the system. Please sign in again before taking payment."}};
const PaymentText kPaymentOrderNotSavedText{{"Không lưu được đơn hàng. Vui lòng thử lại trước khi thanh toán.",
                                             "The order could not be saved. Please try again before taking payment."}};
const PaymentText kPaymentBelowTotalText{{"Số tiền thanh toán phải lớn hơn hoặc bằng thành tiền.",
                                          "The amount paid must be at least the total."}};
const PaymentText kPaymentPartsMismatchText{{"Tổng tiền các phương thức chưa khớp thành tiền.",
                                             "The amounts of the payment methods do not add up to the total."}};
const PaymentText kPaymentInvoiceFailedPrefix{{"Không lưu được hoá đơn: ", "Could not save the invoice: "}};
const PaymentText kPreviewFailedLead{{"Không chuẩn bị được bản xem hoá đơn", "Could not prepare the receipt preview"}};
const PaymentText kLabelsFailedLead{{"Không in được tem", "Could not print the labels"}};
const PaymentText kReceiptFailedLead{{"Không in được hoá đơn", "Could not print the receipt"}};

// "<method> thành công", and "(đang chờ đồng bộ)" while the sale waits in the outbox.
TextPair paymentDonePair(OrderPaymentMethod method, bool queued)
{
    switch (method) {
    case OrderPaymentMethod::card:
        return queued ? TextPair{"Thanh toán bằng thẻ thành công (đang chờ đồng bộ)",
                                 "Card payment successful (waiting to sync)"}
                      : TextPair{"Thanh toán bằng thẻ thành công", "Card payment successful"};
    case OrderPaymentMethod::voucher:
        return queued ? TextPair{"Thanh toán bằng voucher thành công (đang chờ đồng bộ)",
                                 "Voucher payment successful (waiting to sync)"}
                      : TextPair{"Thanh toán bằng voucher thành công", "Voucher payment successful"};
    case OrderPaymentMethod::cash:
        break;
    }
    return queued ? TextPair{"Thanh toán tiền mặt thành công (đang chờ đồng bộ)",
                             "Cash payment successful (waiting to sync)"}
                  : TextPair{"Thanh toán tiền mặt thành công", "Cash payment successful"};
}

constexpr TextPair kOrderAlreadyPaidText{
    "Đơn hàng này đã được thanh toán và đang chờ gửi lên hệ thống, không thể thanh toán lại.",
    "This order has been paid and is waiting to be sent; it cannot be paid again."};
constexpr TextPair kOrderPaidText{"Đơn hàng này đã được thanh toán, không thể thanh toán lại.",
                                  "This order has been paid; it cannot be paid again."};
// Another till's sale of the order was stored first: this press took nothing.
constexpr TextPair kOrderPaidElsewhereText{
    "Đơn hàng này đã được thanh toán ở máy khác. Lần thanh toán này không được ghi nhận, vui lòng hoàn lại tiền "
    "cho khách.",
    "This order was already paid on another till. This payment was not recorded; please give the customer their "
    "money back."};
constexpr TextPair kOrderBeingPaidState{"Đang thanh toán…", "Being paid…"};
constexpr TextPair kOrderPaidWaitingState{"Đã thanh toán, chờ gửi đi.",
                                          "Paid, waiting to be sent."};
constexpr TextPair kOrderPaidState{"Đã thanh toán.", "Paid."};
constexpr TextPair kTablePaidWaitingState{"Đơn của bàn đã thanh toán, chờ gửi đi.",
                                          "The table's paid order waits to be sent."};

// Why an order paid on this device is not paid again: its sale or deletion still waits,
// or it is all done.
QString orderPaidRefusal(const PaidOrderLedger& ledger, const QString& accountKey, const QString& orderId)
{
    return AppLocalizations::of()(ledger.contains(accountKey, orderId) ? kOrderAlreadyPaidText : kOrderPaidText);
}

// What the sale's send left for the payment: its outcome, or the refusal it threw.
struct SaleSend {
    std::optional<InvoiceCreateOutcome> outcome;
    std::exception_ptr error;
};

// Sends the sale; `ended` completes when it ended, with the outcome decided in `wait`
// (a send that ended without an answer is decided by its end).
QCoro::Task<> sendSale(std::shared_ptr<InvoiceOutboxService> service, QString accountKey, RecordedInvoiceSale sale,
                       std::shared_ptr<SaleWait> wait, std::shared_ptr<SaleSend> sent, async::Completion<> ended)
{
    try {
        auto sending = service->sendRecordedInvoice(std::move(accountKey), std::move(sale), wait);
        sent->outcome = co_await sending;
    } catch (...) {
        sent->error = std::current_exception();
    }
    wait->answer();
    ended.complete();
}

// Waits for `task` for no longer than `limit`; with no time left the wait ends at once (no
// timer turn), and the task runs on in the background either way.
QCoro::Task<async::RaceOutcome> waitWithin(TimerFactory& timers, QCoro::Task<> task, std::chrono::milliseconds limit,
                                           QString what, async::FailureHandler onFailure = {})
{
    if (limit > std::chrono::milliseconds(0)) {
        auto waiting = timers.runWithin(std::move(task), limit, std::move(what), std::move(onFailure));
        co_return co_await waiting;
    }
    async::Completion<> spent;
    spent.complete();
    auto racing = async::race(std::move(task), spent, std::move(what), std::move(onFailure));
    co_return co_await racing;
}

QCoro::Task<> saveOrderInto(QPointer<TablePosScreenController> controller,
                            std::shared_ptr<TablePosScreenController::SavedOrderRef> saved)
{
    if (!controller)
        co_return;
    auto saving = controller->ensurePendingOrderSaved(TablePosSaveFeedback::quiet);
    *saved = co_await saving;
}

QString paymentErrorText(const std::exception_ptr& error)
{
    return exceptionText(error);
}

// What the cashier hears of a sale that did not end as a sale here: another till's sale of
// the order handed back, or the refusal in the shop's words.
std::pair<TablePosMessageKind, QString> saleNotTakenText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PaidByAnotherSale&) {
        return {TablePosMessageKind::Warning, AppLocalizations::of()(kOrderPaidElsewhereText)};
    } catch (...) {
    }
    return {TablePosMessageKind::Error,
            posFailureSentence(kPaymentInvoiceFailedPrefix, error, QStringLiteral("OrderPanelPayment"))};
}

// A step after the sale that failed: `lead` with the print's own message when it has one,
// else `lead` alone (its internals go to the log, never to the cashier).
QString paymentStepFailure(const QString& lead, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OrderPanelPrintMessage& message) {
        return lead + QStringLiteral(": ") + QString::fromUtf8(message.what());
    } catch (...) {
    }
    qDebug().noquote() << "OrderPanelPayment:" << lead << paymentErrorText(error);
    return lead + QLatin1Char('.');
}

// The paid order's table frees itself at once (its order is passed over from the sale's
// write on) and the paid order is reset where it is, on the panel or kept for its table; the
// order's deletion is the account's worker's, asked to look now. False when the screen went
// first.
QCoro::Task<bool> settlePaidOrder(QPointer<TablePosScreenController> controller,
                                  std::shared_ptr<InvoiceOutboxService> outbox, std::optional<QString> draftKey,
                                  QString orderId)
{
    if (!controller)
        co_return false;
    controller->askSaleWorkerToLook(outbox);
    controller->invalidatePendingTables();
    auto clearing = controller->clearOrderAfterPayment(std::move(draftKey), std::move(orderId));
    co_await clearing;
    co_return true;
}

QString paymentDoneText(OrderPaymentMethod method, bool queued, const QStringList& warnings, const QStringList& notes)
{
    QString text = AppLocalizations::of()(paymentDonePair(method, queued));
    for (const QString& warning : warnings)
        text += QLatin1Char('\n') + warning;
    for (const QString& note : notes)
        text += QLatin1Char('\n') + note;
    return text;
}

}  // namespace

struct OrderPanelPayment::PreviewBuild {
    std::optional<PendingPaidInvoicePreview> preview;
    std::optional<QString> failure;  // what the cashier is told instead
    async::Completion<> built;
};

OrderPanelPayment::OrderPanelPayment(TablePosScreenController& controller, std::function<OrderSummaryTotals()> totals,
                                     OrderPanelPaymentDependencies dependencies, QObject* parent)
    : QObject(parent), m_controller(controller), m_totals(std::move(totals)), m_deps(std::move(dependencies))
{
    setObjectName(QStringLiteral("orderPanelPayment"));
}

OrderPanelPayment::~OrderPanelPayment() = default;

std::shared_ptr<InvoiceOutboxService> OrderPanelPayment::outbox() const
{
    if (m_deps.outbox)
        return m_deps.outbox;
    return m_controller.invoiceOutbox();
}

const Clock& OrderPanelPayment::clock() const
{
    return m_deps.clock ? *m_deps.clock : SystemClock::instance();
}

void OrderPanelPayment::tell(TablePosMessageKind kind, const QString& text, bool afterPayment)
{
    emit messageShown(kind, text, afterPayment);
}

bool OrderPanelPayment::canOpen() const
{
    return !m_controller.orderItems().isEmpty() && !paymentRefusal();
}

std::optional<QString> OrderPanelPayment::accountKey() const
{
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        return std::nullopt;
    const std::optional<AccountSession> session = container->read(sessionManagerProvider)->currentSession();
    if (!session)
        return std::nullopt;
    return session->config.id;
}

bool OrderPanelPayment::orderPaid() const
{
    const std::optional<QString>& orderId = m_controller.orderId();
    if (!orderId || orderId->isEmpty())
        return false;
    const std::optional<QString> account = accountKey();
    return account && m_controller.paidOrders().isPaid(*account, *orderId);
}

bool OrderPanelPayment::shownOrderBeingPaid() const
{
    return m_controller.ordersBeingPaid().contains(m_controller.currentDraftKey(), m_controller.orderId());
}

std::optional<QString> OrderPanelPayment::paymentRefusal() const
{
    if (shownOrderBeingPaid())
        return orderBeingPaidText();
    if (orderPaid())
        return orderPaidRefusal(*m_controller.paidOrders().ledger(), *accountKey(), *m_controller.orderId());
    return std::nullopt;
}

std::optional<QString> OrderPanelPayment::paidStateText() const
{
    // Said of the table being paid only, also when the paid lines have left its panel.
    if (shownOrderBeingPaid())
        return AppLocalizations::of()(kOrderBeingPaidState);
    if (orderPaid())
        return AppLocalizations::of()(
            m_controller.paidOrders().isAwaitingDeletion(*accountKey(), *m_controller.orderId()) ? kOrderPaidWaitingState
                                                                                                : kOrderPaidState);
    const std::optional<PosTable>& table = m_controller.selectedTable();
    const std::optional<QString> account = accountKey();
    if (!table || !account || !m_controller.orderItems().isEmpty())
        return std::nullopt;
    // Only while this device holds paid orders whose sale waits is the outbox asked.
    const std::shared_ptr<const PaidOrderLedger> ledger = m_controller.paidOrders().ledger();
    const auto paid = ledger->ordersOf(*account);
    const bool waiting = std::any_of(paid.cbegin(), paid.cend(), [&](const auto& order) {
        return !ledger->pendingSale(*account, order.second).isEmpty();
    });
    if (!waiting)
        return std::nullopt;
    try {
        const std::shared_ptr<InvoiceOutboxService> service = outbox();
        if (!service)
            return std::nullopt;
        for (const PaidOrderAwaitingSale& order : service->paidOrdersAwaitingSale(*account)) {
            if (order.tableId == table->tableId && ledger->contains(*account, order.orderId))
                return AppLocalizations::of()(kTablePaidWaitingState);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "OrderPanelPayment: paid sales not read:" << exceptionText(error);
    }
    return std::nullopt;
}

std::optional<QString> OrderPanelPayment::shownOrderKey() const
{
    return m_controller.currentDraftKey();
}

double OrderPanelPayment::amountDue() const
{
    return m_totals().grandTotal;
}

QString OrderPanelPayment::customerName() const
{
    return paymentCustomerName(m_controller.selectedCustomer());
}

QCoro::Task<bool> OrderPanelPayment::handlePayment(OrderPaymentMethod method, double enteredAmount,
                                                   std::optional<PaymentBreakdown> breakdown)
{
    // One payment of an order at a time, whatever asks for it; a second one is refused in
    // words. Another table's order is paid meanwhile.
    if (const std::optional<QString> refusal = paymentRefusal()) {
        tell(TablePosMessageKind::Info, *refusal);
        co_return false;
    }
    QPointer<OrderPanelPayment> guard(this);
    QPointer<TablePosScreenController> controller(&m_controller);
    // The order pressed for is known by its table's draft key (and its server id): the
    // payment runs on it whatever table is shown meanwhile.
    const std::optional<QString> draftKey = m_controller.currentDraftKey();
    const QString tableName = m_controller.selectedTable() ? m_controller.selectedTable()->tableName : QString();
    if (draftKey)
        m_controller.ordersBeingPaid().begin(*draftKey, m_controller.orderId());
    emit payingChanged();
    const auto ended = [&] {
        if (controller && draftKey)
            controller->ordersBeingPaid().end(*draftKey);
        if (!guard)
            return;
        // The run's preview is kept by the order it was for.
        if (m_pendingPreview)
            m_keptPreviews.append({draftKey, tableName, std::exchange(m_pendingPreview, nullptr)});
        emit payingChanged();
    };
    bool paid = false;
    try {
        auto running = runPayment(method, enteredAmount, breakdown);
        paid = co_await running;
    } catch (...) {
        ended();
        throw;
    }
    ended();
    co_return paid;
}

OrderInvoicePayloadInputs OrderPanelPayment::saleOf(const AccountConfig& config, const OrderSummaryTotals& totals) const
{
    OrderInvoicePayloadInputs sale;
    sale.accountId = config.accountId.value_or(0);
    sale.accountNo = config.accountNo;
    sale.locationId = config.locationId.value_or(0);
    sale.locationName = config.locationName;
    sale.orderFullname = config.orderFullname;
    sale.table = m_controller.selectedTable();
    sale.areaId = m_controller.areaId();
    sale.areaName = m_controller.areaName();
    sale.customer = m_controller.selectedCustomer();
    sale.details = m_controller.orderItems();
    sale.note = m_controller.orderNote();
    sale.subtotal = totals.subtotal;
    sale.lineDiscount = totals.lineDiscount;
    sale.invoiceDiscountAmount = totals.invoiceDiscount;
    sale.surcharge = totals.surcharge;
    sale.tax = totals.tax;
    sale.grandTotal = totals.grandTotal;
    return sale;
}

QCoro::Task<bool> OrderPanelPayment::runPayment(OrderPaymentMethod method, double enteredAmount,
                                                std::optional<PaymentBreakdown> breakdown)
{
    QPointer<OrderPanelPayment> guard(this);
    QPointer<TablePosScreenController> controller(&m_controller);
    if (m_controller.orderItems().isEmpty())
        co_return false;
    if (m_controller.tableManagementEnabled() && (!m_controller.selectedTable() || !m_controller.areaId()))
        co_return false;

    ProviderContainer* container = m_controller.providerContainer();
    const std::optional<AccountSession> session =
        container ? container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    if (!session || !session->config.locationId) {
        tell(TablePosMessageKind::Info, kPaymentNoStoreText);
        co_return false;
    }
    const AccountConfig config = session->config;
    // The store id is no account: without the account's own id the sale would be booked
    // to a wrong account.
    if (!config.accountId) {
        tell(TablePosMessageKind::Warning, kPaymentNoAccountIdText);
        co_return false;
    }
    const QString accountKey = config.id;
    const qint64 accountId = *config.accountId;

    // The cashier hears of the sale within one deadline of pressing pay, however slowly the
    // back office answers.
    const Clock& deadlineClock = clock();
    const QDateTime pressedAt = deadlineClock.now();
    const auto deadlineLeft = [&deadlineClock, pressedAt, deadline = m_deps.answerDeadline] {
        const qint64 spent = std::max<qint64>(0, pressedAt.msecsTo(deadlineClock.now()));
        return std::max(std::chrono::milliseconds(0), deadline - std::chrono::milliseconds(spent));
    };
    const std::shared_ptr<const PaidOrderLedger> paidLedger = m_controller.paidOrders().ledger();
    std::optional<QString> orderId = m_controller.orderId();
    std::optional<QString> orderCode = m_controller.orderCode();
    if (orderId && paidLedger->paidHere(accountKey, *orderId)) {
        tell(TablePosMessageKind::Info, orderPaidRefusal(*paidLedger, accountKey, *orderId));
        co_return false;
    }
    // The order as pay was pressed, taken once: the sale, its receipt and labels and the reset
    // after it are of this order, whatever table the cashier opens while the back office
    // answers.
    OrderInvoicePayloadInputs sale = saleOf(config, m_totals());
    const std::optional<QString> draftKey = m_controller.currentDraftKey();
    std::optional<OrderPrintSnapshot> printed;
    if (m_printHooks)
        printed = m_printHooks->snapshotPaidOrder();
    // An order without a code of its own keeps the reference made for it now, with its draft.
    std::optional<QString> keptReference;
    if (!orderCode || orderCode->trimmed().isEmpty())
        keptReference = m_controller.paymentReferenceFor(std::nullopt, accountId, pressedAt);
    // The timers are the application's (or a test's), not this panel's: what follows the sale
    // must not depend on the panel still being there.
    TimerFactory* const depsTimers = m_deps.timers;
    TimerFactory& timers = depsTimers ? *depsTimers : QtTimerFactory::instance();

    // An order the back office holds already is sold as it stands: no save before the sale.
    // Only an order without its server id, or one whose save is still on its way, waits,
    // within the deadline: past it an order with its id is sold with the lines the sale
    // carries. The save says nothing of its failure meanwhile; this payment says what counts.
    if (!orderId || m_controller.isSavingOrder()) {
        auto saved = std::make_shared<TablePosScreenController::SavedOrderRef>();
        auto saving = waitWithin(timers, saveOrderInto(controller, saved), deadlineLeft(),
                                 QStringLiteral("OrderPanelPayment: order save"), [](const std::exception_ptr& error) {
                                     qDebug().noquote()
                                         << "OrderPanelPayment: order save failed:" << paymentErrorText(error);
                                 });
        const async::RaceOutcome raced = co_await saving;
        if (!guard || !controller)
            co_return false;
        if (raced == async::RaceOutcome::failed) {
            tell(TablePosMessageKind::Warning, kPaymentOrderNotSavedText);
            co_return false;
        }
        // The panel is asked only while it still shows the table paid for.
        const bool shown = m_controller.currentDraftKey() == draftKey;
        if (saved->orderId)
            orderId = saved->orderId;
        else if (shown && m_controller.orderId())
            orderId = m_controller.orderId();
        if (saved->orderCode)
            orderCode = saved->orderCode;
        else if (shown && m_controller.orderCode())
            orderCode = m_controller.orderCode();
    }
    if (!orderId || orderId->isEmpty()) {
        tell(TablePosMessageKind::Warning, kPaymentOrderNotSavedText);
        co_return false;
    }
    if (paidLedger->paidHere(accountKey, *orderId)) {
        tell(TablePosMessageKind::Info, orderPaidRefusal(*paidLedger, accountKey, *orderId));
        co_return false;
    }

    const QDateTime now = clock().now();
    const QString referenceCode = orderCode && !orderCode->trimmed().isEmpty()
                                      ? m_controller.paymentReferenceFor(orderCode, accountId, now)
                                      : keptReference.value_or(QString());
    if (printed) {
        // Its labels were counted under the order saved meanwhile.
        if (orderCode)
            printed->orderCode = orderCode;
        printed->labelSessionKey = resolvePosOrderLabelPrintSessionKey(
            orderId, sale.table ? std::optional<QString>(sale.table->tableId) : std::nullopt);
    }
    sale.referenceCode = referenceCode;
    sale.invoiceDate = paymentInvoiceDate(now);

    // The sale is written to the outbox with the order it pays, in one durable write: from
    // it on the order is paid, even through a kill. A refusal of the amounts or a failed
    // write leaves the order as it is and the sheet open.
    std::shared_ptr<InvoiceOutboxService> service = outbox();
    RecordedInvoiceSale written;
    try {
        auto checked = writeTableSalePayment(service.get(), accountKey, {method, enteredAmount, breakdown},
                                             std::move(sale), *orderId, UlidGenerator::generate());
        if (const auto* refusal = std::get_if<TableSalePaymentRefusal>(&checked)) {
            tell(TablePosMessageKind::Info,
                 *refusal == TableSalePaymentRefusal::belowTotal ? kPaymentBelowTotalText : kPaymentPartsMismatchText);
            co_return false;
        }
        written = std::get<RecordedInvoiceSale>(std::move(checked));
    } catch (const OrderPaidAlready&) {
        // A sale of another press pays the order already (another screen, or one stored and
        // deleted since): it is paid, and this press sells nothing.
        emit payingChanged();
        tell(TablePosMessageKind::Info, orderPaidRefusal(*paidLedger, accountKey, *orderId));
        co_return false;
    } catch (...) {
        tell(TablePosMessageKind::Error,
             posFailureSentence(kPaymentInvoiceFailedPrefix, std::current_exception(), QStringLiteral("OrderPanelPayment")));
        co_return false;
    }
    const QString eventId = written.earlier ? written.earlier->eventId : written.event.id;
    const QString writtenReference = written.referenceCode;
    // The sale's record marks the order paid: every screen of this device reads it so.
    emit payingChanged();

    // The send, waited for no longer than the rest of the deadline; past it the sale goes
    // on in the background, queued, and the cashier is told so. The first of the deadline
    // and the answer decides, in the step it arrives in (SaleWait): a refusal after the
    // deadline keeps the sale, listed as refused, never forgets it under a "queued".
    auto wait = std::make_shared<SaleWait>();
    auto sent = std::make_shared<SaleSend>();
    async::Completion<> decided;
    async::detach(sendSale(service, accountKey, std::move(written), wait, sent, decided),
                  QStringLiteral("OrderPanelPayment: sale"));
    std::unique_ptr<Timer> deadline;
    if (const std::chrono::milliseconds left = deadlineLeft(); left > std::chrono::milliseconds(0)) {
        deadline = timers.singleShot(left, [wait, decided] {
            if (wait->stopWaiting())
                decided.complete();
        });
    } else if (wait->stopWaiting()) {
        decided.complete();
    }
    co_await decided;
    deadline.reset();
    TableSalePaymentResult recorded;
    if (wait->stoppedWaiting()) {
        recorded.outcome = InvoiceCreateOutcome{InvoiceCreateDispatchResult::queuedForSync, std::nullopt, eventId,
                                                writtenReference};
    } else if (sent->error) {
        // Refused: the back office stored nothing and the outbox forgot the sale with its
        // mark, so the order is open again. Another till's sale handed back: the order is
        // paid, and nothing was taken here.
        const auto [kind, text] = saleNotTakenText(sent->error);
        if (guard) {
            emit payingChanged();
            tell(kind, text);
        }
        co_return false;
    } else {
        recorded.outcome = std::move(*sent->outcome);
    }
    const InvoiceCreateOutcome& outcome = recorded.outcome;

    // From here on the sale is recorded: each later step fails alone, as a warning, and the
    // order is reset whatever happens. The order is paid from this moment, before any
    // printer is waited on: a stop or a closed screen from here on must not let it be paid
    // again.
    const bool queued = outcome.result == InvoiceCreateDispatchResult::queuedForSync;
    // Handed on, not copied: a large answer would be copied (and freed) on the loop.
    std::optional<Json> invoice = queued ? std::nullopt : std::move(recorded.outcome.invoice);
    // A second sale of the order's code went under the code with a suffix.
    const QString sentReference = outcome.referenceCode.isEmpty() ? referenceCode : outcome.referenceCode;
    QStringList warnings;
    std::shared_ptr<PreviewBuild> preview;
    if (!guard || !m_printHooks)
        printed.reset();
    if (printed) {
        // The preview is built beside the outcome, never before it (the store's details may
        // come from a slow back office), and shown once the sheet closed.
        preview = std::make_shared<PreviewBuild>();
        // A preview and an automatic print exclude each other: the answer goes to the one
        // wanted, never copied (a hostile back office's answer is tens of megabytes).
        std::optional<Json> previewed =
            m_printHooks->wantsPaidInvoicePreview() ? std::exchange(invoice, std::nullopt) : std::nullopt;
        async::detach(buildPreview(m_printHooks, std::move(previewed), sentReference, *printed, preview),
                      QStringLiteral("OrderPanelPayment: receipt preview"));
    }

    auto settling = settlePaidOrder(controller, service, draftKey, *orderId);
    const bool settled = co_await settling;
    if (!settled || !guard)
        co_return true;
    // A preview that failed at once is told with the outcome; a later failure when it is
    // wanted.
    if (preview && preview->built.isDone() && preview->failure)
        warnings << *std::exchange(preview->failure, std::nullopt);
    m_pendingPreview = std::move(preview);
    // The warning colour is kept for what needs the cashier's eye: a queued sale, a failed
    // step.
    tell(warnings.isEmpty() && !queued ? TablePosMessageKind::Info : TablePosMessageKind::Warning,
         paymentDoneText(method, queued, warnings, {}), true);
    emit paymentCompleted();
    // A printer that does not answer must not hold the outcome: the prints follow it.
    if (printed)
        async::detach(printAfterSale(method, queued, warnings, std::move(invoice), sentReference, std::move(*printed)),
                      QStringLiteral("OrderPanelPayment: printing after the sale"));
    co_return true;
}

QCoro::Task<> OrderPanelPayment::printAfterSale(OrderPaymentMethod method, bool queued, QStringList warnings,
                                                std::optional<Json> invoice, QString sentReference,
                                                OrderPrintSnapshot order)
{
    QPointer<OrderPanelPayment> guard(this);
    ++m_printsAfterSale;
    QStringList failures;
    QStringList notes;
    if (guard && m_printHooks) {
        try {
            auto labels = m_printHooks->tryPrintLabelsOnPaymentIfNeeded(order);
            co_await labels;
        } catch (...) {
            failures << paymentStepFailure(kLabelsFailedLead, std::current_exception());
        }
    }
    if (guard && m_printHooks) {
        try {
            auto printing = m_printHooks->tryAutoPrintOnPaymentSuccess(std::move(invoice), sentReference, std::move(order));
            co_await printing;
        } catch (const OrderPanelPrintMessage& message) {
            // No receipt printer chosen yet is a note of a sale that went well.
            if (message.notice())
                notes << QString::fromUtf8(message.what());
            else
                failures << paymentStepFailure(kReceiptFailedLead, std::current_exception());
        } catch (...) {
            failures << paymentStepFailure(kReceiptFailedLead, std::current_exception());
        }
    }
    if (!guard)
        co_return;
    --m_printsAfterSale;
    // Said again with the outcome, which the message replaces.
    if (!failures.isEmpty() || !notes.isEmpty()) {
        warnings << failures;
        tell(warnings.isEmpty() && !queued ? TablePosMessageKind::Info : TablePosMessageKind::Warning,
             paymentDoneText(method, queued, warnings, notes), true);
    }
    if (m_printsAfterSale == 0)
        emit printingAfterSaleEnded();
}

QCoro::Task<> OrderPanelPayment::buildPreview(OrderPanelPrintHooks* hooks, std::optional<Json> invoice,
                                              QString reference, OrderPrintSnapshot order,
                                              std::shared_ptr<PreviewBuild> build)
{
    try {
        auto building = hooks->buildPendingPaidInvoicePreviewIfNeeded(std::move(invoice), std::move(reference),
                                                                      std::move(order));
        build->preview = co_await building;
    } catch (...) {
        build->failure = paymentStepFailure(kPreviewFailedLead, std::current_exception());
    }
    build->built.complete();
}

bool OrderPanelPayment::hasPendingPreview() const
{
    const auto pending = [](const std::shared_ptr<PreviewBuild>& build) {
        return build && (!build->built.isDone() || build->preview);
    };
    return pending(m_pendingPreview) || std::any_of(m_keptPreviews.cbegin(), m_keptPreviews.cend(),
                                                    [&](const KeptPreview& kept) { return pending(kept.build); });
}

QCoro::Task<> OrderPanelPayment::showPendingPaidInvoicePreviewIfNeeded(std::optional<QString> paidFor)
{
    QPointer<OrderPanelPayment> guard(this);
    qsizetype found = -1;
    for (qsizetype i = m_keptPreviews.size() - 1; i >= 0 && found < 0; --i) {
        if (!paidFor || m_keptPreviews.at(i).draftKey == paidFor)
            found = i;
    }
    if (found < 0)
        co_return;
    KeptPreview kept = m_keptPreviews.takeAt(found);
    // One pass of the event loop: the closed sheet is gone before the preview shows.
    auto turn = QtTimerFactory::instance().sleep(std::chrono::milliseconds(0));
    co_await turn;
    const async::Completion<> built = kept.build->built;
    co_await built;
    if (!guard)
        co_return;
    if (kept.build->failure) {
        tell(TablePosMessageKind::Warning, *kept.build->failure, true);
        co_return;
    }
    if (!m_printHooks || !kept.build->preview)
        co_return;
    // The cashier went on to another table: a dialog there would take the clicks and keys
    // meant for it, so the receipt waits on the panel until it is asked for.
    if (paidFor && m_controller.currentDraftKey() != paidFor) {
        m_offeredReceipts.prepend(std::move(kept));
        emit receiptOfferChanged();
        co_return;
    }
    auto showing = m_printHooks->showPaidInvoicePreviewDialog(std::move(*kept.build->preview));
    co_await showing;
}

std::optional<QString> OrderPanelPayment::offeredReceiptTable() const
{
    if (m_offeredReceipts.isEmpty())
        return std::nullopt;
    return m_offeredReceipts.constFirst().tableName;
}

QCoro::Task<> OrderPanelPayment::openOfferedReceipt()
{
    if (m_offeredReceipts.isEmpty())
        co_return;
    KeptPreview offered = m_offeredReceipts.takeFirst();
    emit receiptOfferChanged();
    if (!m_printHooks || !offered.build->preview)
        co_return;
    auto showing = m_printHooks->showPaidInvoicePreviewDialog(std::move(*offered.build->preview));
    co_await showing;
}

void OrderPanelPayment::dismissOfferedReceipt()
{
    if (m_offeredReceipts.isEmpty())
        return;
    m_offeredReceipts.removeFirst();
    emit receiptOfferChanged();
}

}  // namespace brix
