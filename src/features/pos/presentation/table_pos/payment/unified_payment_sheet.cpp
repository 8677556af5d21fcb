/*
 * Runs the payment dialog, from opening it over the selling screen to the receipt preview after
 * it. Input goes from the widgets into UnifiedPaymentState, whose signals bring the dialog back to
 * render, which redraws it from that state. Paying by cash, split, card or voucher ends in the
 * state's pay, and its result returns through payEndedWith. The dialog may be closed while a
 * payment runs, so showUnifiedPaymentModal keeps the object alive until payEnded. Messages are
 * split by time: those before the outcome go over the sheet if it is visible, outcomes go over the
 * selling screen.
 */
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/payment/payment_method_tile.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet_ui.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_texts.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include <QApplication>
#include <QCoroSignal>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace brix {

// The state is a child of the dialog and goes with it; m_ui has no parent and is deleted in the
// destructor.
UnifiedPaymentSheet::UnifiedPaymentSheet(double total, QString customerName, bool isPhoneSheet, PayCallback onPay,
                                         QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      m_customerName(std::move(customerName)),
      m_state(new UnifiedPaymentState(total, std::move(onPay), this)),
      m_ui(new UnifiedPaymentSheetUi)
{
    setObjectName(QStringLiteral("paymentSheet"));
    setWindowTitle(unified_payment_texts::tr(unified_payment_texts::title));
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    QWidget* host = parent ? parent->window() : nullptr;
    const QSize hostSize = host ? host->size() : QSize(1366, 800);
    const PosDeviceType device = PosViewport::fromSize(hostSize);
    m_spec = UnifiedPaymentLayoutSpec::of(isPhoneSheet ? PosDeviceType::mobile : device);
    // Sizes grow with the window; a phone sheet on a bigger window keeps the phone form.
    if (!isPhoneSheet && device == PosDeviceType::mobile)
        m_spec = UnifiedPaymentLayoutSpec::of(PosDeviceType::tablet);
    m_spec.isPhone = isPhoneSheet;
    // The dialog covers the whole host window, not just the card. That lets it dim the screen and
    // receive presses beside the card. Without a parent it takes 1366 x 800.
    if (host)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), hostSize));
    else
        resize(hostSize);
    // The layout is built from these values, so they are set before build. The widgets that
    // connectInput and the calls after it use exist only once build has run.
    m_ui->spec = m_spec;
    m_ui->total = total;
    m_ui->customerName = m_customerName;
    m_ui->build(this);
    m_card = m_ui->card;
    connectInput();
    refillSecondMethods();
    if (m_spec.isPhone)
        m_card->installEventFilter(this);
    render();
    placeCard();
}

UnifiedPaymentSheet::~UnifiedPaymentSheet()
{
    // Hiding in QDialog's destructor moves the focus; the fields' handlers must not run.
    disconnect(m_state, nullptr, this, nullptr);
    // These handlers read m_ui, so they are cut off before it is deleted.
    if (m_ui->cashField)
        disconnect(m_ui->cashField, nullptr, this, nullptr);
    if (m_ui->amount1)
        disconnect(m_ui->amount1, nullptr, this, nullptr);
    delete m_ui;
    m_ui = nullptr;
}

