/*
 * Declares the checkout widget, which is also the view its controller talks to. The view interface
 * is inherited privately, so outside code reaches the sale through controller() and not through
 * the dialog methods. The child widgets are rebuilt on a theme change, while the controller, the
 * consumer and the page stack stay for the life of the screen.
 */
#pragma once

#include "features/pos/presentation/checkout/checkout_screen_controller.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace brix {

class CartItemsList;
class CustomerSection;
class PaymentSection;
class TotalsSection;

// The single-page checkout: a barcode field over the cart lines and totals, and a column
// with the customer and the payment buttons. Below 800 pixels of width the column goes
// under the cart, so nothing is squeezed out of a narrow window.
class CheckoutScreen : public QWidget, private CheckoutScreenView {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 400;
    static constexpr int kStackBelow = 800;

    // The container and the timer factory are kept as references, so both must outlive the screen.
    CheckoutScreen(ProviderContainer& container, QWidget* parent = nullptr,
                   const Clock& clock = SystemClock::instance(), TimerFactory& timers = QtTimerFactory::instance());
    ~CheckoutScreen() override;

    // The controller is a child object of the screen, so the reference is valid no longer than the
    // screen itself.
    CheckoutScreenController& controller() { return *m_controller; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // SnackBarHost
    bool isMounted() const override { return true; }
    void showSnackBar(const SnackBarRequest& request) override;
    // CheckoutScreenView
    void showMessage(const QString& text, std::chrono::milliseconds duration) override;
    void focusBarcode() override;
    QCoro::Task<std::optional<PaymentMethod>> choosePaymentMethod() override;
    QCoro::Task<CheckoutSuccessChoice> showPaymentSuccess(CheckoutPaidSale sale) override;
    QCoro::Task<bool> confirmCancel() override;
    QCoro::Task<bool> showProductNotFound(QString code) override;
    QCoro::Task<std::optional<Product>> searchProduct(QString accountKey, qint64 locationId) override;
    QCoro::Task<std::optional<Customer>> searchCustomer(QString accountKey, qint64 locationId) override;

    // Replaces the widgets behind the pointers below, so code must not hold on to one of them
    // across a theme change.
    void build();
    void render();
    void arrange();
    void start(QCoro::Task<> task, const QString& what);

    ProviderContainer& m_container;
    TimerFactory& m_timers;
    // Owned through the Qt parent and deleted by the base destructor, after m_consumer is already
    // gone, so no render can reach a deleted controller.
    CheckoutScreenController* m_controller;
    ProviderConsumer m_consumer;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_noScope = nullptr;
    QWidget* m_main = nullptr;
    QBoxLayout* m_split = nullptr;
    QWidget* m_column = nullptr;
    QLineEdit* m_barcode = nullptr;
    QToolButton* m_searchButton = nullptr;
    CartItemsList* m_items = nullptr;
    TotalsSection* m_totals = nullptr;
    CustomerSection* m_customer = nullptr;
    PaymentSection* m_payment = nullptr;
    // Stays set across rebuilds; build() gives the focus back by itself when the old field had it.
    bool m_focusedOnce = false;
};

}  // namespace brix
