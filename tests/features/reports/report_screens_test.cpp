#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/lifecycle/app_lifecycle_source.h"
#include "core/storage/account_storage.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/reports/presentation/screens/reports_screens.h"
#include "features/reports/presentation/shared/report_frames.h"
#include "features/reports/presentation/shared/report_grouped_lookup_tab.h"
#include "platform/routing/router.h"
#include "signed_in_owner_back_office.h"
#include "legibility.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::Failure;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// "/reports" and "/reports/:reportId" in a router, in a window of a given size.
struct ReportsRouterWindow {
    std::unique_ptr<Router> router;
    QWidget window;

    ReportsRouterWindow(ProviderContainer& container, const QSize& size, const QString& location)
    {
        std::vector<RouteNode> routes{RouteDef{
            QStringLiteral("/reports"),
            [&container](const RouterState& s) -> QWidget* { return new AdaptiveReportsMenuScreen(container, s.router); },
            {},
            {RouteDef{QStringLiteral(":reportId"),
                      [&container](const RouterState& s) -> QWidget* { return new ReportDetailEntryScreen(container, s); }}}}};
        RouterOptions options;
        options.initialLocation = location;
        router = std::make_unique<Router>(std::move(routes), options);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->widget());
        window.resize(size);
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
    template <class W = QWidget>
    W* anywhere(const QString& name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (W* widget : top->findChildren<W*>(name)) {
                if (widget->isVisible())
                    return widget;
            }
        }
        return nullptr;
    }
};

const QString kReportsStaffPath = QStringLiteral("/api/report/revenue/report2-employee");

}  // namespace

class ReportScreensTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

    void chooseStore()
    {
        AccountConfigUpdate store;
        store.locationId = SignedInOwnerBackOffice::kLocationId;
        wait(office.container->read(sessionManagerProvider)
                 ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, store));
    }

