/*
 * Opens the settings routes at desktop, tablet and phone sizes and checks which form wraps each
 * page, what the menu and the hub list, and how moving between them changes the location. A test
 * usually builds its own SettingsAreaHost, opens a location and then inspects the visible
 * AdaptiveSettingsPage, whose form changes with the window while its content is the page itself.
 * Changes to store parameters are made on the running host to see the open page follow. The footer
 * tests also set static version data in AppVersion, which they clear again at the end.
 */
#include "core/diagnostics/app_version.h"
#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"
#include "sales/store/table_management_enabled_provider.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "settings_area_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QRegularExpression>

using namespace brix;
using brix::testing::SettingsAreaHost;

Q_DECLARE_METATYPE(brix::SettingsDeviceType)

namespace {

// One size for each device class: 1366 is above the desktop width of 1200, 1024 x 768 is a tablet,
// and 400 x 860 is a phone.
const QSize kDesktop{1366, 800};
const QSize kTablet{1024, 768};
const QSize kPhone{400, 860};

// Hidden wrappers may be in the widget tree too, so the first visible one is taken. The result is
// null when none is shown.
AdaptiveSettingsPage* shownWrapper(const SettingsAreaHost& host)
{
    for (auto* page : host.top()->findChildren<AdaptiveSettingsPage*>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// Joins the names so that one comparison covers both the tile and the count: two selected tiles
// would read "a,b", and none gives empty text.
QString selectedTiles(const DesktopSettingsSplitLayout* split)
{
    QStringList names;
    for (SettingsMenuTile* tile : split->visibleTiles())
        if (tile->isSelected())
            names << desktopSettingsSectionName(tile->section());
    return names.join(u',');
}

}  // namespace

class SettingsLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // A page left while its providers still load must not use their container after it went.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("assertion failed"))); }

    void deviceClassBySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<SettingsDeviceType>("device");
        // This row and the next differ by one pixel of width and pin the desktop threshold at
        // 1200.
        QTest::newRow("1200 x 800") << QSize(1200, 800) << SettingsDeviceType::desktop;
        QTest::newRow("1199 x 800") << QSize(1199, 800) << SettingsDeviceType::tablet;
        // The width is the same as in the tablet row above, but a side of 499 makes it a phone.
        // The last row turns the same window upright and expects the same class, so the shorter
        // side decides and not the orientation.
        QTest::newRow("1199 x 499") << QSize(1199, 499) << SettingsDeviceType::mobile;
        QTest::newRow("1024 x 768") << kTablet << SettingsDeviceType::tablet;
        QTest::newRow("400 x 860") << kPhone << SettingsDeviceType::mobile;
        QTest::newRow("499 x 1199") << QSize(499, 1199) << SettingsDeviceType::mobile;
    }
    void deviceClassBySize()
    {
        QFETCH(QSize, size);
        QFETCH(SettingsDeviceType, device);
        QCOMPARE(SettingsViewport::fromSize(size), device);
    }

