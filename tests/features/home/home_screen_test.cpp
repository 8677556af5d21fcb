#include "core/constants/api_constants.h"
#include "core/lifecycle/app_lifecycle_source.h"
#include "core/sync/offline_startup.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/theme_registry.h"
#include "features/home/presentation/controllers/home_screen_logic.h"
#include "features/home/presentation/dashboard/overview_dashboard_rows.h"
#include "features/home/presentation/dashboard/overview_desktop_dashboard.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "features/home/presentation/screens/home_screens.h"
#include "localization/app_localizations.h"
#include "platform/routing/router.h"
#include "router_window.h"
#include "figure_cases.h"
#include "heartbeat.h"
#include "recording_offline_startup.h"
#include "load_failure_cases.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"
#include "screenshot_cases.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::RecordingOfflineStartup;
using brix::testing::settle;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

Q_DECLARE_METATYPE(AppLifecycleState)

namespace {

const QString kHomeInvoiceSearch = QStringLiteral("/api/invoice/search");

struct HomeScreenWindow {
    QWidget window;
    HomeScreen* screen;

    HomeScreenWindow(ProviderContainer& container, const QSize& size) : screen(new HomeScreen(container, nullptr, &window))
    {
        resize(size);
        window.show();
    }
    void resize(const QSize& size)
    {
        window.resize(size);
        screen->resize(size);
    }
    template <class W = QWidget>
    W* visible(const QString& name)
    {
        return brix::testing::visibleChild<W>(window, name);
    }
    // Empty while the label is not shown (the figures may be reloading).
    QString visibleText(const QString& name)
    {
        const QLabel* label = visible<QLabel>(name);
        return label ? label->text() : QString();
    }
};

// "/home" in a router, with plain pages for where its cards lead.
struct HomeRouterWindow : brix::testing::RouterWindow {
    HomeRouterWindow(ProviderContainer& container, const QSize& size)
        : RouterWindow({RouteDef{QStringLiteral("/home"),
                                 [&container](const RouterState& s) -> QWidget* { return new HomeScreen(container, s.router); }},
                        RouteDef{QStringLiteral("/sales-history"), brix::testing::plainPage(QStringLiteral("salesHistoryPage"))},
                        RouteDef{QStringLiteral("/unpaid-orders"), brix::testing::plainPage(QStringLiteral("unpaidOrdersPage"))},
                        RouteDef{QStringLiteral("/reports/products"),
                                 brix::testing::plainPage(QStringLiteral("productReportPage"))}},
                       QStringLiteral("/home"), size)
    {
        settle();
    }
    // Empty while the label is not shown (the figures may be reloading).
    QString visibleText(const QString& name)
    {
        const QLabel* label = visible<QLabel>(name);
        return label ? label->text() : QString();
    }
};

}  // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    std::shared_ptr<RecordingOfflineStartup> offline;

    void chooseStoreAndDemoWeek()
    {
        office.chooseStore();
        office.container->notifier(overviewDatePresetProvider)->set(OverviewDatePreset::thisWeek);
        office.container->notifier(overviewDateRangeProvider)->set({QDate(2026, 12, 7).startOfDay(), QDate(2026, 12, 13).startOfDay()});
    }
    int invoiceSearches() { return int(office.server->requests(QStringLiteral("POST"), kHomeInvoiceSearch).size()); }