private slots:
    void init()
    {
        QVERIFY(office.start());
    }
    void cleanup()
    {
        ActiveTheme::instance().apply(nullptr);
        office.stop();
    }

    void menuFollowsTheWindow()
    {
        chooseStore();
        ReportsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/reports"));
        QTRY_VERIFY(w.visible(QStringLiteral("desktopReportsMenu")));
        QVERIFY(w.visible(QStringLiteral("reportsSplitMenu")));
        w.window.resize(420, 760);
        QTRY_VERIFY(w.visible(QStringLiteral("reportsMenuList")));
        QVERIFY(!w.visible(QStringLiteral("reportsMenuHeading")));
        w.window.resize(900, 760);
        QTRY_VERIFY(w.visible(QStringLiteral("reportsMenuHeading")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportsMenuTile_tax")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/reports/tax"));
        QVERIFY(w.router->canPop());
    }

    void staffReportLoadsAndFilters()
    {
        chooseStore();
        ReportsRouterWindow w(*office.container, QSize(1366, 800),
                              QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        QVERIFY(w.visible(QStringLiteral("reportsSplitMenu")));
        auto* table = w.visible<QTableView>(QStringLiteral("reportTable"));
        QVERIFY(table);
        QVERIFY(table->model()->rowCount() >= 1);
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("Trần Thị Thu Ngân"));
        QVERIFY(!w.visible<QAbstractButton>(QStringLiteral("reportExportButton"))->isEnabled());
        const Json body = office.server->requests(QStringLiteral("POST"), kReportsStaffPath).last().jsonBody();
        QCOMPARE(body["params"]["filter"]["invoice_date"]["lessEqual"], Json("2026-12-14 23:59:59"));

        // The filter: today for this device replaces the location.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportHeaderFilterButton")), Qt::LeftButton);
        QTRY_VERIFY(w.anywhere(QStringLiteral("reportDateFilter")));
        QVERIFY(w.anywhere<QAbstractButton>(QStringLiteral("reportDateFilterCustomTab")));
        QTest::mouseClick(w.anywhere<QAbstractButton>(QStringLiteral("reportDateFilterPresetTab")), Qt::LeftButton);
        QTest::mouseClick(w.anywhere<QAbstractButton>(QStringLiteral("reportDatePreset_0")), Qt::LeftButton);
        QTest::mouseClick(w.anywhere<QAbstractButton>(QStringLiteral("reportDeviceScope_this")), Qt::LeftButton);
        QTest::mouseClick(w.anywhere<QAbstractButton>(QStringLiteral("reportDateFilterApply")), Qt::LeftButton);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QTRY_COMPARE(w.router->location(),
                     QStringLiteral("/reports/staff?from=%1&to=%1&device=this").arg(today));
    }

    void dismissedFilterKeepsTheLocation()
    {
        chooseStore();
        const QString location = QStringLiteral("/reports/tax?from=2026-12-08&to=2026-12-14");
        ReportsRouterWindow w(*office.container, QSize(900, 760), location);
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportFilterButton")), Qt::LeftButton);
        QTRY_VERIFY(w.anywhere(QStringLiteral("reportDateFilter")));
        QTest::mouseClick(w.anywhere<QAbstractButton>(QStringLiteral("reportDateFilterClose")), Qt::LeftButton);
        QTRY_VERIFY(!w.anywhere(QStringLiteral("reportDateFilter")));
        QCOMPARE(w.router->location(), location);
    }

    void failureShowsRetry()
    {
        chooseStore();
        office.server->fail(QStringLiteral("POST"), kReportsStaffPath, Failure::status(500, QStringLiteral("Máy chủ lỗi")));
        ReportsRouterWindow w(*office.container, QSize(900, 760), QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportError")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportErrorMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportErrorRetry")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kReportsStaffPath).size(), 2);
    }

    void paymentLookupFiltersOnTheServer()
    {
        chooseStore();
        ReportsRouterWindow w(*office.container, QSize(1366, 800),
                              QStringLiteral("/reports/payment-methods?from=2026-12-08&to=2026-12-14"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        auto* table = w.visible<QTableView>(QStringLiteral("reportTable"));
        QCOMPARE(table->model()->rowCount(), 3);
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        QTRY_VERIFY(w.visible(QStringLiteral("reportLookupList")));
        auto* tab = static_cast<ReportGroupedLookupTab*>(w.visible(QStringLiteral("reportLookupTab")));
        tab->setFilterId(QStringLiteral("1"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportLookupList")));
        // The filtered lookup loads anew: its line may be hidden for a moment.
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("reportLookupFilterLine"))
                         ? w.visible<QLabel>(QStringLiteral("reportLookupFilterLine"))->text()
                         : QString(),
                     QStringLiteral("Đang lọc: Tiền mặt"));
        const RecordedRequest sent = office.server->lastRequest();
        QCOMPARE(sent.path, QStringLiteral("/api/report/revenue/report2-payment-lookup"));
        QCOMPARE(sent.jsonBody()["params"]["filter"]["payment_type"], Json("1"));
        auto* list = w.visible<QListView>(QStringLiteral("reportLookupList"));
        const int all = list->model()->rowCount();
        QVERIFY(all > 1);
        QVERIFY(brix::testing::clickAndType(w.visible<QLineEdit>(QStringLiteral("reportLookupSearch")), QStringLiteral("zzz")));
        QTRY_VERIFY(w.visible(QStringLiteral("reportLookupEmpty")));
        tab->setFilterId(QString());
        QTRY_VERIFY(w.visible<QLabel>(QStringLiteral("reportLookupFilterLine")) == nullptr);
    }

    void returnToForegroundReloadsOnce()
    {
        chooseStore();
        ReportsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        const auto posts = [this] { return office.server->requests(QStringLiteral("POST"), kReportsStaffPath).size(); };
        const qsizetype before = posts();
        AppLifecycleSource::instance().emitState(AppLifecycleState::resumed);
        QTest::qWait(50);
        QCOMPARE(posts(), before);
        AppLifecycleSource::instance().emitState(AppLifecycleState::hidden);
        AppLifecycleSource::instance().emitState(AppLifecycleState::resumed);
        QTRY_COMPARE(posts(), before + 1);
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
    }

    void unknownIdShowsThePlaceholder()
    {
        chooseStore();
        ReportsRouterWindow w(*office.container, QSize(420, 760), QStringLiteral("/reports/abc"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportCategoryPlaceholder")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportPlaceholderTitle"))->text(), QStringLiteral("Báo cáo"));
        QVERIFY(w.visible(QStringLiteral("reportPlaceholderBack")));
    }

    void withoutStoreTheSessionMessageShows()
    {
        ReportsRouterWindow w(*office.container, QSize(900, 760), QStringLiteral("/reports/customers"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportSessionMissing")));
        QCOMPARE(office.server->requestCount(), 0);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("report");
        for (const char* theme : {"light", "dark"}) {
            for (const QSize& size : {QSize(1366, 800), QSize(390, 800)}) {
                for (const char* report : {"products", "topping", "staff", "tax", "customers", "payment-methods", ""})
                    QTest::addRow("%s-%d-%s", theme, size.width(), report) << QString::fromLatin1(theme) << size
                                                                          << QString::fromLatin1(report);
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QFETCH(QString, report);
        chooseStore();
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/reports");
        QDir().mkpath(dir);
        const QString location = report.isEmpty() ? QStringLiteral("/reports")
                                                   : QStringLiteral("/reports/%1?from=2026-12-08&to=2026-12-14").arg(report);
        ReportsRouterWindow w(*office.container, size, location);
        if (!report.isEmpty())
            QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        QTest::qWait(50);
        const QString stem = QStringLiteral("%1/%2_%3_%4").arg(dir, theme).arg(size.width()).arg(report.isEmpty() ? "menu" : report);
        QVERIFY(w.window.grab().save(stem + QStringLiteral(".png")));
        // What is drawn: the theme's background, readable texts, the menu's entries.
        QCOMPARE(brix::testing::isDarkAt(&w.window, QPoint(2, w.window.height() - 2)), theme == QStringLiteral("dark"));
        QCOMPARE(brix::testing::illegibleTexts(&w.window), QStringList());
        if (report.isEmpty()) {
            const QStringList texts = brix::testing::shownTexts(&w.window);
            for (const char* entry : {"Sản phẩm", "Topping", "Thuế", "Phương thức thanh toán"})
                QVERIFY2(texts.contains(QString::fromUtf8(entry)), qPrintable(texts.join(QLatin1String(" | "))));
        }
        if (auto* tabs = w.visible<QTabBar>(QStringLiteral("reportTabs"))) {
            QVERIFY(brix::testing::clickTab(tabs, 1));
            QTRY_VERIFY(w.visible(QStringLiteral("reportLookupList")) || w.visible(QStringLiteral("reportLookupEmpty")));
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(stem + QStringLiteral("_lookup.png")));
            QCOMPARE(brix::testing::illegibleTexts(&w.window), QStringList());
        }
        if (report == QStringLiteral("staff")) {
            w.visible<QAbstractButton>(QStringLiteral("reportFilterButton"))->click();
            QTRY_VERIFY(w.anywhere(QStringLiteral("reportDateFilter")));
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(stem + QStringLiteral("_filter.png")));
            w.anywhere<QAbstractButton>(QStringLiteral("reportDateFilterCustomTab"))->click();
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(stem + QStringLiteral("_filter_custom.png")));
        }
    }
};

BRIX_TEST_CLASS(ReportScreensTest)

#include "report_screens_test.moc"