    // What each route shows on a desktop window: beside the menu (with which tile selected)
    // or alone, and what it hands on to its page.
    void routeTable_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("parameters");  // name=value, comma separated
        const QString s = QStringLiteral("/home/settings");
        // Beside the menu the hub would repeat it, so a placeholder fills the page area and no
        // tile is selected.
        QTest::newRow("hub") << s << "adaptiveSettingsScreen" << "settingsPlaceholder" << true << "" << "";
        QTest::newRow("store info") << s + "/store-info" << "adaptiveStoreInfoScreen" << "storeInfoScreen" << true
                                    << "storeInfo" << "";
        QTest::newRow("store setup") << s + "/store-setup" << "adaptiveStoreSetupScreen" << "storeSetupScreen" << true
                                     << "storeSetup" << "";
        // A page nested below store setup has no tile of its own and keeps its parent's selected.
        QTest::newRow("menu config") << s + "/store-setup/menu-config" << "adaptiveStoreMenuConfigScreen"
                                     << "storeMenuConfigScreen" << true << "storeSetup" << "";
        QTest::newRow("sales interface") << s + "/store-setup/sales-interface" << "adaptiveStoreSalesInterfaceScreen"
                                         << "storeSalesInterfaceScreen" << true << "storeSetup" << "";
        QTest::newRow("login account") << s + "/login-account" << "adaptiveLoginAccountScreen" << "loginAccountScreen"
                                       << true << "loginAccount" << "";
        // Stands alone on a desktop although its parent, the login account page, is shown beside
        // the menu. Being nested does not settle the layout; it is a property of each route.
        QTest::newRow("change password") << s + "/login-account/change-password" << "adaptiveChangePasswordScreen"
                                         << "changePasswordScreen" << false << "" << "";
        QTest::newRow("new staff") << s + "/staff/new" << "adaptiveStaffNewScreen" << "staffNewScreen" << true
                                   << "staff" << "";
        // The last path segment becomes the userId parameter. "/staff/new" in the row above must
        // not be taken for a user called "new".
        QTest::newRow("edited staff") << s + "/staff/u-9" << "adaptiveStaffEditScreen" << "staffEditScreen" << true
                                      << "staff" << "userId=u-9";
        QTest::newRow("topping") << s + "/topping" << "adaptiveToppingSettingsScreen" << "toppingSettingsScreen"
                                 << true << "topping" << "";
        QTest::newRow("bluetooth") << s + "/print-invoice/bluetooth-scan" << "adaptiveBluetoothDevicesScanScreen"
                                   << "bluetoothDevicesScanScreen" << false << "" << "";
        QTest::newRow("add label printer") << s + "/print-label/add-printer" << "adaptiveAddLabelPrinterScreen"
                                           << "addLabelPrinterScreen" << false << "" << "";
        QTest::newRow("table management") << s + "/table-management" << "adaptiveTableManagementScreen"
                                          << "tableManagementScreen" << true << "tableManagement" << "";
        QTest::newRow("all tables") << s + "/table-management/all-tables" << "adaptiveAllTablesScreen"
                                    << "allTablesScreen" << false << "" << "";
        // An encoded slash keeps the id in one path segment. It is decoded after matching, so
        // "t%2F1" reaches the page as "t/1".
        QTest::newRow("edited table") << s + "/table-management/all-tables/t%2F1" << "adaptiveEditTableScreen"
                                      << "editTableScreen" << false << "" << "tableId=t/1";
        QTest::newRow("areas") << s + "/table-management/areas" << "adaptiveAreasListScreen" << "areasListScreen"
                               << false << "" << "";
        QTest::newRow("edited area") << s + "/table-management/areas/a1" << "adaptiveEditAreaScreen"
                                     << "editAreaScreen" << false << "" << "areaId=a1";
        QTest::newRow("account management") << s + "/account-management" << "adaptiveAccountManagementSettingsScreen"
                                            << "accountManagementSettingsScreen" << true << "accountManagement" << "";
        QTest::newRow("store data, all") << s + "/store-data/all" << "adaptiveStoreDataAllScreen"
                                         << "storeDataAllScreen" << true << "storeData" << "";
    }
    void routeTable()
    {
        QFETCH(QString, location);
        QFETCH(QString, wrapper);
        QFETCH(QString, page);
        QFETCH(bool, split);
        QFETCH(QString, selected);
        QFETCH(QString, parameters);
        // The slot runs once per row, so each location starts with a fresh host and an empty
        // history.
        SettingsAreaHost host;
        host.open(location, kDesktop);
        AdaptiveSettingsPage* adaptive = shownWrapper(host);
        QVERIFY(adaptive);
        QCOMPARE(adaptive->objectName(), wrapper);
        QCOMPARE(adaptive->deviceType(), SettingsDeviceType::desktop);
        // "adaptive" has 8 letters, so mid(8) leaves the rest of the name:
        // adaptiveToppingSettingsScreen becomes desktopToppingSettingsScreen.
        QCOMPARE(adaptive->form()->objectName(), QStringLiteral("desktop") + wrapper.mid(8));
        QCOMPARE(adaptive->content()->objectName(), page);
        QVERIFY(adaptive->content()->isVisible());
        auto* splitLayout = adaptive->form()->findChild<DesktopSettingsSplitLayout*>();
        QCOMPARE(splitLayout != nullptr, split);
        if (split) {
            // The split layout has to hold the very widget that the wrapper reports as its
            // content, not a second copy of the page.
            QCOMPARE(splitLayout->child(), adaptive->content());
            QCOMPARE(selectedTiles(splitLayout), selected);
        }
        QMap<QString, QString> expected;
        // "userId=u-9" gives the key before the first equals sign and the value after it. Empty
        // text gives no pairs, so those rows demand that no parameters are passed at all.
        for (const QString& pair : parameters.split(u',', Qt::SkipEmptyParts))
            expected.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QCOMPARE(adaptive->args().parameters, expected);
        // Opening by location alone carries no record, so the page has to cope with having only
        // the id.
        QCOMPARE(adaptive->extra(), std::nullopt);
    }

    void theStaffEditPageTakesTheHandedRecord()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), kDesktop);
        // The record travels beside the location and is not part of it; the id still comes from
        // the path.
        host.router->go(QStringLiteral("/home/settings/staff/7"), Json{{"full_name", "Lê Văn Bình"}});
        testing::settle();
        AdaptiveSettingsPage* adaptive = shownWrapper(host);
        QCOMPARE(adaptive->parameter(QStringLiteral("userId")), QStringLiteral("7"));
        QCOMPARE(adaptive->extra(), std::optional<Json>(Json{{"full_name", "Lê Văn Bình"}}));
        // The location is the same but the record is an array. Only the object above is handed on;
        // the array arrives as nothing instead of reaching a page that expects named fields.
        host.router->go(QStringLiteral("/home/settings/staff/7"), Json::array({1}));
        testing::settle();
        QCOMPARE(shownWrapper(host)->extra(), std::nullopt);
        // Nested below the staff list: popping goes back to it.
        QVERIFY(host.router->canPop());
    }

    void phonesShowThePageAlone_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("page");
        // On a phone the hub shows the real settingsScreen, where the desktop table expects the
        // placeholder.
        QTest::newRow("hub") << "/home/settings" << "mobileSettingsScreen" << "settingsScreen";
        QTest::newRow("topping") << "/home/settings/topping" << "mobileToppingSettingsScreen" << "toppingSettingsScreen";
        QTest::newRow("change password") << "/home/settings/login-account/change-password"
                                         << "mobileChangePasswordScreen" << "changePasswordScreen";
        // The staff pages stand in for their phone form.
        QTest::newRow("staff") << "/home/settings/staff" << "staffListScreen" << "staffListScreen";
    }
    void phonesShowThePageAlone()
    {
        QFETCH(QString, location);
        QFETCH(QString, form);
        QFETCH(QString, page);
        SettingsAreaHost host;
        host.open(location, kPhone);
        AdaptiveSettingsPage* adaptive = shownWrapper(host);
        QCOMPARE(adaptive->deviceType(), SettingsDeviceType::mobile);
        QCOMPARE(adaptive->form()->objectName(), form);
        QCOMPARE(adaptive->content()->objectName(), page);
        // Searches the whole window, hidden widgets included, so a split layout that was built but
        // not shown would fail too.
        QVERIFY(!host.top()->findChild<DesktopSettingsSplitLayout*>());
    }

    void aResizeAcrossAThresholdKeepsTheRouteAndThePage()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/topping"), kDesktop);
        AdaptiveSettingsPage* adaptive = shownWrapper(host);
        // The pointer is kept to compare identity later. The same widget has to move from form to
        // form, since a rebuilt page would lose what the user had typed.
        QWidget* page = adaptive->content();
        host.resize(kPhone);
        // The wrapper stays as well; only the form inside it is exchanged.
        QCOMPARE(shownWrapper(host), adaptive);
        QCOMPARE(adaptive->deviceType(), SettingsDeviceType::mobile);
        QCOMPARE(adaptive->form()->objectName(), QStringLiteral("mobileToppingSettingsScreen"));
        QCOMPARE(adaptive->content(), page);
        QVERIFY(page->isVisible());
        // A tablet gets the split layout as a desktop does, but under its own form name.
        host.resize(kTablet);
        QCOMPARE(adaptive->form()->objectName(), QStringLiteral("tabletToppingSettingsScreen"));
        QVERIFY(adaptive->form()->findChild<DesktopSettingsSplitLayout*>());
        QCOMPARE(adaptive->content(), page);
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/topping"));

        // The hub becomes the placeholder beside the menu, and back.
        host.router->go(QStringLiteral("/home/settings"));
        testing::settle();
        // For the hub the content itself depends on the size, unlike the topping page above: the
        // placeholder and the real hub must never show together.
        QVERIFY(host.visible(QStringLiteral("settingsPlaceholder")));
        QVERIFY(!host.visible(QStringLiteral("settingsScreen")));
        host.resize(kPhone);
        QVERIFY(host.visible(QStringLiteral("settingsScreen")));
        QVERIFY(!host.visible(QStringLiteral("settingsPlaceholder")));
    }

    void theMenuFollowsTableManagement()
    {
        // Starts with the option on, so that the later absence of the tile is a result of the
        // change and not the starting state.
        SettingsAreaHost host(Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}});
        host.open(QStringLiteral("/home/settings/topping"), kDesktop);
        QVERIFY(host.visible(QStringLiteral("settingsMenuTile_tableManagement")));
        host.setParameters(Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "0"}});
        QVERIFY(!host.visible(QStringLiteral("settingsMenuTile_tableManagement")));
        // Hiding a tile must not move the user away from the page that is open.
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/topping"));
        auto* split = host.top()->findChild<DesktopSettingsSplitLayout*>();
        // The full menu has 11 tiles, as listed in menuTilesReplaceTheLocation; without table
        // management 10 are left.
        QCOMPARE(split->visibleTiles().size(), std::size_t(10));

        // The page still opens, with no tile selected.
        host.router->go(QStringLiteral("/home/settings/table-management"));
        testing::settle();
        QVERIFY(host.visible(QStringLiteral("tableManagementScreen")));
        // Looked up again through the visible wrapper, because the earlier pointer belongs to the
        // split layout of the topping page.
        split = shownWrapper(host)->form()->findChild<DesktopSettingsSplitLayout*>();
        QCOMPARE(selectedTiles(split), QString());
    }

    void menuTilesReplaceTheLocation()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), kDesktop);
        auto* split = host.top()->findChild<DesktopSettingsSplitLayout*>();
        QStringList labels;
        for (SettingsMenuTile* tile : split->visibleTiles())
            labels << tile->text();
        // The order is part of the check. The host has empty store parameters, and "Quản lý bàn"
        // is listed, so a missing option counts as switched on.
        QCOMPARE(labels, QStringList({"Quản lý thuế", "Quản lý bàn", "Topping", "In hóa đơn", "In tem",
                                      "Thông tin cửa hàng", "Thiết lập cửa hàng", "Tài khoản đăng nhập", "Nhân viên",
                                      "Quản lý tài khoản", "Dữ liệu cửa hàng"}));
        host.click(QStringLiteral("settingsMenuTile_accountManagement"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/account-management"));
        QVERIFY(host.visible(QStringLiteral("accountManagementSettingsScreen")));
        // A tile replaces the location instead of pushing onto it; otherwise each menu click would
        // add a step to go back through.
        QVERIFY(!host.router->canPop());
        // From the keyboard.
        auto* tile = host.visible<SettingsMenuTile>(QStringLiteral("settingsMenuTile_loginAccount"));
        // Focus has to reach the tile by Tab before Return is sent, so this covers the focus order
        // as well as the key handling.
        QVERIFY(testing::tabInto(tile));
        testing::typeKey(Qt::Key_Return);
        testing::settle();
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/login-account"));
        QVERIFY(host.visible(QStringLiteral("loginAccountScreen")));
        QVERIFY(host.visible<SettingsMenuTile>(QStringLiteral("settingsMenuTile_loginAccount"))->isSelected());
        // The sign-out sits under the menu.
        QVERIFY(host.visible(QStringLiteral("settingsLogout_sidebar")));
    }

    void hubEntriesFollowTableManagementLive()
    {
        SettingsAreaHost host(Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "0"}});
        host.open(QStringLiteral("/home/settings"), kPhone);
        auto* hub = host.visible<SettingsScreen>(QStringLiteral("settingsScreen"));
        QVERIFY(hub);
        // Reads the entries anew on each call but keeps the same hub pointer, so the second
        // comparison shows that the existing hub was updated in place.
        auto labels = [hub] {
            QStringList out;
            for (SettingsHubEntry* entry : hub->visibleEntries())
                out << entry->text();
            return out;
        };
        // Nine entries: table management is off, and account management, which the desktop menu
        // has, is not offered on the hub.
        QCOMPARE(labels(), QStringList({"Quản lý thuế", "Topping", "In hóa đơn", "In tem", "Thông tin cửa hàng",
                                        "Thiết lập cửa hàng", "Tài khoản đăng nhập", "Nhân viên", "Dữ liệu cửa hàng"}));
        QCOMPARE(host.find<QLabel>(QStringLiteral("settingsHubSection_0"))->text(), QStringLiteral("BÁN HÀNG"));
        host.setParameters(Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}});
        // The entry returns to its place between tax and topping instead of being added at the
        // end.
        QCOMPARE(labels().mid(0, 3), QStringList({"Quản lý thuế", "Quản lý bàn", "Topping"}));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings"));
        // Only the entries' own dividers show: one per shown entry.
        int dividers = 0;
        // Goes through the plain widgets and tests the C++ type, counting visible dividers only,
        // as the divider of a hidden entry must not be counted.
        for (QWidget* w : hub->findChildren<QWidget*>())
            dividers += dynamic_cast<SettingsDivider*>(w) && w->isVisible() ? 1 : 0;
        // The nine entries from before plus table management make ten.
        QCOMPARE(dividers, 10);
    }

    void hubEntriesPushTheirPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::newRow("sign-in account") << "loginAccount" << "/home/settings/login-account" << "loginAccountScreen";
        QTest::newRow("store setup") << "storeSetup" << "/home/settings/store-setup" << "storeSetupScreen";
        QTest::newRow("staff") << "staff" << "/home/settings/staff" << "staffListScreen";
    }
    void hubEntriesPushTheirPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, location);
        QFETCH(QString, page);
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), kPhone);
        host.click(QStringLiteral("settingsHubEntry_") + entry);
        QCOMPARE(host.router->location(), location);
        QVERIFY(host.visible(page));
        // On a phone an entry pushes its page, so there is a way back to the hub. The desktop
        // tiles expect the opposite.
        QVERIFY(host.router->canPop());
        host.router->pop();
        testing::settle();
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings"));
    }

    void theHubHasNoAccountManagementEntry()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), kPhone);
        // Uses findChild and not visible(), so the entry must not exist even in hidden form.
        QVERIFY(!host.top()->findChild<QWidget*>(QStringLiteral("settingsHubEntry_accountManagement")));
        QVERIFY(host.visible(QStringLiteral("settingsLogout_footer")));
    }

    void footerText_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        // With no package info a dash stands for the version. The two languages also differ in the
        // separator before the last word: a hyphen in Vietnamese, a long dash in English.
        QTest::newRow("none") << false << "" << "" << "" << "Version — - Chính thức" << "Version — — Official";
        QTest::newRow("build 45") << true << "1.2.3" << "45" << "" << "Version 1.2.3+45 - Chính thức"
                                  << "Version 1.2.3+45 — Official";
        QTest::newRow("no build") << true << "1.2.3" << "" << "" << "Version 1.2.3 - Chính thức"
                                  << "Version 1.2.3 — Official";
        // The revision follows the build number after a middle dot, and the dot disappears with it
        // when the revision is empty, as in the rows above.
        QTest::newRow("revision") << true << "1.2.3" << "45" << "a1b2c3d" << "Version 1.2.3+45 · a1b2c3d - Chính thức"
                                  << "Version 1.2.3+45 · a1b2c3d — Official";
        // A blank version is not the same as unknown package info: it becomes 0.0.0 and the build
        // number is still added, giving 0.0.0+7.
        QTest::newRow("empty version") << true << " " << "7" << "" << "Version 0.0.0+7 - Chính thức"
                                       << "Version 0.0.0+7 — Official";
    }
    void footerText()
    {
        QFETCH(bool, known);
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, revision);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        // Unknown is passed as nullopt, not as empty strings, because the two lead to different
        // texts.
        AppVersion::setForTesting(known ? std::optional(AppVersion::PackageInfo{version, build}) : std::nullopt);
        AppVersion::setBuildTextsForTesting(revision, std::nullopt);
        QCOMPARE(settingsFooterText(AppLocalizationsVi()), vietnamese);
        QCOMPARE(settingsFooterText(AppLocalizationsEn()), english);
        // These values are static and outlive the test, so they are cleared for the tests that run
        // after it.
        AppVersion::setForTesting(std::nullopt);
        AppVersion::setBuildTextsForTesting(std::nullopt, std::nullopt);
    }

    void theFooterIsComposedOncePerVisit()
    {
        // Set before the host is opened, because the footer is composed once and keeps the text it
        // got then.
        AppVersion::setForTesting(AppVersion::PackageInfo{QStringLiteral("1.2.3"), QStringLiteral("45")});
        AppVersion::setBuildTextsForTesting(QString(), std::nullopt);
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), kPhone);
        auto* footer = host.visible<QLabel>(QStringLiteral("settingsHubFooter"));
        // The text arrives after the page is first shown, so the comparison is retried while
        // events are processed.
        QTRY_COMPARE(footer->text(), QStringLiteral("Version 1.2.3+45 - Chính thức"));
        // Later changes wait for the next visit.
        AppVersion::setForTesting(AppVersion::PackageInfo{QStringLiteral("2.0.0"), QString()});
        // Stays a phone but changes the width, which forces a new layout. The footer must keep the
        // old version through it.
        host.resize(QSize(420, 860));
        testing::settle();
        QCOMPARE(footer->text(), QStringLiteral("Version 1.2.3+45 - Chính thức"));
        // Leaving the hub and coming back is what counts as a new visit. The footer is then looked
        // up again, because the old label belongs to the earlier visit.
        host.router->go(QStringLiteral("/home/settings/topping"));
        testing::settle();
        host.router->go(QStringLiteral("/home/settings"));
        testing::settle();
        QTRY_COMPARE(host.visible<QLabel>(QStringLiteral("settingsHubFooter"))->text(),
                     QStringLiteral("Version 2.0.0 - Chính thức"));
        AppVersion::setForTesting(std::nullopt);
        AppVersion::setBuildTextsForTesting(std::nullopt, std::nullopt);
    }

    void theFooterBandIsEmptyUntilComposed()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings"), kPhone);
        // A hub made now has not had its first frame yet.
        SettingsScreen hub(*host.office.container, host.router.get());
        // No events have been processed since construction, so both the getter and the label must
        // still be empty. The label already exists, which keeps its place in the layout.
        QCOMPARE(hub.footerText(), QString());
        QCOMPARE(hub.findChild<QLabel*>(QStringLiteral("settingsHubFooter"))->text(), QString());
        // The retry runs the event loop, which gives the hub the chance to compose its text.
        QTRY_VERIFY(!hub.footerText().isEmpty());
    }
};

// As this Q_OBJECT class is defined in a source file, its moc output is included below, after the
// full definition.
BRIX_TEST_CLASS(SettingsLayoutTest)
#include "settings_layout_test.moc"
