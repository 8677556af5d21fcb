/*
 * Holds the table of settings pages and turns it into the router's nested routes.
 * settingsRouteRows lists the rows flat with their full path patterns, each with a factory for its
 * page; settingsRouteNodes starts a route for the rows without a parent, and settingsRouteDef
 * searches the same list for their children. Parent and child are linked only by equal path text.
 * Pages are created later, when a route's builder runs: it gathers the container, router,
 * parameters and extra into SettingsPageArgs and hands them with the row to an
 * AdaptiveSettingsPage.
 */
#include "features/settings/presentation/shared/settings_routes.h"

#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"
#include "features/settings/presentation/menu_config/store_menu_config_screen.h"
#include "features/settings/presentation/printers/bluetooth_devices_scan_screen.h"
#include "features/settings/presentation/printers/add_label_printer_screen.h"
#include "features/settings/presentation/printers/invoice_print_settings_screen.h"
#include "features/settings/presentation/printers/label_print_settings_screen.h"
#include "features/settings/presentation/screens/account_management_settings_screen.h"
#include "features/settings/presentation/screens/change_password_screen.h"
#include "features/settings/presentation/screens/login_account_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/store_sales_interface_screen.h"
#include "features/settings/presentation/screens/store_setup_screen.h"
#include "features/settings/presentation/screens/table_management_screen.h"
#include "features/settings/presentation/screens/topping_settings_screen.h"
#include "features/settings/presentation/staff/staff_edit_screen.h"
#include "features/settings/presentation/staff/staff_list_screen.h"
#include "features/settings/presentation/staff/staff_new_screen.h"
#include "features/settings/presentation/store_data/store_data_screens.h"
#include "features/settings/presentation/store_info/store_info_screen.h"
#include "features/settings/presentation/tables/all_tables_screen.h"
#include "features/settings/presentation/tables/areas_list_screen.h"
#include "features/settings/presentation/tables/edit_area_screen.h"
#include "features/settings/presentation/tables/edit_table_screen.h"
#include "features/settings/presentation/tables/store_table_layout_config_screen.h"
#include "features/settings/presentation/tax/tax_management_screen.h"

#include <any>