void UnifiedPaymentSheet::connectInput()
{
    auto& ui = *m_ui;
    connect(m_state, &UnifiedPaymentState::changed, this, &UnifiedPaymentSheet::render);
    // Only bars named paymentMessage are dropped; the sheet's own warnings carry another name and
    // run out by themselves. Hiding comes first because deleteLater waits for the event loop.
    connect(m_state, &UnifiedPaymentState::payStarted, this, [this] {
        // The cashier acted: what the last attempt said goes.
        for (SnackBar* bar : findChildren<SnackBar*>(QStringLiteral("paymentMessage"), Qt::FindDirectChildrenOnly)) {
            bar->hide();
            bar->deleteLater();
        }
    });
    connect(m_state, &UnifiedPaymentState::payEnded, this, &UnifiedPaymentSheet::payEndedWith);

    connect(ui.splitSwitch, &ToggleSwitch::toggled, this, [this](bool on) { setSplitMode(on); });
    connect(ui.close, &QPushButton::clicked, this, &UnifiedPaymentSheet::reject);
    // A typed amount is grouped as it is typed; the state follows the field's text.
    for (QLineEdit* field : {ui.cashField, ui.amount1}) {
        // textEdited comes from the user's typing only, so the setText below does not call this
        // handler again. Regrouping shifts the digits, hence the cursor is put at the end after
        // each edit.
        connect(field, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            const QString formatted = formatPaymentAmountInput(text);
            if (formatted != text)
                field->setText(formatted);
            field->setCursorPosition(int(field->text().size()));
            render();
        });
    }
    // textChanged also fires for text set by code, so chips, presets and a new total reach the
    // state by the same way as typing.
    connect(ui.cashField, &QLineEdit::textChanged, this, [this] { m_state->setCashText(m_ui->cashField->text()); });
    connect(ui.amount1, &QLineEdit::textChanged, this, [this] { m_state->setSplitFirstText(m_ui->amount1->text()); });
    connect(ui.cashPay, &QPushButton::clicked, this, &UnifiedPaymentSheet::payCash);
    for (int i = 0; i < ui.chips.size(); ++i) {
        // The amount is looked up at the press because the amounts can change after this
        // connection is made. A chip without an amount does nothing.
        connect(ui.chips[i], &QPushButton::clicked, this, [this, i] {
            if (i < m_ui->chipAmounts.size())
                setCashAmount(m_ui->chipAmounts[i]);
        });
    }
    // A new total can change the proposed amounts, so both fields are refilled from the state.
    // They pass through textChanged again with the text the state already holds.
    connect(m_state, &UnifiedPaymentState::totalChanged, this, [this] {
        m_ui->showTotal(m_state->total());
        m_ui->cashField->setText(m_state->cashText());
        m_ui->amount1->setText(m_state->splitFirstText());
    });
    for (int i = 0; i < ui.presets.size(); ++i) {
        const double share = ui.presetShares[i];
        connect(ui.presets[i], &QPushButton::clicked, this, [this, share] {
            m_state->applySplitPreset(share);
            m_ui->amount1->setText(m_state->splitFirstText());
            render();
        });
    }
    // activated reports the user's choice only, so an index set by refillSecondMethods does not
    // come back here as a new choice.
    connect(ui.method1, &QComboBox::activated, this, [this](int index) {
        setSplitPrimaryMethod(OrderPaymentMethod(m_ui->method1->itemData(index).toInt()));
    });
    connect(ui.method2, &QComboBox::activated, this, [this](int index) {
        setSplitSecondaryMethod(OrderPaymentMethod(m_ui->method2->itemData(index).toInt()));
    });
    connect(ui.splitPay, &QPushButton::clicked, this, &UnifiedPaymentSheet::paySplit);
    // Card and voucher take the total as it is at the press, not as it was when the sheet opened,
    // and without the cash or split checks.
    connect(ui.cardTile, &QPushButton::clicked, this, [this] { runPay(OrderPaymentMethod::card, m_state->total()); });
    connect(ui.voucherTile, &QPushButton::clicked, this,
            [this] { runPay(OrderPaymentMethod::voucher, m_state->total()); });
    // The split button's text and the customer's name are elided to the width they got.
    ui.splitPay->installEventFilter(this);
    ui.customer->installEventFilter(this);
}

