/*
 * Shows the dashboard, a loading page or a failure page, chosen in render() from the state of the
 * account and of the overview figures. The constructor builds the three pages once; later renders
 * only switch between them and update their content. Taps, pulls, retries and a return to the
 * foreground ask the overview controller to reload, and its new state comes back through the
 * consumer as another render. Apart from that, show, resize, theme and language changes are
 * gathered into one deferred attempt to open the offline database of the current session.
 */
#include "features/home/presentation/screens/home_screens.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/pull_to_refresh.h"
#include "common_widgets/themed_text.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/lifecycle/app_lifecycle_source.h"
#include "core/sync/offline_startup.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/tokens/theme_values.h"
#include "features/home/presentation/dashboard/overview_desktop_dashboard.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

constexpr TextPair kHomeOverviewFailed{"Không tải được tổng quan", "Could not load the overview"};
constexpr TextPair kHomeAccountFailed{"Không tải được tài khoản", "Could not load the account"};

// A page that can always be scrolled, around centred content.
QScrollArea* homeScrollingPage(const QString& name, QWidget* content, int minimumHeight)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page grows with the viewport but keeps its minimum height, so a small window scrolls it
    // instead of squeezing the content.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one below the content share the spare height, which centres it
    // vertically.
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    page->setMinimumHeight(minimumHeight);
    scroll->setWidget(page);
    return scroll;
}

// Works on the container alone, so the pull gestures and refresh() can share it without holding
// the screen. The controller and the task stay in locals, and so in the coroutine's frame, until
// the reload has ended.
QCoro::Task<> refreshOverview(ProviderContainer& container)
{
    auto controller = container.notifier(overviewControllerProvider);
    auto refreshing = controller->refresh();
    co_await refreshing;
}

}  // namespace

HomeScreen::HomeScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_pages(new QStackedWidget(this)),
      m_refreshButton(new QToolButton(this)), m_refreshRing(new ProgressRing(20, 2.5, m_refreshButton)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("homeScreen"));
    // A plain QWidget subclass paints a style sheet background only with this attribute; without
    // it the colour set in applyTheme() would not show.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_loadingRing = new ProgressRing(36, 3.5);
    m_loading = homeScrollingPage(QStringLiteral("homeLoading"), m_loadingRing, 300);

    m_failure = new LoadFailureView(QStringLiteral("homeFailure"));
    connect(m_failure, &LoadFailureView::retryRequested, this, [this] {
        // render() sets this flag together with the failure it shows, so the retry asks again for
        // the part that failed: the account, or the figures.
        if (m_failedOnAccount)
            m_container.invalidate(activeAccountProvider);
        else
            refresh();
    });
    m_error = homeScrollingPage(QStringLiteral("homeError"), m_failure, 300);

    m_dashboard = new OverviewDesktopDashboard(container);
    // The period is read inside the callback, so a range chosen after this screen was built is the
    // one that is opened.
    m_dashboard->onOpenSalesHistory = [this] { push(homeSalesHistoryLocation(m_container.read(overviewDateRangeProvider))); };
    m_dashboard->onOpenUnpaidOrders = [this] { push(QStringLiteral("/unpaid-orders")); };
    m_dashboard->onOpenProductReport = [this] { push(homeProductReportLocation(m_container.read(overviewDateRangeProvider))); };
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_error);
    m_pages->addWidget(m_dashboard);

    // Pulling any of the three pages reloads the figures.
    for (QWidget* page : {m_loading, m_error, static_cast<QWidget*>(m_dashboard)}) {
        ProviderContainer* figures = &m_container;
        // The cast is unchecked, so a page added to this list must really be a scroll area, as the
        // two from homeScrollingPage() are. The callback gets the container's address by value and
        // does not refer to the loop's local.
        m_pulls.push_back(new PullToRefresh(static_cast<QAbstractScrollArea*>(page),
                                            [figures] { return refreshOverview(*figures); }));
    }

    m_refreshButton->setObjectName(QStringLiteral("homeRefreshButton"));
    m_refreshButton->setToolTip(QStringLiteral("Làm mới tổng quan"));
    m_refreshButton->setIconSize(QSize(24, 24));
    m_refreshButton->setFixedSize(56, 56);
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    // Centres the ring of 20 in the button of 56: (56 - 20) / 2 = 18 on both axes.
    m_refreshRing->move(18, 18);
    m_refreshRing->hide();
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { refresh(); });

    reloadOnForegroundReturn(this, [this] { refresh(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        // The refresh icon is drawn in render() with a theme colour, so the style sheets of
        // applyTheme() alone would leave it in the old one.
        m_consumer.scheduleRender();
        scheduleOfflineStart();
    });
    // Needs the rings and the pull helpers built above, as applyTheme() colours them. The first
    // render comes last because it uses the pages, the failure view and the button.
    applyTheme();
    m_consumer.renderNow();
}

void HomeScreen::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // The selector names this widget by its object name, so the background does not spread to the
    // child widgets.
    setStyleSheet(QStringLiteral("QWidget#homeScreen { background: %1; }").arg(QtThemeStyle::css(colors.scaffoldBackground)));
    m_loadingRing->setColor(colors.primary);
    for (PullToRefresh* pull : m_pulls)
        pull->setColor(colors.primary);
    // The disabled colour is what shows during a load, when render() turns the button off.
    m_refreshButton->setStyleSheet(QStringLiteral("QToolButton#homeRefreshButton { background: %1; border-radius: 28px; }"
                                                  "QToolButton#homeRefreshButton:disabled { background: %2; }")
                                       .arg(QtThemeStyle::css(colors.primary),
                                            QtThemeStyle::css(QtThemeStyle::over(colors.primary, withOpacity(colors.surface, 0.35)))));
    m_refreshRing->setColor(colors.onPrimary);
}

