/*
 * Draws the point-of-sale screen for selling at tables: picking a table, picking products and the
 * order summary, in a large or a phone arrangement. render() reads the watched providers, asks the
 * controller which layout applies and shows one page of m_stack; renderOrderBits() is the lighter
 * pass that passes order state to the grids. User actions go from the widgets to
 * TablePosScreenController, which calls back through the ports the screen implements for messages,
 * navigation and dialogs. The controller is created before the layouts because the order panel and
 * phone layout take a reference to it. m_layout and m_device hold the last decision and steer
 * tabs, focus and shortcuts.
 */
#include "features/pos/presentation/table_pos/table_pos_screen.h"

#include "common_widgets/bounded_tab_bar.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/account/session_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/dialogs/free_entry_pad.h"
#include "features/pos/presentation/table_pos/dialogs/merge_tables_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/order_adjustment_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/order_item_edit_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/order_note_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/dialogs/tax_dialog.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_layout.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"
#include "features/pos/presentation/table_pos/product_detail_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"
#include "features/pos/presentation/table_pos/table_pos_provider_scope.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "sales/history/providers/invoice_providers.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/store/table_management_enabled_provider.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"
#include "platform/time/timer_factory.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace brix {

namespace {

// Positions in m_stack, which must match the order the pages are added: text, progress, large
// layout, phone slot, failure. Adding a page anywhere but last shifts the later numbers.
enum TablePosScreenPage {
    kScreenPageText = 0,
    kScreenPageProgress = 1,
    kScreenPageLarge = 2,
    kScreenPagePhone = 3,
    kScreenPageFailure = 4,
};

bool tablePosIsPhoneLayout(TablePosLayout layout)
{
    return layout == TablePosLayout::PhoneWithTables || layout == TablePosLayout::PhoneProductsOnly;
}

}  // namespace

// Collects the tables to mark as having an open order on this device. With drafts T1 (two lines),
// T2 (no lines, paid order id) and the no-table key, and T3 selected with an open order, the
// result is T1 and T3.
QSet<QString> tablePosLocalPendingTableIds(const PosTableDrafts& drafts, const std::optional<QString>& selectedTableId,
                                           bool currentOrderOpen, const std::function<bool(const QString&)>& paid)
{
    QSet<QString> ids;
    for (const auto& [key, draft] : drafts) {
        // This draft belongs to no table, so there is no table to mark for it.
        if (key == kPosNoTableDraftKey)
            continue;
        // Kept by a screen that closed while the order's receipt printed: paid, not open.
        if (draft.orderId && paid && paid(*draft.orderId))
            continue;
        // An order id alone is enough: an order whose lines were all removed still occupies its
        // table until it is paid.
        if (!draft.details.isEmpty() || draft.orderId)
            ids.insert(key);
    }
    // Comes after the loop and skips the paid test there, so the caller decides through
    // currentOrderOpen whether the selected table counts. Being a set, the result takes a table
    // that also has a draft just once.
    if (selectedTableId && currentOrderOpen)
        ids.insert(*selectedTableId);
    return ids;
}

// The controller's way to the order panel, which is built after the controller.
class TablePosScreen::SummaryPort final : public TablePosSummaryPanel {
public:
    // Set by buildLargeLayout(). It turns null when the panel is destroyed, so the calls below do
    // nothing both before the panel exists and after it is gone.
    QPointer<OrderSummaryPanel> panel;

    bool isShown() const override { return panel && panel->isShown(); }
    void openPayment() override
    {
        if (panel)
            panel->openPayment();
    }
    void openInvoiceDiscountDialog() override
    {
        if (panel)
            panel->openInvoiceDiscountDialog();
    }
};

