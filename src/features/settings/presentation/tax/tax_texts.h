/*
 * Holds the tax page's texts as compile-time pairs, Vietnamese first and English second; the page
 * picks one through AppLocalizations.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the tax page.
namespace brix::tax_texts {

inline constexpr TextPair title{"Quản lý thuế", "Tax management"};
// Shown on the form and again as the body of the confirmation dialog.
inline constexpr TextPair description{"Bật chế độ tính thuế VAT cho hóa đơn.", "Enable VAT calculation on receipts."};
inline constexpr TextPair rateLabel{"Giá trị thuế", "Tax rate"};
inline constexpr TextPair save{"Lưu", "Save"};
inline constexpr TextPair back{"Quay lại", "Back"};
// The range named here has to match the one parseRate() accepts.
inline constexpr TextPair invalidRate{"Nhập giá trị thuế hợp lệ (0–100).", "Enter a valid tax rate (0–100)."};
inline constexpr TextPair confirmTitle{"Xác nhận thay đổi", "Confirm changes"};
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair confirm{"Xác nhận", "Confirm"};
inline constexpr TextPair saved{"Đã lưu cài đặt thuế.", "Tax settings saved."};
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};

}  // namespace brix::tax_texts
