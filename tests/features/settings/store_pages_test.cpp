/*
 * Qt Test cases that drive the settings pages through SettingsAreaHost, from the store set-up
 * cards down to the topping and table management switches. A case builds a fresh host, optionally
 * with store parameters, opens a route, finds widgets by name and clicks them. It then checks the
 * effect where it lands: the router location, the snack text, the stored preference or the value a
 * provider gives. Pages may fill in late, so many lookups wait with QTRY_VERIFY before a widget is
 * used. The last case saves screenshots and is skipped unless an environment variable is set.
 */
#include "common_widgets/toggle_switch.h"
#include "sales/store/table_management_storage.h"
#include "features/settings/presentation/providers/store_sales_interface_provider.h"
#include "sales/store/table_management_enabled_provider.h"
#include "features/settings/presentation/screens/store_setup_screen.h"
#include "settings_area_fixture.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace brix;
using brix::testing::SettingsAreaHost;

namespace {

// Written out in full, so a changed key format makes these tests fail. The trailing 1 is the
// account id, the same one the table management test passes to preferenceKey.
const QString kSalesInterfaceKey = QStringLiteral("store_sales_interface_1");

// Reads the card's "chosen" property, which gives false when the property does not exist, so a
// negative check alone proves little. The card must already be on screen, because the lookup
// result is dereferenced unchecked.
bool isChosen(const SettingsAreaHost& host, const QString& card)
{
    return host.visible(card)->property("chosen").toBool();
}

// Resolves the provider and waits for its future, so the tests see the value other code would get
// rather than the raw preference.
StoreSalesInterfaceType providedInterface(SettingsAreaHost& host)
{
    return testing::wait(host.office.container->readFuture(storeSalesInterfaceProvider));
}

}  // namespace

class StorePagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the function with the _data suffix first and then runs the test of the same
    // name once per row. The column names must match the QFETCH names there.
    void storeSetupCardsPushTheirPages_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("location");
        QTest::newRow("table layout") << "storeSetupCard_tableLayout" << "/home/settings/store-setup/table-layout";
        QTest::newRow("menu") << "storeSetupCard_menuConfig" << "/home/settings/store-setup/menu-config";
        QTest::newRow("sales interface") << "storeSetupCard_salesInterface"
                                         << "/home/settings/store-setup/sales-interface";
    }
    void storeSetupCardsPushTheirPages()
    {
        QFETCH(QString, card);
        QFETCH(QString, location);
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-setup"));
        host.click(card);
        QCOMPARE(host.router->location(), location);
        // Back returns to the set-up page.
        QVERIFY(host.router->canPop());
        // A pop only works if the card pushed its page on top of the set-up page; replacing the
        // route would already fail the canPop check.
        host.router->pop();
        testing::settle();
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/store-setup"));
        QVERIFY(host.visible(QStringLiteral("storeSetupScreen")));
    }

    void storeSetupCardsWrapOnNarrowWindows()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-setup"), QSize(400, 860));
        auto* page = host.visible<StoreSetupScreen>(QStringLiteral("storeSetupScreen"));
        const auto cards = page->cards();
        // Checked before the indexing below: a failed QCOMPARE returns from the test, so cards[2]
        // is never read from a shorter list.
        QCOMPARE(cards.size(), std::size_t(3));
        // At 400 pixels wide each card sits lower than the one before it, and the loop below
        // checks that no right edge passes the parent's width.
        QVERIFY(cards[1]->y() > cards[0]->y());
        QVERIFY(cards[2]->y() > cards[1]->y());
        for (auto* card : cards)
            QVERIFY(card->x() + card->width() <= card->parentWidget()->width());
        QCOMPARE(host.visible<QLabel>(QStringLiteral("storeSetupTitle"))->text(), QStringLiteral("Thiết lập cửa hàng"));
        host.resize(QSize(1366, 800));
        // The same card pointers are reused after the resize, so this shows the existing widgets
        // moving: the first two now share a row.
        QCOMPARE(cards[1]->y(), cards[0]->y());
    }

    void salesInterfacePageShowsAndStoresTheDeviceValue()
    {
        // The store says retail; the device value is unset.
        SettingsAreaHost host(Json{{"SP_POS_SALES_INTERFACE", "fashionRetail"}});
        host.open(QStringLiteral("/home/settings/store-setup"));
        QCOMPARE(providedInterface(host), StoreSalesInterfaceType::fashionRetail);
        host.click(QStringLiteral("storeSetupCard_salesInterface"));
        QTRY_VERIFY(host.visible(QStringLiteral("salesInterfaceCard_restaurantCafe")));
        // The page marks restaurantCafe although the provider has just answered fashionRetail from
        // the store parameter. It shows the device's own value, and an unset one appears as
        // restaurantCafe.
        QVERIFY(isChosen(host, QStringLiteral("salesInterfaceCard_restaurantCafe")));
        QVERIFY(!isChosen(host, QStringLiteral("salesInterfaceCard_fashionRetail")));

        host.click(QStringLiteral("salesInterfaceCard_fashionRetail"));
        QVERIFY(isChosen(host, QStringLiteral("salesInterfaceCard_fashionRetail")));
        // A click only moves the mark on the page; the preference is written by the confirm
        // button.
        QVERIFY(!host.preferences()->containsKey(kSalesInterfaceKey));
        host.click(QStringLiteral("storeSalesInterfaceConfirmButton"));
        // The choice is stored as the text "fashionRetail", not as a number, and confirming also
        // leads back to the set-up page.
        QCOMPARE(host.preferences()->getString(kSalesInterfaceKey), std::optional<QString>(QStringLiteral("fashionRetail")));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu giao diện bán hàng"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/store-setup"));
    }

    void theProviderFollowsASavedDeviceValue()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-setup/sales-interface"));
        // Reading once before saving matters: the provider has already resolved to restaurantCafe,
        // so one that held on to its first answer would fail the second read.
        QCOMPARE(providedInterface(host), StoreSalesInterfaceType::restaurantCafe);
        QTRY_VERIFY(host.visible(QStringLiteral("salesInterfaceCard_fashionRetail")));
        host.click(QStringLiteral("salesInterfaceCard_fashionRetail"));
        host.click(QStringLiteral("storeSalesInterfaceConfirmButton"));
        QCOMPARE(providedInterface(host), StoreSalesInterfaceType::fashionRetail);
    }

    void leavingTheSalesInterfacePageDropsTheChoice()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-setup"));
        host.click(QStringLiteral("storeSetupCard_salesInterface"));
        QTRY_VERIFY(host.visible(QStringLiteral("salesInterfaceCard_fashionRetail")));
        host.click(QStringLiteral("salesInterfaceCard_fashionRetail"));
        host.click(QStringLiteral("storeSalesInterfaceBackButton"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/store-setup"));
        // Neither a stored key nor a snack message may remain, so the back button must not run any
        // part of the confirm path.
        QVERIFY(!host.preferences()->containsKey(kSalesInterfaceKey));
        QVERIFY(host.snackText().isEmpty());
    }

    void salesInterfaceCardsStandSideBySideFrom820()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/store-setup/sales-interface"), QSize(1366, 800));
        QTRY_VERIFY(host.visible(QStringLiteral("salesInterfaceCard_fashionRetail")));
        auto* first = host.visible(QStringLiteral("salesInterfaceCard_restaurantCafe"));
        auto* second = host.visible(QStringLiteral("salesInterfaceCard_fashionRetail"));
        // The 820 limit applies to the width of the cards' parent, not of the window. A 1024
        // window is wider than 820 and still stacks the cards below.
        QVERIFY(first->parentWidget()->width() >= 820);
        QCOMPARE(second->y(), first->y());
        QCOMPARE(second->width(), first->width());
        host.resize(QSize(1024, 768));
        // Retried because the new layout may need a pass of the event loop. The widths must stay
        // equal in both arrangements.
        QTRY_VERIFY(second->y() > first->y());
        QCOMPARE(second->width(), first->width());
    }

    void toppingSwitchIsStoredOnlyOnConfirm()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/topping"));
        QTRY_VERIFY(host.visible(QStringLiteral("toppingManagementSwitch")));
        auto* toggle = host.visible<ToggleSwitch>(QStringLiteral("toppingManagementSwitch"));
        // With nothing stored the switch starts on, so the first click turns it off.
        QVERIFY(toggle->isChecked());
        toggle->click();
        QVERIFY(!toggle->isChecked());
        QVERIFY(!host.preferences()->containsKey(QStringLiteral("topping_management_enabled_1")));

        // Leaving another way keeps what is stored.
        host.router->go(QStringLiteral("/home/settings/tax-management"));
        testing::settle();
        host.router->go(QStringLiteral("/home/settings/topping"));
        QTRY_VERIFY(host.visible(QStringLiteral("toppingManagementSwitch")));
        // Looked up again because the earlier pointer belongs to the page that was left.
        toggle = host.visible<ToggleSwitch>(QStringLiteral("toppingManagementSwitch"));
        QVERIFY(toggle->isChecked());
        toggle->click();
        host.click(QStringLiteral("toppingSettingsConfirmButton"));
        // Comparing with an optional separates a stored false from a missing key, which the page
        // would show as on.
        QCOMPARE(host.preferences()->getBool(QStringLiteral("topping_management_enabled_1")), std::optional(false));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu cài đặt topping."));

        // The next visit shows it off; another account keeps its own.
        host.router->go(QStringLiteral("/home/settings/topping"));
        QTRY_VERIFY(host.visible(QStringLiteral("toppingManagementSwitch")));
        QVERIFY(!host.visible<ToggleSwitch>(QStringLiteral("toppingManagementSwitch"))->isChecked());
        host.addOwner(QStringLiteral("9"), Json::object());
        // The account switch is awaited before navigating, so the page opens for account 9. Its
        // switch is on because the stored false sits under the key ending in 1.
        testing::wait(host.office.manager()->setActiveAccount(QStringLiteral("9")));
        host.router->go(QStringLiteral("/home/settings/topping"));
        QTRY_VERIFY(host.visible(QStringLiteral("toppingManagementSwitch")));
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("toppingManagementSwitch"))->isChecked());
    }

    void toppingBackDropsTheChange()
    {
        SettingsAreaHost host;
        // Starting from the hub gives the back button a page to return to, here at phone width.
        host.open(QStringLiteral("/home/settings"), QSize(400, 860));
        host.click(QStringLiteral("settingsHubEntry_topping"));
        QTRY_VERIFY(host.visible(QStringLiteral("toppingManagementSwitch")));
        host.visible<ToggleSwitch>(QStringLiteral("toppingManagementSwitch"))->click();
        host.click(QStringLiteral("toppingSettingsBackButton"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings"));
        QVERIFY(!host.preferences()->containsKey(QStringLiteral("topping_management_enabled_1")));
    }

    void tableManagementSwitchShowsTheParameterAndStoresTheDevice()
    {
        SettingsAreaHost host(Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "0"}});
        host.open(QStringLiteral("/home/settings/table-management"));
        QTRY_VERIFY(host.visible(QStringLiteral("tableManagementSwitch")));
        auto* toggle = host.visible<ToggleSwitch>(QStringLiteral("tableManagementSwitch"));
        QVERIFY(!toggle->isChecked());
        toggle->click();
        // Unlike the topping switch, this one writes to the device on the click itself, with no
        // confirm step.
        QCOMPARE(host.preferences()->getBool(TableManagementStorage::preferenceKey(QStringLiteral("1"))),
                 std::optional(true));
        // The selling screens keep following the store.
        QVERIFY(!host.office.container->read(tableManagementEnabledProvider));
        host.router->go(QStringLiteral("/home/settings/table-management"));
        QTRY_VERIFY(host.visible(QStringLiteral("tableManagementSwitch")));
        // The device now holds true, yet the switch is off again: a store parameter of "0" takes
        // precedence over the device value.
        QVERIFY(!host.visible<ToggleSwitch>(QStringLiteral("tableManagementSwitch"))->isChecked());
    }

    void tableManagementSwitchWithoutParameterShowsTheDevice()
    {
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/table-management"));
        QTRY_VERIFY(host.visible(QStringLiteral("tableManagementSwitch")));
        auto* toggle = host.visible<ToggleSwitch>(QStringLiteral("tableManagementSwitch"));
        // With neither a parameter nor a device value the switch starts on. The click stores off,
        // and with no parameter to override it the next visit shows that.
        QVERIFY(toggle->isChecked());
        toggle->click();
        host.router->go(QStringLiteral("/home/settings/table-management"));
        QTRY_VERIFY(host.visible(QStringLiteral("tableManagementSwitch")));
        QVERIFY(!host.visible<ToggleSwitch>(QStringLiteral("tableManagementSwitch"))->isChecked());
    }

    void tableManagementLinksPushTheirPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("location");
        QTest::newRow("all tables") << "tableManagementAllTables" << "/home/settings/table-management/all-tables";
        QTest::newRow("areas") << "tableManagementAreas" << "/home/settings/table-management/areas";
    }
    void tableManagementLinksPushTheirPages()
    {
        QFETCH(QString, link);
        QFETCH(QString, location);
        SettingsAreaHost host;
        host.open(QStringLiteral("/home/settings/table-management"));
        QTRY_VERIFY(host.visible(link));
        // Tablet and desktop windows: the back arrow beside a large title.
        QCOMPARE(host.visible<QLabel>(QStringLiteral("tableManagementPageWideTitle"))->text(),
                 QStringLiteral("Quản lý bàn"));
        QVERIFY(!host.visible(QStringLiteral("tableManagementPageHeader")));
        host.click(link);
        QCOMPARE(host.router->location(), location);
        host.router->pop();
        testing::settle();
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/table-management"));
    }

    // Saves the pages in light and dark at the desktop, tablet and phone sizes when
    // BRIX_SETTINGS_GRAB_DIR names a folder, for people to look at.
    void grabs_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        // The second column becomes part of the image file name, so it must be unique per row or a
        // later row overwrites an earlier one's images.
        QTest::newRow("hub") << "/home/settings" << "hub";
        QTest::newRow("account") << "/home/settings/login-account" << "login_account";
        QTest::newRow("setup") << "/home/settings/store-setup" << "store_setup";
        QTest::newRow("sales") << "/home/settings/store-setup/sales-interface" << "sales_interface";
        QTest::newRow("topping") << "/home/settings/topping" << "topping";
        QTest::newRow("tables") << "/home/settings/table-management" << "table_management";
    }
    void grabs()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        const QString dir = qEnvironmentVariable("BRIX_SETTINGS_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("BRIX_SETTINGS_GRAB_DIR is not set");
        // Creates missing parent folders too and succeeds when the folder already exists.
        QDir().mkpath(dir);
        for (const QString theme : {"light", "dark"}) {
            // Set before the host is built and kept for all three sizes, so every host is created
            // and destroyed under the same theme.
            testing::SettingsThemeScope scope(theme);
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)}) {
                SettingsAreaHost host;
                host.open(location, size);
                QTest::qWait(50);
                testing::settle();
                // The three strings fill %1 to %3 and the width fills %4, so the hub row in light
                // at 1366 ends in hub_light_1366.png. Six rows, two themes and three sizes make 36
                // images.
                const QString file =
                    QStringLiteral("%1/%2_%3_%4.png").arg(dir, name, theme).arg(size.width());
                QVERIFY(host.top()->grab().save(file));
            }
        }
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled where the full definition is visible.
BRIX_TEST_CLASS(StorePagesTest)
#include "store_pages_test.moc"
