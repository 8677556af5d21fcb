/*
 * Runs a checkout sale: it looks up scanned codes, fills the shared cart, takes the payment,
 * creates the invoice and prints the receipt. The cart lives in the cart controller, and this
 * class reads it anew for each action instead of holding its own copy. After a render,
 * afterFrame() restores a kept cart and starts the loading of customer and promotions, guarded by
 * flags because renders repeat. Longer steps are coroutines that check after a wait whether this
 * object still exists before touching it. Payment and printing each have a busy flag, whose change
 * is announced through changed() so that the screen renders again.
 */
#include "features/pos/presentation/checkout/checkout_screen_controller.h"

#include "core/account/session_providers.h"
#include "core/logging/logger_service.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/utils/typed_number.h"
#include "features/pos/presentation/checkout/checkout_receipt.h"
#include "features/pos/presentation/pos_failure_words.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "features/pos/presentation/checkout/checkout_texts.h"
#include "sales/controllers/cart_controller.h"
#include "sales/controllers/checkout_cart_store.h"
#include "sales/data/promotion_readers.h"
#include "sales/data/repositories/invoice_repository_impl.h"
#include "sales/providers/invoice_repository_provider.h"
#include "sales/providers/repository_providers.h"
#include "sales/store/store_location_remote_data_source.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brix {

namespace texts = checkout_texts;

namespace {

const QString kCheckoutTag = QStringLiteral("CheckoutScreen");
constexpr std::chrono::seconds kCheckoutScanErrorDuration{4};
constexpr std::chrono::seconds kCheckoutPaymentErrorDuration{5};
constexpr std::chrono::seconds kCheckoutMessageDuration{4};
constexpr std::chrono::seconds kCheckoutAddedDuration{1};

// A missing phone is logged as a JSON null, so the key is present in either case.
Json checkoutCustomerLog(const Customer& customer)
{
    return Json{{"customerId", toStd(customer.id)},
                {"customerName", toStd(customer.name)},
                {"customerPhone", customer.phone ? Json(toStd(*customer.phone)) : Json()},
                {"isDefault", customer.isDefault}};
}

}  // namespace

// A sale needs an account id and a location. If either is missing the result is empty, and the
// actions that need a scope then end without a message.
std::optional<CheckoutScope> checkoutScopeOf(const std::optional<AccountSession>& session)
{
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return std::nullopt;
    return CheckoutScope{session->config.id, *session->config.locationId, session->config.systemParameters};
}

// The list is built on the first call and shared afterwards. Nothing ties it to the enum, so a new
// payment method has to be added both here and in the label switch below.
const QList<PaymentMethod>& checkoutPaymentMethods()
{
    static const QList<PaymentMethod> methods{PaymentMethod::cash, PaymentMethod::card, PaymentMethod::qr,
                                              PaymentMethod::voucher, PaymentMethod::transfer};
    return methods;
}

QString checkoutPaymentMethodLabel(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash: return texts::tr(texts::cash);
    case PaymentMethod::card: return texts::tr(texts::card);
    case PaymentMethod::qr: return texts::tr(texts::qr);
    case PaymentMethod::voucher: return texts::tr(texts::voucher);
    case PaymentMethod::transfer: return texts::tr(texts::transfer);
    }
    // Reached by a value outside the cases above, which gets an empty label.
    return {};
}

// A sale from the outbox is identified by its invoice number, any other by its id. The queued flag
// goes along so that the dialog can tell the two situations apart.
CheckoutPaidSale checkoutPaidSaleOf(const Invoice& invoice)
{
    return {invoice.fromOutbox ? invoice.invoiceNumber : invoice.id, invoice.queuedForSync};
}

// One point for each full 1000 of the grand total, rounded down: 45900 gives 45 and 999 gives 0.
// Without a customer there is nobody to earn them.
qint64 checkoutPointsToEarn(const Cart& cart)
{
    if (!cart.customer)
        return 0;
    return static_cast<qint64>(std::floor(cart.grandTotal / 1000.0));
}

