/*
 * Builds the sales history page, from the route's query down to the report and lookup tabs.
 * AdaptiveSalesHistoryScreen passes the query on to SalesHistoryScreen, which shows a sign-in
 * notice without a usable session and otherwise creates the hub for a resolved date range. In the
 * hub, user actions go to the controller, and its lookup state returns through render, which
 * restyles the page, has prepareRows turn the invoices into rows and hands these to both tabs.
 * Large results are prepared off the event loop, so m_rows can lag behind the loaded list, and the
 * tabs are told they are loading in the meantime. The layout depends on the device class cached in
 * m_device, which applyDevice must set before the tabs get data.
 */
#include "features/sales_history/presentation/screens/sales_history_screens.h"

#include "common_widgets/decorated_box.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/utils/number_formatter.h"
#include "core/account/session_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "common_widgets/date_filter/report_date_filter.h"
#include "features/sales_history/presentation/sales_history_texts.h"
#include "features/sales_history/presentation/screens/invoice_detail_screen.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/routing/router.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix::sales_history {

namespace texts = sales_history_texts;

namespace {

// The range and device scope chosen for the hub. The device scope is kept as it came: the
// range dialog at hand picks dates only.
QCoro::Task<std::optional<SalesHistoryDateChoice>> chooseSalesHistoryDateRange(QPointer<QWidget> host,
                                                                               SalesHistoryDeviceScope scope,
                                                                               QDate from, QDate to)
{
    // An empty result means that no range was chosen. The caller cannot tell a vanished host from
    // a dismissed dialog.
    if (!host)
        co_return std::nullopt;
    // The reports' date filter: presets, a range on calendars and the sales device.
    auto picking = showReportDateFilterModal(host,
                                             scope == SalesHistoryDeviceScope::thisSalesDevice
                                                 ? ReportDeviceFilterScope::thisSalesDevice
                                                 : ReportDeviceFilterScope::allSalesDevices,
                                             from, to);
    // The filter dialog has its own scope enum, so the scope is mapped on the way in and mapped
    // back here. In both directions anything other than thisSalesDevice becomes allSalesDevices.
    const std::optional<ReportDateFilterResult> chosen = co_await picking;
    if (!chosen)
        co_return std::nullopt;
    co_return SalesHistoryDateChoice{chosen->from, chosen->to,
                                     chosen->deviceScope == ReportDeviceFilterScope::thisSalesDevice
                                         ? SalesHistoryDeviceScope::thisSalesDevice
                                         : SalesHistoryDeviceScope::allSalesDevices};
}

// The navigation the hub makes for itself when none is passed in. It holds the host and the router
// through QPointers because it is shared with the controller, and work started there may finish
// after either is gone.
class InvoiceHubScreenNavigation final : public InvoiceHubNavigation {
public:
    InvoiceHubScreenNavigation(QWidget* host, Router* router) : m_host(host), m_router(router) {}

