/*
 * Runs the application shell through a router and real widgets, and checks which drawer entries a
 * person gets, which one is marked active, what the app bar shows and what its buttons do. Most
 * cases build their own ShellFixture for a Person, move with go() and find widgets by object name,
 * so those names are part of what is tested. After a click that navigates, or a resize, settle()
 * runs before the outcome is read; results that arrive later are polled with the QTRY macros. A
 * few checks skip the fixture and call the drawer's free functions with plain values.
 */
#include "app/layouts/app_drawer.h"
#include "app/layouts/global_app_bar.h"
#include "app/layouts/main_layout.h"
#include "../app_test_support.h"
#include "core/desktop/desktop_window_providers.h"
#include "fake_window_manager.h"
#include "features/home/presentation/providers/overview_date_presets.h"
#include "features/reports/domain/report_menu_item.h"
#include "core/locale/localization_notifier.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

using namespace brix;
using brix::testing::Person;
using brix::testing::ShellFixture;

namespace {

// Opens the drawer and leaves it open, then returns the object names of its entries. The current
// location must be one that shows the main layout, so callers navigate first.
QStringList entryNames(ShellFixture& f)
{
    auto* layout = f.visible<MainLayout>(QStringLiteral("mainLayout"));
    layout->openDrawer();
    QStringList names;
    // findChildren() walks the children in their parent's order, so comparing the result with a
    // list checks the order of the entries as well as which ones exist. The name prefix drops any
    // other buttons the drawer holds.
    for (auto* entry : layout->drawer()->findChildren<QAbstractButton*>())
        if (entry->objectName().startsWith(QStringLiteral("drawerEntry")))
            names << entry->objectName();
    return names;
}

// Searches from the router's root widget and takes no notice of visibility, so it can find an
// entry in a closed drawer. The result is null when no button has that name, for example when the
// person has no right to the entry.
QAbstractButton* entry(ShellFixture& f, const char* name)
{
    return f.router->widget()->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

}  // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, so the two must be renamed together.
class MainLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // An owner and a staff manager get the same six entries. Plain staff lose Overview and
    // Reports, and the other four keep their relative order.
    void drawerEntriesFollowRights_data()
    {
        QTest::addColumn<Person>("person");
        QTest::addColumn<QStringList>("entries");
        const QStringList all{"drawerEntryOverview", "drawerEntrySales",     "drawerEntryReports",
                              "drawerEntryProducts", "drawerEntryCustomers", "drawerEntrySettings"};
        QTest::newRow("owner") << Person::owner << all;
        QTest::newRow("staff manager") << Person::staffManager << all;
        QTest::newRow("staff") << Person::staff
                               << QStringList{"drawerEntrySales", "drawerEntryProducts", "drawerEntryCustomers",
                                              "drawerEntrySettings"};
    }
    void drawerEntriesFollowRights()
    {
        QFETCH(Person, person);
        QFETCH(QStringList, entries);
        ShellFixture f(person);
        f.go(QStringLiteral("/customers"));
        QCOMPARE(entryNames(f), entries);
        // The entry keeps its destination in a dynamic property. Sales is in all three lists, so
        // this holds in each row.
        QCOMPARE(entry(f, "drawerEntrySales")->property("route").toString(), QStringLiteral("/table-pos"));
    }

