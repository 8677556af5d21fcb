/*
 * Lays out the order panel for the window's device and fills it from the controller's state,
 * passing taps on to the helpers that edit, print and pay. Signals from the controller, the VAT
 * reader, the payment and the edit actions lead to render(), which rewrites texts, visibility and
 * enabled states on widgets that already exist. A resize or a new close button leads to
 * applyDeviceLayout(), which moves those same widgets between layouts when the device changes,
 * then styles and renders them. A copy set by setShownOrder() takes over the customer and lines on
 * show, while totals() keeps to the controller's lines.
 */
#include "features/pos/presentation/table_pos/order_summary_panel.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/actions/customer_selector.h"
#include "features/pos/presentation/table_pos/actions/order_action_menu.h"
#include "features/pos/presentation/table_pos/actions/order_panel_actions.h"
#include "features/pos/presentation/table_pos/actions/printer_preference_actions.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "localization/app_localizations.h"
#include "features/pos/presentation/table_pos/order_sell_vat.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "features/pos/presentation/table_pos/order_summary_panel_ui.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/printing/order_panel_printing.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/table_pos_layout.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/async/detach.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "platform/state/state.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

// %1 takes the table's name. render() picks the second pair instead when the offered receipt comes
// with an empty name, so no gap is left in the sentence.
constexpr TextPair kReceiptOfferText{"Hoá đơn của %1 đã sẵn sàng.", "The receipt of %1 is ready."};
constexpr TextPair kReceiptOfferNoTableText{"Hoá đơn vừa thanh toán đã sẵn sàng.", "The receipt just paid is ready."};
constexpr TextPair kReceiptOfferOpenText{"Xem hoá đơn", "View receipt"};
constexpr TextPair kReceiptOfferDismissText{"Bỏ qua", "Dismiss"};

}  // namespace

// Creates the helpers and wires them before the first render, because render() reads m_sellVat,
// m_actions and m_payment without null checks. A new step that can render belongs after m_payment
// is set.
OrderSummaryPanel::OrderSummaryPanel(TablePosScreenController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ui(new OrderSummaryPanelUi)
{
    setObjectName(QStringLiteral("orderSummaryPanel"));
    m_sellVat = new OrderSellVat(controller.providerContainer(), this);
    connect(m_sellVat, &OrderSellVat::changed, this, &OrderSummaryPanel::render);
    connect(m_sellVat, &OrderSellVat::refreshed, this, &OrderSummaryPanel::sellVatRefreshed);
    // The helpers get callbacks instead of values, so figures are computed at the moment of use
    // and follow later changes to the order or the VAT.
    m_actions = new OrderPanelActions(controller, this, [this] { return totals(); },
                                      [this]() -> const QList<PosOrderItem>* {
                                          // Null stands for "no copy set". The pointer leads into
                                          // m_shownOrder, so it is valid only until the next
                                          // setShownOrder() replaces the pair.
                                          return m_shownOrder ? &m_shownOrder->second : nullptr;
                                      });
    connect(m_actions, &OrderPanelActions::actionFinished, this, &OrderSummaryPanel::actionFinished);
    m_printing = new OrderPanelPrinting(controller, [this] { return totals(); }, this);
    // A QWidget subclass paints a style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    auto& ui = *m_ui;
    ui.build(this);
    connect(ui.customerButton, &QPushButton::clicked, m_actions, &OrderPanelActions::openCustomerPicker);
    connect(ui.customerRow, &PhoneCustomerSelector::clicked, m_actions, &OrderPanelActions::openCustomerPicker);
    connect(ui.actionsButton, &QToolButton::clicked, this, &OrderSummaryPanel::openOrderActionMenu);
    ui.lines->onEdit = [this](int row) { m_actions->editLine(row); };
    ui.lines->onRemove = [this](int row) { m_actions->removeLine(row); };
    connect(ui.vatFailure, &TablePosFailureStrip::retryRequested, this, &OrderSummaryPanel::retrySellVat);
    connect(ui.printLabelsButton, &QPushButton::clicked, m_printing, &OrderPanelPrinting::printLabelsFromButton);
    connect(ui.printButton, &QPushButton::clicked, m_printing, &OrderPanelPrinting::printFromButton);
    connect(ui.payButton, &QPushButton::clicked, this, &OrderSummaryPanel::openPayment);
    m_printLongPress = LongPressFilter::install(ui.printButton, [this] { m_actions->clearInvoicePrinterPreference(); });
    m_printLabelsLongPress =
        LongPressFilter::install(ui.printLabelsButton, [this] { m_actions->clearLabelPrinterPreference(); });
    connect(ui.editSaveButton, &QPushButton::clicked, this, &OrderSummaryPanel::saveEditedInvoice);
    connect(ui.editPrintButton, &QPushButton::clicked, m_printing, &OrderPanelPrinting::printFromButton);
    connect(ui.editCancelButton, &QPushButton::clicked, m_actions, &OrderPanelActions::cancelInvoiceEdit);
    connect(m_actions, &OrderPanelActions::editBusyChanged, this, &OrderSummaryPanel::render);

    m_payment = new OrderPanelPayment(m_controller, [this] { return totals(); }, {}, this);
    // A payment prints through this panel's own printing (one receipt at a time).
    m_payment->setPrintHooks(m_printing);
    showPaymentOutcomesOver(this, *m_payment);

    connect(&m_controller, &TablePosScreenController::stateChanged, this, &OrderSummaryPanel::render);
    connect(m_payment, &OrderPanelPayment::payingChanged, this, &OrderSummaryPanel::render);
    connect(m_payment, &OrderPanelPayment::receiptOfferChanged, this, &OrderSummaryPanel::render);
    connect(ui.receiptOfferOpen, &QPushButton::clicked, this, [this] {
        // The click handler cannot await the coroutine, so it is left to run by itself under this
        // label.
        async::detach(m_payment->openOfferedReceipt(), QStringLiteral("OrderSummaryPanel: offered receipt"));
    });
    connect(ui.receiptOfferDismiss, &QToolButton::clicked, m_payment, &OrderPanelPayment::dismissOfferedReceipt);
    // Restyling alone is not enough: render() also builds the save button's check icon in the
    // theme's onPrimary colour.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        render();
    });
    // Placed after m_payment is set, since it calls render() at once when the label button turns
    // out to be wanted.
    followLabelPrintSettings();
    applyTheme();
    // m_device is still empty here, so this first call goes through the full layout whatever the
    // window's size.
    applyDeviceLayout();
    render();
}