    QCoro::Task<std::optional<SalesHistoryDateChoice>> chooseDateRange(SalesHistoryDeviceScope scope, QDate from,
                                                                       QDate to) override
    {
        // The host is passed as a QPointer, not as a bare widget, so chooseSalesHistoryDateRange
        // can itself see whether it still exists.
        auto choosing = chooseSalesHistoryDateRange(m_host, scope, from, to);
        co_return co_await choosing;
    }
    // Gives an empty string once the router is gone, so callers must not read an empty path as a
    // real location.
    QString currentPath() const override { return m_router ? m_router->state().path : QString(); }
    void go(const QString& location) override
    {
        // Only while the hub is still on screen.
        if (m_router && m_host)
            m_router->go(location);
    }

private:
    QPointer<QWidget> m_host;
    QPointer<Router> m_router;
};

// Sets the height only. The colour comes from render, which walks m_dividers, so a new divider has
// to be added to that list to be painted.
QFrame* salesHistoryDivider(QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFixedHeight(1);
    return divider;
}

// The tooltip doubles as the accessible name, as the button shows just an icon. The hub passes an
// empty text here and lets render fill in both, which keeps them in step with the current
// language.
QToolButton* salesHistoryIconButton(const QString& name, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Takes over the child by reparenting it and places it by hand, without a layout. Its geometry is
// set in resizeEvent, so a change of margins that comes without a resize needs a resize event sent
// to the frame, as applyDevice does.
SalesHistoryPageFrame::SalesHistoryPageFrame(QWidget* child, const QColor& background, QWidget* parent)
    : QWidget(parent), m_child(child), m_background(background)
{
    setObjectName(QStringLiteral("salesHistoryPageFrame"));
    child->setParent(this);
}

void SalesHistoryPageFrame::setBackground(const QColor& background)
{
    m_background = background;
    update();
}

// Caps the width by device class, centres what is left and takes the margins off inside the cap. A
// tablet area 1100 wide is capped at 980, so the child is 980 - 40 = 940 wide and starts at 60 +
// 20 = 80. A desktop area of 1600 by 900 gives x 208, width 1184 and height 848. Other devices get
// the full area, and sizes smaller than the margins end at zero rather than below it.
QRect SalesHistoryPageFrame::contentRect(const QSize& size, SalesHistoryDeviceType device)
{
    int maxWidth = size.width();
    int margin = 0;
    int top = 0;
    int bottom = 0;
    if (device == SalesHistoryDeviceType::tablet) {
        maxWidth = 980;
        margin = 20;
        top = 16;
        bottom = 20;
    } else if (device == SalesHistoryDeviceType::desktop) {
        maxWidth = 1240;
        margin = 28;
        top = 24;
        bottom = 28;
    }
    const int outer = std::min(size.width(), maxWidth);
    const int width = std::max(0, outer - 2 * margin);
    return QRect((size.width() - outer) / 2 + margin, top, width, std::max(0, size.height() - top - bottom));
}

// The device class comes from the whole window, while the rectangle comes from the frame's own
// size, which may be smaller when something else shares the window.
void SalesHistoryPageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(contentRect(size(), SalesHistoryViewport::fromSize(window()->size())));
}

// Fills the whole frame, so the margins around the card take the page's background colour.
void SalesHistoryPageFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

// Builds the widgets once, without texts and mostly without colours; render supplies those, so a
// change of language or theme needs no rebuilding. A null navigation is replaced by one that works
// on this widget and the router. The closing renderNow uses nearly every member set up here and
// has to stay last.
InvoiceHubScreen::InvoiceHubScreen(ProviderContainer& container, Router* router, QString accountKey,
                                   qint64 locationId, QDate from, QDate to, std::optional<QString> device,
                                   std::shared_ptr<InvoiceHubNavigation> navigation, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_controller(std::make_unique<InvoiceHubController>(
          container, InvoiceLookupParams{std::move(accountKey), locationId}, from, to, std::move(device),
          navigation ? std::move(navigation)
                     : std::shared_ptr<InvoiceHubNavigation>(std::make_shared<InvoiceHubScreenNavigation>(this, router)))),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("invoiceHubScreen"));
    // Has no parent at first; the page frame created further down adopts it.
    m_card = new DecoratedBox;
    m_card->setObjectName(QStringLiteral("salesHistoryCard"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 8, 8);
    header->setSpacing(8);
    m_back = salesHistoryIconButton(QStringLiteral("salesHistoryBack"), QString(), m_card);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Only the router pops the hub; without a page below nothing happens.
        if (m_router && m_router->canPop())
            m_router->pop();
    });
    m_titleBlock = new QWidget(m_card);
    auto* titleColumn = new QVBoxLayout(m_titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    m_title = new QLabel(m_titleBlock);
    m_title->setObjectName(QStringLiteral("salesHistoryTitle"));
    m_subtitle = new QLabel(m_titleBlock);
    m_subtitle->setObjectName(QStringLiteral("salesHistorySubtitle"));
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);
    m_refresh = salesHistoryIconButton(QStringLiteral("salesHistoryRefresh"), QString(), m_card);
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { async::detach(m_controller->refreshInvoices(), QStringLiteral("sales history: refresh")); });
    header->addWidget(m_back);
    header->addWidget(m_titleBlock, 1);
    header->addWidget(m_refresh);
    column->addLayout(header);

    // Kept in a list so that render can recolour the dividers when the theme changes.
    m_dividers << salesHistoryDivider(m_card);
    column->addWidget(m_dividers.back());
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(8, 0, 12, 0);
    tabRow->setSpacing(8);
    m_tabs = new QTabBar(m_card);
    m_tabs->setObjectName(QStringLiteral("salesHistoryTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // The two tabs start without labels; render names them by index. Their order must match the
    // pages of m_tabStack, since currentChanged is wired straight to setCurrentIndex: 0 is the
    // report, 1 the lookup.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_dateButton = new QPushButton(m_card);
    m_dateButton->setObjectName(QStringLiteral("salesHistoryDateButton"));
    m_dateButton->setProperty("variant", QStringLiteral("secondary"));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateIconButton = salesHistoryIconButton(QStringLiteral("salesHistoryDateIconButton"), QString(), m_card);
    // The text button and the icon button open the same filter. Both exist all the time, and
    // applyDevice shows the one that fits the width.
    const auto openFilter = [this] {
        async::detach(m_controller->openDateFilter(), QStringLiteral("sales history: date filter"));
    };
    connect(m_dateButton, &QPushButton::clicked, this, openFilter);
    connect(m_dateIconButton, &QToolButton::clicked, this, openFilter);
    tabRow->addWidget(m_tabs, 1, Qt::AlignBottom);
    tabRow->addWidget(m_dateButton, 0, Qt::AlignVCenter);
    tabRow->addWidget(m_dateIconButton, 0, Qt::AlignVCenter);
    column->addLayout(tabRow);
    m_dividers << salesHistoryDivider(m_card);
    column->addWidget(m_dividers.back());

    m_tabStack = new QStackedWidget(m_card);
    m_tabStack->setObjectName(QStringLiteral("salesHistoryTabStack"));
    m_reportTab = new InvoiceReportTab(m_tabStack);
    m_lookupTab = new InvoiceLookupTab(m_tabStack);
    m_tabStack->addWidget(m_reportTab);
    m_tabStack->addWidget(m_lookupTab);
    column->addWidget(m_tabStack, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_tabStack, &QStackedWidget::setCurrentIndex);
    connect(m_lookupTab, &InvoiceLookupTab::searchSubmitted, this, [this](const QString& text) {
        async::detach(m_controller->submitSearch(text), QStringLiteral("sales history: search"));
    });
    connect(m_lookupTab, &InvoiceLookupTab::invoiceOpened, this, &InvoiceHubScreen::openInvoice);
    // A retry from either tab reloads through the same call as the refresh button, as both tabs
    // show one shared load.
    const auto retry = [this] { async::detach(m_controller->refreshInvoices(), QStringLiteral("sales history: retry")); };
    connect(m_reportTab, &InvoiceReportTab::retryRequested, this, retry);
    connect(m_lookupTab, &InvoiceLookupTab::retryRequested, this, retry);

    m_frame = new SalesHistoryPageFrame(m_card, QColor(), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Focus runs from the header to the tabs, the date buttons, the search field and the list.
    // Both date buttons are in the chain; the hidden one is passed over.
    setTabOrder(m_back, m_refresh);
    setTabOrder(m_refresh, m_tabs);
    setTabOrder(m_tabs, m_dateButton);
    setTabOrder(m_dateButton, m_dateIconButton);
    setTabOrder(m_dateIconButton, m_lookupTab->searchField());
    setTabOrder(m_lookupTab->searchField(), m_lookupTab->list());

    connect(&AppLifecycleSource::instance(), &AppLifecycleSource::stateChanged, this,
            [this](AppLifecycleState state) { m_controller->onLifecycle(state); });
    // Forgetting the device class makes the next applyDevice run in full. Otherwise it would
    // return early, and the card and the frame would keep the old theme's colours.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        m_device.reset();
        m_consumer.scheduleRender();
    });
    m_consumer.renderNow();
}