private slots:
    void init()
    {
        offline = std::make_shared<RecordingOfflineStartup>();
        QVERIFY(office.start({offlineStartupModulesProvider.overrideWithValue(
            std::shared_ptr<OfflineStartupModules>(offline))}));
    }
    void cleanup()
    {
        ActiveTheme::instance().apply(nullptr);
        AppLocalizations::activate(Locale{QStringLiteral("vi"), {}});
        office.stop();
    }

    void locations()
    {
        const OverviewDateRange oneDay{QDate(2025, 1, 5).startOfDay(), QDate(2025, 1, 5).startOfDay()};
        QCOMPARE(homeSalesHistoryLocation(oneDay), QStringLiteral("/sales-history?from=2025-01-05&to=2025-01-05"));
        const OverviewDateRange turn{QDate(2024, 12, 30).startOfDay(), QDate(2025, 1, 5).startOfDay()};
        QCOMPARE(homeProductReportLocation(turn), QStringLiteral("/reports/products?from=2024-12-30&to=2025-01-05"));
        QCOMPARE(homeOverviewQueryDate(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    }

    void refreshButtonRule_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("shown");
        QTest::newRow("599") << QSize(1024, 599) << false;
        QTest::newRow("600") << QSize(1024, 600) << true;
        QTest::newRow("phone") << QSize(400, 860) << false;
    }
    void refreshButtonRule()
    {
        QFETCH(QSize, window);
        QFETCH(bool, shown);
        QCOMPARE(homeShowsRefreshButton(window), shown);
        HomeScreenWindow w(*office.container, window);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // What a freshly shown layout adds appears when the loop next turns.
        if (shown)
            QTRY_VERIFY(w.visible(QStringLiteral("homeRefreshButton")));
        QTest::qWait(10);
        QCOMPARE(w.visible(QStringLiteral("homeRefreshButton")) != nullptr, shown);
    }

    void lifecycle_data()
    {
        QTest::addColumn<QList<AppLifecycleState>>("states");
        QTest::addColumn<int>("refreshes");
        using S = AppLifecycleState;
        QTest::newRow("inactive then resumed") << QList<S>{S::inactive, S::resumed} << 1;
        QTest::newRow("several away, one refresh") << QList<S>{S::inactive, S::hidden, S::paused, S::resumed} << 1;
        QTest::newRow("resumed twice") << QList<S>{S::resumed, S::resumed} << 0;
        QTest::newRow("twice away and back") << QList<S>{S::inactive, S::resumed, S::hidden, S::resumed} << 2;
    }
    void lifecycle()
    {
        QFETCH(QList<AppLifecycleState>, states);
        QFETCH(int, refreshes);
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        const int before = invoiceSearches();
        for (AppLifecycleState state : states)
            AppLifecycleSource::instance().emitState(state);
        QTest::qWait(50);
        QTRY_COMPARE(invoiceSearches(), before + refreshes);
    }

    void dashboardWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("979") << 979 << false;
        QTest::newRow("980") << 980 << true;
    }
    void dashboardWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ProviderContainer& container = *office.container;
        OverviewDesktopDashboard dashboard(container);
        dashboard.resize(width, 700);
        dashboard.show();
        QTest::qWait(10);
        QTRY_COMPARE(dashboard.width(), width);
        QTRY_COMPARE(dashboard.isWide(), wide);
        QTRY_COMPARE(dashboard.findChild<QWidget*>(QStringLiteral("overviewQuickFilter")) != nullptr, wide);
        // Narrowed, the quick filter goes; widened again it is back.
        dashboard.resize(wide ? 979 : 980, 700);
        QTRY_COMPARE(dashboard.isWide(), !wide);
        const auto filterShown = [&dashboard] {
            auto* filter = dashboard.findChild<QWidget*>(QStringLiteral("overviewQuickFilter"));
            return filter && filter->isVisible();
        };
        QTRY_COMPARE(filterShown(), !wide);
    }

    // The floating refresh button hides no part of the dashboard, wherever it is scrolled:
    // "Xem tất cả" under it at 1024 x 768 could not be pressed.
    void refreshButtonCoversNothing()
    {
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
        auto* dashboard = w.visible<OverviewDesktopDashboard>(QStringLiteral("overviewDashboard"));
        auto* button = w.visible(QStringLiteral("homeRefreshButton"));
        auto* viewAll = w.visible(QStringLiteral("overviewViewAllProducts"));
        QVERIFY(dashboard && button && viewAll);
        const QRect buttonRect(button->mapTo(&w.window, QPoint()), button->size());
        QScrollBar* bar = dashboard->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Scrolled down by the mouse wheel, a notch at a time, to the end.
        QWidget* viewport = dashboard->viewport();
        const QPoint centre = viewport->rect().center();
        for (int notches = 0; notches < 200; ++notches) {
            // What the dashboard shows is what lies inside its viewport.
            const QRect shown(viewport->mapTo(&w.window, QPoint()), viewport->size());
            QVERIFY2(!shown.intersects(buttonRect), qPrintable(QStringLiteral("scrolled to %1").arg(bar->value())));
            if (bar->value() == bar->maximum())
                break;
            QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, -40), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QCOMPARE(bar->value(), bar->maximum());
        const QRect link(viewAll->mapTo(&w.window, QPoint()), viewAll->size());
        QVERIFY(QRect(viewport->mapTo(&w.window, QPoint()), viewport->size()).contains(link));
        // Reachable and pressed through the window.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, link.center());
    }

    // The hourly chart takes the width its panel has, as the window narrows and widens.
    void chartFollowsTheWindowWidth()
    {
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(1600, 800));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
        const auto chartFits = [&w] {
            auto* chart = w.visible(QStringLiteral("hourlyRevenueChart"));
            auto* scroll = w.visible(QStringLiteral("hourlyRevenueScroll"));
            if (!chart || !scroll || !chart->parentWidget())
                return false;
            const QRect panel = chart->parentWidget()->rect();
            const QRect placed(chart->mapTo(chart->parentWidget(), QPoint()), chart->size());
            // Inside its panel, with the plot's viewport ending at the chart's right edge.
            return panel.contains(placed) && scroll->geometry().right() <= chart->width()
                   && chart->width() >= panel.width() - 2 * 24;
        };
        QTRY_VERIFY(chartFits());
        const int wide = w.visible(QStringLiteral("hourlyRevenueChart"))->width();
        for (const QSize size : {QSize(1100, 800), QSize(1024, 768), QSize(900, 800), QSize(700, 800), QSize(1400, 800)}) {
            w.resize(size);
            QTRY_VERIFY2(chartFits(), qPrintable(QStringLiteral("at %1").arg(size.width())));
        }
        QVERIFY(w.visible(QStringLiteral("hourlyRevenueChart"))->width() < wide);
    }

    // The quick filter's underline grows under the chosen tab only, 7 per character plus 8.
    void quickFilterUnderline()
    {
        ProviderContainer& container = *office.container;
        OverviewDesktopDashboard dashboard(container);
        dashboard.resize(1200, 700);
        dashboard.show();
        QTRY_VERIFY(dashboard.findChild<QWidget*>(QStringLiteral("overviewQuickFilter")));
        auto* filter = dashboard.findChild<OverviewDateQuickFilter*>(QStringLiteral("overviewQuickFilter"));
        QTest::mouseClick(dashboard.findChild<QAbstractButton*>(QStringLiteral("overviewTabthisWeek")), Qt::LeftButton);
        QTRY_COMPARE(dashboard.findChild<QAbstractButton*>(QStringLiteral("overviewTabthisWeek"))->property("selected").toBool(), true);
        QCOMPARE(dashboard.findChild<OverviewDateQuickFilter*>(QStringLiteral("overviewQuickFilter")), filter);
        QCOMPARE(dashboard.findChild<QAbstractButton*>(QStringLiteral("overviewTabtoday"))->property("selected").toBool(), false);
        // The bar is as wide as its tabs: no sideways scrolling at this width.
        QTRY_VERIFY(!filter->horizontalScrollBar()->isVisible());
        QCOMPARE(filter->widget()->width(), filter->viewport()->width());
        // Squeezed, it scrolls sideways.
        filter->setMaximumWidth(200);
        QTRY_VERIFY(filter->horizontalScrollBar()->isVisible());
        filter->setMaximumWidth(QWIDGETSIZE_MAX);
        QTRY_VERIFY(!filter->horizontalScrollBar()->isVisible());
        // "Tuần này" has 8 characters.
        QCOMPARE(dashboard.findChild<QAbstractButton*>(QStringLiteral("overviewTabthisWeek"))->property("underlineTarget").toDouble(), 64.0);
        QCOMPARE(dashboard.findChild<QAbstractButton*>(QStringLiteral("overviewTabtoday"))->property("underlineTarget").toDouble(), 0.0);
    }

    void figuresAndQuickFilter()
    {
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("overviewSalesCardCaption"))->text(), QStringLiteral("10 hoá đơn"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("overviewRevenueTotalLabel"))->text(), QStringLiteral("Tổng tuần này"));
        // Payments by kind add up to the revenue.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("overviewPaymentsTotal"))->text(), QStringLiteral("885.500đ"));
        // "Hôm nay" applied again resolves today's range.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewTabtoday")), Qt::LeftButton);
        QCOMPARE(office.container->read(overviewDatePresetProvider), OverviewDatePreset::today);
        const QDate today = QDate::currentDate();
        QCOMPARE(office.container->read(overviewDateRangeProvider).from.date(), today);
        // "Khác" opens the dialog with the current range; cancelling keeps everything.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewTabcustom")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("overviewCustomRangeDialog")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewCustomRangeDialogCancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!w.visible(QStringLiteral("overviewCustomRangeDialog")));
        QTest::qWait(20);
        QCOMPARE(office.container->read(overviewDatePresetProvider), OverviewDatePreset::today);
    }

    void failedLoadShowsTheError()
    {
        chooseStoreAndDemoWeek();
        office.server->fail(QStringLiteral("POST"), kHomeInvoiceSearch, testing::Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_VERIFY(w.visible(QStringLiteral("homeError")));
        // The kind of failure in the person's words; the server's own text stays in the log.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("homeFailureMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("homeFailureRetry")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
    }

    // A week of a very busy store: the figures are summed while the window keeps answering.
    void aHugeWeekKeepsTheWindowAnswering()
    {
        chooseStoreAndDemoWeek();
        const int rows = 20000;
        office.server->fail(QStringLiteral("POST"), kHomeInvoiceSearch, testing::Failure::hugeList(rows));
        testing::Heartbeat beat;
        // Measured from the moment the invoices are sent.
        beat.markOnEachAnswer(*office.server, kHomeInvoiceSearch);
        beat.start();
        HomeScreenWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("overviewDashboard")), 120000);
        // Every copy of the week's invoices counted (the week holds 10 of the store's); the
        // caption reads "0 hoá đơn" while the figures are still being summed.
        QTRY_COMPARE_WITH_TIMEOUT(w.visibleText(QStringLiteral("overviewSalesCardCaption")),
                                  QStringLiteral("%1 hoá đơn").arg(rows), 60000);
        beat.stop();
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }

    // Each kind of failed load says its kind with "Thử lại", never zero figures, and "Thử lại"
    // clicked as a person does loads the figures again.
    void aFailedLoadShowsItsKindWithRetry_data() { testing::addLoadFailureRows(); }
    void aFailedLoadShowsItsKindWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        office.stop();
        QVERIFY(office.start({offlineStartupModulesProvider.overrideWithValue(std::shared_ptr<OfflineStartupModules>(offline)),
                              testing::shortTimeoutApiClients()}));
        chooseStoreAndDemoWeek();
        const testing::LoadFailureCase failing = testing::loadFailureCase(failure);
        office.server->fail(QStringLiteral("POST"), kHomeInvoiceSearch, failing.failure, failing.times);
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_VERIFY(w.visible(QStringLiteral("homeError")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("homeFailureMessage"))->text(), message);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("homeFailureTitle"))->text(), QStringLiteral("Không tải được tổng quan"));
        QVERIFY(!w.visible(QStringLiteral("overviewDashboard")));
        office.server->clearFailures();
        auto* retry = w.visible<QAbstractButton>(QStringLiteral("homeFailureRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
    }

    // Revenue and cash are what the overview exists to show: digits in a text read, a missing
    // cash payment is 0, and a figure that reads as no number says the load failed, with
    // "Thử lại", never DOANH SỐ 0đ.
    void figuresThatAreNoNumbersSayRetry_data() { testing::addFigureRows(); }
    void figuresThatAreNoNumbersSayRetry()
    {
        QFETCH(Json, value);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        chooseStoreAndDemoWeek();
        testing::Failure oneInvoice;
        oneInvoice.reshape = [value](Json& body) {
            Json invoice = body["data"].at(0);
            invoice.erase("payments");
            testing::setFigure(invoice, "amount", value);
            testing::setFigure(invoice, "payment_by_cash", value);
            body["data"] = Json::array({invoice});
            body["count"] = 1;
        };
        office.server->fail(QStringLiteral("POST"), kHomeInvoiceSearch, oneInvoice);
        HomeScreenWindow w(*office.container, QSize(1366, 800));
        if (readable) {
            QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
            QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), overviewMoneyText(expected));
            QCOMPARE(w.visibleText(QStringLiteral("overviewCashCardValue")), overviewMoneyText(expected));
            return;
        }
        QTRY_VERIFY(w.visible(QStringLiteral("homeError")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("homeFailureMessage"))->text(),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QVERIFY(!w.visible(QStringLiteral("overviewDashboard")));
        office.server->clearFailures();
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("homeFailureRetry")), Qt::LeftButton);
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
    }

    // A reply over the size a reply may have is refused unread: the overview says it is too
    // large to read, in either language, never that the server did not answer in time.
    void aReplyTooLargeSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("vi") << "vi" << QStringLiteral("Dữ liệu máy chủ trả về quá lớn, không đọc được.");
        QTest::newRow("en") << "en" << QStringLiteral("The server's answer is too large to read.");
    }
    void aReplyTooLargeSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        AppLocalizations::activate(Locale{language, {}});
        chooseStoreAndDemoWeek();
        office.server->fail(QStringLiteral("POST"), kHomeInvoiceSearch,
                            testing::Failure::oversizedBody(ApiConstants::maxResponseBytes + 4096));
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("homeError")), 60000);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("homeFailureMessage"))->text(), message);
    }

    // After the first frame the current account's offline database is opened and its sync
    // started, in that order and once; later size changes find it open.
    void offlineStartUpAfterTheFirstFrame()
    {
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_COMPARE(offline->steps, QStringList({"open 1", "sync account 1", "rebuild engine", "start 1"}));
        w.resize(QSize(1200, 800));
        settle();
        QCOMPARE(offline->steps.size(), 4);
    }

    // Nothing is opened: the database is open for the account already, or nobody is signed in.
    void offlineStartUpWithNothingToDo_data()
    {
        QTest::addColumn<bool>("alreadyOpen");
        QTest::newRow("already open") << true;
        QTest::newRow("signed out") << false;
    }
    void offlineStartUpWithNothingToDo()
    {
        QFETCH(bool, alreadyOpen);
        if (alreadyOpen)
            offline->openAccount = SignedInOwnerBackOffice::kAccountKey;
        else
            wait(office.container->read(sessionManagerProvider)->removeAccount(SignedInOwnerBackOffice::kAccountKey));
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        settle();
        QVERIFY(offline->steps.isEmpty());
    }

    // While the opening waits, changes of size start no second one.
    void offlineStartUpRunsOnceWhileInFlight()
    {
        offline->hold = async::Completion<>();
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_COMPARE(offline->steps, QStringList({"open 1"}));
        QVERIFY(w.screen->isOpeningOffline());
        w.resize(QSize(900, 700));
        settle();
        QCOMPARE(offline->steps, QStringList({"open 1"}));
        offline->hold->complete();
        QTRY_COMPARE(offline->steps, QStringList({"open 1", "sync account 1", "rebuild engine", "start 1"}));
        QVERIFY(!w.screen->isOpeningOffline());
    }

    // A failed opening only clears the flag; the next change of size tries again.
    void offlineStartUpRetriesAfterAFailure()
    {
        offline->openFailure = QStringLiteral("unable to open database file");
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_COMPARE(offline->steps, QStringList({"open 1"}));
        QVERIFY(!w.screen->isOpeningOffline());
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        offline->openFailure.reset();
        w.resize(QSize(1100, 768));
        QTRY_COMPARE(offline->steps, QStringList({"open 1", "open 1", "sync account 1", "rebuild engine", "start 1"}));
    }

    // The cards push their pages on top of "/home" with the period read at the tap; back
    // returns to the dashboard.
    void cardsOpenTheirPages()
    {
        chooseStoreAndDemoWeek();
        HomeRouterWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewSalesCard")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/sales-history?from=2026-12-07&to=2026-12-13"));
        QCOMPARE(w.router->state().queryParameter(QStringLiteral("from")).value_or(QString()), QStringLiteral("2026-12-07"));
        QVERIFY(w.visible(QStringLiteral("salesHistoryPage")));
        w.router->pop();
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QCOMPARE(w.router->location(), QStringLiteral("/home"));

        // The period changes after the dashboard was drawn: the next tap uses the new one.
        office.container->notifier(overviewDateRangeProvider)->set({QDate(2024, 12, 30).startOfDay(), QDate(2025, 1, 5).startOfDay()});
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewViewAllProducts")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/reports/products?from=2024-12-30&to=2025-01-05"));
        w.router->pop();
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewOrdersCard")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/unpaid-orders"));
        QVERIFY(w.router->canPop());
        // The cash card leads nowhere.
        w.router->pop();
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("overviewCashCard")), Qt::LeftButton);
        settle();
        QCOMPARE(w.router->location(), QStringLiteral("/home"));
    }

    // Pulling the dashboard down reloads the figures once; so does F5 (the phone size has no
    // refresh button).
    void pullToRefresh()
    {
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(400, 860));
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
        QVERIFY(!w.visible(QStringLiteral("homeRefreshButton")));
        const int before = invoiceSearches();
        auto* dashboard = w.visible<OverviewDesktopDashboard>(QStringLiteral("overviewDashboard"));
        QWidget* page = dashboard->widget();
        const QPoint from(200, 20);
        QTest::mousePress(page, Qt::LeftButton, {}, from);
        for (int moved = 10; moved <= 120; moved += 10)
            QTest::mouseMove(page, from + QPoint(0, moved));
        QTest::mouseRelease(page, Qt::LeftButton, {}, from + QPoint(0, 120));
        QTRY_COMPARE(invoiceSearches(), before + 1);
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_VERIFY(!w.visible(QStringLiteral("overviewDashboardPullIndicator")));
        QTest::keyClick(&w.window, Qt::Key_F5);
        QTRY_COMPARE(invoiceSearches(), before + 2);
    }

    // A theme chosen while "/home" is shown restyles it (and starts no second opening).
    void themeChangeRestyles()
    {
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(QStringLiteral("light"))->themeData());
        HomeScreenWindow w(*office.container, QSize(1024, 768));
        QTRY_COMPARE(offline->steps.size(), 4);
        const QString light = w.screen->styleSheet();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(QStringLiteral("dark"))->themeData());
        settle();
        const QString dark = QtThemeStyle::css(AppThemeData::current().colors().scaffoldBackground);
        QVERIFY(!light.contains(dark));
        QVERIFY(w.screen->styleSheet().contains(dark));
        QCOMPARE(offline->steps.size(), 4);
    }

    // "/home" in a light and a dark theme at the desktop, tablet and phone sizes, with the
    // demo week and empty (build/<preset>/src/features/home/screenshots/home).
    void screenshots_data() { brix::testing::addThemeAndSizeRows(); }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        brix::testing::applyBuiltInTheme(theme);
        const QString stem = brix::testing::screenshotStem(QStringLiteral("home"), theme, size);
        {
            HomeScreenWindow empty(*office.container, size);
            QTRY_VERIFY(empty.visible(QStringLiteral("overviewDashboard")));
            QTest::qWait(50);
            QVERIFY(empty.window.grab().save(stem + QStringLiteral("empty.png")));
        }
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, size);
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visibleText(QStringLiteral("overviewSalesCardValue")), QStringLiteral("885.500đ"));
        QTest::qWait(50);
        QVERIFY(w.window.grab().save(stem + QStringLiteral("figures.png")));
        auto* dashboard = w.visible<OverviewDesktopDashboard>(QStringLiteral("overviewDashboard"));
        QWidget* page = dashboard->widget();
        QVERIFY(page->grab().save(stem + QStringLiteral("figures_full.png")));
        // Half-way through a pull, then let go short of the trigger.
        QTest::mousePress(page, Qt::LeftButton, {}, QPoint(150, 20));
        for (int moved = 10; moved <= 60; moved += 10)
            QTest::mouseMove(page, QPoint(150, 20 + moved));
        QVERIFY(w.visible(QStringLiteral("overviewDashboardPullIndicator")));
        QVERIFY(w.window.grab().save(stem + QStringLiteral("pulling.png")));
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(150, 80));
        QVERIFY(!w.visible(QStringLiteral("overviewDashboardPullIndicator")));
    }
};

BRIX_TEST_CLASS(HomeScreenTest)
#include "home_screen_test.moc"
