/*
 * Prints the receipts and labels of the order panel, from its buttons and after a payment. A print
 * takes a snapshot of the order first, then saves, resolves the store profile, composes and sends,
 * so opening another table meanwhile does not change what is printed. The work runs in coroutines
 * that can outlive this object, hence the QPointer checks after a wait and before members are used
 * again. Receipts and labels each have a running flag and a finished signal: a second receipt from
 * a button is refused, while label runs and payment receipts wait their turn. Label counts are
 * stored under a session key that follows the order when it gets its id.
 */
#include "features/pos/presentation/table_pos/printing/order_panel_printing.h"

#include "features/pos/presentation/pos_failure_words.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/invoice_print/printable_invoice_composer.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "printouts/label_print/pos_label_print_pdf.h"
#include "printouts/label_print/pos_printed_label_store.h"
#include "features/pos/presentation/table_pos/printing/paid_invoice_preview_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "sales/data/invoice_api_readers.h"
#include "sales/store/store_location_remote_data_source.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace brix {

namespace {

// The instant a receipt is composed at, read on the loop for a composition that runs off it.
class PinnedClock final : public Clock {
public:
    // Both values are copied and no reference to the source clock is kept, so the object can
    // travel into work on another thread and gives the same time however long that work takes.
    explicit PinnedClock(const Clock& clock) : m_now(clock.now()), m_zone(clock.localTimeZone()) {}
    QDateTime now() const override { return m_now; }
    QTimeZone localTimeZone() const override { return m_zone; }

private:
    QDateTime m_now;
    QTimeZone m_zone;
};

constexpr TextPair kPrintInProgress{"Đang in hoá đơn, vui lòng đợi...", "Printing the invoice, please wait..."};
constexpr TextPair kPrintingOff = TextPair::same("Đã tắt in hóa đơn trong phần Cài đặt in.");
constexpr TextPair kSaveBeforePrintFailed{"Không lưu được đơn trước khi in: ", "Could not save the order before printing: "};
constexpr TextPair kPrintFailed = TextPair::same("Không thể in. Vui lòng kiểm tra máy in.");
constexpr TextPair kChooseLabelPrinter{"Chọn máy in tem trong Cài đặt > In tem.",
                                       "Choose a label printer in Settings > Print label."};
constexpr TextPair kLabelSendFailed{"Không in được. Kiểm tra IP máy in và mạng LAN.",
                                    "Could not print. Check the printer IP and LAN."};
constexpr TextPair kLabelPrintFailed = TextPair::same("Không thể in tem. Vui lòng kiểm tra máy in.");
constexpr TextPair kAllLabelsPrinted{"Đã in đủ tem cho đơn hàng này",
                                     "All labels for this order have already been printed"};
constexpr TextPair kReprintAll{"In lại tất cả", "Reprint all"};

// Used when a customer is selected but has an empty name. With no customer selected, the name is
// left unset instead.
const QString kWalkInPrintedName = QStringLiteral("Khach le");

QString printText(const TextPair& pair)
{
    return AppLocalizations::of().text(pair);
}

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// Printer ids with one of these prefixes take their label settings from the saved label printers,
// matched by IP address. Other network printers use an overlay stored under their id.
bool hasSavedLanPrefix(const QString& id)
{
    return id.startsWith(QLatin1String("saved_ip_")) || id.startsWith(QLatin1String("savedIp_")) ||
           id.startsWith(QLatin1String("ip_"));
}

}  // namespace

// ---------------------------------------------------------------- the panel's printing

OrderPanelPrinting::OrderPanelPrinting(TablePosScreenController& controller, std::function<OrderSummaryTotals()> totals,
                                       QWidget* anchor)
    : QObject(anchor), m_controller(controller), m_totals(std::move(totals)), m_anchor(anchor)
{
    // The ids are recorded before the signal is connected, so the first state change is compared
    // with the state at construction. Without this, an order that already had its id would look as
    // if it had just received one.
    m_lastOrderId = controller.orderId();
    if (controller.selectedTable())
        m_lastTableId = controller.selectedTable()->tableId;
    connect(&controller, &TablePosScreenController::stateChanged, this,
            &OrderPanelPrinting::migrateLabelPrintSessionIfNeeded);
}

OrderPanelPrinting::~OrderPanelPrinting() = default;

// Returned by value, so a print can keep the account it started with across its waits. Without a
// container or a signed-in session the fields keep their defaults.
OrderPanelPrinting::Session OrderPanelPrinting::session() const
{
    Session current;
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        return current;
    if (const auto active = container->read(sessionManagerProvider)->currentSession()) {
        current.accountKey = active->config.id;
        current.systemParameters = active->config.systemParameters;
    }
    return current;
}

const Clock& OrderPanelPrinting::clock() const
{
    return m_clock ? *m_clock : SystemClock::instance();
}

