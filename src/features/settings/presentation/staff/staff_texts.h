/*
 * Supplies the staff pages' wording as compile-time pairs of Vietnamese and English. A caller
 * hands a pair to AppLocalizations, as StaffBoRoleCheckboxes does with l10n(staff_texts::roles),
 * and gets one string back to show. The constants hold no changing state and need no set-up, and
 * being inline they can be included from several sources.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the staff pages.
namespace brix::staff_texts {

// Vietnamese comes first and English second in each pair; the compiler cannot tell the two apart,
// so a swap would only show on screen.
inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair save{"Lưu", "Save"};
inline constexpr TextPair retry{"Thử lại", "Retry"};
inline constexpr TextPair search{"Tìm kiếm", "Search"};
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair remove{"Xóa", "Delete"};

inline constexpr TextPair listTitle{"Nhân viên", "Staff"};
inline constexpr TextPair addStaff{"Thêm nhân viên", "Add staff"};
inline constexpr TextPair editStaff{"Sửa nhân viên", "Edit staff"};
// The leading space belongs to the text, so it can be joined straight to a name.
inline constexpr TextPair ownerSuffix{" (Chủ)", " (Owner)"};
inline constexpr TextPair listLoadFailed{"Không tải được danh sách nhân viên", "Could not load staff list"};
inline constexpr TextPair onlyOwnerEdits{"Chỉ chủ cửa hàng mới được sửa nhân viên.", "Only the store owner can edit staff."};
inline constexpr TextPair staffLoadFailed{"Không tải được thông tin nhân viên", "Could not load staff member"};

inline constexpr TextPair fullName{"Họ và tên", "Full name"};
inline constexpr TextPair phone{"Số điện thoại", "Phone number"};
inline constexpr TextPair email{"Email", "Email"};
inline constexpr TextPair password{"Mật khẩu", "Password"};

inline constexpr TextPair enterFullName{"Vui lòng nhập họ tên", "Please enter full name"};
inline constexpr TextPair invalidPhone{"Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)",
                                       "Invalid phone number (digits only, must start with a digit or +)"};
// The minimum of 6 is written out in both languages, so another limit means editing both strings.
inline constexpr TextPair passwordTooShort{"Mật khẩu phải có ít nhất 6 ký tự", "Password must be at least 6 characters"};
inline constexpr TextPair passwordCharacters{
    "Mật khẩu chỉ dùng chữ không dấu, số và ký tự cho phép",
    "Password must use only allowed characters (letters, numbers, common symbols)"};
inline constexpr TextPair invalidEmail{"Vui lòng nhập email hợp lệ", "Please enter a valid email"};
inline constexpr TextPair chooseRole{"Vui lòng chọn quyền", "Please select at least one role"};

inline constexpr TextPair created{"Đã tạo nhân viên", "Staff member created"};
inline constexpr TextPair notCreated{"Không tạo được nhân viên", "Could not create staff"};
inline constexpr TextPair saved{"Đã lưu nhân viên", "Staff member saved"};
inline constexpr TextPair notSaved{"Không lưu được", "Could not save"};
inline constexpr TextPair deleted{"Đã xóa nhân viên", "Staff member deleted"};
inline constexpr TextPair notDeleted{"Không xóa được nhân viên", "Could not delete staff member"};
inline constexpr TextPair deleteQuestion{"Xóa nhân viên?", "Delete staff member?"};
inline constexpr TextPair deleteWarning{"Người dùng này sẽ bị gỡ khỏi cửa hàng. Thao tác không thể hoàn tác.",
                                        "This user will be removed from this store. This cannot be undone."};

// Plain text without a star: StaffBoRoleCheckboxes escapes it and adds the star itself, so markup
// placed here would appear as typed.
inline constexpr TextPair roles{"Phân quyền", "Roles"};
// labelFor() ties these names to ids: 3 warehouse, 8 cashier, 1 sales, 4 accountant, 5 manager.
// Their order here has no effect on the order of the rows, which staffOfferedRoleIds() sets.
inline constexpr TextPair roleWarehouse{"Nhân viên kho", "Warehouse staff"};
inline constexpr TextPair roleCashier{"Nhân viên thu ngân", "Cashier"};
inline constexpr TextPair roleSales{"Nhân viên bán hàng", "Sales staff"};
inline constexpr TextPair roleAccountant{"Kế toán cửa hàng", "Store accountant"};
inline constexpr TextPair roleManager{"Quản lý cửa hàng", "Store manager"};
// A role the record carries that this list does not offer; "%1" is its id.
inline constexpr TextPair roleOther{"Quyền khác (mã %1)", "Other role (id %1)"};

}  // namespace brix::staff_texts