// The button is created on the first call; later calls replace just the function. The click
// handler reads m_sheetClose when clicked, so it runs the latest one, and does nothing if that is
// empty.
void OrderSummaryPanel::setSheetClose(std::function<void()> close)
{
    auto& ui = *m_ui;
    if (!ui.closeButton) {
        ui.closeButton = new QToolButton(ui.phoneHeader);
        ui.closeButton->setObjectName(QStringLiteral("phoneOrderSheetClose"));
        ui.closeButton->setToolTip(QStringLiteral("Đóng"));
        ui.closeButton->setFixedSize(36, 36);
        ui.closeButton->setCursor(Qt::PointingHandCursor);
        ui.closeButton->setAutoRaise(true);
        connect(ui.closeButton, &QToolButton::clicked, this, [this] {
            if (m_sheetClose)
                m_sheetClose();
        });
    }
    m_sheetClose = std::move(close);
    // An empty m_device equals no device, which gets applyDeviceLayout() past its early return
    // even though the window has not changed.
    m_device.reset();  // laid out again with the button
    applyDeviceLayout();
}

// "In tem" follows the label settings as they change (the settings screen saves through
// the provider).
void OrderSummaryPanel::followLabelPrintSettings()
{
    // Without a container the flag keeps its initial false and the label button stays hidden.
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        return;
    // Serves both the first read and later changes. Both settings must be on: labels enabled but
    // printed with payment gives false. An unchanged result skips the render.
    const auto apply = [this](const LabelPrintSettingsSnapshot& settings) {
        const bool show = settings.labelPrintEnabled && settings.separateFromPayment;
        if (show == m_showSeparateLabelPrintButton)
            return;
        m_showSeparateLabelPrintButton = show;
        render();
    };
    // The listener holds its own copy of apply, because the local one ends with this method while
    // notifications go on arriving.
    m_labelSettings = container->listen(
        labelPrintSettingsProvider,
        [apply](const std::optional<LabelPrintSettingsSnapshot>&, const LabelPrintSettingsSnapshot& next) { apply(next); });
    // The settings as they stand now are applied by hand, so the button is right before any change
    // is reported.
    apply(container->read(labelPrintSettingsProvider));
}

