/*
 * Implements the settings pages as thin constructors over PlainPage, each passing on the
 * container, an object name and a title pair with Vietnamese first and English second. The object
 * name is the class name with a lower-case first letter. The hub page also appends the sign-out
 * button, and the pages for one table, one area or one staff user keep the values they were opened
 * with.
 */
#include "features/settings/presentation/screens/settings_screens.h"

#include "features/settings/presentation/widgets/settings_logout_button.h"

#include <QLayout>

namespace brix {

AdaptiveSettingsScreen::AdaptiveSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveSettingsScreen"), {"Cài đặt", "Settings"}, parent)
{
    // Relies on PlainPage having installed a layout by the time its constructor returns, as
    // layout() is used unchecked. The router goes to the button as received, so it may be null
    // here. The page is the button's parent and deletes it.
    layout()->addWidget(new SettingsLogoutButton(container, router, SettingsLogoutButtonStyle::footer, this));
}

// The body is empty because the base constructor does all the work. To change what this page is
// called, edit the title pair; the object name is separate and is not translated.
AdaptiveStoreInfoScreen::AdaptiveStoreInfoScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreInfoScreen"), {"Thông tin cửa hàng", "Store information"}, parent)
{
}

AdaptiveStoreSetupScreen::AdaptiveStoreSetupScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreSetupScreen"), {"Thiết lập cửa hàng", "Store setup"}, parent)
{
}

// Titled as the layout of tables; the pages for managing, listing and editing tables are separate
// types with their own object names.
AdaptiveStoreTableLayoutConfigScreen::AdaptiveStoreTableLayoutConfigScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreTableLayoutConfigScreen"), {"Bố cục bàn", "Table layout"}, parent)
{
}

AdaptiveStoreMenuConfigScreen::AdaptiveStoreMenuConfigScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreMenuConfigScreen"), {"Cấu hình thực đơn", "Menu configuration"}, parent)
{
}

// Carries the same English title theme as StoreSalesInterfaceScreen, but the object names differ:
// "adaptiveStoreSalesInterfaceScreen" here, "storeSalesInterfaceScreen" there. A lookup has to use
// the right one.
AdaptiveStoreSalesInterfaceScreen::AdaptiveStoreSalesInterfaceScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreSalesInterfaceScreen"), {"Giao diện bán hàng", "Sales interface"}, parent)
{
}

AdaptiveStaffListScreen::AdaptiveStaffListScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStaffListScreen"), {"Nhân viên", "Staff"}, parent)
{
}

// Takes no user id, unlike AdaptiveStaffEditScreen, since a new staff member has none to pass.
AdaptiveStaffNewScreen::AdaptiveStaffNewScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStaffNewScreen"), {"Thêm nhân viên", "New staff member"}, parent)
{
}

AdaptiveTaxManagementScreen::AdaptiveTaxManagementScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveTaxManagementScreen"), {"Quản lý thuế", "Tax management"}, parent)
{
}

AdaptiveToppingSettingsScreen::AdaptiveToppingSettingsScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveToppingSettingsScreen"), {"Cài đặt topping", "Topping settings"}, parent)
{
}

AdaptiveInvoicePrintSettingsScreen::AdaptiveInvoicePrintSettingsScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveInvoicePrintSettingsScreen"), {"In hóa đơn", "Invoice printing"}, parent)
{
}

// The title speaks of printers while the class and object names speak of devices; a search for the
// visible text will not lead to the class name.
AdaptiveBluetoothDevicesScanScreen::AdaptiveBluetoothDevicesScanScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveBluetoothDevicesScanScreen"), {"Tìm máy in Bluetooth", "Bluetooth printers"}, parent)
{
}

AdaptiveLabelPrintSettingsScreen::AdaptiveLabelPrintSettingsScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveLabelPrintSettingsScreen"), {"In tem", "Label printing"}, parent)
{
}

AdaptiveAddLabelPrinterScreen::AdaptiveAddLabelPrinterScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveAddLabelPrinterScreen"), {"Thêm máy in tem", "Add label printer"}, parent)
{
}

AdaptiveTableManagementScreen::AdaptiveTableManagementScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveTableManagementScreen"), {"Quản lý bàn", "Table management"}, parent)
{
}

AdaptiveAllTablesScreen::AdaptiveAllTablesScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveAllTablesScreen"), {"Tất cả bàn", "All tables"}, parent)
{
}

// The id is taken by value and moved into the member, so a temporary passed by the caller is not
// copied again. It does not enter the title: pages for two different tables look alike and differ
// only in tableId().
AdaptiveEditTableScreen::AdaptiveEditTableScreen(ProviderContainer& container, QString tableId, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveEditTableScreen"), {"Sửa bàn", "Edit table"}, parent), m_tableId(std::move(tableId))
{
}

AdaptiveAreasListScreen::AdaptiveAreasListScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveAreasListScreen"), {"Khu vực", "Areas"}, parent)
{
}

// Works as the table page does: the area id is stored as given, an empty one included, and is read
// back through areaId().
AdaptiveEditAreaScreen::AdaptiveEditAreaScreen(ProviderContainer& container, QString areaId, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveEditAreaScreen"), {"Sửa khu vực", "Edit area"}, parent), m_areaId(std::move(areaId))
{
}

// The five store data pages share the object name prefix "adaptiveStoreData", so a lookup must
// compare the whole name and not just its start.
AdaptiveStoreDataScreen::AdaptiveStoreDataScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreDataScreen"), {"Dữ liệu cửa hàng", "Store data"}, parent)
{
}

AdaptiveStoreDataProductsScreen::AdaptiveStoreDataProductsScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreDataProductsScreen"), {"Dữ liệu sản phẩm", "Product data"}, parent)
{
}

AdaptiveStoreDataCustomersScreen::AdaptiveStoreDataCustomersScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreDataCustomersScreen"), {"Dữ liệu khách hàng", "Customer data"}, parent)
{
}

AdaptiveStoreDataTransactionsScreen::AdaptiveStoreDataTransactionsScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreDataTransactionsScreen"), {"Dữ liệu giao dịch", "Transaction data"}, parent)
{
}

// Its object name is "adaptiveStoreDataAllScreen", easily confused with "adaptiveStoreDataScreen"
// of the parent topic; only the "All" tells them apart.
AdaptiveStoreDataAllScreen::AdaptiveStoreDataAllScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStoreDataAllScreen"), {"Toàn bộ dữ liệu", "All data"}, parent)
{
}

// Both arguments are moved into members after the base page is built, and the parameters must not
// be read after that. An empty optional stays empty, which lets a reader tell "nothing handed
// over" from values that were.
AdaptiveStaffEditScreen::AdaptiveStaffEditScreen(ProviderContainer& container, QString userId,
                                                 std::optional<Json> initialValues, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveStaffEditScreen"), {"Sửa nhân viên", "Edit staff member"}, parent),
      m_userId(std::move(userId)), m_initialValues(std::move(initialValues))
{
}

}  // namespace brix