// The order of steps matters: scope and summary port first, since the controller receives them;
// then the controller, which the panel refers to; then the pages; then the looks, which touch
// widgets of the large layout; and the first render last.
TablePosScreen::TablePosScreen(ProviderContainer& container, Router* router, TablePosScreenOptions options,
                               QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_options(std::move(options)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("tablePosScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // Shared ownership, because the controller's dependencies and the product and line dialogs
    // receive the same scope.
    m_scope = std::make_shared<TablePosProviderScope>(container);
    m_summaryPort = std::make_unique<SummaryPort>();

    TablePosScreenDependencies deps;
    deps.container = &container;
    deps.orders = m_options.orders;
    deps.scope = m_scope;
    deps.discounts = m_scope;
    deps.clock = m_options.clock;
    deps.openOfflineModule = m_options.openOfflineModule;
    ProviderContainer* c = &container;
    // Captures the container and not the screen. The arguments are taken by value so they live in
    // the coroutine's frame while the load is suspended.
    deps.loadRawInvoice = [c](QString accountKey, qint64 locationId, QString invoiceId) -> QCoro::Task<Json> {
        auto source = c->read(invoiceRemoteDataSourceProvider);
        auto loading = source->getInvoiceRawMap(accountKey, locationId, invoiceId);
        co_return co_await loading;
    };
    // The screen itself fills three of the ports, and the fourth is the summary port, whose panel
    // is still null at this point.
    m_controller = new TablePosScreenController(std::move(deps),
                                                TablePosScreenPorts{this, this, this, m_summaryPort.get()}, this);
    // render() records the editing state in m_renderedEditing, so one switch costs one full render
    // and the following order changes take the light path again.
    connect(m_controller, &TablePosScreenController::stateChanged, this, [this] {
        // Starting or ending an invoice edit changes the layout, not only the order's bits.
        if (m_controller->isEditingInvoice() != m_renderedEditing)
            m_consumer.renderNow();
        else
            renderOrderBits();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);
    m_pageText = new QLabel(m_stack);
    m_pageText->setObjectName(QStringLiteral("tablePosPageText"));
    m_pageText->setAlignment(Qt::AlignCenter);
    m_pageText->setWordWrap(true);
    m_stack->addWidget(m_pageText);
    auto* progressHolder = new QWidget(m_stack);
    auto* progressColumn = new QVBoxLayout(progressHolder);
    auto* progress = new ProgressRing(40, 4, progressHolder);
    progress->setObjectName(QStringLiteral("tablePosProgress"));
    progressColumn->addWidget(progress, 0, Qt::AlignCenter);
    m_stack->addWidget(progressHolder);
    m_areasFailure = new LoadFailureView(QStringLiteral("tablePosAreasFailure"), m_stack);
    // render() watches this provider, so the renewed load reaches the screen without any further
    // call here.
    connect(m_areasFailure, &LoadFailureView::retryRequested, this,
            [this] { m_container.invalidate(posAreasProvider); });

    // Must be known before buildLargeLayout(), because the products grid takes the device type in
    // its constructor.
    m_device = PosViewport::of(this);
    buildLargeLayout();
    // The phone layout is built when a phone-sized window first needs it: on a desktop or
    // tablet it would double the work of opening the screen.
    m_phoneSlot = new QWidget(m_stack);
    m_stack->addWidget(m_phoneSlot);
    // Created earlier but added last, which gives it index 4, as kScreenPageFailure expects.
    m_stack->addWidget(m_areasFailure);
    // A hidden layout must not hold the window wider (or narrower) than the shown one needs.
    m_large->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyLooks(); });
    applyLooks();
    m_consumer.renderNow();
}

// Left to Qt's own child cleanup, the controller would be deleted only after this class's members,
// the summary port among them, were already destroyed.
TablePosScreen::~TablePosScreen()
{
    // The controller's ports are this screen: it goes first.
    delete m_controller;
    m_controller = nullptr;
}

// Builds the tabs, the table and product pages and the order panel. It is built on phones too,
// where it stays hidden: its panel still serves the summary port and the phone layout's VAT
// callbacks, and its products grid keeps the search text.
void TablePosScreen::buildLargeLayout()
{
    m_large = new QWidget(m_stack);
    m_large->setObjectName(QStringLiteral("tablePosLargeLayout"));
    auto* column = new QVBoxLayout(m_large);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_mainTabBarHolder = new QFrame(m_large);
    m_mainTabBarHolder->setObjectName(QStringLiteral("mainTabBar"));
    auto* barRow = new QHBoxLayout(m_mainTabBarHolder);
    barRow->setContentsMargins(12, 6, 12, 0);
    m_mainTabs = new QTabBar(m_mainTabBarHolder);
    m_mainTabs->setObjectName(QStringLiteral("mainTabs"));
    m_mainTabs->setExpanding(false);
    m_mainTabs->setUsesScrollButtons(true);
    m_mainTabs->setDrawBase(false);
    m_mainTabs->setFocusPolicy(Qt::StrongFocus);
    // The tab order equals the page order in m_leftPages (tables 0, products 1), so an index
    // passes from one to the other unchanged. setMainTab() relies on 1 being the products.
    m_mainTabs->addTab(QStringLiteral("Chọn bàn"));
    m_mainTabs->addTab(QStringLiteral("Chọn sản phẩm"));
    m_mainTabs->setMinimumHeight(36);
    barRow->addWidget(m_mainTabs, 1, Qt::AlignBottom);
    column->addWidget(m_mainTabBarHolder);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    m_leftPages = new QStackedWidget(m_large);
    m_leftPages->setObjectName(QStringLiteral("mainTabPages"));
    row->addWidget(m_leftPages, 1);

    m_tablesPage = new QWidget(m_leftPages);
    m_tablesPage->setObjectName(QStringLiteral("tablesPage"));
    auto* tablesColumn = new QVBoxLayout(m_tablesPage);
    tablesColumn->setContentsMargins(0, 0, 0, 0);
    tablesColumn->setSpacing(0);
    auto* areaBar = new QFrame(m_tablesPage);
    areaBar->setObjectName(QStringLiteral("areaTabBar"));
    auto* areaRow = new QHBoxLayout(areaBar);
    areaRow->setContentsMargins(24, 8, 24, 0);
    // A tab (and a grid) per area only for the first areas; the rest are picked beside.
    m_areaStrip = new BoundedTabBar(QStringLiteral("areaTabs"), BoundedTabBar::kDefaultTabLimit, areaBar);
    // The strip's own tab bar, kept at hand for the style sheet and as the start of the keyboard
    // order in renderTables().
    m_areaTabs = m_areaStrip->tabBar();
    m_areaTabs->setExpanding(false);
    m_areaTabs->setUsesScrollButtons(true);
    m_areaTabs->setDrawBase(false);
    m_areaTabs->setFocusPolicy(Qt::StrongFocus);
    m_areaTabs->setMinimumHeight(36);
    areaRow->addWidget(m_areaStrip, 1);
    tablesColumn->addWidget(areaBar);
    m_areaPages = new QStackedWidget(m_tablesPage);
    m_areaPages->setObjectName(QStringLiteral("areaPages"));
    tablesColumn->addWidget(m_areaPages, 1);
    // The signal carries a position among all the areas, not a tab position; showArea() translates
    // it.
    connect(m_areaStrip, &BoundedTabBar::currentItemChanged, this, &TablePosScreen::showArea);
    m_leftPages->addWidget(m_tablesPage);

    TablePosProductsGridActions actions;
    // The grid's callback returns at once while the controller's task runs on by itself, so the
    // grid must not expect the line to be in the order when this call comes back.
    actions.productAdded = [this](PosOrderItem item) {
        async::detach(m_controller->handleProductAdded(std::move(item)), QStringLiteral("TablePosScreen: add a line"));
    };
    actions.selectTable = [this] {
        if (withTables())
            setMainTab(0);
    };
    actions.optionalProduct = [this] {
        async::detach(m_controller->showOptionalProductDialog(), QStringLiteral("TablePosScreen: free-entry product"));
    };
    // Enter in an empty search box ends in the same controller method as Enter on the screen; the
    // first argument tells the two apart, true here and false in keyPressEvent().
    actions.emptySearchSubmit = [this] { m_controller->handleGlobalEnterShortcut(true, textInputFocused()); };
    actions.invoiceDiscount = [this] { m_controller->showInvoiceDiscountFromProducts(); };
    actions.menuDiscount = [this](PosDiscount discount) { m_controller->applyMenuDiscount(discount); };
    actions.configureProduct = [this](PosProduct product) { return configureProduct(std::move(product)); };
    actions.warn = [this](const QString& text) { replaceMessage(TablePosMessageKind::Warning, text); };
    actions.inform = [this](const QString& text) { replaceMessage(TablePosMessageKind::Info, text); };
    // Injected timers replace the real ones when the options carry them; the phone layout follows
    // the same rule.
    m_productsGrid = new TablePosProductsGrid(m_container, m_options.timers ? *m_options.timers : QtTimerFactory::instance(),
                                              m_device, std::move(actions), m_leftPages);
    m_leftPages->addWidget(m_productsGrid);
    // Without tables the products grid is pinned by render(), and a tab change must not swap it
    // for the tables page, hence the test.
    connect(m_mainTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (withTables())
            m_leftPages->setCurrentIndex(index);
    });

    m_panelHolder = new QWidget(m_large);
    m_panelHolder->setObjectName(QStringLiteral("orderPanelHolder"));
    auto* panelColumn = new QVBoxLayout(m_panelHolder);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    auto* panel = new OrderSummaryPanel(*m_controller, m_panelHolder);
    panel->setObjectName(QStringLiteral("orderSummaryPanel"));
    // From here on the controller can reach the panel through the port it was given in the
    // constructor.
    m_summaryPort->panel = panel;
    panel->setCustomerSearchTimers(m_options.timers);
    m_panel = panel;
    panelColumn->addWidget(panel);
    row->addWidget(m_panelHolder);
    // A first width only: the screen may not be in its final window yet, and followWindowSize()
    // sets it again on every show and resize.
    placePanel();

    m_stack->addWidget(m_large);
}

