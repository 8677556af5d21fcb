/*
 * Shows one customer with a collapsible description and three tabs: statistics, invoices and
 * products. Widgets are built once; after that, actions change a few members (selected tab, page
 * numbers, expanded flag) or invalidate providers, and a render pass writes the whole visible
 * state again from what it watches. That pass first picks the loading, error or content page, then
 * fills the selected tab. Page numbers are part of the provider queries, so turning a page is
 * simply a render with another query. The pagination bar knows nothing of customers and reports
 * the wanted page through its callback.
 */
#include "features/customers/presentation/screens/customer_detail_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/account/session_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_history_providers.h"
#include "features/customers/presentation/providers/customer_invoice_opener.h"
#include "features/customers/presentation/screens/customer_detail_format.h"
#include "features/customers/presentation/shared/widgets/customer_form_page.h"
#include "features/customers/presentation/widgets/customer_history_table.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace brix {

namespace texts = customers_texts;

namespace {

// Used by the statistics, invoices and products tabs alike, since all three read the purchase
// history.
constexpr TextPair kHistoryLoadFailed{"Không tải được lịch sử mua hàng", "Could not load the purchase history"};

// Encodes the id so that it stays one path segment: "a/b" becomes "a%2Fb" and cannot split the
// edit route into extra parts.
QString customerDetailSegment(const QString& id)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(id));
}

// Sets font and colour together on each render, which is how a theme change reaches a label. The
// style sheet is replaced as a whole, so a label passed here must not depend on other rules of its
// own sheet.
void customerDetailInk(QLabel* label, const TextStyle& style, const QColor& color)
{
    label->setFont(QtThemeStyle::font(style));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(color)));
}

// A card on the theme's surface with rounded corners.
QWidget* customerDetailCard(const QString& name, QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground, true);
    const AppColors colors = AppThemeData::current().colors();
    // The rule is bound to the card's object name. A plain QWidget rule would also match the
    // labels and buttons inside and draw a border around each of them.
    card->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(name, QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border)));
    return card;
}

// A chevron pointing right (0), down (90), left (180) or up (270); `doubled` draws two.
QIcon customerDetailChevron(const QColor& color, int size, int degrees, bool doubled = false)
{
    // The pixmap holds twice the logical size so that the chevron stays sharp on dense displays:
    // size 18 gives 36 x 36 pixels, while the painting below still works in units of 18.
    const qreal ratio = 2;
    QPixmap pixmap(int(size * ratio), int(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre, turns, and moves it back, so the glyph rotates in place.
    // Without the two shifts it would swing around the top left corner and out of the pixmap.
    p.translate(size / 2.0, size / 2.0);
    p.rotate(degrees);
    p.translate(-size / 2.0, -size / 2.0);
    if (doubled) {
        // The two glyphs are shifted by 18% of the size to either side of the centre: 3.24 units
        // each way at size 18. The shift happens in rotated coordinates, so the pair also lines up
        // when it points left.
        GlyphIcon::paint(p, Glyph::chevronRight, color, QRectF(-size * 0.18, 0, size, size));
        GlyphIcon::paint(p, Glyph::chevronRight, color, QRectF(size * 0.18, 0, size, size));
    } else {
        GlyphIcon::paint(p, Glyph::chevronRight, color, QRectF(0, 0, size, size));
    }
    // Painting ends before the pixmap is copied into the icon, because a pixmap should not be
    // shared while a painter is still active on it.
    p.end();
    return QIcon(pixmap);
}

QString customerDetailOrDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

// ---------------------------------------------------------------- pagination

CustomerPaginationBar::CustomerPaginationBar(const QString& name, QWidget* parent) : QWidget(parent)
{
    // The name also serves as prefix for the object names of the buttons, so two bars on one
    // screen stay distinguishable. The bar starts hidden and appears once setPages gets more than
    // one page.
    setObjectName(name);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 8, 0, 8);
    m_row->setSpacing(4);
    hide();
}

// Rebuilds the whole row on each call instead of updating buttons, so the caller passes the
// complete state each time. `page` counts from 1.
void CustomerPaginationBar::setPages(int page, int totalPages)
{
    m_page = page;
    m_total = totalPages;
    // takeAt hands the layout item to the caller, hence the delete; stretches have no widget. The
    // widgets go through deleteLater so that a button is not destroyed while its own clicked
    // signal may still be running.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // A single page needs no navigation. The old buttons are already gone here, so nothing stale
    // comes back with a later show().
    if (totalPages <= 1) {
        hide();
        return;
    }
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const QColor ink = catalogueInkOn(kCataloguePageBackground, colors);
    // Makes a click handler for one target page. The target is copied into the handler, while
    // onPage is looked up at click time, so the callback may be assigned after the buttons were
    // made or left empty.
    const auto go = [this](int target) {
        return [this, target] {
            if (onPage)
                onPage(target);
        };
    };
    // Adds one arrow button. At either end of the range the target can lie outside it, such as 0
    // for "Previous" on page 1; the button is disabled then and emits no click, so that number
    // does not reach onPage.
    const auto nav = [&](const char* suffix, int degrees, bool doubled, const TextPair& tip, bool enabled, int target) {
        auto* button = new QToolButton(this);
        button->setObjectName(objectName() + QLatin1String(suffix));
        button->setToolTip(AppLocalizations::of().text(tip));
        button->setAutoRaise(true);
        button->setFixedSize(32, 32);
        button->setIcon(customerDetailChevron(enabled ? ink : colors.textDisabled, 18, degrees, doubled));
        button->setEnabled(enabled);
        connect(button, &QToolButton::clicked, this, go(target));
        m_row->addWidget(button);
    };
    m_row->addStretch(1);
    nav("First", 180, true, texts::firstPage, page > 1, 1);
    nav("Previous", 180, false, texts::previousPage, page > 1, page - 1);
    for (int item : customerPaginationItems(page, totalPages)) {
        // Zero marks a gap in the item list, drawn as dots in a label of button size so that the
        // row keeps its rhythm.
        if (item == 0) {
            auto* gap = new QLabel(QStringLiteral("..."), this);
            gap->setFixedSize(32, 32);
            gap->setAlignment(Qt::AlignCenter);
            gap->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink)));
            m_row->addWidget(gap);
            continue;
        }
        auto* number = new QPushButton(QString::number(item), this);
        number->setObjectName(objectName() + QStringLiteral("Page%1").arg(item));
        number->setFixedSize(32, 32);
        const bool current = item == page;
        number->setProperty("current", current);
        number->setStyleSheet(current ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                                       "border-radius: 6px; padding: 0; font-weight: 600; }")
                                            .arg(QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.onPrimary))
                                      : QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                                       "border-radius: 6px; padding: 0; }")
                                            .arg(QtThemeStyle::css(ink)));
        // The current page's button stays unconnected, so clicking it does not ask for the page
        // already shown.
        if (!current)
            connect(number, &QPushButton::clicked, this, go(item));
        m_row->addWidget(number);
    }
    nav("Next", 0, false, texts::nextPage, page < totalPages, page + 1);
    nav("Last", 0, true, texts::lastPage, page < totalPages, totalPages);
    m_row->addStretch(1);
    // Undoes the hide() of the constructor, of an earlier single-page call, or of the owner before
    // it refilled the bar.
    show();
}

