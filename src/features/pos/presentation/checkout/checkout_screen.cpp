/*
 * Builds the checkout page and connects it to its controller. Input from the barcode field,
 * buttons and cart lines goes to the controller, which changes the shared cart; the consumer
 * watches that cart and the session, and a render pushes the new values into the panels. After a
 * render with a usable session, the controller gets a deferred call for its loading and restoring
 * work. The controller in turn asks its questions through the view methods at the end, which open
 * dialogs or message bars over this widget.
 */
#include "features/pos/presentation/checkout/checkout_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/theme/active_theme.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/checkout/checkout_dialogs.h"
#include "features/pos/presentation/checkout/checkout_icons.h"
#include "features/pos/presentation/checkout/checkout_panels.h"
#include "features/pos/presentation/checkout/checkout_search_dialogs.h"
#include "features/pos/presentation/checkout/checkout_style.h"
#include "features/pos/presentation/checkout/checkout_texts.h"
#include "sales/controllers/cart_controller.h"
#include "sales/state/providers/pos_session_scope.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace brix {

namespace texts = checkout_texts;

// The stacked pages must exist before build() fills them, and build() must run before the first
// render, which writes into the panels. The controller receives this object while it is still
// being constructed, which works because its constructor stores the reference and calls nothing on
// it.
CheckoutScreen::CheckoutScreen(ProviderContainer& container, QWidget* parent, const Clock& clock, TimerFactory& timers)
    : QWidget(parent),
      m_container(container),
      m_timers(timers),
      m_controller(new CheckoutScreenController(container, *this, clock, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("checkoutScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    build();
    // Colours are baked into style sheets and icons while building, so a theme change needs new
    // widgets. They start out empty, and the scheduled render fills them from the cart.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        build();
        m_consumer.scheduleRender();
    });
    connect(m_controller, &CheckoutScreenController::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

CheckoutScreen::~CheckoutScreen() = default;

// Creates both pages from scratch, the notice for a missing session and the checkout itself, and
// replaces the member pointers to them. It runs again at each theme change, so cart values must
// never live in these widgets alone.
void CheckoutScreen::build()
{
    const AppColors colors = checkoutColors();
    setStyleSheet(QStringLiteral("#checkoutScreen { background: %1; }").arg(QtThemeStyle::css(colors.background)));
    // Read before the old pages go, so that a theme change does not take the cursor away from a
    // cashier who is scanning. On the first build there is no field yet and the result is false.
    const bool hadFocus = m_barcode && m_barcode->hasFocus();
    while (m_pages->count() > 0) {
        QWidget* page = m_pages->widget(0);
        m_pages->removeWidget(page);
        // Deletion waits for the event loop, so an old widget whose handler is still running is
        // not destroyed under it. The members point to the new widgets by then.
        page->deleteLater();
    }

    m_noScope = checkoutLabel(texts::tr(texts::noScope), QStringLiteral("checkoutNoScope"), checkoutText(16), m_pages);
    m_noScope->setAlignment(Qt::AlignCenter);
    m_noScope->setWordWrap(true);
    m_pages->addWidget(m_noScope);

    m_main = new QWidget(m_pages);
    m_main->setObjectName(QStringLiteral("checkoutMain"));
    m_split = new QBoxLayout(QBoxLayout::LeftToRight, m_main);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->setSpacing(0);

    auto* left = new QWidget(m_main);
    left->setObjectName(QStringLiteral("checkoutCartArea"));
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);

    auto* bar = new QFrame(left);
    bar->setObjectName(QStringLiteral("barcodeBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(checkoutFrameStyle(bar->objectName(), colors.surface, colors.border, QStringLiteral("bottom")));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 12, 12);
    barRow->setSpacing(8);
    m_barcode = new QLineEdit(bar);
    m_barcode->setObjectName(QStringLiteral("barcodeField"));
    m_barcode->setPlaceholderText(texts::tr(texts::barcodeHint));
    m_barcode->setMinimumHeight(44);
    m_barcode->addAction(checkoutIcon(CheckoutIcon::scanner, colors.textSecondary, 20), QLineEdit::LeadingPosition);
    QAction* fieldSearch =
        m_barcode->addAction(checkoutIcon(CheckoutIcon::search, colors.textSecondary, 20), QLineEdit::TrailingPosition);
    fieldSearch->setObjectName(QStringLiteral("barcodeFieldSearch"));
    fieldSearch->setToolTip(texts::tr(texts::findProduct));
    barRow->addWidget(m_barcode, 1);
    auto* search = new QToolButton(bar);
    m_searchButton = search;
    search->setObjectName(QStringLiteral("productSearchButton"));
    search->setIcon(checkoutIcon(CheckoutIcon::search, colors.primary, 24));
    search->setIconSize(QSize(24, 24));
    search->setToolTip(texts::tr(texts::findProduct));
    search->setAccessibleName(texts::tr(texts::findProduct));
    search->setCursor(Qt::PointingHandCursor);
    search->setFocusPolicy(Qt::StrongFocus);
    barRow->addWidget(search);
    leftColumn->addWidget(bar);

    // The list gets callbacks instead of the cart: an edit goes out with its line id, and the
    // changed line comes back through render().
    m_items = new CartItemsList(
        {[this](const QString& id) { m_controller->removeItem(id); },
         [this](const QString& id, double quantity) { m_controller->changeQuantity(id, quantity); },
         [this](const QString& id, const std::optional<QString>& note) { m_controller->changeNote(id, note); }},
        left);
    leftColumn->addWidget(m_items, 1);
    m_totals = new TotalsSection(left);
    leftColumn->addWidget(m_totals);
    m_split->addWidget(left, 1);

    m_column = new QFrame(m_main);
    m_column->setObjectName(QStringLiteral("checkoutSideColumn"));
    m_column->setAttribute(Qt::WA_StyledBackground);
    auto* rightColumn = new QVBoxLayout(m_column);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    m_customer = new CustomerSection([this] { start(m_controller->openCustomerSearch(), QStringLiteral("checkout: customer search")); },
                                     [this] { m_controller->clearCustomer(); }, m_column);
    rightColumn->addWidget(m_customer);
    m_payment = new PaymentSection([this] { start(m_controller->pay(), QStringLiteral("checkout: payment")); },
                                   [this] { m_controller->park(); },
                                   [this] { start(m_controller->cancel(), QStringLiteral("checkout: cancel")); }, m_column);
    rightColumn->addWidget(m_payment, 1);
    m_split->addWidget(m_column);
    m_pages->addWidget(m_main);

    // The text is copied and the field emptied before the lookup starts, so the next scan begins
    // in an empty field even while the previous code is still being searched.
    connect(m_barcode, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_barcode->text();
        m_barcode->clear();
        m_controller->submitBarcode(code);
    });
    auto openSearch = [this] { start(m_controller->openProductSearch(), QStringLiteral("checkout: product search")); };
    connect(fieldSearch, &QAction::triggered, this, openSearch);
    connect(search, &QToolButton::clicked, this, openSearch);
    // A rebuild need not be followed by a resize, so the new widgets are laid out here. This has
    // to come after the split, the search button and the side column are set.
    arrange();
    if (hadFocus)
        m_barcode->setFocus();
}

// Chooses between the side column and the stacked layout by the current width: 799 pixels stacks,
// 800 keeps the columns side by side. The border of the column moves with it, to the edge that
// touches the cart.
void CheckoutScreen::arrange()
{
    if (!m_split)
        return;
    const AppColors colors = checkoutColors();
    const bool stacked = width() < kStackBelow;
    m_split->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A narrow bar keeps the field's own search icon, so that its hint fits.
    m_searchButton->setVisible(!stacked);
    if (stacked) {
        // The wide layout fixes the width, which sets both the minimum and the maximum to 400.
        // Both bounds have to be lifted here, or the column would stay 400 wide under the cart.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
        m_column->setStyleSheet(checkoutFrameStyle(m_column->objectName(), colors.surface, colors.border, QStringLiteral("top")));
    } else {
        m_column->setFixedWidth(kColumnWidth);
        m_column->setStyleSheet(checkoutFrameStyle(m_column->objectName(), colors.surface, colors.border, QStringLiteral("left")));
    }
}

void CheckoutScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Copies the current state into the widgets. Reading through the consumer's watch is what
// subscribes the screen, so a provider that is not watched here does not cause a render.
void CheckoutScreen::render()
{
    // The value is not used here; watching it makes a change of session render again, and the
    // controller then reads the scope itself.
    m_consumer.watch(posSessionScopeProvider);
    const Cart cart = m_consumer.watch(cartControllerProvider).cart;
    const std::optional<CheckoutScope> scope = m_controller->scope();
    // Without a scope the notice is shown and no deferred call is made, so the controller's
    // loading starts with the first render that has an account and a location.
    if (!scope) {
        m_pages->setCurrentWidget(m_noScope);
        return;
    }
    m_pages->setCurrentWidget(m_main);
    m_items->setItems(cart.items);
    m_totals->setCart(cart);
    m_customer->setCustomer(cart.customer, checkoutPointsToEarn(cart));
    m_payment->setCart(cart, m_controller->isPaying());

    // The follow-up waits until this render has returned, because afterFrame() may restore a cart
    // or set a customer, which changes the very state being watched here.
    QPointer<CheckoutScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Focus is taken a single time. Doing it at each render would pull the cursor out of
        // whatever the cashier is editing.
        if (!self->m_focusedOnce) {
            self->m_focusedOnce = true;
            self->m_barcode->setFocus();
        }
        self->m_controller->afterFrame();
    });
}