// Gives the configured line, or nullopt when the order is being paid, the dialog closes without a
// line, or the screen is destroyed in the meantime.
QCoro::Task<std::optional<PosOrderItem>> TablePosScreen::configureProduct(PosProduct product)
{
    // Taken before the first suspension: the dialog can outlast the screen, and after the co_await
    // no member may be touched until the guard has been tested.
    QPointer<TablePosScreen> guard(this);
    // An order being paid takes no line: it is said before the product is configured.
    if (m_controller->refuseChangeWhileBeingPaid())
        co_return std::nullopt;
    auto showing = showProductDetailDialog(this, std::move(product), m_scope);
    std::optional<PosOrderItem> line = co_await showing;
    if (!guard)
        co_return std::nullopt;
    // Closed without a line, the focus would go back to the tile, where Enter opens the
    // product again: the screen takes it, so Enter opens the payment.
    if (!line)
        restoreKeyboardFocus();
    co_return line;
}

// showMessage() does not remove an earlier message by itself, so the old one is taken away first
// and two never lie on top of each other from here.
void TablePosScreen::replaceMessage(TablePosMessageKind kind, const QString& text)
{
    hideCurrentMessage();
    showMessage(kind, text, SnackBar::displayDuration);
}

// Runs once, through ensurePhoneLayout(), because it uses up m_phoneSlot. It needs the controller
// and the large layout's order panel to exist already.
void TablePosScreen::buildPhoneLayout()
{
    TablePosPhoneLayoutActions actions;
    actions.configureProduct = [this](PosProduct product) { return configureProduct(std::move(product)); };
    actions.warn = [this](const QString& text) { replaceMessage(TablePosMessageKind::Warning, text); };
    actions.inform = [this](const QString& text) { replaceMessage(TablePosMessageKind::Info, text); };
    // The sheet is opened as a detached task over this screen and works on the same controller, so
    // it shows and changes the same order as the layout beneath it.
    actions.openOrderSheet = [this] {
        async::detach(showTablePosPhoneOrderSheet(this, *m_controller), QStringLiteral("TablePosScreen: order sheet"));
    };
    actions.feedback = this;
    // The VAT state lives in the order panel, even on a phone where that panel is hidden. An empty
    // exception_ptr stands for no failure, and also for a panel that is gone.
    actions.sellVatFailure = [this] {
        return m_summaryPort->panel ? m_summaryPort->panel->shownSellVatFailure() : std::exception_ptr();
    };
    actions.retrySellVat = [this] {
        if (m_summaryPort->panel)
            m_summaryPort->panel->retrySellVat();
    };
    m_phone = new TablePosPhoneLayout(m_container, *m_controller,
                                      m_options.timers ? *m_options.timers : QtTimerFactory::instance(), std::move(actions),
                                      m_stack);
    // As with the large layout, a hidden phone page must not impose its size on the window.
    m_phone->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // In the place kept for it among the pages.
    const int page = m_stack->indexOf(m_phoneSlot);
    // The slot is at 3 and the failure page at 4. Removing the slot moves the failure page to 3,
    // and inserting the phone layout at 3 pushes it back to 4, so the page numbers hold.
    m_stack->removeWidget(m_phoneSlot);
    delete std::exchange(m_phoneSlot, nullptr);
    m_stack->insertWidget(page, m_phone);
    // The phone layout shows a VAT state it does not own, so it has to be redrawn when the panel
    // refreshes it. While another layout is shown this is skipped; render() draws the phone page
    // when it returns.
    if (m_summaryPort->panel)
        connect(m_summaryPort->panel, &OrderSummaryPanel::sellVatRefreshed, this, [this] {
            if (isPhoneLayout() && m_phone)
                m_phone->render();
        });
}