    // A location's first segment does not settle the area: "/home/settings/store-info" belongs to
    // Settings and not to Overview, while "/sales-history" and "/unpaid-orders" belong to Reports
    // although their paths do not start with "/reports".
    void activeEntry_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("active");
        QTest::newRow("home") << "/home" << "drawerEntryOverview";
        QTest::newRow("settings page") << "/home/settings/store-info" << "drawerEntrySettings";
        QTest::newRow("sales history") << "/sales-history" << "drawerEntryReports";
        QTest::newRow("report") << "/reports/tax" << "drawerEntryReports";
        QTest::newRow("unpaid orders") << "/unpaid-orders" << "drawerEntryReports";
        QTest::newRow("topping") << "/products/toppings/3" << "drawerEntryProducts";
        QTest::newRow("selling") << "/table-pos" << "drawerEntrySales";
        QTest::newRow("customer groups") << "/customers/groups" << "drawerEntryCustomers";
    }
    void activeEntry()
    {
        QFETCH(QString, location);
        QFETCH(QString, active);
        ShellFixture f(Person::owner);
        f.go(location);
        // Collects every active entry instead of asking only the expected one. If
        // "/home/settings/store-info" lit both Overview and Settings, the list would hold two
        // names and the comparison would fail.
        QStringList activeOnes;
        for (const QString& name : entryNames(f))
            if (entry(f, name.toLatin1().constData())->property("active").toBool())
                activeOnes << name;
        QCOMPARE(activeOnes, QStringList{active});
    }

    // The matching rule without a shell: the entry's route comes first, the current location
    // second. A longer path counts only when the route ends at a slash, so "/reportsx" and
    // "/products-old" do not match, and "/home" does not claim the settings beneath it.
    void activeRule()
    {
        QVERIFY(isDrawerEntryActive(QStringLiteral("/reports"), QStringLiteral("/unpaid-orders/4")));
        QVERIFY(!isDrawerEntryActive(QStringLiteral("/reports"), QStringLiteral("/reportsx")));
        QVERIFY(!isDrawerEntryActive(QStringLiteral("/home"), QStringLiteral("/home/settings")));
        QVERIFY(!isDrawerEntryActive(QStringLiteral("/products"), QStringLiteral("/products-old")));
    }

    void tappingAnEntryClosesTheDrawerAndGoes()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/home"));
        auto* layout = f.visible<MainLayout>(QStringLiteral("mainLayout"));
        // Uses the bar's own button and not openDrawer(), so the button's connection to the drawer
        // is tested on the way.
        QTest::mouseClick(f.visible<QToolButton>(QStringLiteral("appBarLeadingButton")), Qt::LeftButton);
        QVERIFY(layout->isDrawerOpen());
        QTest::mouseClick(entry(f, "drawerEntryCustomers"), Qt::LeftButton);
        f.settle();
        // Closing is checked by itself, because arriving at "/customers" would not prove that the
        // drawer went away.
        QVERIFY(!layout->isDrawerOpen());
        QCOMPARE(f.router->location(), QStringLiteral("/customers"));
    }

    // One drawer is taken through a whole keyboard visit, so each step depends on the focus left
    // by the one before. The focus widget is read again for every key, because the previous key
    // may have moved it.
    void theDrawerWorksFromTheKeyboard()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/home"));
        auto* layout = f.visible<MainLayout>(QStringLiteral("mainLayout"));
        auto* opener = f.visible<QToolButton>(QStringLiteral("appBarLeadingButton"));
        // QApplication::focusWidget() gives a widget only while the application has keyboard
        // focus, so the window is activated before any focus is compared.
        layout->window()->activateWindow();
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(layout->isDrawerOpen());
        // The keyboard starts on the current area's entry and moves down the list.
        QCOMPARE(QApplication::focusWidget(), entry(f, "drawerEntryOverview"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), entry(f, "drawerEntrySales"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), entry(f, "drawerEntryOverview"));
        // Escape closes it and gives the keyboard back to the menu button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!layout->isDrawerOpen());
        QCOMPARE(QApplication::focusWidget(), opener);
        // Enter on an entry goes there.
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(layout->isDrawerOpen());
        // The location is still "/home", so the reopened drawer starts at Overview again. Four
        // steps pass Sales, Reports and Products and stop at Customers, the fifth of the owner's
        // six entries; the count must change if an entry is added or removed before it.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), entry(f, "drawerEntryCustomers"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        f.settle();
        QVERIFY(!layout->isDrawerOpen());
        QCOMPARE(f.router->location(), QStringLiteral("/customers"));
    }

    // The sell-location parameter replaces the address when it has text, whether it is a record
    // with "param_value" or a plain string. Spaces around it are trimmed, so " 5 Hai Bà Trưng " is
    // shown as "5 Hai Bà Trưng", and a value of spaces alone falls back to the address shown
    // without parameters.
    void drawerHeader_data()
    {
        QTest::addColumn<QString>("parameters");  // empty: none
        QTest::addColumn<QString>("address");
        QTest::newRow("no parameters") << "" << "12 Lý Tự Trọng, Quận 1";
        QTest::newRow("blank parameter")
            << R"({"SP_SELL_LOCATION_ADDRESS":{"param_value":"   "}})" << "12 Lý Tự Trọng, Quận 1";
        QTest::newRow("parameter record")
            << R"({"SP_SELL_LOCATION_ADDRESS":{"param_value":" 5 Hai Bà Trưng "}})" << "5 Hai Bà Trưng";
        QTest::newRow("plain parameter") << R"({"SP_SELL_LOCATION_ADDRESS":"7 Lê Lợi"})" << "7 Lê Lợi";
    }
    void drawerHeader()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, address);
        // Stays nullopt unless the row has parameters, which keeps having no parameters apart from
        // having one that is blank.
        std::optional<SystemParameters> values;
        if (!parameters.isEmpty())
            values = Json::parse(parameters.toStdString());
        ShellFixture f(Person::owner, values);
        f.go(QStringLiteral("/customers"));
        f.visible<MainLayout>(QStringLiteral("mainLayout"))->openDrawer();
        // The store name is the same in every row: the parameter changes the address alone.
        QCOMPARE(f.visible<QLabel>(QStringLiteral("drawerStoreName"))->text(), QStringLiteral("Cà phê Hạt Dẻ"));
        QCOMPARE(f.visible<QLabel>(QStringLiteral("drawerStoreAddress"))->text(), address);
    }

    // With neither account nor config the address is empty and the financial rights count as
    // granted. Those rights give the full drawer of six entries, the same number the owner has
    // above.
    void drawerWithoutSession()
    {
        QCOMPARE(drawerStoreAddress(std::nullopt), QString());
        QVERIFY(drawerFinancialRights(std::nullopt, std::nullopt));
        QCOMPARE(drawerEntries(true, QStringLiteral("/table-pos")).size(), 6);
    }

    // The two text columns are the title before and after switching to English. The report rows
    // expect the Vietnamese name in both, as those titles do not follow the language. Empty texts
    // mark pages for which the bar has no title, and the last row shows that a query does not
    // disturb the lookup.
    void titles_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        QTest::newRow("settings") << "/home/settings" << "Cài đặt" << "Settings";
        QTest::newRow("products") << "/products" << "Sản phẩm" << "Products";
        QTest::newRow("all products") << "/products/all" << "Tất cả sản phẩm" << "All products";
        QTest::newRow("customers") << "/customers" << "Khách hàng" << "Customers";
        QTest::newRow("all customers") << "/customers/all" << "Tất cả khách hàng" << "All customers";
        QTest::newRow("groups") << "/customers/groups" << "Nhóm khách hàng" << "Customer groups";
        QTest::newRow("unpaid") << "/unpaid-orders" << "Đơn hàng chưa thanh toán" << "Unpaid orders";
        QTest::newRow("reports") << "/reports" << "Báo cáo" << "Reports";
        QTest::newRow("invoices report") << "/reports/invoices" << "Hóa đơn" << "Hóa đơn";
        QTest::newRow("payment report") << "/reports/payment-methods" << "Phương thức thanh toán"
                                        << "Phương thức thanh toán";
        QTest::newRow("report not in the menu") << "/reports/revenue" << "" << "";
        QTest::newRow("store info") << "/home/settings/store-info" << "" << "";
        QTest::newRow("groups with query") << "/customers/groups?x=1" << "Nhóm khách hàng" << "Customer groups";
    }
    void titles()
    {
        QFETCH(QString, location);
        QFETCH(QString, vi);
        QFETCH(QString, en);
        ShellFixture f(Person::owner);
        f.go(location);
        // The label is looked up once and read again after the language change, so the bar has to
        // update this same label and not replace it.
        auto* title = f.visible<QLabel>(QStringLiteral("appBarTitle"));
        QVERIFY(title);
        // Reads "fullText" because text() may hold a shortened title when the bar is narrow.
        QCOMPARE(title->property("fullText").toString(), vi);
        // Waits for the locale change itself to finish; the label may follow a little later, so
        // the English title is polled.
        brix::testing::wait(f.container->notifier(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        QTRY_COMPARE(title->property("fullText").toString(), en);
    }

    // Every route's title, at the three window sizes, from the page a person lands on: the
    // whole title when it fits the room the bar gives it, else elided within that room.
    void titlesAreElidedOnlyWhenTheyDoNotFit_data()
    {
        QTest::addColumn<Person>("person");
        QTest::addColumn<QSize>("size");
        const QList<std::pair<const char*, QSize>> sizes{
            {"desktop", QSize(1366, 800)}, {"tablet", QSize(800, 1280)}, {"phone", QSize(390, 844)}};
        for (const auto& [name, size] : sizes) {
            // addRow() takes a printf-style format, so the rows read "staff, phone" and so on: two
            // people at three sizes make six rows.
            QTest::addRow("staff, %s", name) << Person::staff << size;
            QTest::addRow("owner, %s", name) << Person::owner << size;
        }
    }
    void titlesAreElidedOnlyWhenTheyDoNotFit()
    {
        QFETCH(Person, person);
        QFETCH(QSize, size);
        ShellFixture f(person);
        // The size is set before any navigation, so the landing page is measured at it too.
        f.router->widget()->resize(size);
        f.settle();
        QStringList locations{QString()};  // first the page the person lands on
        locations << QStringLiteral("/home/settings") << QStringLiteral("/products") << QStringLiteral("/products/all")
                  << QStringLiteral("/customers") << QStringLiteral("/customers/all")
                  << QStringLiteral("/customers/groups") << QStringLiteral("/unpaid-orders") << QStringLiteral("/reports");
        for (const ReportMenuItem& report : ReportMenuItem::items())
            locations << report.route;
        int checked = 0;
        for (const QString& location : locations) {
            // An empty location means no navigation: the page the fixture opened on is measured as
            // it stands.
            if (!location.isEmpty())
                f.go(location);
            auto* title = f.visible<QLabel>(QStringLiteral("appBarTitle"));
            if (!title)
                continue;  // the overview title
            const QString full = title->property("fullText").toString();
            // The title is measured with the label's own font against its contents rectangle, so
            // the test follows whatever style and margins the bar has.
            const QFontMetrics metrics(title->font());
            const int room = title->contentsRect().width();
            // Names the location really reached. For staff that can differ from the one asked for,
            // as report paths lead them to "/products", and one title may then be measured several
            // times.
            const QString where = f.router->location() + QStringLiteral(": ") + title->text();
            // With 120 pixels of room, a title 120 wide must be shown whole. One of 121 must end
            // in the ellipsis character, and the shortened text must itself fit in 120.
            if (metrics.horizontalAdvance(full) <= room) {
                QVERIFY2(title->text() == full, qPrintable(where));
            } else {
                QVERIFY2(title->text().endsWith(QChar(0x2026)), qPrintable(where));
                QVERIFY2(metrics.horizontalAdvance(title->text()) <= room, qPrintable(where));
            }
            ++checked;
        }
        // Pages without the title label are skipped, so without this minimum the test could pass
        // having measured nothing.
        QVERIFY(checked >= 5);
    }

    // Sets the range on its provider directly, leaving the period sheet out of it. The expected
    // text is written in full and so fixes the format: day before month, two digits each, joined
    // by an en dash.
    void overviewTitleShowsThePeriod()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/home"));
        QVERIFY(f.visible(QStringLiteral("homeOverviewTitle")));
        QCOMPARE(f.visible<QLabel>(QStringLiteral("homeOverviewTitleText"))->text(), QStringLiteral("Tổng quan"));
        f.container->notifier(overviewDateRangeProvider)
            ->set({QDate(2025, 3, 1).startOfDay(), QDate(2025, 3, 14).startOfDay()});
        QTRY_COMPARE(f.visible<QLabel>(QStringLiteral("homeOverviewPeriod"))->text(),
                     QStringLiteral("01/03/2025 – 14/03/2025"));
    }

    // The limit lies between 979, where the button shows, and 980, where it does not. The products
    // row is narrower still and shows none, so width alone is not enough.
    void periodButtonOnlyOnNarrowHome_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("home 979") << "/home" << 979 << true;
        QTest::newRow("home 980") << "/home" << 980 << false;
        QTest::newRow("products 800") << "/products" << 800 << false;
    }
    void periodButtonOnlyOnNarrowHome()
    {
        QFETCH(QString, location);
        QFETCH(int, width);
        QFETCH(bool, shown);
        ShellFixture f(Person::owner);
        f.go(location);
        f.router->widget()->resize(width, 700);
        f.settle();
        // findChild() also returns hidden widgets, which the rows expecting no button need: the
        // button exists there too and only isVisible() differs.
        auto* period = f.router->widget()->findChild<QToolButton*>(QStringLiteral("appBarPeriodButton"));
        QCOMPARE(period->isVisible(), shown);
    }

    void periodSheetChangesTheDatesUnderTheTitle()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/home"));
        // 900 is below the 980 limit, so the period button is on screen to be clicked.
        f.router->widget()->resize(900, 700);
        f.settle();
        auto* period = f.router->widget()->findChild<QToolButton*>(QStringLiteral("appBarPeriodButton"));
        QTest::mouseClick(period, Qt::LeftButton);
        QTRY_VERIFY(f.visible(QStringLiteral("overviewPeriodSheet")));
        QTest::mouseClick(f.visible<QAbstractButton>(QStringLiteral("periodThisWeekButton")), Qt::LeftButton);
        // The week depends on the day the test runs, so the expected text comes from the same
        // clock and formatter as the bar. This checks that the choice reaches the title; the
        // format is fixed by overviewTitleShowsThePeriod.
        const OverviewDateRange week = overviewRangeThisWeek(SystemClock::instance());
        QTRY_COMPARE(f.visible<QLabel>(QStringLiteral("homeOverviewPeriod"))->text(),
                     overviewBarDateSubtitle(AppLocalizations::of(), week, AppLocalizations::of().locale()));

        QTest::mouseClick(period, Qt::LeftButton);
        QTRY_VERIFY(f.visible(QStringLiteral("overviewPeriodSheet")));
        QTest::mouseClick(f.visible<QAbstractButton>(QStringLiteral("periodCustomButton")), Qt::LeftButton);
        QTRY_VERIFY(f.visible(QStringLiteral("overviewRangePicker")));
        const QDate today = SystemClock::instance().now().date();
        f.visible<QCalendarWidget>(QStringLiteral("overviewRangePickerFromCalendar"))->setSelectedDate(today);
        // The end is put before the start on purpose, and the applied range must come out in
        // order. If today were 14/03/2025, the picks would be 14/03 and 11/03 and the title
        // "11/03/2025 – 14/03/2025".
        f.visible<QCalendarWidget>(QStringLiteral("overviewRangePickerToCalendar"))->setSelectedDate(today.addDays(-3));
        QTest::mouseClick(f.visible<QAbstractButton>(QStringLiteral("overviewRangePickerApplyButton")), Qt::LeftButton);
        QTRY_COMPARE(f.visible<QLabel>(QStringLiteral("homeOverviewPeriod"))->text(),
                     today.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" – ")
                         + today.toString(QStringLiteral("dd/MM/yyyy")));
    }

    // Both halves end at "/home" for different reasons: push() keeps "/home" beneath the new page,
    // so back returns to it, while go() leaves nothing beneath and the button falls back to
    // "/home".
    void unpaidOrdersHasABackArrow()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/home"));
        auto task = f.router->push(QStringLiteral("/unpaid-orders"));
        f.settle();
        auto* leading = f.visible<QToolButton>(QStringLiteral("appBarLeadingButton"));
        // The same button serves as menu and as back arrow, and its "back" property tells which it
        // is now.
        QVERIFY(leading->property("back").toBool());
        QTest::mouseClick(leading, Qt::LeftButton);
        f.settle();
        QCOMPARE(f.router->location(), QStringLiteral("/home"));
        // A click that went back must not open the drawer as well.
        QVERIFY(!f.visible<MainLayout>(QStringLiteral("mainLayout"))->isDrawerOpen());

        // Nothing to go back to: it goes to "/home".
        f.go(QStringLiteral("/unpaid-orders"));
        QTest::mouseClick(f.visible<QToolButton>(QStringLiteral("appBarLeadingButton")), Qt::LeftButton);
        f.settle();
        QCOMPARE(f.router->location(), QStringLiteral("/home"));
    }

    // Starts outside "/home", so reaching "/home/settings" shows that the button goes there from
    // another area.
    void settingsButtonGoesToSettings()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/products"));
        QTest::mouseClick(f.visible<QToolButton>(QStringLiteral("appBarSettingsButton")), Qt::LeftButton);
        f.settle();
        QCOMPARE(f.router->location(), QStringLiteral("/home/settings"));
    }

    void doubleClickOnTheBarMaximises()
    {
        // The test keeps its own pointer to the fake so that it can read the recorded calls after
        // the shell has used it. The cast gives the override the interface type in place of the
        // fake's own.
        auto wm = std::make_shared<brix::testing::FakeWindowManager>();
        ShellFixture f(Person::owner, std::nullopt,
                       {windowManagerProvider.overrideWithValue(std::shared_ptr<WindowManager>(wm))});
        f.go(QStringLiteral("/customers"));
        // The double click lands on the title label, so the label must not swallow it.
        QTest::mouseDClick(f.visible<QLabel>(QStringLiteral("appBarTitle")), Qt::LeftButton);
        // Compares the whole list, so a second "maximize" or any other recorded call fails too.
        QCOMPARE(wm->calls, QStringList{"maximize"});
    }
};

BRIX_TEST_CLASS(MainLayoutTest)
#include "main_layout_test.moc"