// While m_paymentPrints is above zero, the profile is taken from what is at hand and nothing is
// awaited. Otherwise this may suspend, so callers check that the object still exists before they
// go on. Everything needed from the container is read into locals before the wait.
QCoro::Task<InvoicePrintStoreProfile> OrderPanelPrinting::resolveStoreProfile()
{
    ProviderContainer* container = m_controller.providerContainer();
    std::optional<AccountSession> active;
    std::shared_ptr<StoreLocationRemoteDataSource> locations;
    if (container) {
        active = container->read(sessionManagerProvider)->currentSession();
        locations = container->read(storeLocationRemoteDataSourceProvider);
    }
    // A sale's receipt never waits on the back office: the cashier hears of the sale first.
    if (m_paymentPrints > 0)
        co_return resolveInvoicePrintStoreProfileAtHand(locations, active, clock());
    auto resolving = resolveInvoicePrintStoreProfile(locations, active, clock());
    co_return co_await resolving;
}

// The controller's feedback is preferred, and the message on show is hidden first so that the new
// one replaces it. Without feedback a snack bar appears on the anchor's window, and without an
// anchor the message is dropped.
void OrderPanelPrinting::showMessage(TablePosMessageKind kind, const QString& text, std::chrono::milliseconds duration)
{
    if (TablePosFeedback* feedback = m_controller.feedback()) {
        feedback->hideCurrentMessage();
        feedback->showMessage(kind, text, duration);
        return;
    }
    if (!m_anchor)
        return;
    SnackBar* bar = SnackBar::show(m_anchor->window(), text);
    bar->setObjectName(QStringLiteral("tablePosMessage"));
    bar->setDuration(duration);
}

void OrderPanelPrinting::showMessageWithAction(const QString& text, const QString& actionText,
                                               std::function<void()> action)
{
    TablePosFeedback* feedback = m_controller.feedback();
    // The feedback is an interface that need not be a widget. The cast gives null when it is not
    // one, or when there is no feedback, and the anchor's window then takes the snack bar.
    QWidget* host = dynamic_cast<QWidget*>(feedback);
    if (!host && m_anchor)
        host = m_anchor->window();
    if (!host)
        return;
    if (feedback)
        feedback->hideCurrentMessage();
    SnackBar* bar = SnackBar::show(host, text);
    bar->setObjectName(QStringLiteral("tablePosMessage"));
    // Stays until it is replaced or its action is used.
    bar->setDuration(std::chrono::hours(24));
    auto* button = new QPushButton(actionText);
    button->setObjectName(QStringLiteral("tablePosMessageAction"));
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    // The bar may have been replaced and destroyed by the time of the click, so the handler
    // reaches it through a guard. It uses deleteLater because the bar is the context object of the
    // handler that is running.
    QPointer<SnackBar> guard(bar);
    connect(button, &QPushButton::clicked, bar, [guard, action] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
        action();
    });
    bar->setTrailing(button);
}

void OrderPanelPrinting::showInvoicePrintInProgressMessage()
{
    // Nothing is said without an anchor, even when the controller has feedback of its own.
    if (m_anchor)
        showMessage(TablePosMessageKind::Info, printText(kPrintInProgress));
}

// ---------------------------------------------------------------- receipts

void OrderPanelPrinting::printFromButton()
{
    runFromButton([](OrderPanelPrinting& printing) { return printing.handlePrint(); }, kPrintFailed,
                  QStringLiteral("print"));
}

// Starts a coroutine from a plain click handler and turns a failure into a log line and a message.
// The values go in as parameters of the inner lambda, not as captures: a coroutine keeps its
// parameters in its frame, while captures would die with the temporary lambda at the first
// suspension.
void OrderPanelPrinting::runFromButton(std::function<QCoro::Task<>(OrderPanelPrinting&)> run, TextPair failure,
                                       QString what)
{
    QPointer<OrderPanelPrinting> self(this);
    async::detach(
        [](QPointer<OrderPanelPrinting> self, std::function<QCoro::Task<>(OrderPanelPrinting&)> run, TextPair failure,
           QString what) -> QCoro::Task<> {
            try {
                auto running = run(*self);
                co_await running;
            } catch (const std::exception& error) {
                qDebug().noquote() << "OrderPanelPrinting:" << what << "failed -" << errorText(error);
                // The panel may have been closed while the print ran. The failure is then logged
                // without a message.
                if (self)
                    self->showMessage(TablePosMessageKind::Error, printText(failure));
            }
        }(self, std::move(run), failure, what),
        QStringLiteral("OrderPanelPrinting: ") + what);
}

QCoro::Task<> OrderPanelPrinting::handlePrint(std::optional<Json> paidInvoiceData)
{
    // A second press is refused, not queued. QCoro tasks start at once, so runReceiptPrint sets
    // the flag within this same call and no other press can slip in between the check and the
    // flag.
    if (m_receiptPrinting) {
        showInvoicePrintInProgressMessage();
        co_return;
    }
    auto printing = runReceiptPrint(std::move(paidInvoiceData), std::nullopt);
    co_await printing;
}

QCoro::Task<> OrderPanelPrinting::printPreparedReceipt(OrderPanelPrintableReceipt receipt)
{
    // The same refusal as in handlePrint. tryAutoPrintOnPaymentSuccess waits for the flag to clear
    // before it calls this, so that a paid receipt is not turned away here.
    if (m_receiptPrinting) {
        showInvoicePrintInProgressMessage();
        co_return;
    }
    auto printing = runReceiptPrint(std::nullopt, std::move(receipt));
    co_await printing;
}