// A scroll area owns the widget set in it. When tabletContent is not that widget it is deleted
// here, before m_ui, through which it is reached.
OrderSummaryPanel::~OrderSummaryPanel()
{
    if (m_ui->tabletScroll->widget() != m_ui->tabletContent)
        delete m_ui->tabletContent;
    delete m_ui;
}

bool OrderSummaryPanel::isShown() const
{
    // False also when the panel itself is not hidden but a parent is.
    return isVisible();
}

void OrderSummaryPanel::openPayment()
{
    // Returns to the caller while the payment sheet is still open; runPayment() carries on alone
    // and reports success through paymentCompleted.
    async::detach(runPayment(), QStringLiteral("OrderSummaryPanel: payment"));
}

// Told once the sheet has closed and the receipt preview has been seen: a phone's order
// sheet that closes on it keeps the panel (and the preview it shows) until then.
QCoro::Task<> OrderSummaryPanel::runPayment()
{
    // The panel can be destroyed while the sheet is awaited, so a guarded pointer tells afterwards
    // whether it still exists.
    QPointer<OrderSummaryPanel> guard(this);
    // Shared between this coroutine and the connected lambda, so the flag stays valid whichever of
    // the two ends first.
    auto paid = std::make_shared<bool>(false);
    const auto connection =
        connect(m_payment, &OrderPanelPayment::paymentCompleted, this, [paid] { *paid = true; });
    auto paying = showUnifiedPaymentModal(this, *m_payment);
    co_await paying;
    // With the panel gone no member may be touched. The connection needs no removal then, as Qt
    // drops it with its receiver.
    if (!guard)
        co_return;
    // Each run makes its own connection; without this they would pile up on m_payment with every
    // opened sheet.
    disconnect(connection);
    // A sheet closed without paying leaves the flag false and emits nothing. The signal comes
    // last, so no panel state is used after its slots have run.
    if (*paid)
        emit paymentCompleted();
}

void OrderSummaryPanel::setPrintHooks(OrderPanelPrintHooks* hooks)
{
    // Takes the place of m_printing, which the constructor set as the payment's hooks.
    m_payment->setPrintHooks(hooks);
}

void OrderSummaryPanel::openInvoiceDiscountDialog()
{
    m_actions->openInvoiceDiscountDialog();
}

void OrderSummaryPanel::openOrderActionMenu()
{
    // The method is public, so a call that does not come from a click must respect the disabled
    // button too.
    if (!m_ui->actionsButton->isEnabled())
        return;
    // Uses the lines on show, as render() does. An order that has an id but no lines still counts
    // as an order for the menu's choice of entries.
    const QList<PosOrderItem>& shown = m_shownOrder ? m_shownOrder->second : m_controller.orderItems();
    const bool hasOrderOrLines = m_controller.orderId().has_value() || !shown.isEmpty();
    QMenu* menu = buildOrderActionMenu(
        this, tablePosOrderActionMenu(m_controller.isEditingInvoice(), m_controller.tableManagementEnabled(),
                                      hasOrderOrLines));
    // Each entry carries its value as the action's data, which runOrderAction() takes as a string.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { runOrderAction(action->data().toString()); });
    // popup() returns at once, and the choice arrives later through triggered. The point is the
    // button's lower left corner: a button 36 high opens the menu 36 pixels below its top.
    menu->popup(m_ui->actionsButton->mapToGlobal(QPoint(0, m_ui->actionsButton->height())));
}

void OrderSummaryPanel::runOrderAction(const QString& value)
{
    m_actions->runOrderAction(value);
}

void OrderSummaryPanel::setCustomerSearchTimers(TimerFactory* timers)
{
    m_actions->setCustomerSearchTimers(timers);
}

void OrderSummaryPanel::setShownOrder(std::optional<PosCustomer> customer, QList<PosOrderItem> lines)
{
    // Customer and lines are replaced together, so one order's customer is never shown with
    // another's lines.
    m_shownOrder.emplace(std::move(customer), std::move(lines));
    render();
}
OrderPanelPrinting& OrderSummaryPanel::printing() const
{
    return *m_printing;
}