// Both render() and followWindowSize() may be the first to need the phone layout, so each goes
// through here and not through m_phone directly.
TablePosPhoneLayout* TablePosScreen::ensurePhoneLayout()
{
    if (!m_phone)
        buildPhoneLayout();
    return m_phone;
}

// The width follows the whole window, not this widget, which may fill only part of it.
void TablePosScreen::placePanel()
{
    if (m_panelHolder)
        m_panelHolder->setFixedWidth(OrderSummaryPanel::panelWidthFor(window()->size()));
}

// Answers for the last render, since m_layout changes only there. It is false for the phone layout
// with tables: it speaks of the large one.
bool TablePosScreen::withTables() const
{
    return m_layout == TablePosLayout::LargeWithTables;
}

// Called once by the constructor and again on each theme change. It dereferences widgets of the
// large layout, so it must not run before buildLargeLayout(). The phone layout is not styled here.
void TablePosScreen::applyLooks()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    applyTextStyle(m_pageText, theme.bodyStyle().withColor(colors.textSecondary));
    // Starts from the screen's own palette so that only the window colour changes; auto-fill is
    // what makes that colour get painted.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background);
    setPalette(palette);
    setAutoFillBackground(true);
    const QString tabs =
        QStringLiteral("QTabBar::tab { background: transparent; color: %1; border: none;"
                       " border-bottom: 3px solid transparent; padding: 8px 16px; font-weight: 600; }"
                       "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }"
                       "QTabBar::tab:hover:!selected { color: %3; }")
            .arg(QtThemeStyle::css(colors.textSecondary), QtThemeStyle::css(colors.primary),
                 QtThemeStyle::css(colors.textPrimary));
    m_mainTabs->setStyleSheet(tabs);
    m_areaTabs->setStyleSheet(tabs);
    m_mainTabBarHolder->setStyleSheet(QStringLiteral("QFrame#mainTabBar { background: %1; border-bottom: 1px solid %2; }")
                                          .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.borderVariant)));
    // The area bar is not kept in a member and is found by its object name. Renaming it in
    // buildLargeLayout() would leave it unstyled without any error.
    if (auto* areaBar = m_tablesPage->findChild<QFrame*>(QStringLiteral("areaTabBar")))
        areaBar->setStyleSheet(QStringLiteral("QFrame#areaTabBar { background: %1; }").arg(QtThemeStyle::css(colors.background)));
    m_panelHolder->setStyleSheet(QStringLiteral("QWidget#orderPanelHolder { border-left: 1px solid %1; }")
                                     .arg(QtThemeStyle::css(colors.borderVariant)));
}

// Refreshes at once the screen's own watcher and those of the products grid and area views, which
// render separately and would not follow from the first call alone.
void TablePosScreen::renderNow()
{
    m_consumer.renderNow();
    if (m_productsGrid)
        m_productsGrid->renderNow();
    for (TablePosAreaTablesView* view : m_areaViews)
        view->renderNow();
}

