#pragma once

#include "localization/app_localizations.h"

// The texts of the account pages: the sign-in account, the password change, the sign-out
// and the account management (English only, but for its title and its sync texts).
namespace brix::account_settings_texts {

inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair save{"Lưu", "Save"};

inline constexpr TextPair loginAccountTitle{"Tài khoản đăng nhập", "Sign-in account"};
inline constexpr TextPair loadFailed{"Không tải được thông tin tài khoản", "Could not load account information"};
inline constexpr TextPair retry{"Thử lại", "Retry"};
inline constexpr TextPair fullName{"Họ và tên", "Full name"};
inline constexpr TextPair phone{"Số điện thoại", "Phone number"};
inline constexpr TextPair email{"Email", "Email"};
inline constexpr TextPair changePassword{"Đổi mật khẩu", "Change password"};
inline constexpr TextPair enterFullName{"Vui lòng nhập họ tên", "Please enter your full name"};
inline constexpr TextPair invalidPhone{"Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)",
                                       "Invalid phone number (digits only, must start with a digit or +)"};
inline constexpr TextPair invalidEmail{"Vui lòng nhập email hợp lệ", "Please enter a valid email"};
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};
inline constexpr TextPair accountSaved{"Đã lưu thông tin tài khoản", "Account information saved"};

inline constexpr TextPair currentPassword{"Mật khẩu hiện tại", "Current password"};
inline constexpr TextPair newPassword{"Mật khẩu mới", "New password"};
inline constexpr TextPair confirmPassword{"Nhập lại mật khẩu mới", "Confirm new password"};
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
inline constexpr TextPair error{"Lỗi", "Error"};

inline constexpr TextPair manageAccounts{"Quản lý tài khoản", "Manage Accounts"};

}  // namespace brix::account_settings_texts