InvoiceHubScreen::~InvoiceHubScreen() = default;

// Starts the first search once per screen, however often the widget is shown again. The timer's
// context object cancels it if the hub is destroyed first.
void InvoiceHubScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        m_lookupTab->searchField()->clear();
        async::detach(m_controller->runInitialSearch(), QStringLiteral("sales history: first search"));
    });
}

void InvoiceHubScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A render is asked for only when the size has moved into another device class, not for each
    // pixel of a drag. While m_device is empty the comparison is true as well.
    if (m_device != SalesHistoryViewport::of(this))
        m_consumer.scheduleRender();
}

// Applies what depends on the device class: background, card shape, title alignment and which date
// button is visible. It returns early while the class is unchanged, so render can call it each
// time at little cost.
void InvoiceHubScreen::applyDevice()
{
    const SalesHistoryDeviceType device = SalesHistoryViewport::of(this);
    if (m_device == device)
        return;
    m_device = device;
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const bool mobile = device == SalesHistoryDeviceType::mobile;
    m_frame->setBackground(mobile ? colors.surface : colors.scaffoldBackground);
    // On mobile the card is a plain surface without the theme's card decoration, and it blends
    // into a frame of the same colour. Elsewhere it takes that decoration, with the surface colour
    // put back and a corner radius of 28 on desktop or 24 on tablet.
    BoxDecoration card;
    card.color = colors.surface;
    if (!mobile) {
        card = theme.cardDecoration();
        card.color = colors.surface;
        card.borderRadius = CornerRadius::circular(device == SalesHistoryDeviceType::desktop ? 28 : 24);
    }
    m_card->setDecoration(card);
    // Keeps the tabs clear of the card's rounded bottom corners.
    m_card->layout()->setContentsMargins(0, 0, 0, mobile ? 0 : 16);
    m_title->setAlignment(mobile ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    m_subtitle->setAlignment(m_title->alignment());
    m_dateButton->setVisible(!mobile);
    m_dateIconButton->setVisible(mobile);
    // The frame places the card for the new device class.
    QResizeEvent resize(m_frame->size(), m_frame->size());
    // Qt sends no resize event when the size stays the same, yet the frame works out its margins
    // only in resizeEvent. This event, with equal old and new sizes, makes it place the card
    // again.
    QCoreApplication::sendEvent(m_frame, &resize);
}

// Brings the whole page up to date with language, theme, device class and lookup state. It runs
// often, so it only sets properties on existing widgets and leaves costly row building to
// prepareRows.
void InvoiceHubScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // Must come before the tabs are filled, since m_device is dereferenced there and is empty
    // until this has run once.
    applyDevice();
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.textPrimary, 22));
    m_back->setToolTip(t(texts::back));
    m_back->setAccessibleName(t(texts::back));
    m_refresh->setIcon(GlyphIcon::icon(Glyph::refresh, colors.textPrimary, 22));
    m_refresh->setToolTip(t(texts::syncData));
    m_refresh->setAccessibleName(t(texts::syncData));
    m_title->setText(t(texts::invoices));
    applyTextStyle(m_title, theme.typo().titleLarge.withColor(colors.textPrimary).withWeight(700));
    // The plain subtitle with the date range. While a load knows of more invoices than it has, the
    // text is set again further down with the progress added, such as 200 of 1500; once the two
    // counts meet, the plain form stands.
    m_subtitle->setText(salesHistorySubtitle(m_controller->from(), m_controller->to()));
    applyTextStyle(m_subtitle, theme.typo().bodySmall.withColor(colors.textSecondary));
    m_tabs->setTabText(0, t(texts::reportTab));
    m_tabs->setTabText(1, t(texts::lookupTab));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: transparent; color: %1; padding: 12px 16px; "
                                         "border: none; border-bottom: 2px solid transparent; font-weight: 600; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom-color: %3; }"
                                         "QTabBar::tab:focus { color: %2; }")
                              .arg(QtThemeStyle::css(colors.textSecondary), QtThemeStyle::css(colors.textPrimary),
                                   QtThemeStyle::css(colors.primary)));
    m_dateButton->setText(t(texts::pickDate));
    m_dateButton->setIcon(GlyphIcon::icon(Glyph::calendar, colors.onSecondary, 18));
    m_dateIconButton->setIcon(GlyphIcon::icon(Glyph::calendar, colors.textPrimary, 22));
    m_dateIconButton->setToolTip(t(texts::pickDate));
    m_dateIconButton->setAccessibleName(t(texts::pickDate));
    for (QWidget* divider : m_dividers)
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.divider)));

    const InvoiceLookupState state = m_consumer.watch(invoiceLookupControllerProvider(m_controller->params()));
    // Disabled during a load, so the button cannot start a second one on top of it.
    m_refresh->setEnabled(!state.isLoading);
    // A long range loads page by page: say how far it got.
    if (state.isLoading && state.expectedInvoices > state.loadedInvoices)
        m_subtitle->setText(salesHistorySubtitle(m_controller->from(), m_controller->to()) + QStringLiteral(" · ")
                            + t(texts::loadingInvoices)
                                  .arg(NumberFormatter::formatNumber(double(state.loadedInvoices)),
                                       NumberFormatter::formatNumber(double(state.expectedInvoices))));
    // With an error prepareRows is not called, so m_rows keeps its earlier content. Without one, a
    // false result means the rows for this list are still being made, and the tabs are told to
    // show that as loading.
    const bool preparing = !state.error && !prepareRows(state.invoices);
    m_reportTab->setData(state.isLoading || preparing, state.error, m_rows.figures, m_controller->from(), t, *m_device);
    m_lookupTab->setData(state.isLoading || preparing, state.error, m_rows, m_controller->from(), t);
}