namespace brix {

namespace {

// Makes the factory for a screen that needs nothing but the container and the router. Screens that
// also take a path parameter or the extra have their own lambda in settingsRouteRows.
template <class Screen>
SettingsPageFactory settingsScreen()
{
    return [](const SettingsPageArgs& args) -> QWidget* { return new Screen(*args.container, args.router); };
}

// The navigation's extra value when it is a map with text keys.
std::optional<Json> settingsExtraMap(const std::any& extra)
{
    // The pointer form of any_cast yields null instead of throwing, so an empty extra, a value of
    // another type and JSON that is an array or a string all end as nullopt.
    if (const auto* json = std::any_cast<Json>(&extra); json && json->is_object())
        return *json;
    return std::nullopt;
}

// Builds the route of one row and, by recursion, those of the rows whose parentPath equals its
// path, in list order. The recursion ends only as long as no row is its own ancestor.
RouteDef settingsRouteDef(ProviderContainer& container, const std::vector<SettingsRouteRow>& rows,
                          const SettingsRouteRow& row)
{
    // The builder keeps this pointer and its own copy of the row. The rows may therefore disappear
    // once the routes are built, as the default argument of settingsRouteNodes does, but the
    // container has to outlive the routes.
    ProviderContainer* c = &container;
    RouteDef def;
    // A nested route carries only the part after its parent and the slash:
    // "/home/settings/staff/:userId" below "/home/settings/staff" (20 characters) is cut at 21 and
    // leaves ":userId". This relies on parentPath being a true prefix of path; a top-level row
    // keeps its full path.
    def.path = row.parentPath.isEmpty() ? row.path : row.path.mid(row.parentPath.size() + 1);
    def.builder = [c, row](const RouterState& state) -> QWidget* {
        SettingsPageArgs args;
        args.container = c;
        args.router = state.router;
        // Only the names listed in the row are handed on, so a placeholder in the path also has to
        // be entered in parameters to reach the page.
        for (const QString& name : row.parameters)
            args.parameters.insert(name, state.pathParameter(name));
        if (row.takesExtra)
            args.extra = settingsExtraMap(state.extra);
        return new AdaptiveSettingsPage(row, std::move(args));
    };
    for (const SettingsRouteRow& child : rows)
        if (child.parentPath == row.path)
            def.routes.push_back(settingsRouteDef(container, rows, child));
    return def;
}

}  // namespace

// Paths are written in full, since findSettingsRouteRow compares whole patterns and
// settingsRouteDef cuts off the parent's part itself. Rows marked split name the menu section they
// belong to, except the hub; rows marked alone have none.
std::vector<SettingsRouteRow> settingsRouteRows()
{
    using S = DesktopSettingsSection;
    using F = SettingsWideForm;
    const QString s = QStringLiteral("/home/settings");
    // Fills in what every row needs. A row that is not passed through below() afterwards has no
    // parent and becomes a top-level route.
    auto row = [](QString path, QString pageClass, F wide, std::optional<S> section, SettingsPageFactory page) {
        SettingsRouteRow r;
        r.path = std::move(path);
        r.pageClass = std::move(pageClass);
        r.wideForm = wide;
        r.section = section;
        r.page = std::move(page);
        return r;
    };
    // The parent must be the exact full path of another row in the list. Otherwise the row gets no
    // route at all: settingsRouteNodes passes over it because it has a parent, and no
    // settingsRouteDef call picks it up.
    auto below = [](SettingsRouteRow r, QString parent) {
        r.parentPath = std::move(parent);
        return r;
    };
    auto staffRow = [](SettingsRouteRow r) {
        r.phoneFormIsPage = true;
        return r;
    };

    // The hub has a second factory for the wide form, which shows a placeholder instead of the
    // settings screen itself.
    SettingsRouteRow hub = row(s, QStringLiteral("SettingsScreen"), F::split, std::nullopt, settingsScreen<SettingsScreen>());
    hub.widePage = [](const SettingsPageArgs&) -> QWidget* { return new SettingsPlaceholder; };

    SettingsRouteRow staffEdit = staffRow(below(row(s + "/staff/:userId", QStringLiteral("StaffEditScreen"), F::split,
                                                    S::staff,
                                                    [](const SettingsPageArgs& args) -> QWidget* {
                                                        return new StaffEditScreen(*args.container, args.router,
                                                                                   args.parameter(QStringLiteral("userId")),
                                                                                   args.extra);
                                                    }),
                                                s + "/staff"));
    // Has to be the same name as in the path pattern and in the lambda's args.parameter call;
    // settingsRouteDef uses it to copy the value from the router's state.
    staffEdit.parameters = {QStringLiteral("userId")};
    // StaffListController::openUser sends the chosen user's record along with this location, and
    // the extra is how it gets to the edit screen.
    staffEdit.takesExtra = true;
    SettingsRouteRow editTable = below(row(s + "/table-management/all-tables/:tableId", QStringLiteral("EditTableScreen"),
                                           F::alone, std::nullopt,
                                           [](const SettingsPageArgs& args) -> QWidget* {
                                               return new EditTableScreen(*args.container, args.router,
                                                                          args.parameter(QStringLiteral("tableId")));
                                           }),
                                       s + "/table-management/all-tables");
    editTable.parameters = {QStringLiteral("tableId")};
    SettingsRouteRow editArea = below(row(s + "/table-management/areas/:areaId", QStringLiteral("EditAreaScreen"),
                                          F::alone, std::nullopt,
                                          [](const SettingsPageArgs& args) -> QWidget* {
                                              return new EditAreaScreen(*args.container, args.router,
                                                                        args.parameter(QStringLiteral("areaId")));
                                          }),
                                      s + "/table-management/areas");
    editArea.parameters = {QStringLiteral("areaId")};

    // This order becomes the order of the routes. A longer path alone does not nest a row:
    // "store-setup/table-layout" stays a top-level route with its full path, while
    // "print-invoice/bluetooth-scan" is wrapped in below() and becomes "bluetooth-scan" inside its
    // parent.
    return {
        hub,
        row(s + "/store-info", QStringLiteral("StoreInfoScreen"), F::split, S::storeInfo,
            settingsScreen<StoreInfoScreen>()),
        row(s + "/store-setup", QStringLiteral("StoreSetupScreen"), F::split, S::storeSetup,
            settingsScreen<StoreSetupScreen>()),
        row(s + "/store-setup/table-layout", QStringLiteral("StoreTableLayoutConfigScreen"), F::split, S::storeSetup,
            settingsScreen<StoreTableLayoutConfigScreen>()),
        row(s + "/store-setup/menu-config", QStringLiteral("StoreMenuConfigScreen"), F::split, S::storeSetup,
            settingsScreen<StoreMenuConfigScreen>()),
        row(s + "/store-setup/sales-interface", QStringLiteral("StoreSalesInterfaceScreen"), F::split, S::storeSetup,
            settingsScreen<StoreSalesInterfaceScreen>()),
        row(s + "/login-account", QStringLiteral("LoginAccountScreen"), F::split, S::loginAccount,
            settingsScreen<LoginAccountScreen>()),
        row(s + "/login-account/change-password", QStringLiteral("ChangePasswordScreen"), F::alone, std::nullopt,
            settingsScreen<ChangePasswordScreen>()),
        staffRow(row(s + "/staff/new", QStringLiteral("StaffNewScreen"), F::split, S::staff,
                     settingsScreen<StaffNewScreen>())),
        staffRow(row(s + "/staff", QStringLiteral("StaffListScreen"), F::split, S::staff,
                     settingsScreen<StaffListScreen>())),
        staffEdit,
        row(s + "/tax-management", QStringLiteral("TaxManagementScreen"), F::split, S::taxManagement,
            settingsScreen<TaxManagementScreen>()),
        row(s + "/topping", QStringLiteral("ToppingSettingsScreen"), F::split, S::topping,
            settingsScreen<ToppingSettingsScreen>()),
        row(s + "/print-invoice", QStringLiteral("InvoicePrintSettingsScreen"), F::split, S::printInvoice,
            settingsScreen<InvoicePrintSettingsScreen>()),
        below(row(s + "/print-invoice/bluetooth-scan", QStringLiteral("BluetoothDevicesScanScreen"), F::alone,
                  std::nullopt, settingsScreen<BluetoothDevicesScanScreen>()),
              s + "/print-invoice"),
        row(s + "/print-label", QStringLiteral("LabelPrintSettingsScreen"), F::split, S::printLabel,
            settingsScreen<LabelPrintSettingsScreen>()),
        below(row(s + "/print-label/add-printer", QStringLiteral("AddLabelPrinterScreen"), F::alone, std::nullopt,
                  settingsScreen<AddLabelPrinterScreen>()),
              s + "/print-label"),
        row(s + "/table-management", QStringLiteral("TableManagementScreen"), F::split, S::tableManagement,
            settingsScreen<TableManagementScreen>()),
        row(s + "/table-management/all-tables", QStringLiteral("AllTablesScreen"), F::alone, std::nullopt,
            settingsScreen<AllTablesScreen>()),
        editTable,
        row(s + "/table-management/areas", QStringLiteral("AreasListScreen"), F::alone, std::nullopt,
            settingsScreen<AreasListScreen>()),
        editArea,
        row(s + "/account-management", QStringLiteral("AccountManagementSettingsScreen"), F::split,
            S::accountManagement, settingsScreen<AccountManagementSettingsScreen>()),
        row(s + "/store-data", QStringLiteral("StoreDataScreen"), F::split, S::storeData,
            settingsScreen<StoreDataScreen>()),
        row(s + "/store-data/products", QStringLiteral("StoreDataProductsScreen"), F::split, S::storeData,
            settingsScreen<StoreDataProductsScreen>()),
        row(s + "/store-data/customers", QStringLiteral("StoreDataCustomersScreen"), F::split, S::storeData,
            settingsScreen<StoreDataCustomersScreen>()),
        row(s + "/store-data/transactions", QStringLiteral("StoreDataTransactionsScreen"), F::split, S::storeData,
            settingsScreen<StoreDataTransactionsScreen>()),
        row(s + "/store-data/all", QStringLiteral("StoreDataAllScreen"), F::split, S::storeData,
            settingsScreen<StoreDataAllScreen>()),
    };
}

// Compares pattern text and does no matching: "/home/settings/staff/:userId" is found,
// "/home/settings/staff/7" gives nullptr. The result points into rows, so it is valid only while
// that vector exists and is not changed.
const SettingsRouteRow* findSettingsRouteRow(const std::vector<SettingsRouteRow>& rows, const QString& path)
{
    for (const SettingsRouteRow& row : rows)
        if (row.path == path)
            return &row;
    return nullptr;
}

// Starts only from the rows without a parent and leaves the nested ones to settingsRouteDef;
// adding those here as well would register them twice, the second time under a shortened path.
std::vector<RouteNode> settingsRouteNodes(ProviderContainer& container, const std::vector<SettingsRouteRow>& rows)
{
    std::vector<RouteNode> nodes;
    for (const SettingsRouteRow& row : rows)
        if (row.parentPath.isEmpty())
            nodes.emplace_back(settingsRouteDef(container, rows, row));
    return nodes;
}

}  // namespace brix