void OrderSummaryPanel::setLongPressTimers(TimerFactory* timers)
{
    m_printLongPress->setTimers(timers);
    m_printLabelsLongPress->setTimers(timers);
}

// ---------------------------------------------------------------- the edited invoice

bool OrderSummaryPanel::isEditInvoiceBusy() const
{
    return m_actions->isEditInvoiceBusy();
}

void OrderSummaryPanel::saveEditedInvoice()
{
    m_actions->saveEditedInvoice();
}

OrderSummaryTotals OrderSummaryPanel::totals() const
{
    // Takes the controller's lines even when a shown copy is set, so these figures can differ from
    // the ones render() displays.
    return totalsOf(m_controller.orderItems());
}

// Only the lines vary between callers; surcharge, discount, edit state and VAT come from the
// controller and m_sellVat in both cases.
OrderSummaryTotals OrderSummaryPanel::totalsOf(const QList<PosOrderItem>& details) const
{
    OrderSummaryTotalsInputs inputs;
    inputs.details = details;
    inputs.surchargeAmount = m_controller.surchargeAmount();
    inputs.surchargePercent = m_controller.surchargePercent();
    inputs.invoiceDiscountAmount = m_controller.activeInvoiceLevelDiscount();
    inputs.isEditingInvoice = m_controller.isEditingInvoice();
    inputs.editTaxPercent = m_controller.editTaxPercent();
    inputs.sellVatPercent = m_sellVat->percent();
    inputs.sellVatOn = m_sellVat->isOn();
    return computeOrderSummaryTotals(inputs);
}

// Null means there is nothing to show: no refresh failed, an invoice is being edited, or the VAT
// is off. A failure held back here shows up once the sale depends on it.
std::exception_ptr OrderSummaryPanel::shownSellVatFailure() const
{
    // Only a sale taxed at the store's percent depends on the refresh that failed.
    return m_sellVat->failure() && !m_controller.isEditingInvoice() && m_sellVat->isOn() ? m_sellVat->failure()
                                                                                         : nullptr;
}

double OrderSummaryPanel::sellVatPercent() const
{
    return m_sellVat->percent();
}

void OrderSummaryPanel::retrySellVat()
{
    m_sellVat->retry();
}

// ---------------------------------------------------------------- layout and looks

void OrderSummaryPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyDeviceLayout();
}

bool OrderSummaryPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Needed because the panel's width is fixed, so a window resize may not resize the panel.
    // Events of a window it no longer sits in are ignored, and none is swallowed.
    if (watched == window() && event->type() == QEvent::Resize)
        applyDeviceLayout();
    return QWidget::eventFilter(watched, event);
}