// Draws the sheet from the state and writes nothing back, so it may run after any change, resize
// or signal. Whatever it sets on an input widget must not look like user input.
void UnifiedPaymentSheet::render()
{
    auto& ui = *m_ui;
    const AppColors c = AppThemeData::current().colors();
    const UnifiedPaymentState& state = *m_state;
    const bool paying = state.isPaying();
    const bool enabled = !paying;

    ui.cashSection->setVisible(!state.isSplitMode());
    ui.splitSection->setVisible(state.isSplitMode());
    if (ui.splitSwitch->isChecked() != state.isSplitMode()) {
        // Without the blocker the switch would report this as a toggle and call setSplitMode
        // again.
        const QSignalBlocker block(ui.splitSwitch);
        ui.splitSwitch->setChecked(state.isSplitMode());
    }

    // Cash: the chips and the status box follow the typed amount.
    for (int i = 0; i < ui.chips.size(); ++i) {
        const bool selected = state.quickAmountSelected(i);
        // Restyling is done only when the selection of a chip really changes, as render runs on
        // each typed digit.
        if (ui.chips[i]->property("selected").toBool() != selected) {
            ui.chips[i]->setProperty("selected", selected);
            paymentSheetRepolish(ui.chips[i]);
        }
    }
    const bool enough = state.cashEnough();
    const QColor tone = enough ? c.success : c.error;
    // The tone fills the box at 30 of 255 and frames it at 110 of 255, which keeps the text
    // readable on it.
    ui.status->setStyleSheet(QStringLiteral("#paymentCashStatus { background: %1; border: 1px solid %2;"
                                            " border-radius: 12px; }")
                                 .arg(QtThemeStyle::css(QColor(tone.red(), tone.green(), tone.blue(), 30)),
                                      QtThemeStyle::css(QColor(tone.red(), tone.green(), tone.blue(), 110))));
    ui.statusIcon->setPixmap(paymentIconPixmap(enough ? PaymentIcon::check : PaymentIcon::warning, tone, 22));
    ui.statusLabel->setText(enough ? unified_payment_texts::tr(unified_payment_texts::change) : unified_payment_texts::tr(unified_payment_texts::shortBy));
    ui.statusValue->setText(paymentSheetAmount(state.cashDifference()) + QStringLiteral("đ"));
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(ui.statusLabel, theme.typo().bodyLarge.withWeight(600).withColor(c.textPrimary));
    applyTextStyle(ui.statusValue, theme.typo().titleMedium.withWeight(800).withColor(tone));

    // The text is shortened from the full name, not from what the label shows, so it grows back
    // when the label gets wider.
    ui.customer->setText(ui.customer->fontMetrics().elidedText(m_customerName, Qt::ElideRight,
                                                               std::max(0, ui.customer->width())));

    // Split: the rest goes to the second method.
    ui.amount2->setText(paymentSheetAmount(state.splitRest()) + QStringLiteral("đ"));
    ui.splitPayText = state.splitPayText();
    ui.splitPay->setToolTip(ui.splitPayText);
    // Room for the text is the button less its icon and 48 pixels: a width of 300 with a 20 pixel
    // icon leaves 232. The floor of 40 covers a button that has no real width yet.
    const int room = std::max(40, ui.splitPay->width() - ui.splitPay->iconSize().width() - 48);
    ui.splitPay->setText(paying ? QString()
                                    : ui.splitPay->fontMetrics().elidedText(ui.splitPayText, Qt::ElideRight, room));
    ui.splitPay->setIcon(paying ? QIcon() : QIcon(paymentIconPixmap(PaymentIcon::split, c.onPrimary, 20)));
    ui.cashPay->setText(paying ? QString() : unified_payment_texts::tr(unified_payment_texts::pay));
    ui.cashPayRing->setColor(c.onPrimary);
    ui.splitPayRing->setColor(c.onPrimary);
    ui.cashPayRing->setVisible(paying);
    ui.splitPayRing->setVisible(paying);
    // The rings are centred by hand, for a size of 20: on a button 200 wide the ring starts at 90.
    // They are placed again on each render because the buttons change size.
    ui.cashPayRing->move((ui.cashPay->width() - 20) / 2, (ui.cashPay->height() - 20) / 2);
    ui.splitPayRing->move((ui.splitPay->width() - 20) / 2, (ui.splitPay->height() - 20) / 2);

    // While a payment runs nothing else can be pressed.
    QList<QWidget*> controls{ui.close, ui.splitSwitch, ui.cashField, ui.method1, ui.amount1, ui.method2, ui.cardTile,
                             ui.voucherTile};
    for (QPushButton* chip : ui.chips)
        controls << chip;
    for (QPushButton* preset : ui.presets)
        controls << preset;
    // The close button is disabled as well, but Escape, a press beside the card and the phone's
    // swipe still call reject.
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    // The pay buttons stay drawn as primary while busy; their clicks are ignored then.
    ui.cashPay->setProperty("busy", paying);
    ui.splitPay->setProperty("busy", paying);
}

