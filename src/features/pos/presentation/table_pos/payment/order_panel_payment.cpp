#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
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
#include <cmath>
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
const PaymentText kPaymentOrderHoldsMoreText{
    {"Đơn của bàn có thêm món so với lúc bấm thanh toán. Đơn đã được cập nhật, vui lòng kiểm tra và thu theo tổng mới.",
     "The table's order holds more than when pay was pressed. The order has been updated; please check it and take "
     "the new total."}};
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
bool paidByAnotherSale(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const PaidByAnotherSale&) {
        return true;
    } catch (...) {
    }
    return false;
}

std::pair<TablePosMessageKind, QString> saleNotTakenText(const std::exception_ptr& error)
{
    if (paidByAnotherSale(error))
        return {TablePosMessageKind::Warning, AppLocalizations::of()(kOrderPaidElsewhereText)};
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

// One press of pay: the order it was pressed for, taken once, and what the steps after it
// learn of that order. The sale, its receipt and labels and the reset after it are of this
// order, whatever table the cashier opens while the back office answers.
struct OrderPanelPayment::PressedOrder {
    QString accountKey;
    qint64 accountId = 0;
    // The order as the cashier saw it at the press: what is sold.
    OrderInvoicePayloadInputs sale;
    std::optional<QString> draftKey;
    std::optional<OrderPrintSnapshot> printed;
    std::shared_ptr<const PaidOrderLedger> paidLedger;
    std::optional<QString> orderId;
    std::optional<QString> orderCode;
    // An order without a code of its own keeps the reference made for it at the press.
    std::optional<QString> keptReference;
    // The reference the sale is written under.
    QString referenceCode;
    // The order's state and table as pressed for, its server id and code once saved: what
    // its table gets back as its kept order when the back office refuses the sale.
    TablePosOrderState kept;
    TablePosTableContext place;
    // The outcome comes within one deadline of the press, however slowly the back office
    // answers. The clock and the timers are the application's (or a test's), not the panel's:
    // what follows the sale must not depend on the panel still being there.
    const Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    QDateTime pressedAt;
    std::chrono::milliseconds deadline{0};

    std::chrono::milliseconds deadlineLeft() const
    {
        const qint64 spent = std::max<qint64>(0, pressedAt.msecsTo(clock->now()));
        return std::max(std::chrono::milliseconds(0), deadline - std::chrono::milliseconds(spent));
    }
};

// What the send within the deadline left: the deadline came first (the sale goes on in the
// background, queued), or the answer, with its outcome or the refusal it threw.
struct OrderPanelPayment::SaleAnswer {
    bool deadlineFirst = false;
    std::optional<InvoiceCreateOutcome> outcome;
    std::exception_ptr refusal;
    // The sale as written: a queued outcome names it.
    QString eventId;
    QString writtenReference;
};

// A sale recorded (created or queued), as the cashier is told of it and its receipt printed.
struct OrderPanelPayment::PaidSale {
    bool queued = false;
    std::optional<Json> invoice;
    // The reference the sale went under: a second sale of the order's code went under the
    // code with a suffix.
    QString sentReference;
    QStringList warnings;
};

QCoro::Task<bool> OrderPanelPayment::runPayment(OrderPaymentMethod method, double enteredAmount,
                                                std::optional<PaymentBreakdown> breakdown)
{
    QPointer<OrderPanelPayment> guard(this);
    QPointer<TablePosScreenController> controller(&m_controller);
    const std::shared_ptr<PressedOrder> order = takePressedOrder();
    if (!order)
        co_return false;
    auto saving = saveAndCompare(order);
    const bool saved = co_await saving;
    if (!guard || !controller || !saved)
        co_return false;
    const std::shared_ptr<InvoiceOutboxService> service = outbox();
    std::optional<RecordedInvoiceSale> written = writeSale(service, *order, {method, enteredAmount, breakdown});
    if (!written)
        co_return false;
    auto sending = sendWithinDeadline(service, order, std::move(*written));
    SaleAnswer answer = co_await sending;
    std::optional<InvoiceCreateOutcome> outcome = readAnswer(answer);
    if (!outcome) {
        // Refused: the back office stored nothing and the outbox forgot the sale with its
        // mark, so the order is open again, and its table gets it back. Another till's sale
        // handed back: the order is paid there, and nothing was taken here.
        const auto [kind, text] = saleNotTakenText(answer.refusal);
        if (controller && !paidByAnotherSale(answer.refusal))
            controller->giveBackRefusedOrder(order->draftKey, order->place, order->kept);
        if (guard) {
            emit payingChanged();
            tell(kind, text);
        }
        co_return false;
    }
    // From here on the sale is recorded: each later step fails alone, as a warning, and the
    // order is reset whatever happens. The order is paid from this moment, before any printer
    // is waited on: a stop or a closed screen from here on must not let it be paid again.
    PaidSale paid = paidSaleOf(*order, std::move(*outcome));
    if (!guard || !m_printHooks)
        order->printed.reset();
    std::shared_ptr<PreviewBuild> preview = order->printed ? startPreview(paid, *order->printed) : nullptr;
    auto settling = settlePaidOrder(controller, service, order->draftKey, *order->orderId);
    const bool settled = co_await settling;
    if (!settled || !guard)
        co_return true;
    tellPaid(method, paid, std::move(preview));
    // A printer that does not answer must not hold the outcome: the prints follow it.
    if (order->printed)
        async::detach(printAfterSale(method, paid.queued, paid.warnings, std::move(paid.invoice), paid.sentReference,
                                     std::move(*order->printed)),
                      QStringLiteral("OrderPanelPayment: printing after the sale"));
    co_return true;
}

std::shared_ptr<OrderPanelPayment::PressedOrder> OrderPanelPayment::takePressedOrder()
{
    if (m_controller.orderItems().isEmpty())
        return nullptr;
    if (m_controller.tableManagementEnabled() && (!m_controller.selectedTable() || !m_controller.areaId()))
        return nullptr;

    ProviderContainer* container = m_controller.providerContainer();
    const std::optional<AccountSession> session =
        container ? container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    if (!session || !session->config.locationId) {
        tell(TablePosMessageKind::Info, kPaymentNoStoreText);
        return nullptr;
    }
    const AccountConfig& config = session->config;
    // The store id is no account: without the account's own id the sale would be booked
    // to a wrong account.
    if (!config.accountId) {
        tell(TablePosMessageKind::Warning, kPaymentNoAccountIdText);
        return nullptr;
    }
    auto order = std::make_shared<PressedOrder>();
    order->accountKey = config.id;
    order->accountId = *config.accountId;
    order->clock = &clock();
    order->timers = m_deps.timers ? m_deps.timers : &QtTimerFactory::instance();
    order->pressedAt = order->clock->now();
    order->deadline = m_deps.answerDeadline;
    order->paidLedger = m_controller.paidOrders().ledger();
    order->orderId = m_controller.orderId();
    order->orderCode = m_controller.orderCode();
    if (order->orderId && order->paidLedger->paidHere(order->accountKey, *order->orderId)) {
        tell(TablePosMessageKind::Info, orderPaidRefusal(*order->paidLedger, order->accountKey, *order->orderId));
        return nullptr;
    }
    order->sale = saleOf(config, m_totals());
    order->draftKey = m_controller.currentDraftKey();
    if (m_printHooks)
        order->printed = m_printHooks->snapshotPaidOrder();
    if (!order->orderCode || order->orderCode->trimmed().isEmpty())
        order->keptReference = m_controller.paymentReferenceFor(std::nullopt, order->accountId, order->pressedAt);
    order->kept = m_controller.order();
    order->place = m_controller.tableContext();
    return order;
}

QCoro::Task<bool> OrderPanelPayment::saveAndCompare(std::shared_ptr<PressedOrder> order)
{
    QPointer<OrderPanelPayment> guard(this);
    QPointer<TablePosScreenController> controller(&m_controller);
    // An order the back office holds already is sold as it stands: no save before the sale.
    // Only an order without its server id, one whose save is still on its way, or a table
    // whose open order is still loading, waits, within the deadline: past it an order with
    // its id is sold with the lines the sale carries. The save says nothing of its failure meanwhile; this payment says what counts.
    bool savedNow = false;
    if (!order->orderId || m_controller.isSavingOrder() || m_controller.isLoadingOpenOrder()) {
        auto saved = std::make_shared<TablePosScreenController::SavedOrderRef>();
        auto saving = waitWithin(*order->timers, saveOrderInto(controller, saved), order->deadlineLeft(),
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
        const bool shown = m_controller.currentDraftKey() == order->draftKey;
        savedNow = shown;
        if (saved->orderId)
            order->orderId = saved->orderId;
        else if (shown && m_controller.orderId())
            order->orderId = m_controller.orderId();
        if (saved->orderCode)
            order->orderCode = saved->orderCode;
        else if (shown && m_controller.orderCode())
            order->orderCode = m_controller.orderCode();
    }
    if (!order->orderId || order->orderId->isEmpty()) {
        tell(TablePosMessageKind::Warning, kPaymentOrderNotSavedText);
        co_return false;
    }
    if (order->paidLedger->paidHere(order->accountKey, *order->orderId)) {
        tell(TablePosMessageKind::Info, orderPaidRefusal(*order->paidLedger, order->accountKey, *order->orderId));
        co_return false;
    }
    // The save may bring what the cashier did not see: the table's open order read at that
    // moment and merged, or its load finished meanwhile. Nothing is sold then; the panel
    // shows the whole order, the sheet its total, and the cashier pays that.
    if (savedNow && orderChangedSincePress(*order)) {
        tell(TablePosMessageKind::Warning, kPaymentOrderHoldsMoreText);
        emit amountDueChanged(amountDue());
        co_return false;
    }
    order->kept.orderId = order->orderId;
    order->kept.orderCode = order->orderCode;
    co_return true;
}

bool OrderPanelPayment::orderChangedSincePress(const PressedOrder& order) const
{
    return m_controller.orderItems() != order.sale.details || std::abs(amountDue() - order.sale.grandTotal) >= 0.5;
}

std::optional<RecordedInvoiceSale> OrderPanelPayment::writeSale(const std::shared_ptr<InvoiceOutboxService>& service,
                                                                PressedOrder& order, TableSalePaymentChoice choice)
{
    const QDateTime now = clock().now();
    order.referenceCode = order.orderCode && !order.orderCode->trimmed().isEmpty()
                              ? m_controller.paymentReferenceFor(order.orderCode, order.accountId, now)
                              : order.keptReference.value_or(QString());
    if (order.printed) {
        // Its labels were counted under the order saved meanwhile.
        if (order.orderCode)
            order.printed->orderCode = order.orderCode;
        order.printed->labelSessionKey = resolvePosOrderLabelPrintSessionKey(
            order.orderId, order.sale.table ? std::optional<QString>(order.sale.table->tableId) : std::nullopt);
    }
    OrderInvoicePayloadInputs sale = order.sale;
    sale.referenceCode = order.referenceCode;
    sale.invoiceDate = paymentInvoiceDate(now);

    // The sale is written to the outbox with the order it pays, in one durable write: from
    // it on the order is paid, even through a kill. A refusal of the amounts or a failed
    // write leaves the order as it is and the sheet open.
    RecordedInvoiceSale written;
    try {
        auto checked = writeTableSalePayment(service.get(), order.accountKey, choice, std::move(sale), *order.orderId);
        if (const auto* refusal = std::get_if<TableSalePaymentRefusal>(&checked)) {
            tell(TablePosMessageKind::Info,
                 *refusal == TableSalePaymentRefusal::belowTotal ? kPaymentBelowTotalText : kPaymentPartsMismatchText);
            return std::nullopt;
        }
        written = std::get<RecordedInvoiceSale>(std::move(checked));
    } catch (const OrderPaidAlready&) {
        // A sale of another press pays the order already (another screen, or one stored and
        // deleted since): it is paid, and this press sells nothing.
        emit payingChanged();
        tell(TablePosMessageKind::Info, orderPaidRefusal(*order.paidLedger, order.accountKey, *order.orderId));
        return std::nullopt;
    } catch (...) {
        tell(TablePosMessageKind::Error,
             posFailureSentence(kPaymentInvoiceFailedPrefix, std::current_exception(), QStringLiteral("OrderPanelPayment")));
        return std::nullopt;
    }
    // The sale's record marks the order paid: every screen of this device reads it so.
    emit payingChanged();
    return written;
}

QCoro::Task<OrderPanelPayment::SaleAnswer> OrderPanelPayment::sendWithinDeadline(
    std::shared_ptr<InvoiceOutboxService> service, std::shared_ptr<PressedOrder> order, RecordedInvoiceSale written)
{
    SaleAnswer answer;
    answer.eventId = written.earlier ? written.earlier->eventId : written.event.id;
    answer.writtenReference = written.referenceCode;
    // The send, waited for no longer than the rest of the deadline; past it the sale goes
    // on in the background, queued. The first of the deadline and the answer decides, in the
    // step it arrives in (SaleWait): a refusal after the deadline keeps the sale, listed as
    // refused, never forgets it under a "queued".
    auto wait = std::make_shared<SaleWait>();
    auto sent = std::make_shared<SaleSend>();
    async::Completion<> decided;
    async::detach(sendSale(std::move(service), order->accountKey, std::move(written), wait, sent, decided),
                  QStringLiteral("OrderPanelPayment: sale"));
    std::unique_ptr<Timer> deadline;
    if (const std::chrono::milliseconds left = order->deadlineLeft(); left > std::chrono::milliseconds(0)) {
        deadline = order->timers->singleShot(left, [wait, decided] {
            if (wait->stopWaiting())
                decided.complete();
        });
    } else if (wait->stopWaiting()) {
        decided.complete();
    }
    co_await decided;
    deadline.reset();
    answer.deadlineFirst = wait->stoppedWaiting();
    if (!answer.deadlineFirst) {
        answer.outcome = std::move(sent->outcome);
        answer.refusal = sent->error;
    }
    co_return answer;
}

std::optional<InvoiceCreateOutcome> OrderPanelPayment::readAnswer(SaleAnswer& answer)
{
    if (answer.deadlineFirst)
        return InvoiceCreateOutcome{InvoiceCreateDispatchResult::queuedForSync, std::nullopt, answer.eventId,
                                    answer.writtenReference};
    if (answer.refusal || !answer.outcome)
        return std::nullopt;
    return std::move(answer.outcome);
}

OrderPanelPayment::PaidSale OrderPanelPayment::paidSaleOf(const PressedOrder& order, InvoiceCreateOutcome outcome)
{
    PaidSale paid;
    paid.queued = outcome.result == InvoiceCreateDispatchResult::queuedForSync;
    // Handed on, not copied: a large answer would be copied (and freed) on the loop.
    if (!paid.queued)
        paid.invoice = std::move(outcome.invoice);
    paid.sentReference = outcome.referenceCode.isEmpty() ? order.referenceCode : outcome.referenceCode;
    return paid;
}

std::shared_ptr<OrderPanelPayment::PreviewBuild> OrderPanelPayment::startPreview(PaidSale& paid,
                                                                                 const OrderPrintSnapshot& printed)
{
    // The preview is built beside the outcome, never before it (the store's details may come
    // from a slow back office), and shown once the sheet closed.
    auto preview = std::make_shared<PreviewBuild>();
    // A preview and an automatic print exclude each other: the answer goes to the one wanted,
    // never copied (a hostile back office's answer is tens of megabytes).
    std::optional<Json> previewed =
        m_printHooks->wantsPaidInvoicePreview() ? std::exchange(paid.invoice, std::nullopt) : std::nullopt;
    async::detach(buildPreview(m_printHooks, std::move(previewed), paid.sentReference, printed, preview),
                  QStringLiteral("OrderPanelPayment: receipt preview"));
    return preview;
}

void OrderPanelPayment::tellPaid(OrderPaymentMethod method, PaidSale& paid, std::shared_ptr<PreviewBuild> preview)
{
    // A preview that failed at once is told with the outcome; a later failure when it is
    // wanted.
    if (preview && preview->built.isDone() && preview->failure)
        paid.warnings << *std::exchange(preview->failure, std::nullopt);
    m_pendingPreview = std::move(preview);
    // The warning colour is kept for what needs the cashier's eye: a queued sale, a failed
    // step.
    tell(paid.warnings.isEmpty() && !paid.queued ? TablePosMessageKind::Info : TablePosMessageKind::Warning,
         paymentDoneText(method, paid.queued, paid.warnings, {}), true);
    emit paymentCompleted();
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
