/*
 * Sends a real router to locations and checks where it ends up and which screen is showing, known
 * by its object name. The cases cover the route table, the landing page of each person, the values
 * screens receive from path, query and extra data, going back, a change of language, and a router
 * built anew. Each builds its own ShellFixture; location() then gives the place reached after
 * redirects, and visible() the widget on screen. Screens are looked up again after each
 * navigation, since the earlier page may be gone.
 */
#include "../app_test_support.h"
#include "common_widgets/plain_page.h"
#include "features/customers/presentation/screens/customers_screens.h"
#include "features/settings/presentation/shared/adaptive_settings_page.h"
#include "features/toppings_discounts/presentation/screens/toppings_discounts_screens.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "core/locale/localization_notifier.h"
#include "test_registry.h"

#include <QLabel>

using namespace brix;
using brix::testing::Person;
using brix::testing::ShellFixture;

class AppRouterTest : public QObject {
    Q_OBJECT
private slots:
    // Every location of the table reaches its screen (or its plain page), never the error page.
    void everyRouteReachesItsScreen_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("finalLocation");
        const QList<std::pair<const char*, const char*>> routes{
            {"/home", "homeScreen"},
            {"/home/settings", "adaptiveSettingsScreen"},
            {"/home/settings/store-info", "adaptiveStoreInfoScreen"},
            {"/home/settings/store-setup", "adaptiveStoreSetupScreen"},
            {"/home/settings/store-setup/table-layout", "adaptiveStoreTableLayoutConfigScreen"},
            {"/home/settings/store-setup/menu-config", "adaptiveStoreMenuConfigScreen"},
            {"/home/settings/store-setup/sales-interface", "adaptiveStoreSalesInterfaceScreen"},
            {"/home/settings/login-account", "adaptiveLoginAccountScreen"},
            {"/home/settings/login-account/change-password", "adaptiveChangePasswordScreen"},
            {"/home/settings/staff", "adaptiveStaffListScreen"},
            {"/home/settings/staff/new", "adaptiveStaffNewScreen"},
            {"/home/settings/staff/u-9", "adaptiveStaffEditScreen"},
            {"/home/settings/tax-management", "adaptiveTaxManagementScreen"},
            {"/home/settings/topping", "adaptiveToppingSettingsScreen"},
            {"/home/settings/print-invoice", "adaptiveInvoicePrintSettingsScreen"},
            {"/home/settings/print-invoice/bluetooth-scan", "adaptiveBluetoothDevicesScanScreen"},
            {"/home/settings/print-label", "adaptiveLabelPrintSettingsScreen"},
            {"/home/settings/print-label/add-printer", "adaptiveAddLabelPrinterScreen"},
            {"/home/settings/table-management", "adaptiveTableManagementScreen"},
            {"/home/settings/table-management/all-tables", "adaptiveAllTablesScreen"},
            {"/home/settings/table-management/all-tables/t1", "adaptiveEditTableScreen"},
            {"/home/settings/table-management/areas", "adaptiveAreasListScreen"},
            {"/home/settings/table-management/areas/a1", "adaptiveEditAreaScreen"},
            {"/home/settings/account-management", "adaptiveAccountManagementSettingsScreen"},
            {"/home/settings/store-data", "adaptiveStoreDataScreen"},
            {"/home/settings/store-data/products", "adaptiveStoreDataProductsScreen"},
            {"/home/settings/store-data/customers", "adaptiveStoreDataCustomersScreen"},
            {"/home/settings/store-data/transactions", "adaptiveStoreDataTransactionsScreen"},
            {"/home/settings/store-data/all", "adaptiveStoreDataAllScreen"},
            {"/table-pos", "adaptiveTablePosScreen"},
            {"/reports", "adaptiveReportsMenuScreen"},
            {"/reports/tax", "reportDetailEntryScreen"},
            {"/sales-history", "adaptiveSalesHistoryScreen"},
            {"/unpaid-orders", "unpaidOrdersScreen"},
            {"/products", "adaptiveProductsMenuScreen"},
            {"/products/all", "adaptiveProductListScreen"},
            {"/products/toppings", "adaptiveToppingListScreen"},
            {"/products/toppings/3", "toppingEditScreen"},
            {"/products/toppings/3/linked", "toppingLinkedProductsScreen"},
            {"/products/discounts", "adaptiveDiscountListScreen"},
            {"/products/discounts/d2", "discountEditScreen"},
            {"/customers", "adaptiveCustomersMenuScreen"},
            {"/customers/all", "adaptiveCustomerListScreen"},
            {"/customers/all/c5", "adaptiveCustomerDetailScreen"},
            {"/customers/all/c5/edit", "adaptiveCustomerEditScreen"},
            {"/customers/groups", "adaptiveCustomerGroupsScreen"},
            {"/customers/groups/new", "adaptiveCustomerCategoryFormScreen"},
            {"/customers/groups/12/edit", "adaptiveCustomerCategoryFormScreen"},
            {"/login?mode=add", "adaptiveLoginScreen"},
        };
        // The location serves as row name, input and expected result, so this list is only for
        // paths that an owner with a store reaches unchanged. Paths that are redirected need a row
        // of their own below.
        for (const auto& [location, screen] : routes)
            QTest::newRow(location) << location << screen << location;
        // These four are redirected for a signed-in owner with a store. Plain "/login" goes home,
        // while "/login?mode=add" in the list above stays where it is.
        QTest::newRow("root") << "/" << "homeScreen" << "/home";
        QTest::newRow("pos") << "/pos" << "adaptiveTablePosScreen" << "/table-pos";
        QTest::newRow("login") << "/login" << "homeScreen" << "/home";
        QTest::newRow("initialization") << "/initialization" << "homeScreen" << "/home";
    }
    void everyRouteReachesItsScreen()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QString, finalLocation);
        // The owner has a store and full rights, so no path in the table is turned away for want
        // of either.
        ShellFixture f(Person::owner);
        f.go(location);
        // The query is part of the location, so "/login?mode=add" has to come back complete.
        QCOMPARE(f.router->location(), finalLocation);
        QVERIFY2(f.visible(screen), qPrintable(screen));
        QVERIFY(!f.visible(QStringLiteral("routerErrorPage")));
        // Checks the frame both ways: the main layout must surround every page in the table except
        // login, where it must be absent.
        QCOMPARE(f.visible(QStringLiteral("mainLayout")) != nullptr, !finalLocation.startsWith(QStringLiteral("/login")));
    }

    void unknownLocationsShowTheErrorPage_data()
    {
        QTest::addColumn<QString>("location");
        // This path is first rewritten to "/table-pos/x", as the redirect tests show, and no route
        // matches that. The second row is unknown from the start.
        QTest::newRow("beneath pos") << "/pos/x";
        QTest::newRow("unknown") << "/nowhere";
    }
    void unknownLocationsShowTheErrorPage()
    {
        QFETCH(QString, location);
        ShellFixture f(Person::owner);
        f.go(location);
        auto* error = f.visible<QLabel>(QStringLiteral("routerErrorPage"));
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("Không tìm thấy trang này."));
        // The error page replaces the main layout as well, so there is no drawer or app bar around
        // it.
        QVERIFY(!f.visible(QStringLiteral("mainLayout")));
    }

    // The landings agree with what app_redirect_test expects when each of these people asks for
    // "/home": staff are moved on to "/products", and an owner without a store to
    // "/initialization".
    void whereEachPersonLands_data()
    {
        QTest::addColumn<Person>("person");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("screen");
        QTest::newRow("nobody") << Person::nobody << "/login" << "adaptiveLoginScreen";
        QTest::newRow("owner") << Person::owner << "/home" << "homeScreen";
        QTest::newRow("owner without store") << Person::ownerWithoutStore << "/initialization" << "initializationScreen";
        QTest::newRow("staff") << Person::staff << "/products" << "adaptiveProductsMenuScreen";
        QTest::newRow("staff manager") << Person::staffManager << "/home" << "homeScreen";
    }
    void whereEachPersonLands()
    {
        QFETCH(Person, person);
        QFETCH(QString, landing);
        QFETCH(QString, screen);
        ShellFixture f(person);
        // There is no go() before this: the location is the one the router chose for itself while
        // the fixture was being set up.
        QCOMPARE(f.router->location(), landing);
        QVERIFY(f.visible(screen));
    }

    // Follows values from their three sources into the screens: path segments, the query and the
    // extra data given to go(). Each value is also checked as absent where the location does not
    // supply it.
    void screensGetTheirParameters()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/customers/groups/new?parentId=7"));
        auto* form = f.visible<AdaptiveCustomerCategoryFormScreen>(QStringLiteral("adaptiveCustomerCategoryFormScreen"));
        QVERIFY(form);
        // A new group takes its parent from the query and has no category id. The edit page below
        // is the reverse, with its id taken from the path, though both use the same screen class
        // and object name.
        QCOMPARE(form->parentId(), std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(form->categoryId(), std::nullopt);

        f.go(QStringLiteral("/customers/groups/12/edit"));
        form = f.visible<AdaptiveCustomerCategoryFormScreen>(QStringLiteral("adaptiveCustomerCategoryFormScreen"));
        QCOMPARE(form->categoryId(), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(form->parentId(), std::nullopt);

        f.go(QStringLiteral("/customers/groups/new"));
        form = f.visible<AdaptiveCustomerCategoryFormScreen>(QStringLiteral("adaptiveCustomerCategoryFormScreen"));
        // Neither the earlier parent 7 nor the edited id's page may leave anything behind: without
        // a query the parent is unset again.
        QCOMPARE(form->parentId(), std::nullopt);

        // The escaped slash must be decoded only after the path has been split. "t%2F1" is then
        // one segment that yields the id "t/1"; decoded first, it would make two segments and the
        // path would no longer fit this route.
        f.go(QStringLiteral("/products/toppings/t%2F1/linked"));
        auto* linked = f.visible<ToppingLinkedProductsScreen>(QStringLiteral("toppingLinkedProductsScreen"));
        QCOMPARE(linked->toppingId(), QStringLiteral("t/1"));

        f.go(QStringLiteral("/home/settings/staff/u-9"), Json::parse(R"({"full_name":"Lê Văn Bình"})"));
        auto* staff = f.visible<AdaptiveSettingsPage>(QStringLiteral("adaptiveStaffEditScreen"));
        QCOMPARE(staff->parameter(QStringLiteral("userId")), QStringLiteral("u-9"));
        QCOMPARE(staff->extra(), std::optional(Json::parse(R"({"full_name":"Lê Văn Bình"})")));
        // The path is unchanged and only the extra data differs. The screen must drop the object
        // from the previous visit, and an array is not accepted in its place, so extra() is empty.
        f.go(QStringLiteral("/home/settings/staff/u-9"), Json::array({1, 2}));
        staff = f.visible<AdaptiveSettingsPage>(QStringLiteral("adaptiveStaffEditScreen"));
        QCOMPARE(staff->extra(), std::nullopt);

        // The mode "add" keeps the signed-in owner on the login page, so there is a screen to read
        // the mode from.
        f.go(QStringLiteral("/login?mode=add"));
        auto* login = f.visible<AdaptiveLoginScreen>(QStringLiteral("adaptiveLoginScreen"));
        QCOMPARE(login->mode(), std::optional<QString>(QStringLiteral("add")));
    }

    void reportPageTitleAndPop()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/reports/invoices"));
        // The invoice report is the sales history, inside the reports' frame.
        auto* report = f.visible<QWidget>(QStringLiteral("reportDetailEntryScreen"));
        QVERIFY(report);
        QVERIFY(report->findChild<QWidget*>(QStringLiteral("invoiceHubScreen")));
        // Popping a nested page goes up to its parent route.
        QVERIFY(f.router->canPop());
        // The page was reached with go() and not push(), so what lies beneath it comes from the
        // nesting of the routes. "/unpaid-orders" has no such parent, and its back button needs a
        // fallback.
        f.router->pop();
        f.settle();
        QCOMPARE(f.router->location(), QStringLiteral("/reports"));
    }

    void settingsPagesFollowTheLanguage()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/home/settings/store-info"));
        QVERIFY(f.visible<QWidget>(QStringLiteral("storeInfoScreen")));
        // The label is fetched before the language changes and read afterwards, so the page must
        // translate it in place and not be rebuilt.
        auto* title = f.router->widget()->findChild<QLabel*>(QStringLiteral("storeInfoTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Thông tin cửa hàng"));
        // Waits for the change of locale to complete; the text may follow a moment later, hence
        // the polling on the next line.
        brix::testing::wait(f.container->notifier(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        QTRY_COMPARE(title->text(), QStringLiteral("Store information"));
    }

    void aNewSessionManagerMakesANewRouterAtTheStart()
    {
        ShellFixture f(Person::owner);
        f.go(QStringLiteral("/customers"));
        // Kept only to compare addresses and not to be used. f.router holds the old router until
        // the new one is assigned, so both exist at once and a new router cannot have the old
        // address.
        const Router* before = f.router.get();
        f.container->invalidate(sessionManagerProvider);
        // Invalidating the session manager does not change the pointer the fixture already holds,
        // so the router has to be read from the container again.
        f.router = f.container->read(routerProvider);
        // The new router brings its own widget, which has to be shown as the old one was.
        f.router->widget()->show();
        f.settle();
        // The location then shows a fresh start: "/customers" is not carried over, and the
        // redirect for an account without a session applies, as in the noSession row of
        // app_redirect_test.
        QVERIFY(f.router.get() != before);
        // The new manager has no session: no store chosen.
        QCOMPARE(f.router->location(), QStringLiteral("/initialization"));
    }
};

BRIX_TEST_CLASS(AppRouterTest)
#include "app_router_test.moc"