void UnifiedPaymentSheet::refillSecondMethods()
{
    auto& ui = *m_ui;
    // Clearing and filling the box moves its current index; the blocker keeps that from reaching
    // listeners.
    const QSignalBlocker block(ui.method2);
    ui.method2->clear();
    for (const OrderPaymentMethod method : m_state->splitSecondMethods())
        ui.method2->addItem(orderPaymentMethodShortLabel(method), int(method));
    // findData gives -1 for a method that is not in the list, and the first entry is shown then.
    const int index = ui.method2->findData(int(m_state->splitSecondaryMethod()));
    ui.method2->setCurrentIndex(std::max(0, index));
    const QSignalBlocker block1(ui.method1);
    ui.method1->setCurrentIndex(std::max(0, ui.method1->findData(int(m_state->splitPrimaryMethod()))));
}

// Switches between cash and split payment. The state answers false when there is nothing to carry
// out, and the sheet is left as it is.
void UnifiedPaymentSheet::setSplitMode(bool on)
{
    if (!m_state->setSplitMode(on))
        return;
    // The two sections differ in height, so the card is placed anew. placeCard also renders, which
    // makes the field that may get the focus visible.
    placeCard();
    QWidget* focus = on ? static_cast<QWidget*>(m_ui->amount1) : static_cast<QWidget*>(m_ui->cashField);
    // A cashier who toggled the switch by keyboard keeps the focus there.
    if (!m_ui->splitSwitch->hasFocus())
        focus->setFocus(Qt::OtherFocusReason);
}

void UnifiedPaymentSheet::setSplitPrimaryMethod(OrderPaymentMethod method)
{
    // The methods offered for the rest depend on the first one, so the second list is rebuilt
    // after the state has changed.
    m_state->setSplitPrimaryMethod(method);
    refillSecondMethods();
    render();
}

void UnifiedPaymentSheet::setSplitSecondaryMethod(OrderPaymentMethod method)
{
    m_state->setSplitSecondaryMethod(method);
    // Both boxes are read back from the state, so they show the choice it settled on.
    refillSecondMethods();
    render();
}

void UnifiedPaymentSheet::setCashAmount(double amount)
{
    m_state->setCashAmount(amount);
    // The field takes the state's own wording of the amount, so a chip looks the same as a typed
    // value.
    m_ui->cashField->setText(m_state->cashText());
    m_ui->cashField->setCursorPosition(int(m_ui->cashField->text().size()));
    render();
}

void UnifiedPaymentSheet::warn(const QString& text)
{
    const AppColors c = AppThemeData::current().colors();
    SnackBar* bar = SnackBar::show(this, text, c.warning, c.onWarning);
    bar->setObjectName(QStringLiteral("paymentSheetMessage"));
}

// Tells the cashier that a payment is running and returns true when the caller must stop. Each way
// to pay asks this first, since the pay buttons stay enabled while busy.
bool UnifiedPaymentSheet::refuseWhilePaying()
{
    if (!isPaying())
        return false;
    // The spinner alone does not say why nothing happens.
    warn(orderBeingPaidText());
    return true;
}

