/*
 * Holds the fixed wording for the floor plan pages as compile-time pairs, Vietnamese first and
 * English second. Code hands a pair to AppLocalizations, which returns the text for the current
 * language. Some pairs are whole sentences shown alone, while others are leads that the write code
 * joins to a reason, so punctuation matters when editing them.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the areas and tables pages and of the table layout page.
namespace brix::area_table_texts {

inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair success{"Thành công", "Success"};
// Lead of a failed deletion and the default lead of a refusal. The caller appends ": " and the
// reason, giving "Lỗi: <reason>", so it must not end in punctuation.
inline constexpr TextPair error{"Lỗi", "Error"};
// Lead for a failed write of a kind other than deleteArea and deleteTable, joined to its reason in
// the same way.
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};
// Shown alone, with no lead or reason: when there is no request context, or a refusal carries no
// message or one not meant for people.
inline constexpr TextPair genericError{"Đã xảy ra lỗi. Vui lòng thử lại.", "An error occurred. Please try again."};
inline constexpr TextPair required{"Trường này là bắt buộc", "This field is required"};
inline constexpr TextPair noResults{"Không tìm thấy kết quả", "No results found"};
inline constexpr TextPair search{"Tìm kiếm", "Search"};
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair save{"Lưu", "Save"};
inline constexpr TextPair remove{"Xóa", "Delete"};

inline constexpr TextPair areasTitle{"Khu vực", "Areas"};
inline constexpr TextPair addArea{"Thêm khu vực", "Add area"};
inline constexpr TextPair noAreas{"Chưa có khu vực nào được cấu hình.", "No areas configured for this store."};
inline constexpr TextPair editArea{"Sửa khu vực", "Edit area"};
inline constexpr TextPair areaNotFound{"Không tìm thấy khu vực.", "Area not found."};
inline constexpr TextPair areaUpdated{"Đã cập nhật khu vực.", "Area updated."};
inline constexpr TextPair areaDeleted{"Đã xóa khu vực.", "Area deleted."};
inline constexpr TextPair deleteAreaQuestion{"Xóa khu vực này? Các bàn thuộc khu vực có thể bị ảnh hưởng.",
                                             "Delete this area? Tables in this area may be affected."};

inline constexpr TextPair allTablesTitle{"Tất cả các bàn", "All tables"};
inline constexpr TextPair addTable{"Thêm bàn", "Add table"};
inline constexpr TextPair noTables{"Chưa có bàn nào được cấu hình.", "No tables configured for this store."};
inline constexpr TextPair editTable{"Chỉnh sửa", "Edit"};

// The table layout page: Vietnamese in both languages but for buttons, tooltip and errors.
inline constexpr TextPair layoutTitle = TextPair::same("Thiết lập sơ đồ bàn");
// Same Vietnamese as addArea, but kept apart because addArea turns into "Add area" in English and
// this one does not.
inline constexpr TextPair layoutAddArea = TextPair::same("Thêm khu vực");
inline constexpr TextPair layoutAddTable = TextPair::same("Thêm bàn");
inline constexpr TextPair layoutUpdateTable = TextPair::same("Cập nhật bàn");
inline constexpr TextPair layoutUpdateArea = TextPair::same("Cập nhật khu vực");
inline constexpr TextPair layoutAreaHint = TextPair::same("Tên khu vực");
inline constexpr TextPair layoutTableHint = TextPair::same("Tên bàn");
inline constexpr TextPair layoutDelete = TextPair::same("Xóa");
inline constexpr TextPair layoutFinish{"Kết thúc chỉnh sửa", "Finish editing"};
// The adjacent literals join into one string, so each line needs its own \n; the lone \n makes the
// blank line between the two sections.
inline constexpr TextPair layoutGuide = TextPair::same(
    "Khu vực:\n"
    "Ấn dấu \"+\" để thêm mới khu vực.\n"
    "Nhấn đúp tên khu vực để sửa/xóa.\n"
    "\n"
    "Bàn:\n"
    "Ấn dấu \"+\" để thêm mới bàn.\n"
    "Nhấn vào ô có bàn để sửa/xóa tên bàn.");

}  // namespace brix::area_table_texts