// Works out the areas' state, lets the controller choose the layout, fills the matching page and
// then brings it forward. Each path ends in startAfterFirstFrame(), so the start-up steps run
// whichever page comes first.
void TablePosScreen::render()
{
    // The results of these two watches are not used here; watching is what makes a change in
    // either of them run render() again.
    m_consumer.watch(sessionManagerProvider);
    m_consumer.watch(tableManagementEnabledProvider);
    const AsyncValue<QList<PosArea>> areas = m_consumer.watch(posAreasProvider);
    TablePosAreasState areasState = TablePosAreasState::Loading;
    // A value is tested before an error, so areas that are already loaded stay on screen if the
    // provider holds both a value and a later failure.
    if (areas.hasValue())
        areasState = areas.valueOrNull()->isEmpty() ? TablePosAreasState::Empty : TablePosAreasState::Loaded;
    else if (areas.hasError())
        areasState = TablePosAreasState::Error;
    const TablePosLayout layout = m_controller->layout(areasState, m_device == PosDeviceType::mobile);
    // Stored before any page is filled, because withTables(), isPhoneLayout() and
    // renderOrderBits() read it during this same pass.
    m_layout = layout;
    m_renderedEditing = m_controller->isEditingInvoice();
    switch (layout) {
    case TablePosLayout::AreasLoading:
        m_stack->setCurrentIndex(kScreenPageProgress);
        startAfterFirstFrame();
        return;
    case TablePosLayout::AreasError:
        // An outage is no store without areas: say what failed and offer to try again.
        m_areasFailure->setFailure(areas.error(), QStringLiteral("TablePosScreen"), tablePosLayoutText(layout));
        m_stack->setCurrentIndex(kScreenPageFailure);
        // A visit after a failed load shows this page first: the start-up steps (offline
        // database, interrupted sales, hand-overs) run from here too.
        startAfterFirstFrame();
        return;
    case TablePosLayout::NoStorePage:
    case TablePosLayout::NoAreas:
        m_pageText->setText(tablePosLayoutText(layout));
        m_stack->setCurrentIndex(kScreenPageText);
        // A hand-over (an invoice to edit) may lead away from these pages.
        startAfterFirstFrame();
        return;
    case TablePosLayout::PhoneWithTables:
    case TablePosLayout::PhoneProductsOnly:
        ensurePhoneLayout();
        m_phone->setWithTables(layout == TablePosLayout::PhoneWithTables);
        // Reading the areas without a check relies on the controller choosing a layout with tables
        // only when they are loaded. The products-only layout can come without areas, so nothing
        // is read for it.
        if (layout == TablePosLayout::PhoneWithTables)
            m_phone->setAreas(*areas.valueOrNull());
        m_phone->render();
        m_stack->setCurrentIndex(kScreenPagePhone);
        startAfterFirstFrame();
        return;
    default:
        break;
    }
    const bool tables = layout == TablePosLayout::LargeWithTables;
    m_mainTabBarHolder->setVisible(tables);
    if (tables) {
        renderTables(*areas.valueOrNull());
        // The products-only layout switches the page without moving the tab, so after a return to
        // tables the page is matched to the tab again.
        m_leftPages->setCurrentIndex(m_mainTabs->currentIndex());
    } else {
        m_leftPages->setCurrentWidget(m_productsGrid);
    }
    m_stack->setCurrentIndex(kScreenPageLarge);
    // Comes after renderTables(), since views made there do not yet know which tables are pending.
    renderOrderBits();
    startAfterFirstFrame();
}