void UnifiedPaymentSheet::payCash()
{
    if (refuseWhilePaying())
        return;
    QString refusal;
    // The state either gives a request to pay or fills in the refusal; a refused press starts
    // nothing and leaves the sheet open.
    if (const std::optional<UnifiedPaymentRequest> request = m_state->cashRequest(&refusal))
        m_state->pay(*request);
    else
        warn(refusal);
}

void UnifiedPaymentSheet::paySplit()
{
    if (refuseWhilePaying())
        return;
    QString refusal;
    // As for cash, the state checks the two parts before anything is sent.
    if (const std::optional<UnifiedPaymentRequest> request = m_state->splitRequest(&refusal))
        m_state->pay(*request);
    else
        warn(refusal);
}

void UnifiedPaymentSheet::runPay(OrderPaymentMethod method, double amount, std::optional<PaymentBreakdown> breakdown)
{
    if (refuseWhilePaying())
        return;
    // The breakdown is empty for a payment by a single method.
    m_state->pay({method, amount, std::move(breakdown)});
}

// A failed payment leaves the sheet open for another try. The signal is sent in each case, also
// after the sheet was closed, because showUnifiedPaymentModal may be waiting for it.
void UnifiedPaymentSheet::payEndedWith(bool paid)
{
    // Left while paying: it is closed already.
    if (paid && isVisible())
        accept();
    emit payEnded(paid);
}

void UnifiedPaymentSheet::reject()
{
    // Leaving never cancels a payment on its way: it goes on, and its outcome is told over
    // the selling screen. The cashier is never held by an answer that does not come.
    QDialog::reject();
}

// Enter is handled here because the sheet has no default button. With the focus on a split preset
// it presses that preset; with the focus in an amount field it pays in the current mode.
void UnifiedPaymentSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (refuseWhilePaying())
            return;
        // A focused button takes Enter as its own press; everywhere else Enter pays.
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        // Only an enabled button inside the card counts, so one outside it, such as on a message
        // bar, does not take Enter away from paying.
        if (button && m_card->isAncestorOf(button) && button->isEnabled()) {
            button->click();
            return;
        }
        if (isSplitMode())
            paySplit();
        else
            payCash();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UnifiedPaymentSheet::mousePressEvent(QMouseEvent* event)
{
    // The dialog is as large as its host window, so a press that arrives outside the card is one
    // on the dimmed screen.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

// Dims the selling screen behind the card to 35 percent; the translucent background set in the
// constructor lets it show through.
void UnifiedPaymentSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.35f);
    painter.fillRect(rect(), scrim);
}

// Watches the phone card for the closing swipe, and two elided widgets for new widths. The redraw
// after a resize is put off to the event loop, because render sets texts and should not do so in
// the middle of a layout pass.
bool UnifiedPaymentSheet::eventFilter(QObject* watched, QEvent* event)
{
    // A phone sheet closes with a downward swipe that starts on it.
    if (watched == m_card && m_spec.isPhone) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_swipeFrom = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && m_swipeFrom) {
            const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *m_swipeFrom;
            // The start point is used up by this release, so a later release without a press of
            // its own cannot close the sheet.
            m_swipeFrom.reset();
            if (isPaymentSheetDismissSwipe(moved)) {
                reject();
                return true;
            }
        }
    }
    // The split button's text and the customer's name are elided to the width they got.
    if (m_ui && (watched == m_ui->splitPay || watched == m_ui->customer) && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { render(); });
    return QDialog::eventFilter(watched, event);
}

bool isPaymentSheetDismissSwipe(const QPoint& moved)
{
    // The move must go down at least 80 pixels and more than twice as far as sideways: (10, 90)
    // closes the sheet, (50, 90) does not, since 90 is less than 100.
    return moved.y() >= 80 && moved.y() > 2 * std::abs(moved.x());
}

void UnifiedPaymentSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

void UnifiedPaymentSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeCard();
    // Typing replaces the proposed amount.
    QPointer<UnifiedPaymentSheet> guard(this);
    // The focus is set once the show event is done. In split mode the cash field is hidden, so
    // nothing is selected.
    QTimer::singleShot(0, this, [guard] {
        if (!guard || guard->isSplitMode())
            return;
        guard->m_ui->cashField->setFocus(Qt::OtherFocusReason);
        guard->m_ui->cashField->selectAll();
    });
}