// Checks the width on each call but rebuilds the layouts only when the device changes. Widgets are
// reused, so their contents and connections survive a switch of form.
void OrderSummaryPanel::applyDeviceLayout()
{
    QWidget* host = window();
    // The panel can be moved to another window, so the filter is set on the current one at each
    // call. A panel that is its own window gets resizeEvent() instead.
    if (host != this) {
        host->removeEventFilter(this);
        host->installEventFilter(this);
    }
    const QSize windowSize = host->size();
    const int width = orderSummaryPanelWidth(windowSize);
    // setFixedWidth() sets minimum and maximum alike, so comparing the minimum is enough to skip
    // needless relayouts. A panel that is its own window is left free, as its width is the one
    // measured.
    if (host != this && minimumWidth() != width)
        setFixedWidth(width);
    const PosDeviceType device = PosViewport::fromSize(windowSize);
    if (m_device == device)
        return;
    // Stored before the rebuild because applyTheme() and render() read it, and so that a resize
    // event raised meanwhile returns early.
    m_device = device;
    auto& ui = *m_ui;
    const int inset = orderPanelInsetH(device);
    // Also true on phones, but the phone branch returns before this is used; below it, true means
    // a tablet.
    const bool tablet = device != PosDeviceType::desktop;

    ui.topBarLayout->setContentsMargins(inset, 10, inset - 6, 10);
    ui.totalsLayout->setContentsMargins(inset, 12, inset, 10);
    ui.actions->layout()->setContentsMargins(inset, 10, inset, 10);
    ui.editActions->layout()->setContentsMargins(inset, 10, inset, 10);
    // Fingers on phones, a pointer elsewhere.
    const bool phone = device == PosDeviceType::mobile;
    const int buttonHeight = phone ? 48 : 40;
    for (QPushButton* button : {ui.printLabelsButton, ui.printButton, ui.payButton, ui.editSaveButton,
                                ui.editPrintButton, ui.editCancelButton})
        button->setMinimumHeight(buttonHeight);
    // On phones payment takes twice the width of each other button.
    auto* actionRow = static_cast<QHBoxLayout*>(ui.actions->layout());
    actionRow->setStretchFactor(ui.payButton, phone ? 2 : 1);
    ui.customerRowHost->layout()->setContentsMargins(inset, 10, inset, 10);
    ui.lines->setInset(inset);
    ui.empty->setInset(inset);
    ui.lines->setPhoneRows(phone);
    ui.empty->setPhoneHint(phone);

    ui.root->setContentsMargins(phone ? 0 : 1, 0, 0, 0);  // the left border beside the products
    // takeAt() hands over the layout item, not the widget, so deleting it leaves the widget alive
    // for being added again below.
    while (ui.root->count() > 0)
        delete ui.root->takeAt(0);
    // Emptying this also deletes the stretch at its end; otherwise each return to the tablet form
    // would add one more.
    while (ui.tabletContentLayout->count() > 0)
        delete ui.tabletContentLayout->takeAt(0);
    while (ui.totalsHost->layout()->count() > 0)
        delete ui.totalsHost->layout()->takeAt(0);

    // The order menu sits in the phone header or at the end of the top bar.
    ui.topBarLayout->removeWidget(ui.actionsButton);
    // removeWidget() does nothing for a widget the layout does not hold, so the button is taken
    // out of both rows without asking where it was.
    ui.phoneHeaderRow->removeWidget(ui.actionsButton);
    // Taken out as well so that it can be added after the order menu again and keep its place at
    // the end.
    if (ui.closeButton)
        ui.phoneHeaderRow->removeWidget(ui.closeButton);
    // On phones the note follows the total.
    ui.totalsLayout->removeWidget(ui.note);
    // The note is already out of the layout, so the divider's index is final: with the divider at
    // 5, the note takes 5 and the divider moves to 6, putting the note above the grand total.
    if (phone)
        ui.totalsLayout->addWidget(ui.note);
    else
        ui.totalsLayout->insertWidget(ui.totalsLayout->indexOf(ui.grandDivider), ui.note);

    ui.customerRowHost->setVisible(phone);
    ui.customerButton->setVisible(!phone);
    ui.topBar->setVisible(!phone);
    ui.phoneHeader->setVisible(phone);
    ui.totalsHost->setVisible(phone);
    if (ui.closeButton)
        ui.closeButton->setVisible(phone);
    if (phone) {
        ui.phoneHeader->layout()->setContentsMargins(inset, 6, inset - 6, 6);
        ui.phoneHeaderRow->addWidget(ui.actionsButton, 0, Qt::AlignVCenter);
        if (ui.closeButton)
            ui.phoneHeaderRow->addWidget(ui.closeButton, 0, Qt::AlignVCenter);
        ui.totalsHost->layout()->setContentsMargins(inset, 0, inset, 0);
        // Adding the totals here also changes their parent, which is how one set of labels serves
        // the phone box, the tablet's scrolled content and the desktop column.
        ui.totalsHost->layout()->addWidget(ui.totals);
        ui.phoneHint->setContentsMargins(inset, 0, inset, 10);
        ui.root->addWidget(ui.phoneHeader);
        ui.root->addWidget(ui.customerRowHost);
        // The list and the empty state both stretch, but render() shows just one, and that one
        // takes the spare height.
        ui.root->addWidget(ui.lines, 1);
        ui.root->addWidget(ui.empty, 1);
        ui.root->addWidget(ui.totalsHost);
        // No longer in a layout, it would otherwise stay visible at its last position over the
        // other widgets.
        ui.tabletScroll->hide();
        ui.lines->setShrinkWrapped(false);
        ui.root->addWidget(ui.actions);
        ui.root->addWidget(ui.editActions);
        ui.root->addWidget(ui.phoneHint);
        // Comes after the widgets have been placed, since style and content both depend on the
        // device; render() then settles which of them are visible.
        applyTheme();
        render();
        return;
    }
    ui.topBarLayout->addWidget(ui.actionsButton, 0);
    ui.phoneHint->hide();
    ui.root->addWidget(ui.topBar);
    if (tablet) {
        ui.tabletContentLayout->addWidget(ui.lines);
        ui.tabletContentLayout->addWidget(ui.empty);
        ui.tabletContentLayout->addWidget(ui.totals);
        // Takes up the spare height, so that with a short order the totals stay right under the
        // rows.
        ui.tabletContentLayout->addStretch(1);
        ui.root->addWidget(ui.tabletScroll, 1);
        ui.tabletScroll->show();
    } else {
        ui.root->addWidget(ui.lines, 1);
        ui.root->addWidget(ui.empty, 1);
        ui.root->addWidget(ui.totals);
        ui.tabletScroll->hide();
    }
    // On a tablet the list grows to its rows and the outer area scrolls; on a desktop it scrolls
    // by itself.
    ui.lines->setShrinkWrapped(tablet);
    ui.root->addWidget(ui.actions);
    ui.root->addWidget(ui.editActions);
    applyTheme();
    render();
}

