#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/home/presentation/controllers/home_screen_logic.h"
#include "features/home/presentation/dashboard/overview_desktop_dashboard.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "features/home/presentation/screens/home_screens.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace brix;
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
        window.resize(size);
        screen->resize(size);
        window.show();
    }
    template <class W = QWidget>
    W* visible(const QString& name)
    {
        for (W* widget : window.findChildren<W*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
};

}  // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

    void chooseStoreAndDemoWeek()
    {
        AccountConfigUpdate store;
        store.locationId = SignedInOwnerBackOffice::kLocationId;
        wait(office.container->read(sessionManagerProvider)->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, store));
        office.container->notifier(overviewDatePresetProvider)->set(OverviewDatePreset::thisWeek);
        office.container->notifier(overviewDateRangeProvider)->set({QDate(2026, 12, 7).startOfDay(), QDate(2026, 12, 13).startOfDay()});
    }
    int invoiceSearches() { return int(office.server->requests(QStringLiteral("POST"), kHomeInvoiceSearch).size()); }

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup()
    {
        ActiveTheme::instance().apply(nullptr);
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
        HomeLifecycleRefresh logic;
        int refreshes = 0;
        for (AppLifecycleState state : states)
            refreshes += logic.onState(state) ? 1 : 0;
        QTEST(refreshes, "refreshes");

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
    }

    void figuresAndQuickFilter()
    {
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("overviewSalesCardValue"))->text(), QStringLiteral("885.500đ"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("overviewSalesCardCaption"))->text(), QStringLiteral("10 hoá đơn"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("overviewRevenueTotalLabel"))->text(), QStringLiteral("Tổng tuần này"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("overviewPaymentsTotal"))->text(), QStringLiteral("926.000đ"));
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
        QVERIFY(w.visible<QLabel>(QStringLiteral("homeErrorText"))->text().startsWith(QStringLiteral("Lỗi: ")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("homeRetryButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
    }

    // "/home" in a light and a dark theme at the desktop, tablet and phone sizes, with the
    // demo week and empty (build/<preset>/src/features/home/screenshots/home).
    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        for (const QString theme : {"light", "dark"})
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)})
                QTest::addRow("%s-%d", qPrintable(theme), size.width()) << theme << size;
    }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/home");
        QDir().mkpath(dir);
        const QString stem = QStringLiteral("%1/%2_%3_").arg(dir, theme).arg(size.width());
        {
            HomeScreenWindow empty(*office.container, size);
            QTRY_VERIFY(empty.visible(QStringLiteral("overviewDashboard")));
            QTest::qWait(50);
            QVERIFY(empty.window.grab().save(stem + QStringLiteral("empty.png")));
        }
        chooseStoreAndDemoWeek();
        HomeScreenWindow w(*office.container, size);
        QTRY_VERIFY(w.visible(QStringLiteral("overviewDashboard")));
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("overviewSalesCardValue"))->text(), QStringLiteral("885.500đ"));
        QTest::qWait(50);
        QVERIFY(w.window.grab().save(stem + QStringLiteral("figures.png")));
        auto* dashboard = w.visible<OverviewDesktopDashboard>(QStringLiteral("overviewDashboard"));
        QWidget* page = dashboard->widget();
        QVERIFY(page->grab().save(stem + QStringLiteral("figures_full.png")));
    }
};

BRIX_TEST_CLASS(HomeScreenTest)
#include "home_screen_test.moc"