// Places the card for the dialog's current size, then renders. It runs after a resize, on showing
// and on a change of mode.
void UnifiedPaymentSheet::placeCard()
{
    auto& ui = *m_ui;
    const QSize area = size();
    if (m_spec.isPhone) {
        // A phone card fills the full width and the lower 88 percent: in an area 800 high it is
        // 704 high and starts at 96.
        const int height = int(area.height() * 0.88);
        m_card->setGeometry(0, area.height() - height, area.width(), height);
    } else {
        // At least 24 pixels stay free on each side, up to a width of 980: an area of 1366 gives
        // 980, one of 600 gives 552.
        const int width = std::min(980, std::max(0, area.width() - 48));
        // Wrapped texts get their height from their width, so the body is held at its final width
        // while it is measured. The two calls after the measuring lift that limit, or the body
        // could not follow the card.
        ui.body->setFixedWidth(width);
        ui.body->adjustSize();
        const int content = ui.header->sizeHint().height() + ui.body->sizeHint().height()
                            + ui.footer->sizeHint().height() + 2;
        ui.body->setMinimumWidth(0);
        ui.body->setMaximumWidth(QWIDGETSIZE_MAX);
        // The card is as high as its content but leaves 64 pixels of the area free: at most 736 of
        // 800.
        const int height = std::min(content, std::max(0, area.height() - 64));
        m_card->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    }
    // New widths change the elided texts and the centres of the rings.
    render();
}