// Queues the controller's start-up once in the screen's life, however often render() runs.
void TablePosScreen::startAfterFirstFrame()
{
    if (!m_started) {
        // Set when the step is queued, not when it runs, so a second render before the event loop
        // turns does not queue it twice.
        m_started = true;
        // After the first frame, as the screen's start-up steps expect.
        QPointer<TablePosScreen> guard(this);
        QTimer::singleShot(0, this, [guard] {
            if (!guard)
                return;
            guard->m_controller->startUp();
            // The Enter shortcut holds the focus until the cashier moves it.
            if (!guard->focusWidget())
                guard->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Rebuilds the area tabs and their grids when the list of areas has changed, and goes back to the
// first area.
void TablePosScreen::renderTables(const QList<PosArea>& areas)
{
    // render() runs for many reasons; with the same areas the views are kept, so the chosen tab
    // and the grids' state survive.
    if (areas == m_shownAreas && !m_areaViews.isEmpty())
        return;
    for (TablePosAreaTablesView* view : m_areaViews) {
        m_areaPages->removeWidget(view);
        // Deletion waits for the event loop, so a view that is still handling an event is not
        // destroyed in the middle of it.
        view->deleteLater();
    }
    m_areaViews.clear();
    // The views are cleared and the new areas stored before setItems(). If that call emits
    // currentItemChanged, showArea() finds no view for the tab and returns.
    m_shownAreas = areas;
    QStringList names;
    names.reserve(areas.size());
    for (const PosArea& area : areas)
        names.append(area.areaName);
    m_areaStrip->setItems(names, 0);
    // Only the areas with a tab get a grid (and ask for their tables).
    for (int tab = 0; tab < m_areaStrip->tabCount(); ++tab) {
        // itemAt() turns the tab position into a position in the list of areas; the two need not
        // agree once there are more areas than tabs.
        TablePosAreaTablesView* view = makeAreaView(areas.at(m_areaStrip->itemAt(tab)));
        m_areaPages->addWidget(view);
        m_areaViews.append(view);
    }
    // Views made after the order panel would come after it for Tab: put them under their tabs.
    QWidget* previous = m_areaStrip->hasOverflow() ? static_cast<QWidget*>(m_areaStrip->moreBox()) : m_areaTabs;
    // With overflow the Tab key goes from the tabs to the box for more areas, then to the first
    // grid, the second and so on. Without overflow the box is left out and the first grid follows
    // the tabs.
    if (m_areaStrip->hasOverflow())
        QWidget::setTabOrder(m_areaTabs, previous);
    for (TablePosAreaTablesView* view : m_areaViews) {
        QWidget::setTabOrder(previous, view->gridView());
        previous = view->gridView();
    }
    m_areaPages->setCurrentIndex(0);
}

// The view gets its parent but no page; the caller adds or inserts it. Its callback passes the
// area along with the table, so the controller learns both from one choice.
TablePosAreaTablesView* TablePosScreen::makeAreaView(const PosArea& area)
{
    auto* view = new TablePosAreaTablesView(
        m_container, area.areaId, area.areaName, m_device,
        [this](QString areaId, QString areaName, PosTable table) {
            async::detach(m_controller->handleTableSelected(std::move(areaId), std::move(areaName), std::move(table)),
                          QStringLiteral("TablePosScreen: choose a table"));
        },
        m_areaPages);
    // Area ids may repeat, so this name can belong to more than one view and does not identify a
    // view by itself.
    view->setObjectName(QStringLiteral("areaTablesView_") + area.areaId);
    return view;
}

// Shows the area at a position among all areas. A tab can be handed to another area: if item 9 now
// sits on tab 3, m_areaViews[3] still shows the former area and is replaced before the page is
// brought forward.
void TablePosScreen::showArea(int item)
{
    const int tab = m_areaStrip->tabOf(item);
    // Covers an item without a tab, and signals that arrive while renderTables() has cleared the
    // views but not yet made new ones.
    if (tab < 0 || tab >= m_areaViews.size() || item >= m_shownAreas.size())
        return;
    const PosArea& area = m_shownAreas.at(item);
    // By id and name: the back office can send one id for several areas.
    if (m_areaViews.at(tab)->areaId() != area.areaId || m_areaViews.at(tab)->areaName() != area.areaName) {
        TablePosAreaTablesView* old = m_areaViews.at(tab);
        TablePosAreaTablesView* view = makeAreaView(area);
        // With tab 2, the new view goes in at 2 and the old one moves to 3; removing the old one
        // brings the later pages back to their places. Page and tab positions stay equal
        // throughout.
        m_areaPages->insertWidget(tab, view);
        m_areaPages->removeWidget(old);
        old->deleteLater();
        m_areaViews[tab] = view;
        // The new grid takes the old one's place for the Tab key: after the grid before it, or
        // after the box for more areas when it is the first.
        QWidget* before = tab > 0 ? static_cast<QWidget*>(m_areaViews.at(tab - 1)->gridView()) : m_areaStrip->moreBox();
        QWidget::setTabOrder(before, view->gridView());
        // A fresh view has no pending marks. This has to follow the assignment to m_areaViews,
        // which is the list the marks are sent to.
        renderOrderBits();
    }
    m_areaPages->setCurrentIndex(tab);
}

// The light pass after an order change: it hands the order's state to the widgets that already
// exist and neither chooses a layout nor rebuilds the tabs.
void TablePosScreen::renderOrderBits()
{
    if (m_phone && tablePosIsPhoneLayout(m_layout))
        m_phone->render();
    if (!m_productsGrid)
        return;
    const TablePosScreenController& pos = *m_controller;
    // With tables a product needs a table to go to; without them there is nothing to choose first,
    // so adding is open from the start.
    m_productsGrid->setCanAddProducts(withTables() ? pos.hasSelectedTable() : true);
    m_productsGrid->setHasOrderLines(!pos.orderItems().isEmpty());
    if (withTables()) {
        // Read once and not watched, so a change in the drafts alone does not redraw the marks;
        // they follow at the next call.
        const PosTableDrafts drafts = m_container.read(posTableDraftsStoreProvider);
        std::optional<QString> tableId;
        if (pos.selectedTable())
            tableId = pos.selectedTable()->tableId;
        // The current order counts as open with lines or with an id. An unsent order with one line
        // is marked, and so is a saved order whose lines have all been removed.
        const QSet<QString> pending =
            tablePosLocalPendingTableIds(drafts, tableId, !pos.orderItems().isEmpty() || pos.orderId().has_value(),
                                         [&pos](const QString& orderId) { return pos.isPaidOrder(orderId); });
        for (TablePosAreaTablesView* view : m_areaViews) {
            view->setLocalPendingTableIds(pending);
            view->setUnknownTableIds(pos.openOrderUnknownTables());
        }
    }
}

// Looks up from the focused widget through its parents, because the focus may sit on an inner part
// of an input. It asks the application, so a field in another of its windows counts as well.
bool TablePosScreen::textInputFocused() const
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || qobject_cast<QAbstractSpinBox*>(w))
            return true;
    }
    return false;
}

// Gets the keys that the focused child did not accept, as well as those pressed while the screen
// itself has the focus.
void TablePosScreen::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is not in this mask, so Enter on the number pad counts as a plain Enter.
    const bool modified =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (enter && !modified && tablePosLayoutHasEnterShortcut(m_layout)) {
        m_controller->handleGlobalEnterShortcut(false, textInputFocused());
        event->accept();
        return;
    }
    // The screen holds the focus for its Enter shortcut; an arrow moves it into the shown
    // table grid, so the tables answer the keyboard without a click first.
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up
                       || event->key() == Qt::Key_Down;
    // Applies only while the tables page is really the one shown; elsewhere the arrows go on to
    // the base class.
    if (arrow && !modified && m_leftPages->isVisible() && m_leftPages->currentWidget() == m_tablesPage) {
        auto* view = qobject_cast<TablePosAreaTablesView*>(m_areaPages->currentWidget());
        TablePosGridView* grid = view ? view->gridView() : nullptr;
        if (grid && grid->isVisible() && grid->model() && grid->model()->rowCount() > 0) {
            // Read before setFocus(), which can itself make a table current. With table 3 current,
            // Right is passed on and moves from it; with none current, the key press only lands on
            // the first table and does not step past it.
            const bool hadCurrent = grid->currentIndex().isValid();
            grid->setFocus(Qt::TabFocusReason);  // without a current table, the first becomes current
            if (hadCurrent)
                QCoreApplication::sendEvent(grid, event);
            // The grid may have marked the event as ignored while handling it; accepting it again
            // keeps it from travelling on to the parent.
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TablePosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWindowSize();
}

// Brings the device type and panel width in line with the window. A change between two large
// device types only reaches the grids; crossing the phone border also changes the layout.
void TablePosScreen::followWindowSize()
{
    const PosDeviceType device = PosViewport::of(this);
    if (device != m_device) {
        // Across the phone threshold the other layout takes over; the order, the table and
        // the search text stay.
        const bool wasPhone = m_device == PosDeviceType::mobile;
        const bool phone = device == PosDeviceType::mobile;
        // The search text is copied from the side being left. On a phone whose layout was never
        // built, for example while the areas were still loading, there is nothing to copy.
        if (wasPhone && !phone && m_phone)
            m_productsGrid->setSearchBoxText(m_phone->searchText());
        else if (!wasPhone && phone)
            ensurePhoneLayout()->setSearchText(m_productsGrid->searchBoxText());
        // Must be set before renderNow() below, since render() chooses the layout from m_device.
        m_device = device;
        m_productsGrid->setDevice(device);
        for (TablePosAreaTablesView* view : m_areaViews)
            view->setDevice(device);
        if (wasPhone != phone)
            m_consumer.renderNow();
    }
    placePanel();
}

// The window around the screen may have been set or resized since construction, so its size is
// measured again when shown.
void TablePosScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followWindowSize();
}

// ---------------------------------------------------------------- feedback

void TablePosScreen::hideCurrentMessage()
{
    // Only direct children are messages of this screen; bars inside nested widgets are left alone.
    // Each is hidden at once because deleteLater() waits for the event loop.
    for (SnackBar* bar : findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->hide();
        bar->deleteLater();
    }
}

// Error and Warning choose colours; the other kinds pass invalid colours to SnackBar. The new bar
// is a direct child, which is how hideCurrentMessage() finds it.
void TablePosScreen::showMessage(TablePosMessageKind kind, const QString& text, std::chrono::milliseconds duration)
{
    const AppColors colors = AppThemeData::current().colors();
    QColor background;
    QColor foreground;
    if (kind == TablePosMessageKind::Error) {
        background = colors.error;
        foreground = colors.onError;
    } else if (kind == TablePosMessageKind::Warning) {
        background = colors.warning;
        foreground = colors.onWarning;
    }
    SnackBar* bar = SnackBar::show(this, text, background, foreground);
    bar->setObjectName(QStringLiteral("tablePosMessage"));
    bar->setDuration(duration);
    if (kind == TablePosMessageKind::Progress) {
        auto* ring = new ProgressRing(16, 2, bar);
        // Progress sets no foreground above, so its ring takes the surface colour.
        ring->setColor(foreground.isValid() ? foreground : colors.surface);
        bar->setLeading(ring);
    }
}

// ---------------------------------------------------------------- navigation

bool TablePosScreen::isPhoneLayout() const
{
    return tablePosIsPhoneLayout(m_layout);
}

// Switches between tables and products in the large layout and does nothing in any other.
void TablePosScreen::setMainTab(int index)
{
    if (!withTables())
        return;
    m_mainTabs->setCurrentIndex(index);
    // The tab bar does not signal when its index stays the same, so the page is set here as well
    // and cannot lag behind the tab.
    m_leftPages->setCurrentIndex(index);
    if (index == 1)
        m_productsGrid->takeFocus();
}

void TablePosScreen::dismissKeyboard()
{
    // isAncestorOf() holds only for widgets inside this screen and in the same window, so a field
    // in an open dialog keeps its focus, and so does the screen itself.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void TablePosScreen::applyMobileProductSearch()
{
    if (m_phone && isPhoneLayout())
        m_phone->applyProductSearch();
}

// Waits one turn of the event loop so that it comes after a closing dialog has given the focus
// back. A text field that has the focus by then keeps it.
void TablePosScreen::restoreKeyboardFocus()
{
    QPointer<TablePosScreen> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (guard && !guard->textInputFocused())
            guard->setFocus(Qt::OtherFocusReason);
    });
}

