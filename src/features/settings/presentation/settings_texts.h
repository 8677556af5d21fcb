/*
 * Holds the wording as compile-time constants, each pairing a Vietnamese text, which comes first,
 * with an English one. Entries made with TextPair::same have a single Vietnamese text and so no
 * English wording to switch to. Pages pass a constant to their AppLocalizations object when they
 * render, as ToppingSettingsScreen::render() does, and get the text to show. The constants are
 * inline, so the sources that include them share one definition.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the settings hub, the settings menu and the store pages.
namespace brix::settings_texts {

inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair settingsTitle{"Cài đặt", "Settings"};
inline constexpr TextPair placeholder = TextPair::same("Chọn danh mục cài đặt ở bên trái");

// The section headings are written in capitals here, so the text itself carries the look.
inline constexpr TextPair salesSection{"BÁN HÀNG", "SALES"};
inline constexpr TextPair hardwareSection{"PHẦN CỨNG", "HARDWARE"};
inline constexpr TextPair accountSection{"TÀI KHOẢN", "ACCOUNT"};

inline constexpr TextPair taxManagement{"Quản lý thuế", "Tax management"};
inline constexpr TextPair tableManagement{"Quản lý bàn", "Table management"};
// Serves as the title in the header of the topping page; the switch on that page takes
// toppingManagement instead.
inline constexpr TextPair topping{"Topping", "Toppings"};
inline constexpr TextPair printInvoice{"In hóa đơn", "Print receipt"};
inline constexpr TextPair printLabel{"In tem", "Print label"};
inline constexpr TextPair storeInfo{"Thông tin cửa hàng", "Store information"};
inline constexpr TextPair storeSetup{"Thiết lập cửa hàng", "Store setup"};
inline constexpr TextPair loginAccount{"Tài khoản đăng nhập", "Sign-in account"};
inline constexpr TextPair staff{"Nhân viên", "Staff"};
inline constexpr TextPair accountManagement{"Quản lý tài khoản", "Manage Accounts"};
inline constexpr TextPair storeData{"Dữ liệu cửa hàng", "Store data"};

// The footer: "Version ", the version, then the suffix; "—" stands for a missing version.
inline constexpr TextPair officialSuffix{" - Chính thức", " — Official"};

inline constexpr TextPair tableLayoutCard = TextPair::same("Sơ đồ bàn");
inline constexpr TextPair menuConfigCard = TextPair::same("Menu/ Thực đơn");
inline constexpr TextPair salesInterfaceCard = TextPair::same("Giao diện bán hàng");

// Same wording as salesInterfaceCard but a constant of its own, so a change to one does not reach
// the other.
inline constexpr TextPair salesInterfaceTitle = TextPair::same("Giao diện bán hàng");
inline constexpr TextPair restaurantCafe = TextPair::same("Giao diện nhà hàng, cafe");
inline constexpr TextPair fashionRetail = TextPair::same("Giao diện thời trang, bán lẻ");
// Also labels the confirm button of the topping page, so new wording here shows there too.
inline constexpr TextPair confirmChanges{"Xác nhận thay đổi", "Confirm changes"};
inline constexpr TextPair salesInterfaceSaved = TextPair::same("Đã lưu giao diện bán hàng");

inline constexpr TextPair toppingManagement{"Quản lý topping", "Topping management"};
// Runs to more than a line on narrow windows; the topping page shows it in a label with word wrap
// turned on.
inline constexpr TextPair toppingExplanation{
    "Topping là các tùy chọn của sản phẩm khi bán hàng (vd: Cơm tấm có thêm các lựa chọn thêm chả, trứng...)",
    "Toppings are optional extras for products when selling (e.g. broken rice with add-ons like grilled pork, egg…)."};
inline constexpr TextPair toppingSaved{"Đã lưu cài đặt topping.", "Topping settings saved."};

inline constexpr TextPair tableManagementSubtitle{
    "Bật chế độ quản lý bàn để chọn bàn, xếp bàn,... cho các đơn hàng trước khi thanh toán tiền.",
    "Turn on table management to select and arrange tables for orders before payment."};
inline constexpr TextPair allTables{"Tất cả các bàn", "All tables"};
inline constexpr TextPair areas{"Khu vực", "Areas"};

}  // namespace brix::settings_texts