namespace {

// The window of the selling screen `anchor` is on, past the dialogs it opens from (a
// phone's order sheet, which closes with the payment).
QWidget* sellingScreenWindow(QWidget* anchor)
{
    // Climbs from dialog to parent window until a window is no dialog or has no parent. A bar
    // shown on the order sheet itself would vanish with it.
    QWidget* window = anchor->window();
    while (qobject_cast<QDialog*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

void showPaymentMessage(QWidget* host, TablePosMessageKind kind, const QString& text, bool afterPayment,
                        bool overOpenSheet)
{
    const AppColors c = AppThemeData::current().colors();
    // Kinds other than error and warning leave both colours unset.
    QColor background;
    QColor foreground;
    if (kind == TablePosMessageKind::Error) {
        background = c.error;
        foreground = c.onError;
    } else if (kind == TablePosMessageKind::Warning) {
        background = c.warning;
        foreground = c.onWarning;
    }
    SnackBar* bar = SnackBar::show(host, text, background, foreground);
    // The sheet finds bars by this name when a new payment starts; a different name here would
    // leave old messages standing.
    bar->setObjectName(QStringLiteral("paymentMessage"));
    // A warning about a sale that is already done stays for eight seconds.
    if (afterPayment && kind == TablePosMessageKind::Warning)
        bar->setDuration(std::chrono::seconds(8));
    // A refused sale stays said over the open sheet until the cashier pays again or closes
    // it (the sheet drops it then).
    if (!afterPayment && kind == TablePosMessageKind::Error && overOpenSheet)
        bar->setDuration(std::chrono::hours(12));
}

// The sheet's pay callback; its arguments live in the coroutine, not in the callback.
QCoro::Task<bool> payThroughPanel(QPointer<OrderPanelPayment> payment, OrderPaymentMethod method, double amount,
                                  std::optional<PaymentBreakdown> breakdown)
{
    // The panel may be gone by the time the sheet pays; that counts as not paid.
    if (!payment)
        co_return false;
    auto handling = payment->handlePayment(method, amount, breakdown);
    co_return co_await handling;
}

}  // namespace

// Shows the messages that come after a payment, whether or not a sheet is open. The connection
// ends with the anchor, and the window is looked up for each message.
void showPaymentOutcomesOver(QWidget* anchor, OrderPanelPayment& payment)
{
    QObject::connect(&payment, &OrderPanelPayment::messageShown, anchor,
                     [anchor](TablePosMessageKind kind, const QString& text, bool afterPayment) {
                         if (afterPayment)
                             showPaymentMessage(sellingScreenWindow(anchor), kind, text, true, false);
                     });
}

// Opens the sheet for the panel's order, waits until it is closed and no payment runs, then offers
// the receipt preview. Each wait may outlast the panel, the sheet or the screen, so they are held
// through QPointer and checked again afterwards.
QCoro::Task<> showUnifiedPaymentModal(QWidget* anchor, OrderPanelPayment& payment)
{
    if (!anchor)
        co_return;
    // An order being paid, or paid already, is not paid again: the cashier is told why.
    if (const std::optional<QString> refusal = payment.paymentRefusal()) {
        SnackBar* bar = SnackBar::show(anchor->window(), *refusal);
        bar->setObjectName(QStringLiteral("paymentMessage"));
        co_return;
    }
    if (!payment.canOpen())
        co_return;
    QPointer<OrderPanelPayment> paymentGuard(&payment);
    // The preview that follows is of this order, whatever table is shown by then.
    const std::optional<QString> paidFor = payment.shownOrderKey();
    QWidget* window = anchor->window();
    const bool phone = PosViewport::of(anchor) == PosDeviceType::mobile;
    auto* sheet = new UnifiedPaymentSheet(
        payment.amountDue(), payment.customerName(), phone,
        [paymentGuard](OrderPaymentMethod method, double amount, std::optional<PaymentBreakdown> breakdown) {
            // The sheet holds the guard, not the reference, since a press may come after the panel
            // is gone.
            return payThroughPanel(paymentGuard, method, amount, breakdown);
        },
        window);
    QPointer<UnifiedPaymentSheet> guard(sheet);
    // Messages about the choice belong over the sheet, or over the selling screen once the
    // sheet was left; the outcome is said by showPaymentOutcomesOver.
    QPointer<QWidget> screenGuard(sellingScreenWindow(anchor));
    // The sheet is the context, so this connection lasts as long as the sheet does, closed or not.
    // Messages after the payment are skipped here, or they would be shown twice.
    const auto connection = QObject::connect(
        &payment, &OrderPanelPayment::messageShown, sheet,
        [guard, screenGuard](TablePosMessageKind kind, const QString& text, bool afterPayment) {
            if (afterPayment)
                return;
            const bool overSheet = guard && guard->isVisible();
            QWidget* host = overSheet ? static_cast<QWidget*>(guard.data()) : screenGuard.data();
            // With the sheet closed and the screen gone there is nowhere to show the message, and
            // it is dropped.
            if (host)
                showPaymentMessage(host, kind, text, false, overSheet);
        });
    Q_UNUSED(connection);
    // The order can change while the sheet is open; its new amount due is passed on.
    QObject::connect(&payment, &OrderPanelPayment::amountDueChanged, sheet, &UnifiedPaymentSheet::setTotal);
    auto opening = openTablePosDialog(sheet);
    co_await opening;
    // Left while paying: the sheet (and the way of its messages) stays until the payment
    // ends, and the receipt preview follows it as usual.
    if (guard && guard->isPayInFlight()) {
        // The wait is entered only while a payment is in flight. Otherwise payEnded would not come
        // and the coroutine would hang.
        auto ending = qCoro(guard.data(), &UnifiedPaymentSheet::payEnded);
        co_await ending;
    }
    // The coroutine may resume from within the sheet's own signal, so the sheet is deleted later,
    // from the event loop.
    if (guard)
        guard->deleteLater();
    if (!paymentGuard)
        co_return;
    // The key taken before the sheet opened is used, as the panel may show another table by now.
    auto previewing = paymentGuard->showPendingPaidInvoicePreviewIfNeeded(paidFor);
    co_await previewing;
}

}  // namespace brix