void HomeScreen::refresh()
{
    async::detach(refreshOverview(m_container), QStringLiteral("HomeScreen: refresh"));
}

void HomeScreen::push(const QString& location)
{
    // Without a router the dashboard's cards do nothing.
    if (!m_router)
        return;
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine's
    // frame, while captures would sit in the closure, which is gone once push() returns. The
    // QPointer turns null if the router is deleted first.
    auto pushing = [](QPointer<Router> router, QString location) -> QCoro::Task<> {
        if (!router)
            co_return;
        auto pushed = router->push(location);
        co_await pushed;
    };
    async::detach(pushing(QPointer<Router>(m_router), location), QStringLiteral("HomeScreen: open ") + location);
}

// The account is judged before the figures. An account that still holds a value while it loads or
// after it failed skips both account branches, and the overview then decides the page. If no
// branch matches, the page shown before stays.
void HomeScreen::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    const Locale locale = m_consumer.read(currentLocaleProvider);
    // The first render only records the language, since showEvent() asks for the first opening; a
    // later render with a different one asks again.
    if (m_locale && *m_locale != locale)
        scheduleOfflineStart();
    m_locale = locale;
    const AsyncValue<std::optional<UserAccount>> account = m_consumer.watch(activeAccountProvider);
    const AsyncValue<OverviewSnapshot> overview = m_consumer.watch(overviewControllerProvider);
    if (account.isLoading() && !account.hasValue()) {
        m_pages->setCurrentWidget(m_loading);
    } else if (account.hasError() && !account.hasValue()) {
        m_failedOnAccount = true;
        m_failure->setFailure(account.error(), QStringLiteral("HomeScreen"), texts(kHomeAccountFailed));
        // Unlike the account check above, this does not look for a kept value: a refresh shows the
        // loading page even when the old figures are still held.
        m_pages->setCurrentWidget(m_error);
    } else if (overview.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
    } else if (overview.hasError()) {
        m_failedOnAccount = false;
        m_failure->setFailure(overview.error(), QStringLiteral("HomeScreen"), texts(kHomeOverviewFailed));
        m_pages->setCurrentWidget(m_error);
    } else if (const OverviewSnapshot* snapshot = overview.valueOrNull()) {
        m_dashboard->setSnapshot(*snapshot);
        m_pages->setCurrentWidget(m_dashboard);
    }
    // A tap cannot start a second reload during a load, though a return to the foreground still
    // calls refresh().
    m_refreshButton->setEnabled(!overview.isLoading());
    m_refreshRing->setVisible(overview.isLoading());
    m_refreshButton->setIcon(overview.isLoading() ? QIcon()
                                                  : GlyphIcon::icon(Glyph::refresh, AppThemeData::current().colors().onPrimary, 24));
    placeRefreshButton();
}

void HomeScreen::placeRefreshButton()
{
    const QWidget* top = window();
    // The size of the whole window decides whether the button shows, while its position below
    // follows this widget's own size.
    const bool shown = homeShowsRefreshButton(top ? top->size() : size());
    m_refreshButton->setVisible(shown);
    // The reserve is the button's margin, its height and a gap: 20 + 56 + 8 = 84, or 0 when it is
    // hidden.
    m_dashboard->setBottomReserve(shown ? 20 + m_refreshButton->height() + 8 : 0);
    m_refreshButton->move(width() - 20 - m_refreshButton->width(), height() - 20 - m_refreshButton->height());
    // The button and m_pages are siblings, and the pages fill the screen, so the button has to
    // stay on top of them.
    m_refreshButton->raise();
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRefreshButton();
    // Resizes before the first show are left out; showEvent() makes the first request.
    if (m_firstFrameDrawn)
        scheduleOfflineStart();
}

void HomeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, such as coming back to this screen, do not ask for another opening.
    if (m_firstFrameDrawn)
        return;
    m_firstFrameDrawn = true;
    scheduleOfflineStart();
}

// After the frame being drawn; several asks before then run once.
void HomeScreen::scheduleOfflineStart()
{
    if (m_offlineStartScheduled)
        return;
    m_offlineStartScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so a request made from then on schedules a new run. With `this`
        // as context the timer's callback is dropped if the screen is deleted first.
        m_offlineStartScheduled = false;
        ensureOfflineModuleOpen();
    });
}

void HomeScreen::ensureOfflineModuleOpen()
{
    // A request during a running opening is dropped, not queued.
    if (m_offlineOpening.isBusy())
        return;
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    // Without a session, or with an empty id, there is no account key to open a database for.
    if (!session || session->config.id.isEmpty())
        return;
    auto run = [](std::shared_ptr<OfflineStartupModules> modules, QString accountKey,
                  async::ReentrancyGuard& inFlight) -> QCoro::Task<> {
        try {
            // The qualified name is needed: unqualified, the member function of the same name
            // would be found first and hide the free one.
            auto opening = brix::ensureOfflineModuleOpen(std::move(modules), std::move(accountKey), inFlight);
            co_await opening;
        } catch (const std::exception& error) {
            // The dashboard reads the server and goes on; the next dependency change retries.
            qDebug().noquote() << QStringLiteral("Failed to initialize offline module: ") + exceptionText(error);
        }
    };
    async::detach(run(m_container.read(offlineStartupModulesProvider), session->config.id, m_offlineOpening),
                  QStringLiteral("HomeScreen: open the offline database"));
}

}  // namespace brix