// Lets a button handler return at once while the task waits for dialogs or answers; the text names
// the task for the detached run.
void CheckoutScreen::start(QCoro::Task<> task, const QString& what)
{
    async::detach(std::move(task), what);
}

void CheckoutScreen::showSnackBar(const SnackBarRequest& request)
{
    SnackBar* bar = SnackBar::show(this, request.message, request.background, checkoutColors().onError, m_timers);
    // A duration of zero leaves the bar with the time it was given when shown.
    if (request.duration.count() > 0)
        bar->setDuration(request.duration, m_timers);
}

void CheckoutScreen::showMessage(const QString& text, std::chrono::milliseconds duration)
{
    SnackBar* bar = SnackBar::show(this, text, {}, {}, m_timers);
    bar->setDuration(duration, m_timers);
}

// Leftover text is dropped too, so the next scan is not appended to it.
void CheckoutScreen::focusBarcode()
{
    m_barcode->clear();
    m_barcode->setFocus();
}

// An empty answer makes the controller end the payment without creating an invoice.
QCoro::Task<std::optional<PaymentMethod>> CheckoutScreen::choosePaymentMethod()
{
    auto asking = askCheckoutPaymentMethod(this);
    co_return co_await asking;
}

// The sale is taken by value, so it belongs to the coroutine and does not depend on the caller's
// copy while the dialog is open.
QCoro::Task<CheckoutSuccessChoice> CheckoutScreen::showPaymentSuccess(CheckoutPaidSale sale)
{
    auto showing = showCheckoutPaymentSuccess(std::move(sale), this);
    co_return co_await showing;
}

QCoro::Task<bool> CheckoutScreen::confirmCancel()
{
    auto asking = askCheckoutCancel(this);
    co_return co_await asking;
}

// True sends the controller on to the product search, false leaves the cart as it was.
QCoro::Task<bool> CheckoutScreen::showProductNotFound(QString code)
{
    auto asking = askCheckoutProductNotFound(std::move(code), this);
    co_return co_await asking;
}

// The account key is an owned copy moved on to the dialog, so the search stays with the account it
// was opened for, even if the session changes meanwhile.
QCoro::Task<std::optional<Product>> CheckoutScreen::searchProduct(QString accountKey, qint64 locationId)
{
    auto picking = ProductSearchDialog::pick(m_container, std::move(accountKey), locationId, this);
    co_return co_await picking;
}

// An empty result leaves the cart's customer unchanged.
QCoro::Task<std::optional<Customer>> CheckoutScreen::searchCustomer(QString accountKey, qint64 locationId)
{
    auto picking = CustomerSearchDialog::pick(m_container, std::move(accountKey), locationId, this);
    co_return co_await picking;
}

}  // namespace brix
