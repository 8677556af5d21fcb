/*
 * Shows the current store's unpaid orders as a report with figures and an area / table list, and
 * as a searchable lookup list. UnpaidOrdersScreen looks at the session and creates or drops the
 * hub; the hub watches unpaidOrdersHubProvider and hands each loaded result to both tabs, while
 * the report tab itself watches the catalog of areas and tables it needs to group the orders.
 * Opening an order runs the other way: the tabs call the callbacks the hub gave them, and the hub
 * starts openUnpaidOrderInPos. Each constructor ends with renderNow, because render writes into
 * widgets that must exist by then.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_orders_hub_screen.h"

#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/unpaid_orders/unpaid_lookup_list.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_hierarchy_list.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_look.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_providers.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

constexpr TextPair kUnpaidHubReportTabText{"Báo cáo", "Report"};
constexpr TextPair kUnpaidHubLookupTabText{"Tra cứu", "Search"};
constexpr TextPair kUnpaidHubRefreshText{"Làm mới danh sách", "Refresh list"};
constexpr TextPair kUnpaidHubCatalogFailed{"Không tải được danh sách khu vực và bàn", "Could not load the areas and tables"};
constexpr TextPair kUnpaidHubLoadFailed{"Không tải được đơn chưa thanh toán", "Could not load the unpaid orders"};
constexpr TextPair kUnpaidHubEmptyText{"Không tìm thấy kết quả", "No results found"};
constexpr TextPair kUnpaidHubOtherLabel{"Khác", "Other"};
constexpr TextPair kUnpaidHubSearchHint{"Tìm kiếm", "Search"};
constexpr TextPair kUnpaidHubNoSession{"Không thể tải thông tin phiên làm việc", "Unable to load session information"};
// The position in this array is the cell number: it must match kUnpaidHubCellNames, the values
// array in render and the accents array in applyTheme.
constexpr TextPair kUnpaidHubCellLabels[3] = {{"Tạm tính", "Subtotal"}, {"Đơn hàng", "Orders"}, {"Trung bình", "Average"}};
constexpr TextPair kUnpaidHubLineLabels[3] = {{"Tổng", "Total"}, {"Thuế", "Tax"}, {"Tổng tiền tạm tính", "Total subtotal"}};
constexpr TextPair kUnpaidHubHeading{"KHU VỰC - BÀN", "AREA — TABLES"};
const char* const kUnpaidHubCellNames[3] = {"unpaidHubSubtotalValue", "unpaidHubOrdersValue", "unpaidHubAverageValue"};
// Same order as kUnpaidHubLineLabels and the amounts array in render. The last line, the grand
// total, receives the subtotal, while the first receives the subtotal less tax.
const char* const kUnpaidHubLineNames[3] = {"unpaidHubTotalValue", "unpaidHubTaxValue", "unpaidHubGrandTotalValue"};

// The line has no colour of its own; the owner's applyTheme must paint it, so each divider has to
// be kept in a member or list that applyTheme reaches.
QWidget* unpaidHubDivider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    return line;
}

}  // namespace

// With subtotal 300000, tax 30000, a server count of 0 and three listed orders, orderCount falls
// back to 3, average is 100000 and total is 270000.
UnpaidHubFigures UnpaidHubFigures::of(const PendingOrdersSearchResult& result)
{
    UnpaidHubFigures figures;
    figures.subtotal = result.subTotalAmount;
    figures.tax = result.subTotalTaxAmount;
    figures.orderCount = result.count >= 1 ? result.count : int(result.orders.size());
    // Uses the orderCount settled on the line above, so the order of the two matters; the guard
    // keeps an empty result from dividing by zero.
    figures.average = figures.orderCount >= 1 ? figures.subtotal / figures.orderCount : 0;
    // A tax larger than the subtotal gives 0 here, not a negative total.
    figures.total = std::max(0.0, figures.subtotal - figures.tax);
    return figures;
}

// Builds the page from top to bottom, then themes and renders it. m_consumer is the last member
// and so is destroyed first, which keeps its render callback from running once the label lists are
// gone.
UnpaidHubReportTab::UnpaidHubReportTab(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_scroll(new QScrollArea(this)), m_summary(new QWidget),
      m_heading(new QLabel), m_catalogLoading(new ProgressRing(28, 3)),
      m_catalogFailure(new LoadFailureView(QStringLiteral("unpaidHubCatalogFailure"))),
      m_hierarchy(new UnpaidOrderHierarchyList(QStringLiteral("unpaidHubHierarchy"))),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("unpaidHubReportTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("unpaidHubReportScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The page is resized to the width of the viewport, so with no horizontal bar long labels have
    // to wrap; this is why the cell and line labels turn word wrap on.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    // The page starts without a parent and belongs to the scroll area once setWidget is called;
    // the parentless member widgets become its children when they are added to the column.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("unpaidHubReportPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);

    auto* cells = new QHBoxLayout;
    cells->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QWidget;
        // applyTheme builds its style selector from this same name and number, so the two must
        // change together.
        cell->setObjectName(QStringLiteral("unpaidHubCell%1").arg(i));
        cell->setAttribute(Qt::WA_StyledBackground);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(12, 12, 12, 12);
        cellColumn->setSpacing(4);
        auto* label = new QLabel(cell);
        label->setWordWrap(true);
        auto* value = new QLabel(cell);
        value->setObjectName(QString::fromLatin1(kUnpaidHubCellNames[i]));
        value->setWordWrap(true);
        cellColumn->addWidget(label);
        cellColumn->addWidget(value);
        // Keeps label and value at the top when a neighbouring cell grows taller because its text
        // wraps.
        cellColumn->addStretch(1);
        // Equal stretch factors give the three cells the same share of the width, whatever the
        // length of their amounts.
        cells->addWidget(cell, 1);
        m_cells << cell;
        m_cellLabels << label;
        m_cellValues << value;
    }
    column->addLayout(cells);

    m_summary->setObjectName(QStringLiteral("unpaidHubSummary"));
    m_summary->setAttribute(Qt::WA_StyledBackground);
    auto* lines = new QVBoxLayout(m_summary);
    lines->setContentsMargins(16, 4, 16, 4);
    lines->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        // Dividers go only between rows, so three rows make two dividers; nothing may index
        // m_dividers by row number.
        if (i > 0) {
            QWidget* divider = unpaidHubDivider(m_summary);
            m_dividers << divider;
            lines->addWidget(divider);
        }
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        auto* label = new QLabel(m_summary);
        label->setWordWrap(true);
        auto* value = new QLabel(m_summary);
        value->setObjectName(QString::fromLatin1(kUnpaidHubLineNames[i]));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label, 1);
        row->addWidget(value);
        lines->addLayout(row);
        m_lineLabels << label;
        m_lineValues << value;
    }
    column->addWidget(m_summary);

    m_heading->setObjectName(QStringLiteral("unpaidHubHeading"));
    column->addWidget(m_heading);
    m_catalogLoading->setObjectName(QStringLiteral("unpaidHubCatalogLoading"));
    column->addWidget(m_catalogLoading, 0, Qt::AlignHCenter);
    connect(m_catalogFailure, &LoadFailureView::retryRequested, this, [this] { retryCatalog(); });
    column->addWidget(m_catalogFailure);
    column->addWidget(m_hierarchy);
    // Takes up the spare height, so the content stays at the top while the list is hidden or
    // short.
    column->addStretch(1);
    m_scroll->setWidget(page);

    // Colours and fonts are replaced at once, and the following render is only scheduled. The hub
    // does not theme this tab, so this connection is what keeps it up to date.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        m_consumer.scheduleRender();
    });
    // Must come after both loops: applyTheme indexes the cell and line lists from 0 to 2, and they
    // are empty before that.
    applyTheme();
    m_consumer.renderNow();
}

// Keeps a copy, because later renders caused by a theme change or by the catalog arriving need the
// orders again. It renders at once, so the tab is up to date when the hub brings its page to the
// front.
void UnpaidHubReportTab::setResult(const PendingOrdersSearchResult& result)
{
    m_result = result;
    m_consumer.renderNow();
}

void UnpaidHubReportTab::setOnOpenOrder(std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)> onOpenOrder)
{
    m_hierarchy->setOnOpenOrder(std::move(onOpenOrder));
}

// Fills the figures first and then shows at most one of ring, failure and list. Before the first
// setResult the figures come from an empty result and read as zero, and the three catalog widgets
// stay hidden.
void UnpaidHubReportTab::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    const PendingOrdersSearchResult result = m_result.value_or(PendingOrdersSearchResult{});
    const UnpaidHubFigures figures = UnpaidHubFigures::of(result);
    const QString values[3] = {unpaidMoneyText(figures.subtotal), QString::number(figures.orderCount),
                               unpaidMoneyText(figures.average)};
    const double amounts[3] = {figures.total, figures.tax, figures.subtotal};
    for (int i = 0; i < 3; ++i) {
        m_cellLabels[i]->setText(texts(kUnpaidHubCellLabels[i]));
        m_cellValues[i]->setText(values[i]);
        m_lineLabels[i]->setText(texts(kUnpaidHubLineLabels[i]));
        m_lineValues[i]->setText(unpaidMoneyText(amounts[i]));
    }
    m_heading->setText(texts(kUnpaidHubHeading));
    m_hierarchy->setEmptyText(texts(kUnpaidHubEmptyText));

    // Only while the figures are shown does the tab need the names of areas and tables.
    if (!m_result) {
        m_catalogLoading->hide();
        m_catalogFailure->hide();
        m_hierarchy->hide();
        return;
    }
    const AsyncValue<UnpaidOrderCatalog> catalog = m_consumer.watch(unpaidOrderCatalogProvider);
    // A value that is loading but still holds an error does not count as loading, so the failure
    // view stays up during such a reload. One that is loading with an older value shows the ring
    // and hides the list.
    const bool loading = catalog.isLoading() && !catalog.hasError();
    m_catalogLoading->setVisible(loading);
    // Without the areas and tables the orders cannot be placed: the failure, never an
    // empty list.
    m_catalogFailure->setVisible(!loading && catalog.hasError());
    m_hierarchy->setVisible(!loading && !catalog.hasError() && catalog.hasValue());
    if (!loading && catalog.hasError())
        m_catalogFailure->setFailure(catalog.error(), QStringLiteral("UnpaidOrdersHubScreen"), texts(kUnpaidHubCatalogFailed));
    // The nodes are rebuilt from the stored orders on each render that has a catalog, so new names
    // of areas and tables, or a new result, replace the old tree completely.
    if (!loading && !catalog.hasError() && catalog.hasValue())
        m_hierarchy->setNodes(buildUnpaidOrderHierarchy(toUnpaidOrderRows(result.orders), catalog.value(), texts(kUnpaidHubOtherLabel)));
}

// Runs when the user asks for a retry in the catalog failure view. The areas are dropped only if
// they are what failed, so good ones are not loaded again; the tables are dropped in either case.
void UnpaidHubReportTab::retryCatalog()
{
    // Held failures stay until invalidated; the tables are read, not watched, by the flat list.
    if (m_container.read(posAreasProvider).hasError())
        m_container.invalidate(posAreasProvider);
    // Both table providers have to go: dropping only the flat list would let it read the held
    // tables again, and dropping only the tables would not reach a list that does not watch them.
    m_container.invalidate(posTablesProvider);
    m_container.invalidate(posAllTablesFlatProvider);
}

// Relies on the lists filled by the constructor and on the object names given there. It sets
// styles only; texts and visibility belong to render.
void UnpaidHubReportTab::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    setStyleSheet(QString());
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; } QWidget#unpaidHubReportPage { background: %1; }")
                                .arg(QtThemeStyle::css(colors.scaffoldBackground)));
    const QColor accents[3] = {colors.primary, colors.success, colors.info};
    for (int i = 0; i < 3; ++i) {
        // The cell background is the accent at a tenth of its strength laid over the surface
        // colour, while the value text below uses the accent in full.
        QColor tint = accents[i];
        tint.setAlphaF(0.10);
        // The selector names the one cell, because a bare background and border would also be
        // inherited by the labels inside it and draw a frame around each.
        m_cells[i]->setStyleSheet(QStringLiteral("QWidget#unpaidHubCell%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                                      .arg(i)
                                      .arg(QtThemeStyle::css(QtThemeStyle::over(colors.surface, tint)), QtThemeStyle::css(colors.border))
                                      .arg(int(theme.radius().md)));
        applyTextStyle(m_cellLabels[i], theme.captionStyle());
        applyTextStyle(m_cellValues[i], theme.typo().titleLarge.withColor(accents[i]).withWeight(700));
        // Index 2 is the closing line, so only its label and value are bold.
        applyTextStyle(m_lineLabels[i], theme.bodyStyle().withWeight(i == 2 ? 700 : 400));
        applyTextStyle(m_lineValues[i], theme.bodyStyle().withWeight(i == 2 ? 700 : 400));
    }
    m_summary->setStyleSheet(QStringLiteral("QWidget#unpaidHubSummary { background: %1; border: 1px solid %2; border-radius: %3px; }")
                                 .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border))
                                 .arg(int(theme.radius().md)));
    for (QWidget* divider : m_dividers)
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(colors.divider)));
    applyTextStyle(m_heading, theme.typo().titleSmall.withColor(colors.textSecondary).withWeight(700));
    m_catalogLoading->setColor(colors.primary);
    m_hierarchy->setStyleSheet(QStringLiteral("QWidget#unpaidHubHierarchy { background: %1; }").arg(QtThemeStyle::css(colors.surface)));
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    m_hierarchy->setAttribute(Qt::WA_StyledBackground);
    m_hierarchy->applyTheme();
}

// m_content switches between loading, failure and the tab pages, and m_tabPages switches between
// the two tabs inside the last of these. The bar stays outside both, so refresh can be reached in
// any state.
UnpaidOrdersHubScreen::UnpaidOrdersHubScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_bar(new QWidget(this)), m_tabs(new QTabBar(m_bar)),
      m_refresh(new QToolButton(m_bar)), m_divider(unpaidHubDivider(this)), m_content(new QStackedWidget(this)),
      m_loading(new QWidget), m_loadingRing(new ProgressRing(36, 3.5, m_loading)),
      m_error(new LoadFailureView(QStringLiteral("unpaidHubError"))),
      m_tabPages(new QStackedWidget), m_reportTab(new UnpaidHubReportTab(container)), m_search(new QLineEdit),
      m_lookupTab(nullptr), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("unpaidOrdersHub"));
    // Needed for the background set in applyTheme, since a subclass of QWidget does not draw one
    // from a style sheet by itself.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar->setObjectName(QStringLiteral("unpaidHubBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    m_tabs->setObjectName(QStringLiteral("unpaidHubTabs"));
    // The tabs are added without text, which render fills in by index: 0 is the report and 1 the
    // lookup.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    barRow->addWidget(m_tabs, 1);
    m_refresh->setObjectName(QStringLiteral("unpaidHubRefreshButton"));
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setFixedSize(44, 44);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setFocusPolicy(Qt::StrongFocus);
    barRow->addWidget(m_refresh);
    layout->addWidget(m_bar);
    layout->addWidget(m_divider);
    layout->addWidget(m_content, 1);

    m_loading->setObjectName(QStringLiteral("unpaidHubLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(m_loadingRing, 0, Qt::AlignCenter);
    // Retry after a failure takes the same path as the refresh button, so the shared store is
    // emptied here too.
    connect(m_error, &LoadFailureView::retryRequested, this, [this] { refresh(); });
    m_search->setObjectName(QStringLiteral("unpaidHubLookupSearch"));
    // Created here and not in the initializer list, so that m_search already has its object name
    // when the lookup tab receives it. The hub puts the field in no layout of its own.
    m_lookupTab = new UnpaidLookupTab(UnpaidLookupStyle::hub, QStringLiteral("unpaidHub"), m_search);
    // The pages must be added in the order of the tabs, because the tab index is passed straight
    // on as the page index.
    m_tabPages->addWidget(m_reportTab);
    m_tabPages->addWidget(m_lookupTab);
    m_content->addWidget(m_loading);
    m_content->addWidget(m_error);
    m_content->addWidget(m_tabPages);

    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    m_reportTab->setOnOpenOrder([this](const UnpaidOrderRow& order, const UnpaidAreaNode& area) { openFromHierarchy(order, area); });
    m_lookupTab->setOnOpenRow([this](const UnpaidOrderRow& row) { openFromLookup(row); });
    setTabOrder(m_tabs, m_refresh);

    // Only the hub's own widgets and the lookup tab are themed from here; the report tab listens
    // to the theme itself.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        m_consumer.scheduleRender();
    });
    applyTheme();
    m_consumer.renderNow();
}

// Loading is tested first, so a reload shows the ring even if an older result or error is still
// held. With neither loading, error nor value the current page stays as it is.
void UnpaidOrdersHubScreen::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    m_tabs->setTabText(0, texts(kUnpaidHubReportTabText));
    m_tabs->setTabText(1, texts(kUnpaidHubLookupTabText));
    m_refresh->setToolTip(texts(kUnpaidHubRefreshText));
    m_lookupTab->setTexts(texts(kUnpaidHubSearchHint), texts(kUnpaidHubEmptyText));
    const AsyncValue<PendingOrdersSearchResult> orders = m_consumer.watch(unpaidOrdersHubProvider);
    if (orders.isLoading()) {
        m_content->setCurrentWidget(m_loading);
    } else if (orders.hasError()) {
        m_error->setFailure(orders.error(), QStringLiteral("UnpaidOrdersHubScreen"), texts(kUnpaidHubLoadFailed));
        m_content->setCurrentWidget(m_error);
    } else if (const PendingOrdersSearchResult* result = orders.valueOrNull()) {
        // Both tabs receive the new orders before their page is raised, so it does not appear with
        // figures from an earlier load. The lookup gets flat rows, while the report tab takes the
        // whole result for its sums and count.
        m_reportTab->setResult(*result);
        m_lookupTab->setOrders(toUnpaidOrderRows(result->orders));
        m_content->setCurrentWidget(m_tabPages);
    }
}

// Serves the refresh button and the failure view's retry.
void UnpaidOrdersHubScreen::refresh()
{
    // Cleared before the reload, because a successful load writes its result into this store. A
    // failed load writes nothing, so the store then stays empty and does not keep the old orders.
    m_container.notifier(pendingOrdersStoreProvider)->clear();
    m_container.invalidate(unpaidOrdersHubProvider);
    m_container.invalidate(posPendingTablesProvider);
}

// isMounted here means visible, so a hub that is hidden, for instance behind another page, does
// not navigate. Without a router this does nothing.
void UnpaidOrdersHubScreen::exit()
{
    if (m_router && isMounted())
        popOrGo(*m_router, QStringLiteral("/home"));
}

void UnpaidOrdersHubScreen::keyPressEvent(QKeyEvent* event)
{
    // These keys end here, as the event is not passed on; any other key goes to the base class,
    // which lets the parent widget see it.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        exit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UnpaidOrdersHubScreen::showSnackBar(const SnackBarRequest& request)
{
    SnackBar* bar = SnackBar::show(this, request.message, request.background);
    // A zero or negative duration leaves the bar's own display time in place.
    if (request.duration.count() > 0)
        bar->setDuration(request.duration);
}

void UnpaidOrdersHubScreen::openFromHierarchy(const UnpaidOrderRow& order, const UnpaidAreaNode& area)
{
    // The order's own area wins, and the node it was listed under fills in when that is empty: an
    // order with no area id under node "A2" is opened with "A2".
    const QString areaId = order.areaId.isEmpty() ? area.areaId : order.areaId;
    // The handler cannot wait for the opening to finish, so the task is detached, with a label
    // that tells where it was started.
    async::detach(openUnpaidOrderInPos(m_container, this, m_router, areaId, order.orderCode, order.orderId, order.tableId),
                  QStringLiteral("UnpaidOrdersHub: open an order"));
}

void UnpaidOrdersHubScreen::openFromLookup(const UnpaidOrderRow& row)
{
    // A row without an order id does nothing when tapped. There is no area node to fall back on in
    // the flat list, so the row's own area id is passed even when it is empty.
    if (row.orderId.isEmpty())
        return;
    async::detach(openUnpaidOrderInPos(m_container, this, m_router, row.areaId, row.orderCode, row.orderId, row.tableId,
                                       row.tableName),
                  QStringLiteral("UnpaidOrdersHub: open an order"));
}

void UnpaidOrdersHubScreen::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    setStyleSheet(QStringLiteral("QWidget#unpaidOrdersHub { background: %1; }").arg(QtThemeStyle::css(colors.scaffoldBackground)));
    m_bar->setStyleSheet(QStringLiteral("QWidget#unpaidHubBar { background: %1; }").arg(QtThemeStyle::css(colors.surface)));
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(colors.divider)));
    const QFont tabFont = QtThemeStyle::font(theme.typo().titleSmall);
    m_tabs->setFont(tabFont);
    // Unselected tabs carry a transparent border of the same 3 pixels as the selected one's
    // underline, so the text does not shift when the selection changes.
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; color: %1; border: none; padding: 12px 16px;"
                       " border-bottom: 3px solid transparent; }"
                       "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }"
                       "QTabBar::tab:hover:!selected { color: %3; }"
                       "QTabBar:focus { outline: none; }")
            .arg(QtThemeStyle::css(colors.textSecondary), QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.textPrimary)));
    // The glyph is drawn in a fixed colour, so the icon has to be made again for each theme.
    m_refresh->setIcon(unpaidGlyphIcon(UnpaidGlyph::filterList, colors.textPrimary, 24));
    // The radius of 22 is half of the button's fixed 44 pixels, which makes the hover and focus
    // background a circle; change both together.
    m_refresh->setStyleSheet(QStringLiteral("QToolButton#unpaidHubRefreshButton { background: transparent; border: none; border-radius: 22px; }"
                                            "QToolButton#unpaidHubRefreshButton:hover, QToolButton#unpaidHubRefreshButton:focus"
                                            " { background: %1; }")
                                 .arg(QtThemeStyle::css(colors.surfaceVariant)));
    m_loadingRing->setColor(colors.primary);
    m_lookupTab->applyTheme();
}

// Starts with only the message page; the hub is not built here but by the first render that finds
// a usable session. A theme change needs no more than a render, as the message is styled there.
UnpaidOrdersScreen::UnpaidOrdersScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_pages(new QStackedWidget(this)), m_noSession(new QLabel),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("unpaidOrdersScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_noSession->setObjectName(QStringLiteral("unpaidOrdersNoSession"));
    m_noSession->setAlignment(Qt::AlignCenter);
    m_noSession->setWordWrap(true);
    m_noSession->setContentsMargins(24, 24, 24, 24);
    m_pages->addWidget(m_noSession);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

void UnpaidOrdersScreen::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    const std::shared_ptr<SessionManager> manager = m_consumer.watch(sessionManagerProvider);
    const std::optional<AccountSession> session = manager ? manager->currentSession() : std::nullopt;
    // The store is tested for presence, not value, so an id of 0 would pass.
    // unpaidOrdersHubProvider makes the same test and answers with an empty result when it fails,
    // so keep the two in step.
    const bool usable = session && !session->config.id.isEmpty() && session->config.locationId;
    if (usable) {
        // The hub is built once and reused for as long as the session stays usable, so further
        // renders keep its selected tab and search text.
        if (!m_hub) {
            m_hub = new UnpaidOrdersHubScreen(m_container, m_router);
            m_pages->addWidget(m_hub);
        }
        m_pages->setCurrentWidget(m_hub);
        return;
    }
    // Without a session the hub goes, and with it its load.
    if (m_hub) {
        // Removing a page from a QStackedWidget does not delete it, hence the deleteLater, which
        // also lets an event the hub is still handling finish. The pointer is cleared so that
        // hub() returns null and the next usable session builds a new one.
        m_pages->removeWidget(m_hub);
        m_hub->deleteLater();
        m_hub = nullptr;
    }
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(m_noSession, theme.titleStyle());
    m_noSession->setText(texts(kUnpaidHubNoSession));
    m_pages->setCurrentWidget(m_noSession);
}

}  // namespace brix