bool TablePosScreen::canPop() const
{
    // Without a router the screen cannot be left this way: this answers false and pop() does
    // nothing.
    return m_router && m_router->canPop();
}

void TablePosScreen::pop()
{
    if (m_router)
        m_router->pop();
}

// ---------------------------------------------------------------- dialogs

QCoro::Task<std::optional<bool>> TablePosScreen::confirmCancelOrder()
{
    // The dialog wrappers below share this pattern: the guard is taken before waiting, and a
    // destroyed screen turns the answer into nullopt. Callers must treat nullopt as no answer;
    // here a present answer can still be false.
    QPointer<TablePosScreen> guard(this);
    auto asking = showTablePosCancelOrderConfirm(this);
    std::optional<bool> answer = co_await asking;
    if (!guard)
        co_return std::nullopt;
    co_return answer;
}

QCoro::Task<std::optional<OrderItemEditResult>> TablePosScreen::editOrderItem(PosOrderItem line)
{
    QPointer<TablePosScreen> guard(this);
    auto showing = showTablePosOrderItemEditDialog(this, std::move(line), m_scope);
    std::optional<OrderItemEditResult> result = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return result;
}

QCoro::Task<std::optional<OrderItemEditResult>> TablePosScreen::configureProductForEdit(PosOrderItem line,
                                                                                      PosProduct product)
{
    QPointer<TablePosScreen> guard(this);
    auto showing = showProductDetailDialogForEdit(this, std::move(product), std::move(line), m_scope);
    std::optional<OrderItemEditResult> result = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return result;
}

