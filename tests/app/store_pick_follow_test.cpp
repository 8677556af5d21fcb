/*
 * Checks that values read for one store change when the owner picks another. The test signs the
 * owner in at store 1, reads the table and sales interface settings, and keeps a settings menu and
 * two listeners alive. It then clicks the second store in an initialization screen shown by a
 * small router. Screen, menu and listeners share one container, so the pick has to reach the old
 * readers through the providers.
 */
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "sales/state/providers/pos_session_scope.h"
#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"
#include "features/settings/presentation/providers/store_sales_interface_provider.h"
#include "sales/store/table_management_enabled_provider.h"
#include "platform/routing/router.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignInBackOffice;

namespace {

// The owner working in store 1 (table management on, the restaurant interface), about to
// pick another store on "Chọn cửa hàng".
void signInOwnerInStoreOne(SignInBackOffice& office)
{
    // The token comes straight from the server, so the owner is signed in without a login request.
    const QString token = office.server->tokenFor(SignInBackOffice::kOwner);
    UserAccount owner;
    owner.id = QStringLiteral("1");
    owner.name = QStringLiteral("Nguyễn Minh Chủ");
    owner.token = token;
    owner.refreshToken = token;
    // The order matters: the account is added, its store is saved under its id, and only then is
    // it made active, so it starts out with a store.
    testing::wait(office.manager()->addAccount(owner));
    AccountConfigUpdate values;
    values.accountIdValue = 1001;
    values.userType = QStringLiteral("1");
    values.locationId = 1;
    values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
    values.systemParameters = Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}, {"SP_POS_SALES_INTERFACE", ""}};
    testing::wait(office.manager()->saveAccountConfig(owner.id, values));
    testing::wait(office.manager()->setActiveAccount(owner.id));
}

}  // namespace

class StorePickFollowTest : public QObject {
    Q_OBJECT

private slots:
    // The store flags read before a store pick follow the newly picked store.
    void flagsAndMenuFollowTheStorePick()
    {
        SignInBackOffice office;
        // Store 2 sells without tables and through the retail interface.
        Json& configs = office.server->store().collection("configs");
        // Iterates by reference to change the server's own records, and does so before the pick,
        // so store 2 differs from store 1 in both settings.
        for (Json& record : configs) {
            if (record["location_id"] != 2)
                continue;
            if (record["param_name"] == "SP_POS_TABLE_MANAGEMENT_OPTION")
                record["param_value"] = "0";
            if (record["param_name"] == "SP_POS_SALES_INTERFACE")
                record["param_value"] = "fashionRetail";
        }
        signInOwnerInStoreOne(office);
        ProviderContainer& container = *office.container;
        // Reading both settings now gives the providers store 1 values. Without that, the checks
        // at the end could not show a stale value.
        QVERIFY(container.read(tableManagementEnabledProvider));
        QCOMPARE(testing::wait(container.readFuture(storeSalesInterfaceProvider)),
                 StoreSalesInterfaceType::restaurantCafe);

        // Declared after office, so the holder and the menu it owns are destroyed before the
        // container the menu was built with.
        QWidget holder;
        holder.resize(1366, 800);
        auto* menu = new DesktopSettingsSplitLayout(container, nullptr, new QWidget, std::nullopt, &holder);
        menu->resize(holder.size());
        holder.show();
        testing::settle();
        QVERIFY(menu->findChild<QWidget*>(QStringLiteral("settingsMenuTile_tableManagement"))->isVisible());
        // Held the way the drawer and the selling screen hold them.
        auto flag = container.listen(tableManagementEnabledProvider, [](const auto&, const bool&) {});
        auto salesInterface = container.listen(storeSalesInterfaceProvider, [](const auto&, const auto&) {});

        // "/home" is an empty widget, as the test needs no more than the location the screen moves
        // to after a pick.
        Router router({RouteDef{QStringLiteral("/initialization"),
                                [&container](const RouterState& state) -> QWidget* {
                                    return new InitializationScreen(container, state.router);
                                }},
                       RouteDef{QStringLiteral("/home"), [](const RouterState&) -> QWidget* { return new QWidget; }}},
                      RouterOptions{QStringLiteral("/initialization")});
        router.widget()->resize(1280, 800);
        router.widget()->show();
        testing::settle();
        auto* screen = router.widget()->findChild<InitializationScreen*>();
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("storeTile_1")));
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("storeTile_1")), Qt::LeftButton);
        QTRY_COMPARE(router.location(), QStringLiteral("/home"));
        testing::settle();

        // The scope joins account id and store id: owner 1 in store 2 gives "1:2".
        QCOMPARE(container.read(posSessionScopeProvider), std::optional<QString>(QStringLiteral("1:2")));
        QVERIFY(!container.read(tableManagementEnabledProvider));
        // The tile is looked up again on each try and dereferenced, so the menu must hide it
        // rather than delete it.
        QTRY_VERIFY(!menu->findChild<QWidget*>(QStringLiteral("settingsMenuTile_tableManagement"))->isVisible());
        QCOMPARE(testing::wait(container.readFuture(storeSalesInterfaceProvider)),
                 StoreSalesInterfaceType::fashionRetail);
    }
};

BRIX_TEST_CLASS(StorePickFollowTest)
#include "store_pick_follow_test.moc"
