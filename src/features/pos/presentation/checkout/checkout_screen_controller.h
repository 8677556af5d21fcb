#pragma once

#include "core/account/account_session.h"
#include "common_widgets/error_handler_service.h"
#include "core/model/system_parameters.h"
#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace brix {

// What the checkout works with: the account key, the store and the store's parameters.
struct CheckoutScope {
    QString accountKey;
    qint64 locationId = 0;
    std::optional<SystemParameters> systemParameters;

    bool operator==(const CheckoutScope&) const = default;
};

// None without a session, an account key or a store.
std::optional<CheckoutScope> checkoutScopeOf(const std::optional<AccountSession>& session);

// The payment methods in the order the method dialog lists them, and their labels.
const QList<PaymentMethod>& checkoutPaymentMethods();
QString checkoutPaymentMethodLabel(PaymentMethod method);

// Loyalty points a sale earns its customer: one per 1000 đ of the grand total; none
// without a customer.
qint64 checkoutPointsToEarn(const Cart& cart);

// A typed line quantity: at least 1, and 1 when the text is no number.
double checkoutTypedQuantity(const QString& text);

// How the cashier left the payment success dialog.
enum class CheckoutSuccessChoice { dismissed, print, newSale };

// What the payment success dialog says of the sale: its number (the back office's invoice
// id, else the sale's reference, never an outbox event's id), and whether it still waits
// to be sent.
struct CheckoutPaidSale {
    QString number;
    bool queued = false;

    bool operator==(const CheckoutPaidSale&) const = default;
};
CheckoutPaidSale checkoutPaidSaleOf(const Invoice& invoice);

// What the checkout controller asks of its screen. Errors go to the snack bar host through
// the error reporter.
class CheckoutScreenView : public SnackBarHost {
public:
    // A plain message at the bottom of the screen.
    virtual void showMessage(const QString& text, std::chrono::milliseconds duration) = 0;
    // The barcode field takes the focus and is emptied.
    virtual void focusBarcode() = 0;
    // None when the dialog was dismissed.
    virtual QCoro::Task<std::optional<PaymentMethod>> choosePaymentMethod() = 0;
    virtual QCoro::Task<CheckoutSuccessChoice> showPaymentSuccess(CheckoutPaidSale sale) = 0;
    // True on "Có".
    virtual QCoro::Task<bool> confirmCancel() = 0;
    // True on "Tìm sản phẩm".
    virtual QCoro::Task<bool> showProductNotFound(QString code) = 0;
    virtual QCoro::Task<std::optional<Product>> searchProduct(QString accountKey, qint64 locationId) = 0;
    virtual QCoro::Task<std::optional<Customer>> searchCustomer(QString accountKey, qint64 locationId) = 0;
};

// The logic of the "/pos" checkout: it sells through the one cart controller, looks
// products and customers up through the offline-aware repositories, loads the store's
// promotions and default customer once per opening, and pays by creating an invoice.
// Owned by its screen; nothing reaches the screen once it is gone.
class CheckoutScreenController : public QObject {
    Q_OBJECT
public:
    CheckoutScreenController(ProviderContainer& container, CheckoutScreenView& view,
                             const Clock& clock = SystemClock::instance(), QObject* parent = nullptr);

    std::optional<CheckoutScope> scope() const;
    Cart cart() const;
    bool isPrinting() const { return m_printing; }
    // A payment runs, from the choice of its method until its invoice is recorded: the pay
    // button stays disabled.
    bool isPaying() const { return m_paying; }

    // After a frame with a scope: the store's parameters when they changed, the default
    // customer while the cart has none, the promotions until they loaded.
    void afterFrame();

    // Enter in the barcode field; a blank text does nothing.
    void submitBarcode(const QString& text);
    QCoro::Task<> handleBarcodeScan(QString code);
    QCoro::Task<> pay();
    void park();
    QCoro::Task<> cancel();
    QCoro::Task<> openProductSearch();
    QCoro::Task<> openCustomerSearch();
    void clearCustomer();
    void removeItem(const QString& lineId);
    void changeQuantity(const QString& lineId, double quantity);
    void changeNote(const QString& lineId, const std::optional<QString>& note);

    // The paid sale's receipt on the account's receipt printer. One at a time.
    QCoro::Task<> printReceipt(Invoice invoice, Cart paidCart);

signals:
    void changed();

private:
    std::shared_ptr<class CartController> cartController() const;
    // Once per opening, before anything else changes the cart: the cart kept from before a
    // stop comes back with its id (and so its sale's reference), unless its sale was
    // recorded meanwhile; from then on every change of the cart is kept.
    void restoreKeptCart(const CheckoutScope& scope);
    void keepCart(const Cart& cart);
    void tellInterruptedSales();
    void setPaying(bool paying);
    // A failure said in the shop's words (red), while the screen is shown.
    void tellFailure(const QString& text, std::chrono::milliseconds duration);
    QCoro::Task<> loadDefaultCustomer(CheckoutScope scope);
    QCoro::Task<> loadActivePromotions(CheckoutScope scope);

    ProviderContainer& m_container;
    CheckoutScreenView& m_view;
    const Clock& m_clock;
    bool m_defaultCustomerLoaded = false;
    bool m_defaultCustomerLoading = false;
    bool m_promotionsLoaded = false;
    bool m_promotionsLoading = false;
    bool m_parametersHandedOver = false;
    std::optional<SystemParameters> m_lastParameters;
    bool m_printing = false;
    bool m_paying = false;
    bool m_interruptedSalesTold = false;
    bool m_keptCartChecked = false;
    ProviderSubscription m_cartKeeping;
};

}  // namespace brix
