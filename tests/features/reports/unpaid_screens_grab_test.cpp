/*
 * Draws the unpaid orders hub and report in a real window and checks that their rows can be seen
 * and read. Each data row names a theme, a window size and a screen. The test applies the theme,
 * starts the office, opens a router window at the screen's route, then visits both tabs and
 * inspects the list on each. The theme is set before the window is built and reset after it is
 * gone, so one row's look does not leak into the next.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_hub_screen.h"
#include "signed_in_owner_back_office.h"
#include "legibility.h"
#include "test_registry.h"
#include "typing.h"
#include "unpaid_orders_fixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::settle;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

class UnpaidScreensGrabTest : public QObject, private brix::testing::UnpaidOrdersFixture {
    Q_OBJECT

private slots:
    // There is no matching init(): the test starts the office itself, once the theme is in place.
    // QtTest runs cleanup() after each data row, also when a check failed.
    void cleanup() { office.stop(); }

    // The hub and the report show their rows on both tabs, in both themes, on the desktop and
    // a phone, every text readable; with BRIX_GRAB_DIR set they are also saved as PNGs.
    void unpaidScreensShowTheirRows_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("screen");
        // 2 themes x 2 sizes x 2 screens give 8 rows, named like "light-1366-hub".
        for (const char* theme : {"light", "dark"}) {
            for (const QSize size : {QSize(1366, 800), QSize(400, 760)}) {
                for (const char* screen : {"hub", "report"})
                    QTest::addRow("%s-%d-%s", theme, size.width(), screen) << QString::fromLatin1(theme) << size
                                                                          << QString::fromLatin1(screen);
            }
        }
    }
    void unpaidScreensShowTheirRows()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QFETCH(QString, screen);
        const QString dir = qEnvironmentVariable("BRIX_GRAB_DIR");
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        // A failing QVERIFY returns from the function at once, so the reset sits in a guard that
        // runs on any return. The guard is declared before the window and is therefore destroyed
        // after it: the theme is not changed under a living window.
        const auto restore = qScopeGuard([] { ActiveTheme::instance().apply(nullptr); });
        QVERIFY(office.start());
        office.chooseStore();
        ProviderContainer& c = *office.container;
        const bool hub = screen == QStringLiteral("hub");
        // Both routes are registered and the screen column only picks the starting one. The
        // lambdas hold the container by reference, which is valid because it belongs to office and
        // outlives the window.
        brix::testing::RouterWindow w(
            {RouteDef{QStringLiteral("/unpaid-orders"),
                      [&c](const RouterState& s) -> QWidget* { return new UnpaidOrdersScreen(c, s.router); }},
             RouteDef{QStringLiteral("/reports/unpaid-orders"),
                      [&c](const RouterState& s) -> QWidget* {
                          return new UnpaidOrderReportScreen(c, s.router, SignedInOwnerBackOffice::kAccountKey, 1);
                      }}},
            hub ? QStringLiteral("/unpaid-orders") : QStringLiteral("/reports/unpaid-orders"), size);
        QWidget& window = w.window;
        const auto shown = [&w](const QString& name) { return w.visible(name); };
        const QString prefix = hub ? QStringLiteral("unpaidHub") : QStringLiteral("unpaidReport");
        // Waits for a widget by name before looking for the tab bar, as the screen's content may
        // appear only after its orders have loaded.
        QTRY_VERIFY(shown(hub ? QStringLiteral("unpaidHubReportTab") : QStringLiteral("unpaidReportLoadedView")));
        auto* tabs = qobject_cast<QTabBar*>(shown(hub ? QStringLiteral("unpaidHubTabs") : QStringLiteral("reportTabs")));
        QVERIFY(tabs);
        for (int tab = 0; tab < 2; ++tab) {
            QVERIFY(brix::testing::clickTab(tabs, tab));
            // The list's name is built from screen and tab: the hub's first tab gives
            // "unpaidHubHierarchyView", the report's second "unpaidReportLookupList".
            const QString listName = prefix + (tab == 0 ? QStringLiteral("HierarchyView") : QStringLiteral("LookupList"));
            QTRY_VERIFY(shown(listName));
            auto* list = qobject_cast<QAbstractItemView*>(shown(listName));
            QVERIFY(list);
            // The list can be visible before its model is filled, so the row count is polled
            // instead of checked once.
            QTRY_VERIFY(list->model()->rowCount() > 0);
            settle();
            // The first row is drawn where it can be seen.
            const QRect first = list->visualRect(list->model()->index(0, 0));
            // A filled model alone does not prove that anything is drawn: the row could have no
            // height or lie outside the viewport. A partly visible row is enough.
            QVERIFY(!first.isEmpty());
            QVERIFY(list->viewport()->rect().intersects(first));
            QCOMPARE(brix::testing::illegibleTexts(&window), QStringList());
            // Samples one point near the bottom left corner, (2, 798) in a window 800 high, to see
            // that the background follows the theme.
            QCOMPARE(brix::testing::isDarkAt(&window, QPoint(2, window.height() - 2)), theme == QStringLiteral("dark"));
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                // A saved picture is named like unpaid_hub_light_tab0_1366x800.png, so no two rows
                // or tabs overwrite each other.
                QVERIFY(window.grab().save(QStringLiteral("%1/unpaid_%2_%3_tab%4_%5x%6.png")
                                               .arg(dir, screen, theme)
                                               .arg(tab)
                                               .arg(size.width())
                                               .arg(size.height())));
            }
        }
    }
};

BRIX_TEST_CLASS(UnpaidScreensGrabTest)
#include "unpaid_screens_grab_test.moc"