QCoro::Task<std::optional<QString>> TablePosScreen::orderNote(QString currentNote)
{
    QPointer<TablePosScreen> guard(this);
    // An empty note and no note differ: an empty string is a present answer, while nullopt means
    // there is nothing to apply.
    auto showing = showTablePosOrderNoteDialog(this, std::move(currentNote));
    std::optional<QString> note = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return note;
}

QCoro::Task<std::optional<PosOrderItem>> TablePosScreen::optionalProduct()
{
    QPointer<TablePosScreen> guard(this);
    auto showing = showTablePosOptionalProductDialog(this);
    std::optional<PosOrderItem> line = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return line;
}

QCoro::Task<std::optional<TablePosSurchargeSelection>> TablePosScreen::orderSurcharge()
{
    QPointer<TablePosScreen> guard(this);
    auto showing = showTablePosSurchargeDialog(this);
    std::optional<TablePosSurchargeSelection> choice = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return choice;
}

QCoro::Task<std::optional<TablePosTransferChoice>> TablePosScreen::transferTable(
    QList<PosArea> areas, QList<std::optional<QList<PosTable>>> tables, QString currentTableId, QString failure,
    QString cutNote)
{
    QPointer<TablePosScreen> guard(this);
    // The lists and texts are moved into the dialog, so they must not be used after this call.
    auto showing = showTablePosTransferTableDialog(this, std::move(areas), std::move(tables), std::move(currentTableId),
                                                   std::move(failure), std::move(cutNote));
    std::optional<TablePosTransferChoice> choice = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return choice;
}

QCoro::Task<std::optional<bool>> TablePosScreen::confirmDeleteEditedInvoice()
{
    QPointer<TablePosScreen> guard(this);
    auto asking = showTablePosDeleteInvoiceConfirm(this);
    std::optional<bool> answer = co_await asking;
    if (!guard)
        co_return std::nullopt;
    co_return answer;
}

// A rate of 0.0 is a present answer and differs from nullopt, so callers have to test whether
// there is a value and not whether it is zero.
QCoro::Task<std::optional<double>> TablePosScreen::editInvoiceTaxPercent(double currentPercent)
{
    QPointer<TablePosScreen> guard(this);
    auto showing = showTablePosTaxDialog(this, currentPercent);
    std::optional<double> percent = co_await showing;
    if (!guard)
        co_return std::nullopt;
    co_return percent;
}

QCoro::Task<std::optional<QStringList>> TablePosScreen::mergeTables(QList<OpenOrderRowTexts> candidates, QString targetTableName)
{
    QPointer<TablePosScreen> guard(this);
    auto choosing = showTablePosMergeTablesDialog(this, std::move(candidates), std::move(targetTableName));
    // An empty list is likewise still an answer; only nullopt says that no choice came back.
    std::optional<QStringList> chosen = co_await choosing;
    if (!guard)
        co_return std::nullopt;
    co_return chosen;
}

}  // namespace brix
