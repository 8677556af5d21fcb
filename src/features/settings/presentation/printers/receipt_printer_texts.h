/*
 * Holds the wording of the receipt printing screens as compile-time constants, the Vietnamese text
 * first and the English second, so that a page names a constant and leaves the choice of language
 * to the localisation code. The constants are inline, so several source files can include the
 * header and still share one object per text. Nothing here runs or keeps state, and a reworded
 * text changes wherever its constant is used.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the receipt printing page, its printer sheet and the Bluetooth device page.
namespace brix::receipt_printer_texts {

inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair pageTitle{"In hóa đơn", "Print receipt"};
// Repeats the words of pageTitle in a constant of its own, so that the heading and the label of
// the setting can be reworded separately.
inline constexpr TextPair printEnabled{"In hóa đơn", "Print receipt"};
inline constexpr TextPair printEnabledSubtitle{"Bật chế độ in hóa đơn để in hóa đơn cho khách",
                                               "Turn on receipt printing to print receipts for customers."};
inline constexpr TextPair autoPrint{"Tự động in khi bấm thanh toán", "Print automatically when tapping Pay"};
inline constexpr TextPair copies{"Số bản in", "Number of copies"};
// For a number of copies that comes from the back office; copiesDeviceOnly is the counterpart for
// a number set on this device. With a back office count of 2 that one ends up as "Set on this
// device only (back office: 2)".
inline constexpr TextPair copiesFollowBackOffice{"Theo Cấu hình in hoá đơn trên trang quản lý",
                                                 "Following the invoice print settings on the back office"};
// Followed by the back office's count and ")".
inline constexpr TextPair copiesDeviceOnly{"Đặt riêng trên máy này (trang quản lý: ",
                                           "Set on this device only (back office: "};
inline constexpr TextPair useBackOffice{"Dùng theo trang quản lý", "Use back office setting"};
inline constexpr TextPair decreaseCopies{"Giảm", "Fewer"};
inline constexpr TextPair increaseCopies{"Tăng", "More"};

inline constexpr TextPair selectPrinter{"Chọn máy in hóa đơn", "Select invoice printer"};
// Says that the branch has no printer, while printersNotLoaded says that the list could not be
// fetched. Keep the two apart, or a failed load reads like an empty branch.
inline constexpr TextPair noPrinters{"Chưa có máy in nào cho chi nhánh này.", "No printers configured for this branch."};
inline constexpr TextPair printersNotLoaded{"Không tải được danh sách máy in.", "Could not load the printer list."};
inline constexpr TextPair refreshPrinters{"Tải lại danh sách máy in", "Refresh printer list"};
inline constexpr TextPair addPrinter{"Thêm máy in hóa đơn", "Add invoice printer"};
// One string instead of a pair, so this title reads the same in both languages.
inline constexpr TextPair editPrinter = TextPair::same("Sửa máy in hóa đơn");
inline constexpr TextPair printerSaved{"Đã lưu máy in.", "Printer saved."};
inline constexpr TextPair printerDeleted{"Đã xóa máy in.", "Printer deleted."};
// A printer list kept on this device that could not be written.
inline constexpr TextPair printerNotSaved{"Không lưu được máy in trên máy này. Vui lòng thử lại.",
                                         "The printer could not be saved on this device. Please try again."};
inline constexpr TextPair printerNotDeleted{"Không xóa được máy in trên máy này. Vui lòng thử lại.",
                                           "The printer could not be deleted on this device. Please try again."};

inline constexpr TextPair save{"Lưu", "Save"};
inline constexpr TextPair close{"Đóng", "Close"};
inline constexpr TextPair printerName{"Tên máy in", "Printer name"};
inline constexpr TextPair ipAddress{"Địa chỉ IP", "IP address"};
inline constexpr TextPair selectPaper{"Chọn khổ in hóa đơn", "Select receipt paper width"};
inline constexpr TextPair testPrint{"In thử", "Test print"};
inline constexpr TextPair deletePrinter{"Xóa", "Delete"};
// Asks for a name and an address, whereas invalidTestAddress asks for the address alone.
inline constexpr TextPair invalidInput{"Nhập tên máy in và địa chỉ IP hợp lệ.",
                                       "Enter a printer name and a valid IP address."};
inline constexpr TextPair invalidTestAddress{"Nhập địa chỉ IP hợp lệ để in thử.",
                                             "Enter a valid IP address to test print."};
inline constexpr TextPair sendingTest{"Đang gửi lệnh in thử...", "Sending test print..."};
// Claims only that the command went out, not that paper was printed.
inline constexpr TextPair testSent{"Đã gửi lệnh in thử.", "Test print sent."};
inline constexpr TextPair testFailed{"Không in được. Kiểm tra IP máy in và mạng LAN.",
                                     "Could not print. Check the printer IP and LAN."};

inline constexpr TextPair bluetoothTitle{"Thiết bị Bluetooth", "Bluetooth devices"};
inline constexpr TextPair scanAgain{"Quét lại", "Scan again"};
// This text and the next three name different reasons for having no scan: no support, Bluetooth
// off, permission not granted, and a scan that did not start. Each calls for a different step by
// the user.
inline constexpr TextPair bluetoothNotAvailable{"Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.",
                                                "Bluetooth scanning is not available on this device or browser."};
inline constexpr TextPair bluetoothOff{"Bluetooth đang tắt. Bật Bluetooth để xem thiết bị gần bạn.",
                                       "Bluetooth is turned off. Turn it on to see nearby devices."};
inline constexpr TextPair bluetoothPermission{
    "Cần quyền Bluetooth để tìm máy in và thiết bị lân cận.",
    "Bluetooth permissions are required to discover printers and accessories."};
inline constexpr TextPair openSettings{"Mở cài đặt", "Open settings"};
inline constexpr TextPair scanNotStarted{"Không thể bắt đầu quét Bluetooth.", "Could not start Bluetooth scan."};
inline constexpr TextPair pairedDevices{"Đã ghép đôi", "Paired devices"};
inline constexpr TextPair pairedMark{"Đã ghép", "Paired"};
inline constexpr TextPair nearbyDevices{"Thiết bị gần (BLE)", "Nearby devices (BLE)"};
inline constexpr TextPair noDevicesYet{"Chưa thấy thiết bị nào.", "No devices found yet."};
// Points to the paired devices "above", so it only fits where that list is shown over this text;
// noDevicesYet makes no such assumption.
inline constexpr TextPair noNewDevices{"Không có thiết bị BLE mới trong tầm. Các máy đã ghép nằm ở trên.",
                                       "No new BLE devices in range. Paired devices are listed above."};
// Mentions a scan of about 30 seconds and a refresh icon, so a change to either has to be carried
// into both languages here.
inline constexpr TextPair scanHint{
    "Giữ thiết bị bật và gần điện thoại. Quét khoảng 30 giây; chạm biểu tượng làm mới để quét lại.",
    "Keep devices awake and close to this phone. Scan runs for about 30 seconds; tap refresh to scan again."};
inline constexpr TextPair unknownDevice{"Thiết bị không tên", "Unknown device"};

}  // namespace brix::receipt_printer_texts