// Returns true when m_rows belongs to the given list and false while a worker is still building
// it; in that case a later render is scheduled, and the question is asked again. Small lists are
// converted on the spot, those of largeInvoiceHubLoad or more off the event loop, where a long
// conversion does not freeze the page.
bool InvoiceHubScreen::prepareRows(const QList<Invoice>& loaded)
{
    // Compares the lists' shared storage, not their elements, so repeated renders of one result
    // cost next to nothing even when it is long.
    if (loaded.isSharedWith(m_rows.loaded))
        return true;
    if (loaded.size() < largeInvoiceHubLoad) {
        // Clearing the marker disowns a large job that may still be running. When it finishes, it
        // finds no marker and drops its rows instead of overwriting these.
        m_preparing.reset();
        // A search that brought back the same invoices keeps the rows, and with them the
        // list's current row.
        if (loaded != m_rows.loaded) {
            // The old rows are swapped out and, if there were many, handed over to be destroyed
            // off the event loop too, because freeing a large list also takes time.
            async::releaseOffTheLoopIf(m_rows.loaded.size() >= largeInvoiceHubLoad,
                                       std::exchange(m_rows, invoiceHubRows(loaded)));
        }
        return true;
    }
    // This list is already being worked on, so a render in the meantime does not start a second
    // job.
    if (m_preparing && loaded.isSharedWith(*m_preparing))
        return false;
    // Marks which list is wanted, and has to be set before the job starts, since the job compares
    // its result with it. Keeping a copy also keeps the storage alive, so a later list cannot get
    // the same address and be mistaken for this one.
    m_preparing = loaded;
    // The coroutine gets the screen and the list as parameters, not as captures: parameters are
    // copied into its frame, while captures would belong to the lambda object, which is gone after
    // this statement although the coroutine is still suspended.
    async::detach([](QPointer<InvoiceHubScreen> screen, QList<Invoice> loaded) -> QCoro::Task<> {
        auto making = async::runOffTheLoop([loaded] { return invoiceHubRows(loaded); });
        InvoiceHubRows rows = co_await making;
        // The result counts only if the screen still exists and still wants this very list. The
        // test relies on invoiceHubRows returning the list with its storage still shared; a change
        // to rows.loaded that detached it would make each result look outdated.
        if (!screen || !screen->m_preparing || !screen->m_preparing->isSharedWith(rows.loaded)) {
            async::releaseOffTheLoopIf(true, std::move(rows));
            co_return;
        }
        screen->m_preparing.reset();
        // The new rows go in and the old ones are released off the loop. The render scheduled next
        // finds the loaded list sharing storage with m_rows.loaded, so prepareRows returns true
        // and the tabs leave their loading state.
        async::releaseOffTheLoopIf(true, std::exchange(screen->m_rows, std::move(rows)));
        screen->m_consumer.scheduleRender();
    }(QPointer<InvoiceHubScreen>(this), loaded),
                  QStringLiteral("sales history: rows"));
    return false;
}