void OrderSummaryPanel::applyTheme()
{
    // m_device is still empty at the constructor's first call, so the styling has to accept a
    // device that is not known yet.
    m_ui->applyTheme(this, m_device);
}

// Can be called at any time after construction and as often as needed: it sets values outright and
// keeps no memory of the previous render.
void OrderSummaryPanel::render()
{
    // Asked on each render, which is how a switch of store gets noticed. A percent that changes
    // later comes back through OrderSellVat::changed and renders again.
    m_sellVat->refreshIfStoreChanged();
    auto& ui = *m_ui;
    const bool tables = m_controller.tableManagementEnabled();
    const bool editing = m_controller.isEditingInvoice();
    // The copy, when set, decides the list, the figures and which buttons are enabled, although
    // payment and printing work from the controller's lines.
    const QList<PosOrderItem>& items = m_shownOrder ? m_shownOrder->second : m_controller.orderItems();

    const bool phone = m_device == PosDeviceType::mobile;
    ui.tableLabel->setVisible(tables);
    // The spacer stands in for the table label when there are no tables, so exactly one of the two
    // is shown.
    ui.topBarSpacer->setVisible(!tables);
    const auto& table = m_controller.selectedTable();
    // Trimmed so that a name made of spaces counts as none and hides the phone's area label.
    const QString areaName = m_controller.areaName().value_or(QString()).trimmed();
    ui.phoneTableName->setVisible(tables);
    ui.phoneTableName->setText(table ? table->tableName : QString::fromUtf8("Chưa chọn bàn"));
    ui.phoneAreaName->setVisible(tables && !areaName.isEmpty());
    ui.phoneAreaName->setText(areaName);
    ui.phoneHint->setVisible(phone && !m_controller.isEditingInvoice());
    ui.tableLabel->setText(orderSummaryTableLabel(m_controller.selectedTable(), m_controller.areaName()));
    ui.tableLabel->update();
    const auto& customer = m_shownOrder ? m_shownOrder->first : m_controller.selectedCustomer();
    const QString customerText = tablePosCustomerSelectorText(customer);
    // The tablet's narrow panel leaves the table's name the room first.
    const int customerRoom = m_device == PosDeviceType::tablet ? 96 : 150;
    // A name wider than the room ends in an ellipsis; the tooltip keeps it whole.
    ui.customerButton->setText(ui.customerButton->fontMetrics().elidedText(customerText, Qt::ElideRight, customerRoom));
    ui.customerButton->setToolTip(customerText);
    ui.customerRow->setCustomer(customer);
    ui.actionsButton->setEnabled(
        orderActionMenuEnabled(tables, m_controller.hasSelectedTable(), !items.isEmpty(), editing));

    ui.lines->setLines(items);
    ui.lines->setVisible(!items.isEmpty());
    ui.empty->setVisible(items.isEmpty());

    const OrderSummaryTotals figures = totalsOf(items);
    ui.subtotal.value->setText(formatVnd(figures.subtotal));
    // The minus sign is added for a real discount only, so zero does not read as "-0".
    ui.discount.value->setText((figures.discount > 0 ? QStringLiteral("-") : QString()) + formatVnd(figures.discount));
    // Without a discount this row would repeat the subtotal.
    ui.net.row->setVisible(figures.discount > 0 && !phone);
    ui.net.value->setText(formatVnd(figures.afterDiscount));
    ui.tax.value->setText(formatVnd(figures.tax));
    const bool vatFailed = shownSellVatFailure() != nullptr;
    if (vatFailed)
        ui.vatFailure->setFailure(m_sellVat->failure(), QStringLiteral("OrderSummaryPanel"),
                                  AppLocalizations::of()(kOrderSummaryVatFailedTitle));
    ui.vatFailure->setVisible(vatFailed);
    ui.surcharge.row->setVisible(figures.surcharge > 0);
    ui.surcharge.label->setText(
        orderSummarySurchargeLabel(m_controller.surchargeAmount(), m_controller.surchargePercent()));
    ui.surcharge.value->setText(formatVnd(figures.surcharge));
    const QString& note = m_controller.orderNote();
    ui.note->setVisible(!note.isEmpty());
    ui.note->setText(QString::fromUtf8("Ghi chú: ") + note);
    // The paid state belongs to a sale, so it is not asked for while an invoice is edited.
    const std::optional<QString> paidState = editing ? std::nullopt : m_payment->paidStateText();
    ui.paidState->setVisible(paidState.has_value());
    ui.paidState->setText(paidState.value_or(QString()));
    // Two kinds of "none" meet here: no value means no receipt is offered, while an empty string
    // is an offer without a table name.
    const std::optional<QString> offered = m_payment->offeredReceiptTable();
    ui.receiptOffer->setVisible(offered.has_value());
    if (offered) {
        // Looked up at each render instead of once at build time, so the texts follow the language
        // in use.
        const AppLocalizations& words = AppLocalizations::of();
        ui.receiptOfferText->setText(offered->isEmpty() ? words(kReceiptOfferNoTableText)
                                                        : words(kReceiptOfferText).arg(*offered));
        ui.receiptOfferOpen->setText(words(kReceiptOfferOpenText));
        ui.receiptOfferDismiss->setToolTip(words(kReceiptOfferDismissText));
    }
    ui.grandTotal.value->setText(formatVnd(figures.grandTotal));

    ui.actions->setVisible(!editing);
    ui.printLabelsButton->setVisible(m_showSeparateLabelPrintButton);
    ui.printLabelsButton->setEnabled(!items.isEmpty());
    ui.printButton->setEnabled(!items.isEmpty());
    ui.payButton->setEnabled(!items.isEmpty());
    ui.editActions->setVisible(editing);
    const bool busy = m_actions->isEditInvoiceBusy();
    // With three lines and a save running, save and cancel are disabled but print stays enabled;
    // with no lines and nothing running, only cancel is enabled.
    ui.editSaveButton->setEnabled(!items.isEmpty() && !busy);
    ui.editPrintButton->setEnabled(!items.isEmpty());
    ui.editCancelButton->setEnabled(!busy);
    // While a save runs, a small ring replaces the save button's icon.
    ui.editSaveRing->setVisible(busy && editing);
    if (busy) {
        ui.editSaveButton->setIcon(QIcon());
        const int textWidth = ui.editSaveButton->fontMetrics().horizontalAdvance(ui.editSaveButton->text());
        // The 16 pixel ring is placed by hand, 8 pixels left of the centred text. A button 120
        // wide with text of 40 gives 40 - 16 - 8 = 16; one 60 wide with text of 50 gives -19,
        // raised to 4 so the ring stays inside.
        const int left = std::max(4, (ui.editSaveButton->width() - textWidth) / 2 - 16 - 8);
        ui.editSaveRing->move(left, (ui.editSaveButton->height() - 16) / 2);
    } else {
        // Puts the check back once nothing is running, newly drawn so that it has the current
        // theme's colour.
        ui.editSaveButton->setIcon(GlyphIcon::icon(Glyph::check, AppThemeData::current().colors().onPrimary, 16));
    }
}

}  // namespace brix
