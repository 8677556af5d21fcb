/*
 * Holds the fixed texts of the account pages as compile-time pairs, Vietnamese first and English
 * second; calling AppLocalizations::of() with a pair gives the text to show. Both members are
 * plain texts, so a swapped pair still compiles and shows the wrong language. Some texts are whole
 * sentences, others are fragments that callers join to a name, a number or a failure, so their
 * spaces at either end are part of the wording. A "%1" is filled by the caller with arg() and has
 * to stay in both languages.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the account pages: the sign-in account, the password change, the sign-out
// and the account management.
namespace brix::account_settings_texts {

inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair save{"Lưu", "Save"};

inline constexpr TextPair loginAccountTitle{"Tài khoản đăng nhập", "Sign-in account"};
// A complete message without a trailing colon, so no failure text is meant to be joined to it.
inline constexpr TextPair loadFailed{"Không tải được thông tin tài khoản", "Could not load account information"};
inline constexpr TextPair retry{"Thử lại", "Retry"};
inline constexpr TextPair fullName{"Họ và tên", "Full name"};
inline constexpr TextPair phone{"Số điện thoại", "Phone number"};
inline constexpr TextPair email{"Email", "Email"};
inline constexpr TextPair changePassword{"Đổi mật khẩu", "Change password"};
inline constexpr TextPair enterFullName{"Vui lòng nhập họ tên", "Please enter your full name"};
// The text spells out the accepted form, so it has to change together with the check that shows
// it.
inline constexpr TextPair invalidPhone{"Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)",
                                       "Invalid phone number (digits only, must start with a digit or +)"};
inline constexpr TextPair invalidEmail{"Vui lòng nhập email hợp lệ", "Please enter a valid email"};
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};
inline constexpr TextPair accountSaved{"Đã lưu thông tin tài khoản", "Account information saved"};

inline constexpr TextPair currentPassword{"Mật khẩu hiện tại", "Current password"};
inline constexpr TextPair newPassword{"Mật khẩu mới", "New password"};
inline constexpr TextPair confirmPassword{"Nhập lại mật khẩu mới", "Confirm new password"};
// The minimum of 6 is written into both languages; a different minimum in the password check needs
// both edited.
inline constexpr TextPair passwordTooShort{"Mật khẩu mới cần ít nhất 6 ký tự", "New password must be at least 6 characters"};
inline constexpr TextPair passwordsDiffer{"Mật khẩu mới không khớp", "New passwords do not match"};
inline constexpr TextPair passwordChanged{"Đã đổi mật khẩu", "Password changed"};
inline constexpr TextPair passwordNotChanged{"Không đổi được mật khẩu", "Could not change password"};
inline constexpr TextPair showPassword{"Hiện mật khẩu", "Show password"};
inline constexpr TextPair hidePassword{"Ẩn mật khẩu", "Hide password"};

inline constexpr TextPair logout{"Đăng xuất", "Logout"};
inline constexpr TextPair logoutQuestion{"Bạn có chắc chắn muốn đăng xuất?", "Are you sure you want to log out?"};
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair logoutDone{"Đăng xuất thành công!", "Logout successful!"};
// A bare word without colon or space; errorPrefix is the variant to put in front of a message.
inline constexpr TextPair error{"Lỗi", "Error"};

inline constexpr TextPair manageAccounts{"Quản lý tài khoản", "Manage Accounts"};
inline constexpr TextPair addAccount{"Thêm tài khoản", "Add Account"};
// Not available is a state of its own, worded apart from off.
inline constexpr TextPair syncNotAvailable{"Đồng bộ: Không có", "Sync: N/A"};
inline constexpr TextPair syncOn{"Đồng bộ: Bật", "Sync: On"};
inline constexpr TextPair syncOff{"Đồng bộ: Tắt", "Sync: Off"};
// The manage page's sync and its full resync.
inline constexpr TextPair databaseClosed{"Offline database chưa được mở. Vui lòng chọn cửa hàng trước.",
                                         "The offline database is not open. Please choose a store first."};
// Stays up with a progress sign while syncNow() runs, then gives way to the outcome.
inline constexpr TextPair syncing{"Đang đồng bộ dữ liệu...", "Synchronising data..."};
inline constexpr TextPair synced{"Đồng bộ thành công!", "Synchronised!"};
// The full resync's counterpart of the progress text above; it tells that data is cleared as well.
inline constexpr TextPair resyncing{"Đang xóa và đồng bộ lại dữ liệu...", "Clearing and synchronising the data again..."};
inline constexpr TextPair resynced{"Đồng bộ toàn bộ thành công!", "Full sync done!"};
// %1 is the number of sales sent again.
inline constexpr TextPair sendingAgain{"Đang gửi lại %1 đơn bán...", "Sending %1 sales again..."};
// The title names the operation, while the shorter fullResyncAction names the step that starts it.
inline constexpr TextPair fullResyncTitle{"Đồng bộ toàn bộ", "Full sync"};
inline constexpr TextPair fullResyncAction{"Đồng bộ", "Sync"};
// The first part of the confirmation; fullResyncQuestion(int) always appends one of the two texts
// below. The year is spelled out here, so it has to follow the start date the full sync really
// uses.
inline constexpr TextPair fullResyncQuestion{
    "Thao tác này sẽ xóa toàn bộ dữ liệu offline và đồng bộ lại từ năm 2000. Bạn có chắc chắn muốn tiếp tục?",
    "This clears all offline data and synchronises again from the year 2000. Do you want to continue?"};
// %1 is the number of sales not sent yet.
inline constexpr TextPair fullResyncUnsent{
    "\n\nCó %1 giao dịch chưa gửi lên máy chủ. Chúng sẽ được gửi trước và được giữ lại nếu chưa gửi được, không bị xóa.",
    "\n\n%1 sales are not on the server yet. They are sent first and kept, not cleared, if they cannot be sent."};
// Opens with two line breaks, as the text for unsent sales does, to stand as its own paragraph
// under the question. It is used when the count is zero.
inline constexpr TextPair fullResyncNothingUnsent{"\n\nKhông có giao dịch nào chưa gửi lên máy chủ.",
                                                  "\n\nNo sale is waiting to be sent to the server."};
inline constexpr TextPair dataSource{"Nguồn dữ liệu", "Data Source"};
inline constexpr TextPair useOfflineData{"Dùng dữ liệu offline", "Use Offline Data"};
// This text and the next describe the two positions of the offline-data switch.
inline constexpr TextPair usesOfflineData{"Ứng dụng sẽ dùng dữ liệu offline khi có", "App will use offline data when available"};
inline constexpr TextPair usesOnlineData{"Ứng dụng sẽ dùng dữ liệu trực tuyến", "App will use online data"};
inline constexpr TextPair sessionInformation{"Thông tin phiên làm việc", "Session Information"};
inline constexpr TextPair accountId{"Mã tài khoản", "Account ID"};
inline constexpr TextPair locationId{"Mã cửa hàng", "Location ID"};
inline constexpr TextPair locationName{"Tên cửa hàng", "Location Name"};
inline constexpr TextPair notSet{"Chưa đặt", "Not set"};
inline constexpr TextPair offlineData{"Dữ liệu offline", "Offline Data"};
inline constexpr TextPair refreshStats{"Làm mới thống kê", "Refresh stat"};
inline constexpr TextPair statsFailed{"Không tải được dữ liệu", "Unable to load data"};
inline constexpr TextPair products{"Sản phẩm", "Products"};
inline constexpr TextPair customers{"Khách hàng", "Customers"};
// Ends in a space because the message follows directly.
inline constexpr TextPair errorPrefix{"Lỗi: ", "Error: "};
inline constexpr TextPair activeAccountFailed{"Lỗi tải tài khoản đang dùng", "Error loading active account"};
inline constexpr TextPair noAccounts{"Chưa có tài khoản", "No accounts yet"};
inline constexpr TextPair noAccountsHint{"Nhấn nút + để thêm tài khoản", "Tap the + button to add an account"};
inline constexpr TextPair activeBadge{"Đang dùng", "Active"};
// Ends in a space, as the time is joined to it; detailsLastActive has none and stands as a label
// of its own.
inline constexpr TextPair lastActivePrefix{"Hoạt động lần cuối: ", "Last active: "};
inline constexpr TextPair setAsActive{"Chuyển sang tài khoản này", "Set as Active"};
inline constexpr TextPair viewDetails{"Xem chi tiết", "View Details"};
inline constexpr TextPair remove{"Xoá", "Remove"};
inline constexpr TextPair accountDetails{"Chi tiết tài khoản", "Account Details"};
// The labels of the details carry their colon in the text, so the code showing them must not add
// another.
inline constexpr TextPair detailsId{"ID:", "ID:"};
inline constexpr TextPair detailsName{"Tên:", "Name:"};
inline constexpr TextPair detailsEmail{"Email:", "Email:"};
inline constexpr TextPair detailsActive{"Đang dùng:", "Active:"};
inline constexpr TextPair detailsLastActive{"Hoạt động lần cuối:", "Last Active:"};
inline constexpr TextPair yes{"Có", "Yes"};
inline constexpr TextPair no{"Không", "No"};
inline constexpr TextPair close{"Đóng", "Close"};
inline constexpr TextPair removeAccount{"Xoá tài khoản", "Remove Account"};
// An unfinished question: the trailing space leaves room for what is being removed.
inline constexpr TextPair removeQuestion{"Bạn có chắc chắn muốn xoá ", "Are you sure you want to remove "};
// Matches remove() in the controller, which goes to the login after removing the active account.
inline constexpr TextPair activeAccountWarning{"Đây là tài khoản đang dùng. Bạn sẽ bị đăng xuất.",
                                               "This is your active account. You will be logged out."};
// The account's name is joined to the end, so the space has to stay.
inline constexpr TextPair switchedTo{"Đã chuyển sang ", "Switched to "};
// Followed by the failure in the person's words, as removeFailed is.
inline constexpr TextPair switchFailed{"Không chuyển được tài khoản: ", "Failed to switch account: "};
// Put after the account's name, hence the leading space: "Shop 1" gives "Shop 1 removed".
inline constexpr TextPair removedSuffix{" đã được xoá", " removed"};
inline constexpr TextPair removeFailed{"Không xoá được tài khoản: ", "Failed to remove account: "};
// Used whole, without a number, for anything under a minute.
inline constexpr TextPair justNow{"Vừa xong", "Just now"};
// The number goes directly in front of this and the two units below: 59 gives "59 minutes ago".
// Without the leading space the two would run together.
inline constexpr TextPair minutesAgo{" phút trước", " minutes ago"};
inline constexpr TextPair hoursAgo{" giờ trước", " hours ago"};
inline constexpr TextPair daysAgo{" ngày trước", " days ago"};

}  // namespace brix::account_settings_texts