// Text that cannot be read as a number counts as 1, and a smaller number is raised to 1, so typing
// 0 does not empty a line; 12 stays 12.
double checkoutTypedQuantity(const QString& text)
{
    return std::max(1.0, parseTypedMoney(text).valueOr(1));
}

// Only stores what it is given. The view is still being constructed at this point, so no call on
// it may be added here.
CheckoutScreenController::CheckoutScreenController(ProviderContainer& container, CheckoutScreenView& view,
                                                   const Clock& clock, QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_clock(clock)
{
}

// Read from the session at each call and not cached, so an action after a change of account works
// with the new one.
std::optional<CheckoutScope> CheckoutScreenController::scope() const
{
    return checkoutScopeOf(m_container.read(sessionManagerProvider)->currentSession());
}

std::shared_ptr<CartController> CheckoutScreenController::cartController() const
{
    return m_container.notifier(cartControllerProvider);
}

Cart CheckoutScreenController::cart() const
{
    return m_container.read(cartControllerProvider).cart;
}

// Runs after each render that has a scope, so each step must be cheap to repeat. The kept cart
// comes first: the customer it brings is then seen by the check further down, and no default
// customer is loaded over it.
void CheckoutScreenController::afterFrame()
{
    const std::optional<CheckoutScope> current = scope();
    if (!current)
        return;
    restoreKeptCart(*current);
    // The flag forces the first hand-over even when the parameters equal the initial value of
    // m_lastParameters. Later ones happen on a change alone, since an update at each frame could
    // cause the next frame.
    if (!m_parametersHandedOver || m_lastParameters != current->systemParameters) {
        m_parametersHandedOver = true;
        m_lastParameters = current->systemParameters;
        cartController()->updateSystemParameters(current->systemParameters);
    }
    // A cart that already has a customer keeps it. When a load fails or finds nobody, the loaded
    // flag stays false and a later frame asks again.
    if (!m_defaultCustomerLoaded && !cart().customer)
        async::detach(loadDefaultCustomer(*current), QStringLiteral("checkout: default customer"));
    if (!m_promotionsLoaded)
        async::detach(loadActivePromotions(*current), QStringLiteral("checkout: promotions"));
    tellInterruptedSales();
}

// Decides once per controller what to do with a cart left from an earlier run: clear it if its
// sale is already recorded, put it back if it is not, or leave the shown cart alone. Saving of
// later cart changes starts at the end.
void CheckoutScreenController::restoreKeptCart(const CheckoutScope& scope)
{
    if (m_keptCartChecked)
        return;
    // Set before the work, because clearing or restoring the cart below leads to further frames
    // that would otherwise enter here again.
    m_keptCartChecked = true;
    const std::shared_ptr<CheckoutCartStore> store = m_container.read(checkoutCartStoreProvider);
    const Cart shown = cart();
    // The store is asked only when the shown cart has no lines, so a kept cart cannot replace
    // lines already on the screen.
    std::optional<Cart> kept = shown.items.isEmpty() ? store->cart(scope.accountKey) : std::nullopt;
    // A kept cart without lines is treated like none, so the shown cart remains the candidate.
    if (kept && kept->items.isEmpty())
        kept.reset();
    const Cart& candidate = kept ? *kept : shown;
    bool recorded = false;
    if (!candidate.items.isEmpty()) {
        try {
            // The cart's id is what links it to its recorded sale, so a kept cart has to come back
            // with the same id for this check to find it.
            recorded = m_container.read(checkout::checkoutInvoiceRepositoryProvider)
                           ->saleRecorded(scope.accountKey, candidate.id);
        } catch (...) {
            // After a failed check the cart counts as not recorded: its lines are restored or left
            // in place and not thrown away.
            logger().error(QStringLiteral("Kept sale check failed"), kCheckoutTag, std::current_exception());
        }
    }
    if (recorded) {
        // Its payment was cut off after the sale was recorded: it is sold, never rung up again.
        logger().info(QStringLiteral("Cart of a recorded sale cleared"), kCheckoutTag,
                      Json{{"cartId", toStd(candidate.id)}});
        cartController()->clearCart();
        // The listener that saves cart changes is not registered until the end of this method, so
        // the emptied cart is stored by hand. Otherwise the sold cart would still be in the store
        // at the next start.
        keepCart(cart());
        m_view.showMessage(texts::tr(texts::keptSaleRecorded), std::chrono::seconds(6));
    } else if (kept && kept->id != shown.id) {
        logger().info(QStringLiteral("Cart kept from before a stop restored"), kCheckoutTag,
                      Json{{"cartId", toStd(kept->id)}, {"cartItems", kept->items.size()}});
        cartController()->restoreCart(*kept);
    }
    // Registered last, so that the empty cart of a fresh start is not saved over the kept one
    // before that has been read.
    m_cartKeeping = m_container.listen(cartControllerProvider,
                                       [this](const std::optional<CartState>&, const CartState& next) { keepCart(next.cart); });
}

// Stores the cart under the account of the moment; with no usable session nothing is written.
void CheckoutScreenController::keepCart(const Cart& kept)
{
    if (const std::optional<CheckoutScope> current = scope())
        m_container.read(checkoutCartStoreProvider)->keep(current->accountKey, kept);
}

// Sales cut off by a stop of the application were recorded and go out with the next sync:
// the cashier hears so once (whichever selling screen opens first), instead of ringing
// them up again.
void CheckoutScreenController::tellInterruptedSales()
{
    if (m_interruptedSalesTold)
        return;
    const std::shared_ptr<OfflineModule> offline = m_container.read(offlineModuleProvider);
    if (!offline || !offline->isOpen())
        return;
    // Looked for at every frame until some are told: the account's database may open only
    // after the first frame.
    const auto sales = offline->takeInterruptedSales();
    if (sales.empty())
        return;
    m_interruptedSalesTold = true;
    m_view.showMessage(texts::tr(texts::interruptedSalesBefore) + QString::number(sales.size())
                           + texts::tr(texts::interruptedSalesAfter),
                       std::chrono::seconds(6));
}

// Shows a failure in the error colour, provided the view is still mounted. The callers check first
// that this object itself still exists.
void CheckoutScreenController::tellFailure(const QString& text, std::chrono::milliseconds duration)
{
    if (m_view.isMounted())
        m_view.showSnackBar({text, ErrorHandlerService::snackBarColor(), duration});
}

// Announces real changes alone, because each changed() schedules a render of the screen.
void CheckoutScreenController::setPaying(bool paying)
{
    if (m_paying == paying)
        return;
    m_paying = paying;
    emit changed();
}

// The scope is taken by value, since the coroutine goes on after afterFrame() and its local scope
// are gone.
QCoro::Task<> CheckoutScreenController::loadDefaultCustomer(CheckoutScope scope)
{
    // One load at a time: frames come faster than the answer.
    if (m_defaultCustomerLoaded || m_defaultCustomerLoading)
        co_return;
    m_defaultCustomerLoading = true;
    // The screen may close during the wait and take this object with it. The guarded pointer turns
    // null then, and it has to be checked before any member is used again.
    QPointer<CheckoutScreenController> self(this);
    logger().debug(QStringLiteral("Loading default customer"), kCheckoutTag,
                   Json{{"accountId", toStd(scope.accountKey)}, {"locationId", scope.locationId}});
    try {
        auto repository = m_container.read(customerRepositoryProvider);
        auto loading = repository->getDefaultCustomer(scope.accountKey, scope.locationId);
        const std::optional<Customer> customer = co_await loading;
        if (!self)
            co_return;
        // Loading ends here whatever the answer was. With no customer found,
        // m_defaultCustomerLoaded stays false, which lets a later frame try again.
        m_defaultCustomerLoading = false;
        if (!customer) {
            logger().warning(QStringLiteral("No default customer found"), kCheckoutTag);
            co_return;
        }
        m_defaultCustomerLoaded = true;
        logger().info(QStringLiteral("Default customer loaded successfully"), kCheckoutTag, checkoutCustomerLog(*customer));
        cartController()->setCustomer(*customer);
    } catch (...) {
        // Without this reset a single failure would block further attempts, because the check at
        // the top would see a load still running.
        if (self)
            m_defaultCustomerLoading = false;
        logger().error(QStringLiteral("Failed to load default customer"), kCheckoutTag, std::current_exception());
    }
}

// Works like the customer load, with a busy flag and a loaded flag, but an empty answer is final
// here.
QCoro::Task<> CheckoutScreenController::loadActivePromotions(CheckoutScope scope)
{
    if (m_promotionsLoaded || m_promotionsLoading)
        co_return;
    m_promotionsLoading = true;
    QPointer<CheckoutScreenController> self(this);
    logger().debug(QStringLiteral("Loading active promotion programs"), kCheckoutTag,
                   Json{{"accountId", toStd(scope.accountKey)}, {"locationId", scope.locationId}});
    try {
        auto repository = m_container.read(promotionRepositoryProvider);
        auto loading = repository->listActive(scope.accountKey, scope.locationId);
        QList<Json> promotions = co_await loading;
        if (!self)
            co_return;
        m_promotionsLoading = false;
        // Set before the empty check, so an account without promotions is not asked again at each
        // frame. A failed request leaves it false and is repeated.
        m_promotionsLoaded = true;
        logger().info(QStringLiteral("Active promotion programs loaded successfully"), kCheckoutTag,
                      Json{{"count", promotions.size()}});
        if (promotions.isEmpty())
            co_return;
        logger().debug(QStringLiteral("Available active promotions"), kCheckoutTag,
                       Json{{"promotions", activePromotionsLogSummary(promotions)}});
        // The list is moved away, so logging and counting have to come before this line.
        cartController()->setActivePromotions(std::move(promotions));
    } catch (...) {
        if (self)
            m_promotionsLoading = false;
        logger().error(QStringLiteral("Failed to load active promotion programs"), kCheckoutTag, std::current_exception());
    }
}

// Starts a lookup of its own for each code without waiting for an earlier one, so quick scans in a
// row are all handled.
void CheckoutScreenController::submitBarcode(const QString& text)
{
    if (text.isEmpty())
        return;
    async::detach(handleBarcodeScan(text), QStringLiteral("checkout: barcode"));
}

// Looks the code up in the current account and location, then adds the product to the cart. An
// unknown code leads to a question that can go on to the product search, while a failed lookup
// shows an error and leaves the cart alone.
QCoro::Task<> CheckoutScreenController::handleBarcodeScan(QString code)
{
    const std::optional<CheckoutScope> current = scope();
    if (!current)
        co_return;
    QPointer<CheckoutScreenController> self(this);
    std::optional<Product> product;
    try {
        auto repository = m_container.read(productRepositoryProvider);
        auto searching = repository->searchProductByCode(current->accountKey, current->locationId, code);
        product = co_await searching;
    } catch (...) {
        if (!self)
            co_return;
        logger().error(QStringLiteral("Barcode search failed"), kCheckoutTag, std::current_exception(),
                       Json{{"barcode", toStd(code)}});
        tellFailure(posFailureSentence(texts::tr(texts::scanFailed), std::current_exception(), kCheckoutTag),
                    kCheckoutScanErrorDuration);
        co_return;
    }
    if (!product) {
        logger().warning(QStringLiteral("Product not found"), kCheckoutTag, nullptr, Json{{"barcode", toStd(code)}});
        if (!self)
            co_return;
        // Not found is an ordinary result, unlike the exception above, so the cashier gets a
        // choice and not an error bar.
        auto asking = m_view.showProductNotFound(code);
        const bool search = co_await asking;
        if (self && search) {
            // Takes the same path as the search button, so a product picked there is added by
            // openProductSearch() and not here.
            auto searching = openProductSearch();
            co_await searching;
        }
        co_return;
    }
    logger().info(QStringLiteral("Product added to cart"), kCheckoutTag,
                  Json{{"productId", toStd(product->id)}, {"productName", toStd(product->name)}, {"barcode", toStd(code)}});
    // A product found after the screen has closed is logged but not added.
    if (!self)
        co_return;
    cartController()->addProduct(*product);
    m_view.showMessage(texts::tr(texts::added) + product->name, kCheckoutAddedDuration);
}

// Takes one payment from the method dialog to the receipt. The busy flag is up from before the
// dialog until the invoice is created, declined or failed; the cart is cleared only after the
// invoice exists.
QCoro::Task<> CheckoutScreenController::pay()
{
    const std::optional<CheckoutScope> current = scope();
    if (!current)
        co_return;
    // A snapshot taken before the first wait. The payment amount, the invoice and the receipt are
    // all made from it, so they agree with each other even if the shared cart changes in between.
    const Cart paying = cart();
    if (paying.items.isEmpty()) {
        m_view.showMessage(texts::tr(texts::emptyCart), kCheckoutMessageDuration);
        co_return;
    }
    // One payment at a time: a second press while the first creates its invoice would
    // create a second one for the same cart.
    if (m_paying)
        co_return;
    QPointer<CheckoutScreenController> self(this);
    // Raised before the method dialog opens, so a second press while the cashier is still choosing
    // is stopped as well.
    setPaying(true);
    auto choosing = m_view.choosePaymentMethod();
    const std::optional<PaymentMethod> method = co_await choosing;
    if (!self)
        co_return;
    if (!method) {
        // A way out that leaves this object alive has to lower the flag, or no further payment
        // could start on this screen.
        setPaying(false);
        co_return;
    }

    // A single payment covers the whole total: a cart of 250000 paid by card gives one card
    // payment of 250000.
    Payment payment;
    payment.method = *method;
    payment.amount = paying.grandTotal;
    payment.paidAt = m_clock.now();
    Invoice invoice;
    try {
        auto repository = m_container.read(checkout::invoiceRepositoryProvider);
        auto creating = repository->createInvoice(current->accountKey, current->locationId, paying, {payment});
        invoice = co_await creating;
    } catch (...) {
        if (!self)
            co_return;
        // The cart is left as it is on a failure, so the cashier can press pay again with the same
        // lines.
        setPaying(false);
        logger().error(QStringLiteral("Payment failed"), kCheckoutTag, std::current_exception(),
                       Json{{"cartItems", paying.items.size()},
                            {"grandTotal", paying.grandTotal},
                            {"paymentMethod", toStd(paymentMethodName(*method))}});
        tellFailure(posFailureSentence(texts::tr(texts::paymentFailed), std::current_exception(), kCheckoutTag),
                    kCheckoutPaymentErrorDuration);
        co_return;
    }
    if (!self)
        co_return;
    logger().info(QStringLiteral("Invoice created successfully"), kCheckoutTag,
                  Json{{"invoiceId", toStd(invoice.id)},
                       {"invoiceNumber", toStd(invoice.invoiceNumber)},
                       {"totalPaid", invoice.totalPaid}});
    // Cleared before the busy flag drops and the success dialog opens, so the sold lines are no
    // longer there to be paid again. The snapshot still holds them for the receipt.
    cartController()->clearCart();
    setPaying(false);
    auto showing = m_view.showPaymentSuccess(checkoutPaidSaleOf(invoice));
    const CheckoutSuccessChoice choice = co_await showing;
    if (!self)
        co_return;
    // Printing gets its own copies of the invoice and the snapshot and runs detached, so the
    // barcode field is ready for the next sale without waiting for the printer.
    if (choice == CheckoutSuccessChoice::print)
        async::detach(printReceipt(invoice, paying), QStringLiteral("checkout: receipt"));
    m_view.focusBarcode();
}

void CheckoutScreenController::park()
{
    m_view.showMessage(texts::tr(texts::parked), kCheckoutMessageDuration);
}

// Nothing is touched until the cashier confirms. The guarded pointer is tested first, as the
// screen may have closed while the question was open.
QCoro::Task<> CheckoutScreenController::cancel()
{
    QPointer<CheckoutScreenController> self(this);
    auto asking = m_view.confirmCancel();
    const bool confirmed = co_await asking;
    if (self && confirmed)
        cartController()->clearCart();
}

// Used by the search buttons and after an unknown barcode. Closing the dialog without a choice
// gives an empty result and leaves the cart unchanged.
QCoro::Task<> CheckoutScreenController::openProductSearch()
{
    const std::optional<CheckoutScope> current = scope();
    if (!current)
        co_return;
    QPointer<CheckoutScreenController> self(this);
    auto searching = m_view.searchProduct(current->accountKey, current->locationId);
    const std::optional<Product> product = co_await searching;
    if (self && product)
        cartController()->addProduct(*product);
}

// The chosen customer replaces the one in the cart; an empty result keeps the present one.
QCoro::Task<> CheckoutScreenController::openCustomerSearch()
{
    const std::optional<CheckoutScope> current = scope();
    if (!current)
        co_return;
    QPointer<CheckoutScreenController> self(this);
    auto searching = m_view.searchCustomer(current->accountKey, current->locationId);
    const std::optional<Customer> customer = co_await searching;
    if (self && customer)
        cartController()->setCustomer(*customer);
}

// Once the default customer has been loaded, afterFrame() does not ask for it again, so a customer
// removed here is not put back by the next frame.
void CheckoutScreenController::clearCustomer()
{
    cartController()->setCustomer(std::nullopt);
}

void CheckoutScreenController::removeItem(const QString& lineId)
{
    cartController()->removeItem(lineId);
}

// The new quantity goes straight to the cart controller, and the line on the screen follows with
// the render that the cart change causes.
void CheckoutScreenController::changeQuantity(const QString& lineId, double quantity)
{
    cartController()->updateItemQuantity(lineId, quantity);
}

void CheckoutScreenController::changeNote(const QString& lineId, const std::optional<QString>& note)
{
    cartController()->updateItemNote(lineId, note);
}

// Resolves the store profile, composes the receipt and hands it to the print dispatch. The invoice
// and the cart are taken by value because pay() does not wait for this task, and its own copies
// end before the printing does.
QCoro::Task<> CheckoutScreenController::printReceipt(Invoice invoice, Cart paidCart)
{
    // One receipt at a time: a request during a running print is refused with a message and is not
    // queued.
    if (m_printing) {
        m_view.showMessage(texts::tr(texts::printInProgress), kCheckoutMessageDuration);
        co_return;
    }
    // The session is read once, so the store profile and the account key below come from the same
    // account even if it changes during the waits.
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    const std::optional<CheckoutScope> current = checkoutScopeOf(session);
    if (!current)
        co_return;
    // Raised before the first wait, so that a second request arriving in between meets the check
    // above.
    m_printing = true;
    emit changed();
    QPointer<CheckoutScreenController> self(this);
    std::optional<QString> message;
    try {
        auto profiling = resolveInvoicePrintStoreProfile(m_container.read(storeLocationRemoteDataSourceProvider),
                                                         session, m_clock);
        const InvoicePrintStoreProfile profile = co_await profiling;
        // The clock and the container below are the screen's: it may have closed meanwhile.
        if (!self)
            co_return;
        const InvoicePrintConfig config = buildInvoicePrintConfig(profile, texts::tr(texts::paidReceiptTitle));
        const PrintableInvoice receipt = composeCheckoutReceipt(paidCart, invoice, profile, m_clock);
        auto printing = dispatchInvoicePrint(m_container.read(invoicePrintServicesProvider), current->accountKey,
                                             config, receipt, current->systemParameters);
        const InvoicePrintDispatchStatus status = co_await printing;
        // Some outcomes may have no message. The value then stays empty and nothing is shown at
        // the end.
        message = invoicePrintDispatchMessage(AppLocalizations::of(), status);
    } catch (...) {
        if (self) {
            // Lowered on a failure too, otherwise each later receipt would be refused as still
            // printing.
            m_printing = false;
            emit changed();
            logger().error(QStringLiteral("Receipt print failed"), kCheckoutTag, std::current_exception());
            tellFailure(texts::tr(texts::printFailed), ErrorHandlerService::defaultDuration);
        }
        co_return;
    }
    // The second wait may also have outlived the screen, so the check is repeated before the flag
    // and the view are used.
    if (!self)
        co_return;
    m_printing = false;
    emit changed();
    if (message)
        m_view.showMessage(*message, kCheckoutMessageDuration);
}

}  // namespace brix
