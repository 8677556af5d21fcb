/*
 * Shows the orders that are open and unpaid, as totals with an area and table list on one tab and
 * as a searchable list on the other. The screen watches two providers, the orders and the catalog
 * of area and table names, and render() turns their states into one of three stacked pages:
 * loading, error or the tabs. Pulling down, the retry button and the tabs' reload action all go
 * through refresh(), which invalidates providers and waits for the new load, while render() does
 * the drawing. A chosen order from either tab reaches unpaidReportOpen(), which hands it to the
 * selling screen.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/pull_to_refresh.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "common_widgets/error_handler_service.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/reports/domain/report_menu_item.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/shared/report_frames.h"
#include "features/reports/presentation/unpaid_orders/unpaid_lookup_list.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_hierarchy_list.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_look.h"
#include "platform/async/detach.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

namespace brix {

namespace {

// Used both to find the title in the report menu and to tell the split layout which report is
// open, so the two must keep using the same id.
const QString kUnpaidReportId = QStringLiteral("unpaid-orders");
// Labels and object names pair up by index, and show() fills its metrics array in the same order.
// Reordering one of them alone puts a figure under the wrong label.
const char* const kUnpaidReportMetricLabels[3] = {"Doanh số tạm tính", "Đơn hàng", "Giá trị trung bình"};
const char* const kUnpaidReportMetricNames[3] = {"unpaidReportFinalValue", "unpaidReportCountValue", "unpaidReportAverageValue"};
// Same pairing by index for the summary lines, with show() again supplying the values. Index 3 is
// also the line that applyOwnTheme() sets in bold, so the total has to stay last.
const char* const kUnpaidReportLineLabels[4] = {"Tổng", "Giảm giá", "Thuế", "Tổng tiền tạm tính"};
const char* const kUnpaidReportLineNames[4] = {"unpaidReportProductLine", "unpaidReportReductionLine", "unpaidReportTaxLine",
                                               "unpaidReportFinalLine"};

// The report as the context of a hand-over: shown while the widget lives and is visible.
class UnpaidReportHandOverContext final : public SnackBarHost {
public:
    explicit UnpaidReportHandOverContext(QWidget* widget) : m_widget(widget) {}
    // The guarded pointer turns null when the widget is destroyed, so a hand-over that outlasts
    // the screen gets false here. A screen that still exists but is hidden counts as not mounted
    // too.
    bool isMounted() const override { return m_widget && m_widget->isVisible(); }
    void showSnackBar(const SnackBarRequest& request) override
    {
        if (!m_widget)
            return;
        SnackBar* bar = SnackBar::show(m_widget, request.message, request.background);
        // A duration of zero means the request has no wish of its own, and the bar keeps the one
        // it was made with.
        if (request.duration.count() > 0)
            bar->setDuration(request.duration);
    }

private:
    QPointer<QWidget> m_widget;
};

// The context lives on this coroutine's frame, as long as the hand-over that uses it.
QCoro::Task<> unpaidReportOpen(ProviderContainer& container, QPointer<QWidget> screen, Router* router, UnpaidOrderRow order,
                               QString areaId, std::optional<QString> tableName = std::nullopt)
{
    // The order and area id are by-value parameters and so are stored with the coroutine. They
    // stay valid after the click handler has returned, even if the list has since dropped the row
    // it passed by reference.
    UnpaidReportHandOverContext context(screen);
    auto opening = openUnpaidOrderInPos(container, &context, router, areaId, order.orderCode, order.orderId, order.tableId,
                                        std::move(tableName));
    co_await opening;
}

QWidget* unpaidReportDivider(QWidget* parent)
{
    // Gets no colour here; the loaded view's applyOwnTheme() paints the dividers it has collected.
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    return line;
}

}  // namespace

// Builds the whole tab once with empty value labels; show() later only sets texts and hands over
// nodes. The widgets made without a parent get one when their layout or card is added to the page.
UnpaidOrderReportLoadedView::UnpaidOrderReportLoadedView(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_heading(new QLabel(QStringLiteral("Tổng quan"))),
      m_subheading(new QLabel(QStringLiteral("Tất cả đơn đã đặt, chưa thanh toán (theo dữ liệu hiện tại trên server)"))),
      m_sectionHeader(new UnpaidOrderHierarchySectionHeader),
      m_hierarchy(new UnpaidOrderHierarchyList(QStringLiteral("unpaidReportHierarchy")))
{
    setObjectName(QStringLiteral("unpaidReportLoadedView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("unpaidReportScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the viewport's width, so the wrapping labels break at the visible edge.
    // With the horizontal bar off, wider content would have no way to be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always scrollable, so that pulling works on short content.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(m_scroll);

    // The page goes into the scroll area when first shown (showEvent): put there now, it would
    // be measured at a made-up width while the report is still loading.
    auto* page = new QWidget(this);
    // The page belongs to this view until the scroll area takes it, so it is freed even if the tab
    // is never shown. It is hidden because a child outside the layout would otherwise appear on
    // top of the scroll area.
    page->hide();
    m_page = page;
    page->setObjectName(QStringLiteral("unpaidReportPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);

    auto* overview = new QWidget;
    overview->setObjectName(QStringLiteral("unpaidReportOverviewCard"));
    auto* overviewColumn = new QVBoxLayout(overview);
    overviewColumn->setContentsMargins(16, 16, 16, 8);
    overviewColumn->setSpacing(4);
    m_subheading->setWordWrap(true);
    overviewColumn->addWidget(m_heading);
    overviewColumn->addWidget(m_subheading);
    overviewColumn->addSpacing(12);
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        auto* metric = new QVBoxLayout;
        metric->setSpacing(2);
        auto* value = new QLabel;
        value->setObjectName(QString::fromLatin1(kUnpaidReportMetricNames[i]));
        value->setWordWrap(true);
        auto* label = new QLabel(QString::fromUtf8(kUnpaidReportMetricLabels[i]));
        label->setWordWrap(true);
        metric->addWidget(value);
        metric->addWidget(label);
        // Takes up the spare height, so the value and label stay at the top when a neighbouring
        // column wraps onto more lines.
        metric->addStretch(1);
        // Equal stretch factors share the width out evenly between the three figures.
        metrics->addLayout(metric, 1);
        m_metricValues << value;
        m_metricLabels << label;
    }
    overviewColumn->addLayout(metrics);
    overviewColumn->addSpacing(8);
    // Each pass adds a divider and then its row, so the first divider also separates the figures
    // above from the lines. The lists are appended in index order, which show() and
    // applyOwnTheme() rely on.
    for (int i = 0; i < 4; ++i) {
        QWidget* divider = unpaidReportDivider(overview);
        m_dividers << divider;
        overviewColumn->addWidget(divider);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 8);
        auto* label = new QLabel(QString::fromUtf8(kUnpaidReportLineLabels[i]));
        label->setWordWrap(true);
        auto* value = new QLabel;
        value->setObjectName(QString::fromLatin1(kUnpaidReportLineNames[i]));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label takes all the spare width and may wrap, while the amount keeps its natural
        // width at the right edge.
        row->addWidget(label, 1);
        row->addWidget(value);
        overviewColumn->addLayout(row);
        m_lineLabels << label;
        m_lineValues << value;
    }
    column->addWidget(overview);

    auto* listCard = new QWidget;
    listCard->setObjectName(QStringLiteral("unpaidReportListCard"));
    auto* listColumn = new QVBoxLayout(listCard);
    // The side margins of 1 keep the rows off the card's 1 px border, which they would otherwise
    // cover.
    listColumn->setContentsMargins(1, 16, 1, 8);
    listColumn->setSpacing(8);
    m_sectionHeader->setContentsMargins(16, 0, 16, 0);
    listColumn->addWidget(m_sectionHeader);
    m_hierarchy->setEmptyText(QStringLiteral("Không có đơn chưa thanh toán"));
    listColumn->addWidget(m_hierarchy);
    column->addWidget(listCard);
    column->addStretch(1);
    // Both cards need their object names by now, because applyOwnTheme() builds each card's style
    // sheet selector from its name.
    m_cards << overview << listCard;
    for (QWidget* card : m_cards)
        card->setAttribute(Qt::WA_StyledBackground);
    // Has to come after the label, card and divider lists are filled, since it indexes the labels
    // by fixed position.
    applyOwnTheme();
}

// Moves the page into the scroll area on the first show only. On later shows the scroll area
// already has its widget, so the page and its scroll position are left alone.
void UnpaidOrderReportLoadedView::showEvent(QShowEvent* event)
{
    if (!m_scroll->widget())
        m_scroll->setWidget(m_page);
    QWidget::showEvent(event);
}

// Fills the figures, the summary lines and the hierarchy from one search result. Having this name
// and other parameters, it hides QWidget::show() for calls made through this class; visibility is
// changed through the base class or the stacked pages.
void UnpaidOrderReportLoadedView::show(const PendingOrdersSearchResult& result, const UnpaidOrderCatalog& catalog)
{
    // These rows feed both the totals and the hierarchy, so the figures and the list describe the
    // same orders.
    const QList<UnpaidOrderRow> orders = toUnpaidOrderRows(result.orders);
    const ReportApiResult report = buildUnpaidOrdersReportFromPending(result);
    const UnpaidReportTotals totals = computeUnpaidReportTotals(orders, report.subTotals);
    // The order must match the metric labels. The final amount is used here and again as the last
    // summary line, so those two texts are always equal.
    const double metrics[3] = {totals.finalAmount, totals.orderCount, totals.averageAmount};
    for (int i = 0; i < 3; ++i)
        m_metricValues[i]->setText(unpaidMoneyText(metrics[i]));
    const double lines[4] = {totals.productAmount, totals.reductionAmount, totals.taxAmount, totals.finalAmount};
    for (int i = 0; i < 4; ++i)
        m_lineValues[i]->setText(unpaidMoneyText(lines[i]));
    m_hierarchy->setNodes(buildUnpaidOrderHierarchy(orders, catalog));
}

void UnpaidOrderReportLoadedView::setOnOpenOrder(std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)> onOpenOrder)
{
    m_hierarchy->setOnOpenOrder(std::move(onOpenOrder));
}

// Restyles the view with its section header and list. The constructor calls only applyOwnTheme(),
// as those two children are styled when they are made.
void UnpaidOrderReportLoadedView::applyTheme()
{
    applyOwnTheme();
    m_sectionHeader->applyTheme();
    m_hierarchy->applyTheme();
}

void UnpaidOrderReportLoadedView::applyOwnTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // Selecting the page by its object name keeps the background from spreading to the widgets
    // inside it. Both %1 markers are replaced by the same colour.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; } QWidget#unpaidReportPage { background: %1; }")
                                .arg(QtThemeStyle::css(colors.scaffoldBackground)));
    for (QWidget* card : m_cards) {
        // The first arg() call fills %1 to %3 together; the second takes the lowest marker left,
        // %4, with the radius cut to whole pixels.
        card->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                                .arg(card->objectName(), QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border))
                                .arg(int(theme.radius().lg)));
    }
    applyTextStyle(m_heading, theme.typo().titleMedium.withColor(colors.textPrimary).withWeight(700));
    applyTextStyle(m_subheading, theme.captionStyle());
    const QColor accents[3] = {colors.primary, colors.success, colors.info};
    for (int i = 0; i < 3; ++i) {
        applyTextStyle(m_metricValues[i], theme.typo().titleLarge.withColor(accents[i]).withWeight(700));
        applyTextStyle(m_metricLabels[i], theme.captionStyle());
    }
    for (int i = 0; i < 4; ++i) {
        applyTextStyle(m_lineLabels[i], theme.bodyStyle().withWeight(i == 3 ? 700 : 400));
        applyTextStyle(m_lineValues[i], theme.bodyStyle().withWeight(i == 3 ? 700 : 400));
    }
    for (QWidget* divider : m_dividers)
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(colors.divider)));
}

// The ring is given m_loading as its parent, so m_loading must stay declared before m_loadingRing:
// members are initialised in declaration order. m_consumer is declared last because its callback
// runs render(), which uses the other members; being last, it is also destroyed first.
UnpaidOrderReportScreen::UnpaidOrderReportScreen(ProviderContainer& container, Router* router, QString accountKey,
                                                 qint64 locationId, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_accountKey(std::move(accountKey)),
      m_locationId(locationId), m_content(new QStackedWidget), m_loading(new QWidget),
      m_loadingRing(new ProgressRing(36, 3.5, m_loading)), m_error(new QWidget), m_errorIcon(new QLabel),
      m_errorText(new QLabel), m_retry(nullptr), m_hub(nullptr), m_loaded(new UnpaidOrderReportLoadedView),
      m_pull(nullptr), m_search(new QLineEdit), m_lookup(nullptr), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("unpaidOrderReport"));
    m_loading->setObjectName(QStringLiteral("unpaidReportLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(m_loadingRing, 0, Qt::AlignCenter);

    m_error->setObjectName(QStringLiteral("unpaidReportError"));
    auto* errorColumn = new QVBoxLayout(m_error);
    errorColumn->addStretch(1);
    m_errorIcon->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorIcon);
    m_errorText->setObjectName(QStringLiteral("unpaidReportErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(QStringLiteral("Thử lại"));
    retry->setObjectName(QStringLiteral("unpaidReportRetryButton"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setMinimumHeight(40);
    m_retry = retry;
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);

    m_search->setObjectName(QStringLiteral("unpaidReportLookupSearch"));
    // The lookup tab works with the search field made here, so the field must exist before it, and
    // the tab before the hub that takes both views.
    m_lookup = new ReportUnpaidLookupTab(m_search);
    // Detaching starts the reload without waiting for it, as a plain callback cannot co_await.
    m_hub = new ReportHubWithTabs(m_loaded, m_lookup, [this] { async::detach(refresh(), QStringLiteral("UnpaidOrderReport: reload")); });
    m_content->addWidget(m_loading);
    m_content->addWidget(m_error);
    m_content->addWidget(m_hub);

    QPointer<UnpaidOrderReportScreen> self(this);
    // Captures a guarded pointer rather than this, because the pull can call in after the screen
    // has gone. Awaiting refresh() makes the pull's task last as long as the reload does.
    m_pull = new PullToRefresh(m_loaded->scrollArea(), [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        auto reloading = self->refresh();
        co_await reloading;
    });
    connect(retry, &QPushButton::clicked, this, [this] { async::detach(refresh(), QStringLiteral("UnpaidOrderReport: retry")); });
    m_loaded->setOnOpenOrder([this](const UnpaidOrderRow& order, const UnpaidAreaNode& area) { openOrder(order, area); });
    m_lookup->setOnOpenRow([this](const UnpaidOrderRow& row) {
        // A row without an order id has nothing to open, so the tap is ignored.
        if (row.orderId.isEmpty())
            return;
        // The flat list has no area node to fall back on, so the row's own area id is passed as it
        // is, even when empty. The table name goes along here, unlike in openOrder().
        async::detach(unpaidReportOpen(m_container, QPointer<QWidget>(this), m_router, row, row.areaId, row.tableName),
                      QStringLiteral("UnpaidOrderReport: open an order"));
    });

    // If the menu has no entry with this id, the fixed Vietnamese title is used.
    const std::optional<ReportMenuItem> item = findReportMenuItem(kUnpaidReportId);
    const QString title = item ? item->title : QStringLiteral("Đơn hàng chưa thanh toán");
    auto* trailing = new QWidget;
    trailing->setFixedWidth(48);
    auto* shell = new ReportHubScreenShell(router, title, m_content, trailing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopReportsSplitLayout(router, shell, kUnpaidReportId));

    // With this as the context object, the connection ends when the screen is destroyed, so the
    // shared theme object never calls into a dead screen.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        m_consumer.scheduleRender();
    });
    // The loaded view and the lookup themed themselves when made: building the report once
    // is what opening it costs.
    applyOwnTheme();
    // Comes last because render() fills the loaded view and the lookup and switches between pages
    // that must already be in the stack.
    m_consumer.renderNow();
}

// Checks the states in a fixed order: orders loading, orders failed, catalog failed, then data.
// The catalog never holds back the list while it is still loading, but its failure replaces the
// list.
void UnpaidOrderReportScreen::render()
{
    // Both providers are watched before the first return, so a render that ends at the loading or
    // error page still depends on the catalog as well as the orders.
    const AsyncValue<PendingOrdersSearchResult> orders = m_consumer.watch(unpaidOrdersReportApiProvider(locationParams()));
    const AsyncValue<UnpaidOrderCatalog> catalog = m_consumer.watch(unpaidOrderCatalogProvider);
    // Tested before the error, so a retry that is loading while still carrying the old failure
    // shows the ring and not the old message.
    if (orders.isLoading()) {
        m_content->setCurrentWidget(m_loading);
        return;
    }
    if (orders.hasError()) {
        m_errorText->setText(QStringLiteral("Không tải được đơn chưa thanh toán.\n")
                             + describeLoadFailure(orders.error(), QStringLiteral("UnpaidOrderReportScreen")).message);
        m_content->setCurrentWidget(m_error);
        return;
    }
    // Orders without their areas and tables would be listed under made-up names, or under
    // none: a failed load of the store's areas is said, not shown as the list.
    if (catalog.hasError() && !catalog.isLoading()) {
        m_errorText->setText(QStringLiteral("Không tải được khu vực và bàn của cửa hàng.\n")
                             + describeLoadFailure(catalog.error(), QStringLiteral("UnpaidOrderReportScreen")).message);
        m_content->setCurrentWidget(m_error);
        return;
    }
    // Neither loading nor failed, yet without a value: there is nothing to draw, and the page
    // shown before stays.
    const PendingOrdersSearchResult* result = orders.valueOrNull();
    if (!result)
        return;
    // Until the names arrive, the server's or the fallback names show.
    const bool named = !catalog.isLoading() && catalog.hasValue();
    m_loaded->show(*result, named ? catalog.value() : UnpaidOrderCatalog());
    // The lookup gets flat rows from the same result, so both tabs list the same set of orders.
    m_lookup->setOrders(toUnpaidOrderRows(result->orders));
    // The tabs are brought to the front only after both have their new content, so old figures are
    // not shown in between.
    m_content->setCurrentWidget(m_hub);
}

// Invalidates first and then waits for the new loads. Failures are swallowed here, so the returned
// task ends normally either way and callers cannot tell from it whether the load worked.
QCoro::Task<> UnpaidOrderReportScreen::refresh()
{
    // The container reference and the parameters are taken into locals before the first wait, and
    // this pointer tells afterwards whether the screen still exists. No member may be touched
    // after a co_await without checking it.
    QPointer<UnpaidOrderReportScreen> self(this);
    ProviderContainer& container = m_container;
    const UnpaidOrdersLocationParams params = locationParams();
    // Areas and tables that failed to load are asked for again with the orders; loaded ones
    // are kept.
    if (container.read(unpaidOrderCatalogProvider).hasError()) {
        // When only the tables failed, the loaded areas are kept. Both table providers are dropped
        // whenever the catalog failed, without asking which of them caused it.
        if (container.read(posAreasProvider).hasError())
            container.invalidate(posAreasProvider);
        container.invalidate(posTablesProvider);
        container.invalidate(posAllTablesFlatProvider);
    }
    // Must come before readFuture(), which could otherwise return the finished earlier load and
    // end the refresh with old orders.
    container.invalidate(unpaidOrdersReportApiProvider(params));
    // If the orders fail, the exception skips the wait for the catalog and refresh() ends at once.
    try {
        auto reloading = container.readFuture(unpaidOrdersReportApiProvider(params));
        co_await reloading;
        // The screen, and with it the container, may have gone while the orders came.
        if (!self)
            co_return;
        // Waits for the names too, so the pull does not end while areas and tables are still being
        // fetched. The container is used again only after the check above.
        auto naming = container.readFuture(unpaidOrderCatalogProvider);
        co_await naming;
    } catch (...) {
        // The failure shows on the page.
    }
}

void UnpaidOrderReportScreen::openOrder(const UnpaidOrderRow& order, const UnpaidAreaNode& area)
{
    // The order's own area wins; the area it is listed under is used only when that is empty. An
    // order without an area id, listed under area "A2", is opened with "A2".
    const QString areaId = order.areaId.isEmpty() ? area.areaId : order.areaId;
    async::detach(unpaidReportOpen(m_container, QPointer<QWidget>(this), m_router, order, areaId),
                  QStringLiteral("UnpaidOrderReport: open an order"));
}

// The full restyle for a theme change, covering both tabs. The constructor uses applyOwnTheme()
// alone, which avoids styling the tabs twice while opening.
void UnpaidOrderReportScreen::applyTheme()
{
    applyOwnTheme();
    m_loaded->applyTheme();
    m_lookup->applyTheme();
}

// Uses m_retry and m_pull, which start as null and are set in the constructor's body, so it must
// not be called before both exist.
void UnpaidOrderReportScreen::applyOwnTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_loadingRing->setColor(colors.primary);
    // The colour is baked into the pixmap, so a new theme needs a new pixmap.
    m_errorIcon->setPixmap(GlyphIcon::pixmap(Glyph::info, colors.error, 48));
    applyTextStyle(m_errorText, theme.bodyStyle());
    // The radius of 20 is half the button's minimum height of 40, which gives fully round ends at
    // that height. The focus border makes keyboard focus visible on a button that otherwise has no
    // border.
    m_retry->setStyleSheet(QStringLiteral("QPushButton#unpaidReportRetryButton { background: %1; color: %2; border: none;"
                                          " border-radius: 20px; padding: 8px 24px; }"
                                          "QPushButton#unpaidReportRetryButton:focus { border: 2px solid %3; }")
                               .arg(QtThemeStyle::css(colors.primaryContainer), QtThemeStyle::css(colors.onPrimaryContainer),
                                    QtThemeStyle::css(colors.primary)));
    m_pull->setColor(colors.primary);
}

}  // namespace brix