// Holds the running flag around one receipt, whichever kind it is. A prepared receipt is printed
// as it stands; otherwise one is built from the panel's order or the paid data.
QCoro::Task<> OrderPanelPrinting::runReceiptPrint(std::optional<Json> paidInvoiceData,
                                                  std::optional<OrderPanelPrintableReceipt> prepared)
{
    QPointer<OrderPanelPrinting> self(this);
    m_receiptPrinting = true;
    std::exception_ptr failure;
    try {
        if (prepared) {
            auto printing = printPrepared(std::move(*prepared));
            co_await printing;
        } else {
            auto printing = printInvoice(std::move(paidInvoiceData));
            co_await printing;
        }
    } catch (...) {
        // The exception is kept until the flag is cleared and the signal sent. Rethrowing it right
        // here would leave the flag set, so later presses would be refused and a waiting payment
        // receipt would never be resumed.
        failure = std::current_exception();
    }
    if (self) {
        m_receiptPrinting = false;
        emit receiptPrintFinished();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> OrderPanelPrinting::printInvoice(std::optional<Json> paidInvoiceData)
{
    QPointer<OrderPanelPrinting> self(this);
    // An empty order has nothing to print unless paid data is given, which can fill a receipt by
    // itself.
    if (m_controller.orderItems().isEmpty() && !paidInvoiceData)
        co_return;
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    // Read before the first wait, so the settings and the printer belong to the account that asked
    // for the print.
    const Session current = session();
    const InvoicePrintSettingsSnapshot settings =
        container->read(invoicePrintServicesProvider).settings->load(current.accountKey);
    if (!settings.invoicePrintEnabled) {
        showMessage(TablePosMessageKind::Info, printText(kPrintingOff));
        co_return;
    }
    std::optional<QString> orderCode = m_controller.orderCode();
    // The order as the button was pressed: another table may be opened while it saves.
    OrderPrintSnapshot order = currentOrder();
    // Without paid data the order is saved first, because saving may be what gives it a code to
    // print. If the save fails, nothing is printed and the cashier is told why.
    if (!paidInvoiceData) {
        try {
            auto saving = m_controller.ensurePendingOrderSaved();
            const TablePosScreenController::SavedOrderRef saved = co_await saving;
            if (!self)
                co_return;
            // The code from the save replaces the earlier one only when it is not blank, so a
            // known code is not lost to an empty answer.
            if (saved.orderCode && !saved.orderCode->trimmed().isEmpty())
                orderCode = saved.orderCode;
        } catch (const std::exception&) {
            if (self)
                showMessage(TablePosMessageKind::Warning,
                            posFailureSentence(printText(kSaveBeforePrintFailed), std::current_exception(),
                                               QStringLiteral("OrderPanelPrinting")));
            co_return;
        }
    }
    auto building = buildReceiptOf(std::move(paidInvoiceData), orderCode, std::move(order));
    OrderPanelPrintableReceipt receipt = co_await building;
    if (!self)
        co_return;
    auto dispatching = dispatchReceipt(std::move(receipt), current);
    co_await dispatching;
}

// Prints a receipt composed earlier and reads nothing of the panel's order. The print setting is
// checked again because it may have been turned off since the receipt was built.
QCoro::Task<> OrderPanelPrinting::printPrepared(OrderPanelPrintableReceipt receipt)
{
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    const Session current = session();
    const InvoicePrintSettingsSnapshot settings =
        container->read(invoicePrintServicesProvider).settings->load(current.accountKey);
    if (!settings.invoicePrintEnabled) {
        showMessage(TablePosMessageKind::Info, printText(kPrintingOff));
        co_return;
    }
    auto dispatching = dispatchReceipt(std::move(receipt), current);
    co_await dispatching;
}

QCoro::Task<> OrderPanelPrinting::dispatchReceipt(OrderPanelPrintableReceipt receipt, Session current)
{
    QPointer<OrderPanelPrinting> self(this);
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    // The chosen printer's own paper decides, not the receipt's.
    auto dispatching = dispatchInvoicePrint(container->read(invoicePrintServicesProvider), current.accountKey,
                                            std::move(receipt.config), std::move(receipt.invoice),
                                            current.systemParameters, false);
    const InvoicePrintDispatchStatus status = co_await dispatching;
    if (!self)
        co_return;
    // A status without a message ends here silently. During a payment's automatic print the
    // message is collected for tryAutoPrintOnPaymentSuccess; at other times it is shown at once.
    if (const auto message = invoicePrintDispatchMessage(AppLocalizations::of(), status)) {
        if (m_collectPrintMessage) {
            m_collectedPrintMessage = *message;
            // Marks the outcomes that come from the settings, no printer chosen or printing turned
            // off, apart from the other messages, such as a failed send.
            m_collectedPrintNotice = status == InvoicePrintDispatchStatus::noPrinterSelected
                                     || status == InvoicePrintDispatchStatus::printingDisabled;
        } else
            showMessage(TablePosMessageKind::Info, *message);
    }
}

QCoro::Task<OrderPanelPrintableReceipt> OrderPanelPrinting::buildPrintableInvoice(std::optional<Json> paidInvoiceData,
                                                                                  std::optional<QString> orderCode)
{
    auto building = buildReceiptOf(std::move(paidInvoiceData), std::move(orderCode), currentOrder());
    co_return co_await building;
}

// Copies what a receipt or a label run needs while it is all still of one order. The session key
// and the printed counts are taken together, so that commitPrintedLabelCounts can later tell
// whether the panel has moved on. Without a totals callback the totals keep their default values.
OrderPrintSnapshot OrderPanelPrinting::currentOrder() const
{
    OrderPrintSnapshot order;
    order.items = m_controller.orderItems();
    order.totals = m_totals ? m_totals() : OrderSummaryTotals{};
    order.table = m_controller.selectedTable();
    order.areaName = m_controller.areaName();
    order.customer = m_controller.selectedCustomer();
    order.note = m_controller.orderNote();
    order.orderCode = m_controller.orderCode();
    if (m_controller.isEditingInvoice())
        order.editedInvoice = m_controller.editingRawInvoice();
    order.labelSessionKey = labelPrintSessionKey();
    order.printedLabels = printedLabelCounts();
    return order;
}

QCoro::Task<OrderPanelPrintableReceipt> OrderPanelPrinting::buildReceiptOf(std::optional<Json> paidInvoiceData,
                                                                           std::optional<QString> orderCode,
                                                                           OrderPrintSnapshot order)
{
    QPointer<OrderPanelPrinting> self(this);
    auto resolving = resolveStoreProfile();
    const InvoicePrintStoreProfile profile = co_await resolving;
    OrderPanelPrintableReceipt receipt;
    // The object went away during the wait, so a default receipt is returned. printInvoice and
    // tryAutoPrintOnPaymentSuccess make their own check before they send anything.
    if (!self)
        co_return receipt;
    receipt.config = buildInvoicePrintConfig(profile, orderPanelReceiptTitle(paidInvoiceData.has_value(),
                                                                             order.editedInvoice.has_value()));

    // The snapshot's values go in as the local fallback, next to the paid data and the edited
    // invoice that the composer also receives.
    const OrderSummaryTotals& totals = order.totals;
    PrintableInvoiceLocalFallback fallback;
    fallback.details = orderPanelPrintableDetails(order.items);
    // Adds up the quantities, not the lines: two lines of 2 and 3 give 5.
    for (const PosOrderItem& item : order.items)
        fallback.totalQuantity += item.quantity;
    fallback.subtotal = totals.subtotal;
    fallback.discount = totals.discount;
    fallback.tax = totals.tax;
    fallback.surcharge = totals.surcharge;
    fallback.total = totals.grandTotal;
    if (order.table)
        fallback.tableName = order.table->tableName;
    fallback.areaName = order.areaName;
    if (order.customer) {
        fallback.customerName = order.customer->customerName.isEmpty() ? kWalkInPrintedName : order.customer->customerName;
        fallback.customerPhone = order.customer->customerPhone;
    }
    if (!order.note.isEmpty())
        fallback.note = order.note;
    // A code handed in wins over the snapshot's. The payment paths hand in none, so their receipts
    // use the code the order had when the snapshot was taken.
    fallback.orderCode = orderCode ? orderCode : order.orderCode;

    receipt.paperSize = profile.paperSize;
    // Small receipts are composed right here. For a large paid invoice the closure owns its data,
    // either moved in or copied, and a pinned clock, so the other thread reads nothing that the
    // panel may change meanwhile.
    if (paidInvoiceData && isLargeApiInvoice(*paidInvoiceData)) {
        // A hostile back office's thousands of lines are composed (and freed) off the loop.
        auto composing = async::runOffTheLoop([fallback = std::move(fallback), profile, paid = std::move(paidInvoiceData),
                                               edited = std::move(order.editedInvoice), now = PinnedClock(clock())] {
            return composePrintableInvoice(fallback, profile, paid, edited, now);
        });
        receipt.invoice = co_await composing;
        co_return receipt;
    }
    receipt.invoice = composePrintableInvoice(fallback, profile, paidInvoiceData, order.editedInvoice, clock());
    co_return receipt;
}

// ---------------------------------------------------------------- after a payment

QCoro::Task<std::optional<PendingPaidInvoicePreview>> OrderPanelPrinting::buildPendingPaidInvoicePreviewIfNeeded(
    std::optional<Json> invoice, QString referenceCode, OrderPrintSnapshot order)
{
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return std::nullopt;
    const InvoicePrintSettingsSnapshot settings =
        container->read(invoicePrintServicesProvider).settings->load(session().accountKey);
    // A preview is built when invoice printing is on and automatic printing is off.
    // tryAutoPrintOnPaymentSuccess requires both to be on, so for the same settings a payment
    // leads to one or the other, not to both.
    if (!settings.invoicePrintEnabled || settings.autoPrintOnPayment)
        co_return std::nullopt;
    std::optional<Json> paid = std::move(invoice);
    // When the payment returned no invoice but there is a reference code, a small invoice object
    // is made from the code. Its presence is what makes buildReceiptOf choose the paid title.
    if (!paid && !referenceCode.isEmpty())
        paid = Json{{"ref_transaction_code", referenceCode.toStdString()}, {"payment_status", "1"}};
    // From the order as it was paid: the panel is reset meanwhile.
    PaymentPrint during(*this);
    // The paid data is copied in, not moved, because the preview returned below carries it as
    // well.
    auto building = buildReceiptOf(paid, std::nullopt, std::move(order));
    OrderPanelPrintableReceipt receipt = co_await building;
    co_return PendingPaidInvoicePreview{std::move(receipt.config), std::move(receipt.invoice), std::move(paid),
                                        receipt.paperSize};
}

bool OrderPanelPrinting::wantsPaidInvoicePreview() const
{
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        return false;
    const InvoicePrintSettingsSnapshot settings =
        container->read(invoicePrintServicesProvider).settings->load(session().accountKey);
    // The same condition as in buildPendingPaidInvoicePreviewIfNeeded, answered without building
    // anything. The two have to change together.
    return settings.invoicePrintEnabled && !settings.autoPrintOnPayment;
}

// Prints the paid receipt when the settings ask for it. The receipt is built first, then any print
// still running is waited for, and only then is it sent. A failure, or a message from the print,
// leaves as an exception for the payment to report.
QCoro::Task<> OrderPanelPrinting::tryAutoPrintOnPaymentSuccess(std::optional<Json> invoice, QString referenceCode,
                                                                OrderPrintSnapshot order)
{
    QPointer<OrderPanelPrinting> self(this);
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    const InvoicePrintSettingsSnapshot settings =
        container->read(invoicePrintServicesProvider).settings->load(session().accountKey);
    if (!settings.autoPrintOnPayment || !settings.invoicePrintEnabled) {
        // Freeing a hostile back office's answer costs the loop what reading it would.
        async::releaseOffTheLoopIf(invoice && isLargeApiInvoice(*invoice), std::move(invoice));
        co_return;
    }
    std::optional<Json> paid = std::move(invoice);
    if (!paid && !referenceCode.isEmpty())
        paid = Json{{"ref_transaction_code", referenceCode.toStdString()}, {"payment_status", "1"}};
    // Declared outside the block so that the receipt outlives it. The block ends its PaymentPrint
    // before the wait for another print, and a new one is opened around the sending.
    std::optional<OrderPanelPrintableReceipt> receipt;
    {
        // The paid order as it was paid: the panel's order is reset by now.
        PaymentPrint during(*this);
        auto building = buildReceiptOf(std::move(paid), std::nullopt, std::move(order));
        receipt = co_await building;
        if (!self)
            co_return;
    }
    // The paid receipt waits for a print still running instead of being refused.
    while (m_receiptPrinting) {
        // The flag is tested again after each signal, because another waiter may have resumed
        // first and started its own print. Nothing suspends between leaving the loop and
        // printPreparedReceipt taking the flag.
        auto finishing = qCoro(this, &OrderPanelPrinting::receiptPrintFinished);
        co_await finishing;
        if (!self)
            co_return;
    }
    // The payment says what the print had to say (no printer chosen, a failed send) with
    // its outcome: it is handed to the payment rather than shown now.
    m_collectPrintMessage = true;
    // Emptied before the print, so that what is thrown below comes from this receipt and not from
    // an earlier one.
    m_collectedPrintMessage.reset();
    m_collectedPrintNotice = false;
    std::exception_ptr failure;
    try {
        PaymentPrint during(*this);
        auto printing = printPreparedReceipt(std::move(*receipt));
        co_await printing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Collecting is switched off before any rethrow. Left on, it would swallow the messages of
    // later prints from the button.
    m_collectPrintMessage = false;
    if (failure)
        std::rethrow_exception(failure);
    // The message travels as an exception together with its notice flag, and the exchange leaves
    // the member empty for the next payment. A print with no message returns normally.
    if (const std::optional<QString> message = std::exchange(m_collectedPrintMessage, std::nullopt))
        throw OrderPanelPrintMessage(*message, m_collectedPrintNotice);
}

QCoro::Task<> OrderPanelPrinting::showPaidInvoicePreviewDialog(PendingPaidInvoicePreview preview)
{
    if (!m_anchor)
        co_return;
    // What the preview shows is what its button prints: the panel's order is already reset.
    OrderPanelPrintableReceipt shown{preview.config, preview.invoice, preview.paperSize};
    QPointer<OrderPanelPrinting> self(this);
    // This lambda is not itself a coroutine: it reads its captures before it returns, and the
    // receipt is copied into the called coroutine. Each press therefore prints from its own copy,
    // and if the panel is gone the button gets a task that is already finished.
    auto print = [self, shown]() -> QCoro::Task<> {
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->printPreparedReceiptTellingFailure(shown);
    };
    auto inProgress = [self] {
        if (self)
            self->showInvoicePrintInProgressMessage();
    };
    auto showing = showPaidInvoicePreview(m_anchor, std::move(preview), print, inProgress);
    co_await showing;
}

// Reports the failure here with a log line and a message, so the preview's button does not have to
// handle a standard exception.
QCoro::Task<> OrderPanelPrinting::printPreparedReceiptTellingFailure(OrderPanelPrintableReceipt receipt)
{
    QPointer<OrderPanelPrinting> self(this);
    try {
        auto printing = printPreparedReceipt(std::move(receipt));
        co_await printing;
    } catch (const std::exception& error) {
        qDebug().noquote() << "OrderPanelPrinting: paid receipt print failed -" << errorText(error);
        if (self)
            showMessage(TablePosMessageKind::Error, printText(kPrintFailed));
    }
}

// ---------------------------------------------------------------- labels

QString OrderPanelPrinting::labelPrintSessionKey() const
{
    // The printed counts are stored under this key, which is made from the order id and the table
    // id. It can change while the same order stays open, when a save gives the order its id;
    // migrateLabelPrintSessionIfNeeded then moves the counts.
    const auto& table = m_controller.selectedTable();
    return resolvePosOrderLabelPrintSessionKey(m_controller.orderId(),
                                               table ? std::optional<QString>(table->tableId) : std::nullopt);
}

std::shared_ptr<PosPrintedLabelStore> OrderPanelPrinting::printedLabelStore() const
{
    ProviderContainer* container = m_controller.providerContainer();
    return container ? container->notifier(posPrintedLabelStoreProvider) : nullptr;
}

PosLabelCounts OrderPanelPrinting::printedLabelCounts() const
{
    const auto store = printedLabelStore();
    // Without a store the counts are empty, which is the same as having no record of earlier
    // labels.
    return store ? store->countsFor(labelPrintSessionKey()) : PosLabelCounts{};
}

void OrderPanelPrinting::printLabelsFromButton()
{
    runFromButton([](OrderPanelPrinting& printing) { return printing.handlePrintLabels(); }, kLabelPrintFailed,
                  QStringLiteral("labels"));
}

QCoro::Task<> OrderPanelPrinting::handlePrintLabels(bool reprintAll, std::optional<LabelPrintSettingsSnapshot> settings,
                                                    bool triggeredByPayment)
{
    auto printing = printLabels(reprintAll, std::move(settings), triggeredByPayment, std::nullopt);
    co_await printing;
}

// Runs labels one after another. Unlike a receipt press, a second press is kept waiting. Without a
// paid order the snapshot is taken in runLabels, after the wait, so it includes the counts the
// previous run stored.
QCoro::Task<> OrderPanelPrinting::printLabels(bool reprintAll, std::optional<LabelPrintSettingsSnapshot> settings,
                                              bool triggeredByPayment, std::optional<OrderPrintSnapshot> paidOrder)
{
    QPointer<OrderPanelPrinting> self(this);
    // One run at a time: a second press plans from what the first one printed.
    while (m_labelRunning) {
        // Several runs can be waiting for the same signal. The first to resume sets the flag
        // again, so the others find it set and go back to waiting.
        auto finishing = qCoro(this, &OrderPanelPrinting::labelRunFinished);
        co_await finishing;
        if (!self)
            co_return;
    }
    m_labelRunning = true;
    std::exception_ptr failure;
    try {
        auto running = runLabels(reprintAll, std::move(settings), triggeredByPayment, std::move(paidOrder));
        co_await running;
    } catch (...) {
        // Kept until the flag is cleared and the waiting runs are told. Otherwise one failed run
        // would block the label runs after it.
        failure = std::current_exception();
    }
    if (self) {
        m_labelRunning = false;
        emit labelRunFinished();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> OrderPanelPrinting::runLabels(bool reprintAll, std::optional<LabelPrintSettingsSnapshot> given,
                                            bool triggeredByPayment, std::optional<OrderPrintSnapshot> paidOrder)
{
    QPointer<OrderPanelPrinting> self(this);
    // The order as the run was asked for: another table may be opened while it prints.
    const bool paid = paidOrder.has_value();
    // A paid order is printed from the snapshot taken with the payment, and other runs take theirs
    // now. From here on the run works from this copy, not from the panel.
    const OrderPrintSnapshot order = paid ? std::move(*paidOrder) : currentOrder();
    if (order.items.isEmpty())
        co_return;
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    const std::optional<QString> accountKey = session().accountKey;
    const auto storage = container->read(labelPrintSettingsStorageProvider);
    // The payment path passes the settings it has already checked, which saves a second load.
    // Other callers may leave them out.
    const LabelPrintSettingsSnapshot settings = given ? *given : storage->load(accountKey);
    if (!settings.labelPrintEnabled)
        co_return;
    const std::optional<PosInvoicePrinterSnapshot> printer = storage->loadSelectedPosLabelPrinter(accountKey);
    if (!printer) {
        showMessage(TablePosMessageKind::Info, printText(kChooseLabelPrinter));
        co_return;
    }

    auto resolving = resolveStoreProfile();
    const InvoicePrintStoreProfile profile = co_await resolving;
    if (!self)
        co_return;
    // Starts from the options kept in m_labelLan and replaces the store's details for this run.
    // With the logo turned off, its address and token are left empty as well.
    PosLabelPrintOptions print = m_labelLan.print;
    print.storeName = profile.storeName;
    print.storePhone = profile.primaryPhone();
    print.logoUrl = settings.printWithLogo ? profile.logoUrl : QString();
    print.logoAuthToken = settings.printWithLogo ? profile.logoAuthToken : std::nullopt;
    print.showLogo = settings.printWithLogo;

    const InvoicePrintServices services = container->read(invoicePrintServicesProvider);
    const std::optional<QString> remoteId = resolveInvoiceBluetoothRemoteId(*printer);
    const QString lanAddress = resolveSelectedInvoiceLanIp(*printer);
    const QString printerId = printer->printerId.trimmed();

    // Bluetooth and network printers are addressed directly. If neither address can be resolved,
    // the printer is looked for among those of the operating system further down.
    if (remoteId || !lanAddress.isEmpty()) {
        QStringList productIds;
        QString labelSizeId;
        // Bluetooth wins when both addresses are known. Its overlay contributes the product list
        // alone, since the Bluetooth call takes the paper size and no label size.
        if (remoteId) {
            if (const auto overlay =
                    storage->loadLabelPrinterOverlay(accountKey, labelPrinterOverlayKeyForBluetooth(*remoteId)))
                productIds = overlay->productIds;
        } else if (hasSavedLanPrefix(printerId)) {
            // The printer's own address is preferred and the resolved one fills in when it is
            // blank. The first saved printer with that address supplies the products and the label
            // size. If none matches, both stay empty, and an empty product list prints every line.
            const QString wanted = printer->ipAddress.trimmed().isEmpty() ? lanAddress : printer->ipAddress.trimmed();
            for (const LabelPrinterEntry& entry : storage->loadLabelPrinters(accountKey)) {
                if (entry.ip.trimmed() == wanted) {
                    productIds = entry.productIds;
                    labelSizeId = entry.labelSizeId;
                    break;
                }
            }
        } else if (const auto overlay =
                       storage->loadLabelPrinterOverlay(accountKey, labelPrinterOverlayKeyForBackOffice(printerId))) {
            productIds = overlay->productIds;
            labelSizeId = overlay->labelSizeId;
        }
        const std::optional<OrderPanelLabelRun> run =
            resolveLabelItemsToPrint(order, productIds, settings.printTableName, triggeredByPayment, reprintAll);
        // Nothing is left to print for this printer. resolveLabelItemsToPrint has already told the
        // cashier where that was called for.
        if (!run)
            co_return;
        bool sent = false;
        if (remoteId) {
            auto sending = printPosLabelsBluetooth(services.bluetooth, run->labels, printer->paperSize, *remoteId,
                                                   print.storeName, print.storePhone);
            sent = co_await sending;
        } else {
            // A copy takes this run's print options, so the object's own network options stay
            // unchanged for the next run.
            PosLabelLanOptions lan = m_labelLan;
            lan.print = print;
            auto sending = printPosLabelsLan(lanAddress, run->labels, normalizeStoredLabelSizeId(labelSizeId),
                                             printer->paperSize, lan);
            sent = co_await sending;
        }
        if (!self)
            co_return;
        // Leaves before the counts are stored, so these labels still count as not printed and the
        // next press plans them again.
        if (!sent) {
            showMessage(TablePosMessageKind::Info, printText(kLabelSendFailed));
            co_return;
        }
        // A reprint repeats labels already counted, so it leaves the stored counts alone. The same
        // holds for printers of the operating system below.
        if (!reprintAll)
            commitPrintedLabelCounts(run->planned, order, paid);
        co_return;
    }

    // A printer of the operating system.
    if (printerId.isEmpty()) {
        showMessage(TablePosMessageKind::Info, printText(kChooseLabelPrinter));
        co_return;
    }
    // A printer that is not listed and a print that throws both set this flag, so that one message
    // after the try block serves both.
    bool failed = false;
    try {
        auto listing = services.printing->listPrinters();
        const QList<SystemPrinter> listed = co_await listing;
        if (!self)
            co_return;
        // For a printer of the operating system the stored id is its url, so the match is made on
        // that.
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const SystemPrinter& candidate) { return candidate.url == printerId; });
        if (found == listed.end()) {
            // Not listed right now (asleep, driver restarting): the choice stays, the
            // cashier is told to check the printer.
            failed = true;
        } else {
            const SystemPrinter target = *found;
            const auto overlay =
                storage->loadLabelPrinterOverlay(accountKey, labelPrinterOverlayKeyForSystem(printerId));
            const QString labelSizeId = normalizeStoredLabelSizeId(overlay ? std::optional(overlay->labelSizeId)
                                                                           : std::nullopt);
            const std::optional<OrderPanelLabelRun> run =
                resolveLabelItemsToPrint(order, overlay ? overlay->productIds : QStringList(), settings.printTableName,
                                         triggeredByPayment, reprintAll);
            if (run) {
                auto printing = printPosLabelsWithPrinter(services.printing, target, run->labels, labelSizeId, print);
                co_await printing;
                if (!self)
                    co_return;
                // This print reports failure by throwing, so the counts are stored only once the
                // call has come back.
                if (!reprintAll)
                    commitPrintedLabelCounts(run->planned, order, paid);
            }
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "OrderPanelPrinting: system label print failed -" << errorText(error);
        // The exception stops here: the cashier gets the message below, and callers such as
        // printLabelsFromButton do not report the same failure a second time.
        failed = true;
    }
    if (self && failed)
        showMessage(TablePosMessageKind::Info, printText(kLabelPrintFailed));
}

std::optional<OrderPanelLabelRun> OrderPanelPrinting::resolveLabelItemsToPrint(const OrderPrintSnapshot& order,
                                                                               const QStringList& productIds,
                                                                               bool printTableName,
                                                                               bool triggeredByPayment,
                                                                               bool reprintAll)
{
    // The lines are filtered before they are numbered, so the index and the total on each label
    // cover this printer's products and not the whole order. If no line is left, the run ends
    // without a message.
    const QList<PosOrderItem> items = filterOrderItemsForLabelPrinting(order.items, productIds);
    if (items.isEmpty())
        return std::nullopt;
    // Left empty when the setting is off or the order has no table.
    const QString tableName = printTableName && order.table ? order.table->tableName : QString();
    // The counts come from the snapshot, not from the store, which matters for a paid order whose
    // stored counts went with its reset. The instant is converted to the clock's time zone, so
    // that the label shows local time.
    OrderPanelLabelRun run =
        buildOrderPanelLabelItems(items, order.printedLabels, tableName, reprintAll,
                                  clock().now().toTimeZone(clock().localTimeZone()));
    if (!run.labels.isEmpty())
        return run;
    // Lines exist but their labels are already printed. A press of the button is answered with an
    // offer to reprint, while a payment stays silent about it.
    if (!triggeredByPayment)
        notifyAllLabelsPrinted();
    return std::nullopt;
}

void OrderPanelPrinting::notifyAllLabelsPrinted()
{
    QPointer<OrderPanelPrinting> self(this);
    // The message can stay up for a long time, so the panel may be gone when the action is used,
    // and the guard is checked first. The order is read at the click, so the reprint is of the
    // order open then.
    showMessageWithAction(printText(kAllLabelsPrinted), printText(kReprintAll), [self] {
        if (!self)
            return;
        async::detach(
            [](QPointer<OrderPanelPrinting> self) -> QCoro::Task<> {
                try {
                    // Asks for a reprint of everything, which is planned despite the counts and
                    // does not change them.
                    auto printing = self->handlePrintLabels(true);
                    co_await printing;
                } catch (const std::exception& error) {
                    qDebug().noquote() << "OrderPanelPrinting: label reprint failed -" << errorText(error);
                    if (self)
                        self->showMessage(TablePosMessageKind::Error, printText(kLabelPrintFailed));
                }
            }(self),
            QStringLiteral("OrderPanelPrinting: reprint labels"));
    });
}

// Records what a run printed, starting from the counts in the store at this moment, not from those
// in the snapshot. By default they go to the order now on the panel; the branches below handle a
// panel whose key has changed since the run began.
void OrderPanelPrinting::commitPrintedLabelCounts(const QList<PosLabelPrintLine>& printed,
                                                  const OrderPrintSnapshot& order, bool paid)
{
    if (printed.isEmpty())
        return;
    const auto store = printedLabelStore();
    if (!store)
        return;
    QString key = labelPrintSessionKey();
    QList<PosOrderItem> items = m_controller.orderItems();
    if (order.labelSessionKey != key) {
        // A paid order's counts went with its reset: nothing is written back for an order gone.
        if (paid)
            return;
        // Another table was opened while the labels printed: they count for the order printed,
        // never for the one shown. (On the same table the order got its id meanwhile.)
        const std::optional<PosTable>& shown = m_controller.selectedTable();
        // If table A's labels were printing when table B was opened, the ids differ, and both the
        // key and the lines go back to the snapshot of A. If the order on A merely got its id, the
        // table is the same and the new key stays. A missing table compares as an empty id, so two
        // states without a table count as the same.
        if ((shown ? shown->tableId : QString()) != (order.table ? order.table->tableId : QString())) {
            key = order.labelSessionKey;
            items = order.items;
        }
    }
    // Every line of the order, so the counts of lines printed on other printers stay.
    store->setCounts(key, printedPosLabelCountsAfterPrint(items, store->countsFor(key), printed));
}

QCoro::Task<> OrderPanelPrinting::tryPrintLabelsOnPaymentIfNeeded(OrderPrintSnapshot order)
{
    // An order without lines has no labels, so the settings are not even loaded.
    if (order.items.isEmpty())
        co_return;
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    const LabelPrintSettingsSnapshot settings =
        container->read(labelPrintSettingsStorageProvider)->load(session().accountKey);
    // Labels kept separate from the payment are left to the label button.
    if (!settings.labelPrintEnabled || settings.separateFromPayment)
        co_return;
    PaymentPrint during(*this);
    // The paid order's counts went with its reset: the ones taken with it plan the run.
    auto printing = printLabels(false, settings, true, std::move(order));
    co_await printing;
}

// Runs on every state change and acts when the order goes from no id to having one. Labels printed
// before the first save were counted under the table's key. If table 5 gets order 42, those counts
// move to the key of order 42, so the next run does not print the same labels again. Going from
// order 42 to order 43 moves nothing.
void OrderPanelPrinting::migrateLabelPrintSessionIfNeeded()
{
    const std::optional<QString> orderId = m_controller.orderId();
    const auto& table = m_controller.selectedTable();
    const std::optional<QString> tableId = table ? std::optional<QString>(table->tableId) : std::nullopt;
    const bool wasBlank = !m_lastOrderId || m_lastOrderId->trimmed().isEmpty();
    const bool isSet = orderId && !orderId->trimmed().isEmpty();
    if (wasBlank && isSet) {
        if (const auto store = printedLabelStore()) {
            // The current table comes first, so opening a table that already has an order does not
            // bring along the counts of the table just left. The previous table is used only when
            // the current state has none.
            const std::optional<QString> from = tableId ? tableId : m_lastTableId;
            store->migrate(resolvePosTableLabelPrintSessionKey(from),
                           resolvePosOrderLabelPrintSessionKey(orderId, from));
        }
    }
    // Updated on every change, and only after the comparison above. Updating them earlier would
    // hide the moment at which the id appears.
    m_lastOrderId = orderId;
    m_lastTableId = tableId;
}

}  // namespace brix