// Opens the dialog over this window and does not wait for it to close. Account and location come
// from the controller, so the detail is loaded with the same parameters as the list it was picked
// from.
void InvoiceHubScreen::openInvoice(const QString& invoiceId)
{
    const InvoiceLookupParams& params = m_controller->params();
    async::detach(showInvoiceDetailScreen(this, m_container, m_router, params.accountKey, params.locationId, invoiceId),
                  QStringLiteral("sales history: invoice detail"));
}

// Decides once, on construction, between the hub and the notice. A session that appears later does
// not turn the notice into a hub; that takes a new screen.
SalesHistoryScreen::SalesHistoryScreen(ProviderContainer& container, Router* router, std::optional<QString> from,
                                       std::optional<QString> to, std::optional<QString> device, const Clock& clock,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salesHistoryScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    // The hub needs a location for its queries, so a session without one is treated like no
    // session at all.
    if (!session || !session->config.locationId) {
        const AppThemeData theme = AppThemeData::current();
        const AppColors colors = theme.colors();
        const AppLocalizations& t = AppLocalizations::of();
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("salesHistorySessionError"));
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->addStretch(1);
        auto* icon = new QLabel(page);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(GlyphIcon::pixmap(Glyph::info, colors.error, 64));
        pageColumn->addWidget(icon);
        auto* message = new QLabel(t(texts::sessionUnavailable), page);
        message->setObjectName(QStringLiteral("salesHistorySessionErrorText"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        applyTextStyle(message, theme.typo().titleMedium.withColor(colors.textPrimary));
        pageColumn->addWidget(message);
        auto* hint = new QLabel(t(texts::signInAgain), page);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        applyTextStyle(hint, theme.typo().bodyMedium.withColor(colors.textSecondary));
        pageColumn->addWidget(hint);
        // One part of the free height above and two below put the message a little higher than the
        // middle.
        pageColumn->addStretch(2);
        column->addWidget(page);
        return;
    }
    // The clock is a parameter, so the current day can be fixed from outside. It is converted to
    // local time before the date is taken; near midnight the UTC date could be a different day.
    const SalesHistoryRange range = resolveSalesHistoryRange(from, to, clock.now().toLocalTime().date());
    // The session's config id serves as the account key. The null navigation makes the hub create
    // its own.
    m_hub = new InvoiceHubScreen(container, router, session->config.id, *session->config.locationId, range.from,
                                 range.to, std::move(device), nullptr, this);
    column->addWidget(m_hub);
}

}  // namespace brix::sales_history

namespace brix {

// Connects the route to the screen: the from, to and device query parameters go on unchecked, and
// the range is made out of them further in. The system clock supplies the current day.
AdaptiveSalesHistoryScreen::AdaptiveSalesHistoryScreen(ProviderContainer& container, const RouterState& state,
                                                       QWidget* parent)
    : QWidget(parent),
      m_screen(new sales_history::SalesHistoryScreen(container, state.router, state.queryParameter(QStringLiteral("from")),
                                                     state.queryParameter(QStringLiteral("to")),
                                                     state.queryParameter(QStringLiteral("device")),
                                                     SystemClock::instance(), this))
{
    setObjectName(QStringLiteral("adaptiveSalesHistoryScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_screen);
}

}  // namespace brix