// ---------------------------------------------------------------- screen

CustomerDetailScreen::CustomerDetailScreen(ProviderContainer& container, Router* router, QString customerId,
                                           QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_customerId(std::move(customerId)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerDetailScreen"));
    // The customer pages keep their light grey in every theme.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#customerDetailScreen { background: %1; }")
                      .arg(QtThemeStyle::css(kCataloguePageBackground)));
    // The widgets must exist before the first render, which writes to them without checking for
    // null.
    build();
    // Colours are written during render, so a theme change has to schedule one. With `this` as
    // context the connection ends with the screen.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

CustomerDetailScreen::~CustomerDetailScreen() = default;

// Creates the widgets and connections once; most texts and colours stay empty until render fills
// them. The outer stack is addressed by position later: 0 loading, 1 error, 2 content. Adding the
// pages in another order would make render show the wrong one.
void CustomerDetailScreen::build()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("customerDetailLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);

    auto* errorPage = new QWidget(m_stack);
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_errorBack = customerFormBackButton(QStringLiteral("customerDetailErrorBack"), t(texts::back), errorPage);
    connect(m_errorBack, &QToolButton::clicked, this, &CustomerDetailScreen::goBack);
    errorColumn->addWidget(m_errorBack, 0, Qt::AlignLeft);
    // The error page carries two alternatives, and render shows one and hides the other: this
    // label when the load finished without a customer, the failure view with its retry when the
    // load itself failed.
    m_error = new QLabel(errorPage);
    m_error->setObjectName(QStringLiteral("customerDetailError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_failure = new LoadFailureView(QStringLiteral("customerDetailFailure"), errorPage);
    connect(m_failure, &LoadFailureView::retryRequested, this, &CustomerDetailScreen::refresh);
    errorColumn->addStretch(1);
    errorColumn->addWidget(m_error);
    errorColumn->addWidget(m_failure);
    errorColumn->addStretch(2);
    m_stack->addWidget(errorPage);

    auto* content = new QWidget(m_stack);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 4, 0, 0);
    contentColumn->setSpacing(4);
    auto* topBar = new QHBoxLayout();
    topBar->setContentsMargins(12, 0, 12, 0);
    m_back = customerFormBackButton(QStringLiteral("customerDetailBack"), t(texts::back), content);
    connect(m_back, &QToolButton::clicked, this, &CustomerDetailScreen::goBack);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    m_name = new QLabel(content);
    m_name->setObjectName(QStringLiteral("customerDetailName"));
    m_group = new QLabel(content);
    m_group->setObjectName(QStringLiteral("customerDetailGroup"));
    titles->addWidget(m_name);
    titles->addWidget(m_group);
    m_edit = new QToolButton(content);
    m_edit->setObjectName(QStringLiteral("customerDetailEdit"));
    m_edit->setAutoRaise(true);
    m_edit->setFixedSize(40, 40);
    m_edit->setIconSize(QSize(22, 22));
    m_edit->setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (!m_router)
            return;
        // The coroutine takes the router and the location as parameters, which are copied into its
        // frame. Captures would live in the temporary lambda, which is gone once the coroutine
        // suspends. Detaching lets the click handler return while the pushed page is still open.
        async::detach([](QPointer<Router> router, QString location) -> QCoro::Task<> {
            auto pushing = router->push(location);
            co_await pushing;
        }(m_router, QStringLiteral("/customers/all/") + customerDetailSegment(m_customerId) + QStringLiteral("/edit")),
                      QStringLiteral("CustomerDetailScreen: edit"));
    });
    // Takes the place of the edit button, in the same 40 x 40 size, when the customer may not be
    // edited. The name and group then keep the same width in both cases.
    m_editSpace = new QWidget(content);
    m_editSpace->setFixedSize(40, 40);
    topBar->addWidget(m_back);
    topBar->addLayout(titles, 1);
    topBar->addWidget(m_edit);
    topBar->addWidget(m_editSpace);
    contentColumn->addLayout(topBar);

    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("customerDetailScroll"));
    // The inner widget follows the viewport's width, so word-wrapped labels break to fit. That is
    // also why the horizontal scroll bar can stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#customerDetailScroll { background: transparent; }"));
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("customerDetailInner"));
    inner->setStyleSheet(QStringLiteral("QWidget#customerDetailInner { background: transparent; }"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(12);

    auto* description = customerDetailCard(QStringLiteral("customerDetailDescriptionCard"), inner);
    auto* descriptionColumn = new QVBoxLayout(description);
    descriptionColumn->setContentsMargins(12, 6, 12, 10);
    m_descriptionToggle = new QToolButton(description);
    m_descriptionToggle->setObjectName(QStringLiteral("customerDetailDescriptionToggle"));
    m_descriptionToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_descriptionToggle->setAutoRaise(true);
    m_descriptionToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_descriptionToggle->setMinimumHeight(40);
    m_descriptionToggle->setFocusPolicy(Qt::StrongFocus);
    // Only the flag changes here; renderDescription turns it into the visibility of the rows and
    // the direction of the chevron.
    connect(m_descriptionToggle, &QToolButton::clicked, this, [this] {
        m_descriptionExpanded = !m_descriptionExpanded;
        m_consumer.scheduleRender();
    });
    descriptionColumn->addWidget(m_descriptionToggle);
    m_descriptionRows = new QWidget(description);
    auto* grid = new QGridLayout(m_descriptionRows);
    grid->setContentsMargins(8, 0, 8, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 120);
    grid->setColumnStretch(1, 1);
    // Adds a caption and value pair and returns the value label. Captions are collected in call
    // order, and renderDescription assigns their texts by index, so rows added or moved here need
    // the same change in its list.
    const auto infoRow = [&](int row, const char* name) {
        auto* caption = new QLabel(m_descriptionRows);
        caption->setFixedWidth(120);
        caption->setWordWrap(true);
        auto* value = new QLabel(m_descriptionRows);
        value->setObjectName(QLatin1String(name));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        m_infoCaptions.append(caption);
        return value;
    };
    m_phone = infoRow(0, "customerDetailPhone");
    m_address = infoRow(1, "customerDetailAddress");
    m_email = infoRow(2, "customerDetailEmail");
    m_notes = infoRow(3, "customerDetailNotes");
    descriptionColumn->addWidget(m_descriptionRows);
    column->addWidget(description);

    m_tabs = new QTabBar(inner);
    m_tabs->setObjectName(QStringLiteral("customerDetailTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // The tabs start without text, which render sets in the current language. Their positions 0, 1
    // and 2 are the values of m_selectedTab and must match the page order in m_tabPages.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    // Connected after the tabs were added, because the first tab put into an empty QTabBar becomes
    // current and emits currentChanged.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { selectTab(index); });
    column->addWidget(m_tabs);

    m_tabPages = new QStackedWidget(inner);
    // Stats.
    auto* statsPage = new QWidget(m_tabPages);
    auto* statsColumn = new QVBoxLayout(statsPage);
    statsColumn->setContentsMargins(0, 0, 0, 0);
    auto* stats = customerDetailCard(QStringLiteral("customerDetailStats"), statsPage);
    auto* statsInner = new QVBoxLayout(stats);
    statsInner->setContentsMargins(16, 10, 16, 10);
    m_statsLoading = new ProgressRing(20, 2, stats);
    m_statsLoading->setObjectName(QStringLiteral("customerDetailStatsLoading"));
    statsInner->addWidget(m_statsLoading, 0, Qt::AlignHCenter);
    // The order of these names fixes the meaning of each row: renderStats fills label and value
    // lists by index. Adding a statistic means extending this list and both lists there at the
    // same position.
    for (const char* name : {"customerStatTotal", "customerStatCount", "customerStatAverage", "customerStatLast",
                             "customerStatProduct"}) {
        auto* row = new QHBoxLayout();
        auto* label = new QLabel(stats);
        label->setWordWrap(true);
        auto* value = new QLabel(stats);
        value->setObjectName(QLatin1String(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setWordWrap(true);
        row->addWidget(label, 1);
        row->addWidget(value, 1);
        statsInner->addLayout(row);
        m_statLabels.append(label);
        m_statValues.append(value);
    }
    statsColumn->addWidget(stats);
    m_statsFailure = new LoadFailureView(QStringLiteral("customerStatsFailure"), statsPage);
    m_statsFailure->hide();
    connect(m_statsFailure, &LoadFailureView::retryRequested, this, &CustomerDetailScreen::retryStats);
    statsColumn->addWidget(m_statsFailure);
    statsColumn->addStretch(1);
    m_tabPages->addWidget(statsPage);
    // Invoices and products.
    const auto historyPage = [&](const QString& prefix, ProgressRing*& loading, QLabel*& message,
                                 LoadFailureView*& failure, CustomerHistoryTable*& table,
                                 CustomerPaginationBar*& pagination) {
        // Builds one history tab and stores its widgets through the reference parameters, so
        // invoices and products share a layout but keep separate members. The prefix keeps their
        // object names apart, as in "customerInvoicesTable" and "customerProductsTable".
        auto* page = new QWidget(m_tabPages);
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        loading = new ProgressRing(32, 3, page);
        loading->setObjectName(prefix + QStringLiteral("Loading"));
        pageColumn->addWidget(loading, 0, Qt::AlignHCenter);
        message = new QLabel(page);
        message->setObjectName(prefix + QStringLiteral("Message"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setMinimumHeight(80);
        pageColumn->addWidget(message);
        failure = new LoadFailureView(prefix + QStringLiteral("Failure"), page);
        failure->hide();
        connect(failure, &LoadFailureView::retryRequested, this, &CustomerDetailScreen::retryHistory);
        pageColumn->addWidget(failure);
        table = new CustomerHistoryTable(prefix + QStringLiteral("Table"), page);
        pageColumn->addWidget(table);
        pagination = new CustomerPaginationBar(prefix + QStringLiteral("Pagination"), page);
        pageColumn->addWidget(pagination);
        pageColumn->addStretch(1);
        m_tabPages->addWidget(page);
    };
    historyPage(QStringLiteral("customerInvoices"), m_invoicesLoading, m_invoicesMessage, m_invoicesFailure,
                m_invoicesTable, m_invoicesPagination);
    historyPage(QStringLiteral("customerProducts"), m_productsLoading, m_productsMessage, m_productsFailure,
                m_productsTable, m_productsPagination);
    // Turning a page loads nothing directly. The next render watches the query for the new page
    // number, and that watch brings in its data. The invoices and products tabs count their pages
    // separately.
    m_invoicesPagination->onPage = [this](int page) {
        m_invoicesPage = page;
        m_consumer.scheduleRender();
    };
    m_productsPagination->onPage = [this](int page) {
        m_productsPage = page;
        m_consumer.scheduleRender();
    };
    // The table reports a row index, which is looked up in the ids gathered by renderInvoices for
    // the same rows. The range check ignores an index that has no id.
    m_invoicesTable->onRowTap = [this](int row) {
        if (row >= 0 && row < m_invoiceIds.size())
            openInvoice(m_invoiceIds.at(row));
    };
    column->addWidget(m_tabPages);
    column->addStretch(1);
    m_scroll->setWidget(inner);
    // Neither the viewport nor the inner widget paints a background, so the screen's grey shows
    // between the cards.
    m_scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    contentColumn->addWidget(m_scroll, 1);
    m_stack->addWidget(content);
    // Needs the finished scroll area, so it comes last. Its task completes as soon as the
    // providers are invalidated and does not wait for the new data.
    m_pull = new PullToRefresh(m_scroll, [this]() -> QCoro::Task<> {
        refresh();
        co_return;
    });
}

void CustomerDetailScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The name is cut to the new width.
    m_consumer.scheduleRender();
}

// Reached from the tab bar's signal and usable from code as well. Out-of-range indexes, including
// the -1 that QTabBar reports for no tab, and the tab already selected are ignored.
void CustomerDetailScreen::selectTab(int tab)
{
    if (tab < 0 || tab > 2 || tab == m_selectedTab)
        return;
    // Stored before the tab bar is moved: setCurrentIndex emits currentChanged, which calls this
    // method again, and that inner call must find the tab already selected to return at once.
    m_selectedTab = tab;
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    m_consumer.scheduleRender();
}

// Reloads the customer and the history from the start. Both lists go back to page 1, since the
// number of rows may have changed and a page further on might no longer exist.
void CustomerDetailScreen::refresh()
{
    m_invoicesPage = 1;
    m_productsPage = 1;
    m_container.invalidate(customerDetailRawProvider(m_customerId));
    m_container.invalidate(customerInvoiceCountProvider(m_customerId));
    // Both page providers are named without a query here, so the reset is not limited to the page
    // on show. retryHistory, by contrast, names the exact queries.
    m_container.invalidate(customerInvoicesPageProvider);
    m_container.invalidate(customerProductsPageProvider);
    m_container.invalidate(customerProductsStatsProvider(m_customerId));
    m_consumer.scheduleRender();
}

// Serves the retry button of both history tabs and asks again for the page each of them stands on.
// Unlike refresh, it leaves the page numbers and the customer record alone.
void CustomerDetailScreen::retryHistory()
{
    m_container.invalidate(customerInvoicesPageProvider(CustomerPagedQuery{m_customerId, m_invoicesPage}));
    m_container.invalidate(customerProductsPageProvider(CustomerPagedQuery{m_customerId, m_productsPage}));
}

// Invalidates the same three sources that renderStats watches. The invoice query is fixed to page
// 1 because the statistics use that page, wherever the invoices tab currently stands.
void CustomerDetailScreen::retryStats()
{
    m_container.invalidate(customerInvoiceCountProvider(m_customerId));
    m_container.invalidate(customerInvoicesPageProvider(CustomerPagedQuery{m_customerId, 1}));
    m_container.invalidate(customerProductsStatsProvider(m_customerId));
}

// Without a page to pop, as when the screen was entered directly by its location, the customer
// list is opened instead, so the back button still leads somewhere. With no router it does
// nothing.
void CustomerDetailScreen::goBack()
{
    if (!m_router)
        return;
    if (m_router->canPop())
        m_router->pop();
    else
        m_router->go(QStringLiteral("/customers/all"));
}

// Needs a session with a non-empty id and a location, and does nothing otherwise. The session is
// read at the moment of the tap, so a change since the last render counts.
void CustomerDetailScreen::openInvoice(const QString& invoiceId)
{
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return;
    // The opener comes from a provider and may be empty, in which case the tap has no effect.
    // Going through it keeps this screen free of a direct dependency on the invoice screen.
    const CustomerInvoiceOpener opener = m_container.read(customerInvoiceDetailOpenerProvider);
    if (opener)
        opener(this, m_container, m_router, session->config.id, *session->config.locationId, invoiceId);
}

void CustomerDetailScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const QColor mutedInk = catalogueSecondaryInkOn(kCataloguePageBackground, colors);
    m_loading->setColor(colors.primary);
    m_pull->setColor(colors.primary);
    customerDetailInk(m_error, theme.typo().bodyLarge, mutedInk);

    const AsyncValue<std::optional<CustomerDetailRecord>> record = m_consumer.watch(customerDetailProvider(m_customerId));
    // The loading page is for the first load. During a reload that still holds a value or an error
    // this test fails, so the content stays in place instead of flashing to a ring.
    if (record.isLoading() && !record.hasValue() && !record.hasError()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // An error replaces the screen only if there is no earlier value; after a failed reload the
    // last known customer remains visible.
    if (record.hasError() && !record.hasValue()) {
        m_failure->setFailure(record.error(), QStringLiteral("CustomerDetailScreen"), t(texts::couldNotLoadCustomer));
        m_failure->show();
        m_error->hide();
        m_stack->setCurrentIndex(1);
        return;
    }
    const std::optional<CustomerDetailRecord> customer = record.value();
    // The load succeeded but brought no customer. There is no error to describe, so the plain
    // label is shown and the failure view hidden.
    if (!customer) {
        m_error->setText(t(texts::couldNotLoadCustomer));
        m_error->show();
        m_failure->hide();
        m_stack->setCurrentIndex(1);
        return;
    }
    // The count watch below drops its result on purpose: it keeps the count a dependency of the
    // screen on all three tabs, although renderStats is what displays it.
    m_stack->setCurrentIndex(2);
    // The count belongs to the whole screen.
    m_consumer.watch(customerInvoiceCountProvider(m_customerId));
    renderTopBar(*customer);
    renderDescription(*customer);
    m_tabs->setTabText(0, t(texts::statistics));
    m_tabs->setTabText(1, t(texts::invoices));
    m_tabs->setTabText(2, t(texts::products));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; padding: 10px 12px; background: transparent; "
                                         "border: none; border-bottom: 2px solid transparent; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %3; font-weight: 600; }")
                              .arg(QtThemeStyle::css(mutedInk),
                                   QtThemeStyle::css(catalogueInkOn(kCataloguePageBackground, colors)),
                                   QtThemeStyle::css(colors.primary)));
    // Brings the tab bar and the pages in line with m_selectedTab. Should this emit
    // currentChanged, selectTab sees an unchanged tab and returns, so no further render is
    // scheduled.
    m_tabs->setCurrentIndex(m_selectedTab);
    m_tabPages->setCurrentIndex(m_selectedTab);
    customerDetailInk(m_invoicesMessage, theme.typo().bodyMedium, mutedInk);
    customerDetailInk(m_productsMessage, theme.typo().bodyMedium, mutedInk);
    // Rendering just the selected tab means that its history queries are watched only while it is
    // open. A products page, for instance, is not requested by a render of the invoices tab.
    if (m_selectedTab == 0)
        renderStats(*customer);
    else if (m_selectedTab == 1)
        renderInvoices();
    else
        renderProducts();
}

void CustomerDetailScreen::renderTopBar(const CustomerDetailRecord& customer)
{
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    QString name = customer.fullName;
    if (name.isEmpty())
        name = t(texts::noCustomers);
    // The font has to be set before the next line, which measures the text with the label's own
    // font metrics.
    customerDetailInk(m_name, theme.typo().titleLarge.withWeight(700), catalogueInkOn(kCataloguePageBackground, colors));
    // Upper-cased before cutting, because capitals are wider. The width is taken as at least 80,
    // so a label not yet laid out, say 30 wide, does not reduce the name to dots; resizeEvent
    // schedules a render that cuts it again. The tooltip keeps the full name in its original case.
    m_name->setText(m_name->fontMetrics().elidedText(name.toUpper(), Qt::ElideRight, std::max(80, m_name->width())));
    m_name->setToolTip(name);
    const QString group = customer.categoryName;
    customerDetailInk(m_group, theme.typo().bodySmall, catalogueSecondaryInkOn(kCataloguePageBackground, colors));
    m_group->setText(group);
    m_group->setVisible(!group.isEmpty());
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    // Editing depends on the customer belonging to the session's location; without a session the
    // check receives no location. Exactly one of the edit button and its spacer is visible
    // afterwards.
    const bool editable = customerBelongsToLocation(customer, session ? session->config.locationId : std::nullopt);
    m_edit->setToolTip(t(texts::editCustomerTooltip));
    m_edit->setIcon(GlyphIcon::icon(Glyph::edit, catalogueInkOn(kCataloguePageBackground, colors), 22));
    m_edit->setVisible(editable);
    m_editSpace->setVisible(!editable);
}

void CustomerDetailScreen::renderDescription(const CustomerDetailRecord& customer)
{
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_descriptionToggle->setText(t(texts::customerDetails));
    m_descriptionToggle->setFont(QtThemeStyle::font(theme.typo().titleSmall.withWeight(600)));
    // Points up (270) while the rows are open and down (90) while they are closed.
    m_descriptionToggle->setIcon(customerDetailChevron(colors.textPrimary, 20, m_descriptionExpanded ? 270 : 90));
    m_descriptionToggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; "
                                                      "text-align: left; }")
                                           .arg(QtThemeStyle::css(colors.textPrimary)));
    m_descriptionRows->setVisible(m_descriptionExpanded);
    // Matched by index to the captions made in build: phone, address, email, notes. The list must
    // be at least as long as m_infoCaptions.
    const QList<TextPair> captions{texts::phone, texts::address, texts::email, texts::notes};
    for (int i = 0; i < m_infoCaptions.size(); ++i) {
        m_infoCaptions[i]->setText(t(captions[i]));
        customerDetailInk(m_infoCaptions[i], theme.typo().bodyMedium, colors.textSecondary);
    }
    // Pairs each value label with its field directly, so this list does not depend on the order of
    // the rows.
    const QList<std::pair<QLabel*, QString>> values{{m_phone, customer.phone},
                                                    {m_address, customer.address},
                                                    {m_email, customer.email},
                                                    {m_notes, customer.description}};
    for (const auto& [label, text] : values) {
        label->setText(customerDetailOrDash(text));
        customerDetailInk(label, theme.typo().bodyMedium, colors.textPrimary);
    }
}

namespace {
// These stand in the value column itself, so a failed load is not mistaken for a customer without
// purchases.
constexpr TextPair kPurchaseCountNotLoaded{"Không tải được số lần mua", "Could not load the purchase count"};
constexpr TextPair kMostPurchasedNotLoaded{"Không tải được sản phẩm hay mua", "Could not load the most purchased product"};
}  // namespace

void CustomerDetailScreen::renderStats(const CustomerDetailRecord& customer)
{
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // Three independent loads feed the statistics. Each may be loading, failed or present on its
    // own, and figures that can already be worked out are shown while the others are pending.
    const auto count = m_consumer.watch(customerInvoiceCountProvider(m_customerId));
    const auto firstPage = m_consumer.watch(customerInvoicesPageProvider(CustomerPagedQuery{m_customerId, 1}));
    const auto products = m_consumer.watch(customerProductsStatsProvider(m_customerId));
    m_statsLoading->setColor(colors.primary);
    // Unlike the history tabs, the ring also shows during a reload with values present, because
    // the rows stay visible beneath it.
    m_statsLoading->setVisible(count.isLoading() || firstPage.isLoading() || products.isLoading());
    // Keeps "not loaded" (none) apart from "loaded and empty" (an empty list), so that
    // customerStatistics can tell a missing answer from a customer without invoices. The count and
    // the product rows are wrapped the same way.
    const std::optional<QList<CustomerInvoiceRow>> rows =
        firstPage.hasValue() ? std::optional<QList<CustomerInvoiceRow>>(firstPage.value().data) : std::nullopt;
    const std::optional<qint64> invoiceCount = count.hasValue() ? std::optional<qint64>(count.value()) : std::nullopt;
    const std::optional<QList<CustomerProductRow>> productRows =
        products.hasValue() ? std::optional<QList<CustomerProductRow>>(products.value()) : std::nullopt;
    const CustomerStatistics stats = customerStatistics(customer, rows, invoiceCount, productRows);
    const QList<TextPair> labels{texts::totalPurchases, texts::purchaseCount, texts::averageValue, texts::lastPurchase,
                                 texts::mostPurchased};
    const QString dash = QStringLiteral("—");
    // Same order as the labels above. For the count and the most bought product a failed load is
    // tested first, then a value, and the dash remains for a figure that is absent without an
    // error.
    const QStringList values{
        stats.total ? customerDetailMoney(*stats.total) : dash,
        count.hasError() && !count.hasValue() ? t(kPurchaseCountNotLoaded)
        : stats.purchaseCount                 ? QString::number(*stats.purchaseCount)
                                              : dash,
        // The average needs the count: none rather than one worked out from a page.
        count.hasError() && !count.hasValue() ? dash : stats.average ? customerDetailMoney(*stats.average) : dash,
        stats.lastPurchase ? customerDetailDateTime(*stats.lastPurchase, true) : dash,
        products.hasError() && !products.hasValue() ? t(kMostPurchasedNotLoaded)
        : stats.mostBought                          ? *stats.mostBought
                                                    : dash,
    };
    // The statistics read the purchase history: a load that failed is said with its kind and
    // "Thử lại", never left to look like a customer who bought nothing.
    std::exception_ptr failed;
    // One failure view serves three loads, so the first error in this order is reported: if
    // products and count both fail, the products error is shown. Its retry still reloads all
    // three. An error beside an older value does not count.
    if (products.hasError() && !products.hasValue())
        failed = products.error();
    else if (firstPage.hasError() && !firstPage.hasValue())
        failed = firstPage.error();
    else if (count.hasError() && !count.hasValue())
        failed = count.error();
    if (failed)
        m_statsFailure->setFailure(failed, QStringLiteral("CustomerDetailScreen"), t(kHistoryLoadFailed));
    // Set on each pass, so the view disappears again after a retry that succeeds.
    m_statsFailure->setVisible(bool(failed));
    QFont valueFont = QtThemeStyle::font(theme.typo().bodyMedium);
    valueFont.setWeight(QFont::Medium);
    // One index runs through the label widgets, value widgets, captions and values, so all four
    // must have the same length, five at present.
    for (int i = 0; i < m_statLabels.size(); ++i) {
        m_statLabels[i]->setText(t(labels[i]));
        customerDetailInk(m_statLabels[i], theme.typo().bodyMedium, colors.textSecondary);
        m_statValues[i]->setText(values[i]);
        m_statValues[i]->setFont(valueFont);
        m_statValues[i]->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                           .arg(QtThemeStyle::css(colors.textPrimary)));
    }
}

// Shows the current invoice page in one of four states: loading, failed, empty or table. Each
// state ends the method early except the last.
void CustomerDetailScreen::renderInvoices()
{
    const AppLocalizations& t = AppLocalizations::of();
    // The page number is part of the query, so a page not seen before starts with no value and
    // shows the ring, while other pages keep their own results.
    const AsyncValue<CustomerInvoicesPage> page =
        m_consumer.watch(customerInvoicesPageProvider(CustomerPagedQuery{m_customerId, m_invoicesPage}));
    m_invoicesLoading->setColor(AppThemeData::current().colors().primary);
    const bool loading = page.isLoading() && !page.hasValue() && !page.hasError();
    m_invoicesLoading->setVisible(loading);
    // Everything is hidden first and each branch shows just what it needs, so no widget of an
    // earlier state can linger, such as an old table beneath an error message.
    m_invoicesTable->hide();
    m_invoicesMessage->hide();
    m_invoicesFailure->hide();
    m_invoicesPagination->hide();
    if (loading)
        return;
    if (page.hasError() && !page.hasValue()) {
        // An outage is no empty history.
        m_invoicesFailure->setFailure(page.error(), QStringLiteral("CustomerDetailScreen"), t(kHistoryLoadFailed));
        m_invoicesFailure->show();
        return;
    }
    // A value exists from here on, possibly one kept through a reload or a failed reload, which
    // then stays on screen.
    const auto& result = page.value();
    if (result.data.isEmpty()) {
        m_invoicesMessage->setText(t(texts::noInvoices));
        m_invoicesMessage->show();
        return;
    }
    QList<QStringList> rows;
    // Refilled in step with the rows so that index i in the table is index i in this list;
    // onRowTap relies on it. The early returns above keep the old ids, but the table is hidden
    // then and takes no taps.
    m_invoiceIds.clear();
    for (int i = 0; i < result.data.size(); ++i) {
        const CustomerInvoiceRow& row = result.data.at(i);
        // Numbers run on across pages and use the page the answer names: the first row of page 2
        // is (2 - 1) * 50 + 0 + 1 = 51. The cells follow the column order given to setTable below.
        rows.append({QString::number((result.page - 1) * kCustomerHistoryPageSize + i + 1),
                     customerDetailDateTime(row.invoiceDate, false), row.invoiceCode, customerDetailAmountCell(row.amount)});
        m_invoiceIds.append(row.invoiceId);
    }
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    // The same session conditions as in openInvoice, so rows are not offered for tapping when that
    // method would return without doing anything.
    const bool tappable = session && !session->config.id.isEmpty() && session->config.locationId.has_value();
    m_invoicesTable->setTable({{t(texts::numberColumn), 1, Qt::AlignHCenter},
                               {t(texts::purchaseDate), 3, Qt::AlignLeft},
                               {t(texts::invoiceCode), 4, Qt::AlignLeft},
                               {t(texts::value), 3, Qt::AlignRight}},
                              rows, tappable);
    m_invoicesTable->show();
    // The bar was hidden above and setPages shows it again if there is more than one page: 120
    // invoices give (120 + 49) / 50 = 3 pages. The count comes with this page's answer, not from
    // the separate count provider.
    m_invoicesPagination->setPages(m_invoicesPage, customerHistoryTotalPages(result.count));
}

// Follows the same states and the same hide-first order as renderInvoices, with its own page
// number and widgets. A change to how one tab treats errors or reloads usually belongs in the
// other too.
void CustomerDetailScreen::renderProducts()
{
    const AppLocalizations& t = AppLocalizations::of();
    const AsyncValue<CustomerProductsPage> page =
        m_consumer.watch(customerProductsPageProvider(CustomerPagedQuery{m_customerId, m_productsPage}));
    m_productsLoading->setColor(AppThemeData::current().colors().primary);
    const bool loading = page.isLoading() && !page.hasValue() && !page.hasError();
    m_productsLoading->setVisible(loading);
    m_productsTable->hide();
    m_productsMessage->hide();
    m_productsFailure->hide();
    m_productsPagination->hide();
    if (loading)
        return;
    if (page.hasError() && !page.hasValue()) {
        // An outage is no empty history.
        m_productsFailure->setFailure(page.error(), QStringLiteral("CustomerDetailScreen"), t(kHistoryLoadFailed));
        m_productsFailure->show();
        return;
    }
    const auto& result = page.value();
    // Tested after the error branch, so this message means that the load worked and found no
    // products.
    if (result.data.isEmpty()) {
        m_productsMessage->setText(t(texts::noProducts));
        m_productsMessage->show();
        return;
    }
    QList<QStringList> rows;
    for (int i = 0; i < result.data.size(); ++i) {
        const CustomerProductRow& row = result.data.at(i);
        // The quantity arrives as text and is shown unchanged, with a dash if there is none. The
        // row number is worked out as for invoices, so row 3 of page 2 is 53.
        rows.append({QString::number((result.page - 1) * kCustomerHistoryPageSize + i + 1), row.productName,
                     row.quantityText.value_or(QStringLiteral("—")), customerDetailAmountCell(row.amount)});
    }
    // Product rows lead nowhere: they are passed as not tappable, no ids are collected for them,
    // and build gives this table no tap handler.
    m_productsTable->setTable({{t(texts::numberColumn), 1, Qt::AlignHCenter},
                               {t(texts::productName), 5, Qt::AlignLeft},
                               {t(texts::quantity), 2, Qt::AlignRight},
                               {t(texts::value), 3, Qt::AlignRight}},
                              rows, false);
    m_productsTable->show();
    // With exactly 50 products the total is (50 + 49) / 50 = 1 page, and the bar stays hidden.
    m_productsPagination->setPages(m_productsPage, customerHistoryTotalPages(result.count));
}

}  // namespace brix
