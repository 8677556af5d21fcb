/*
 * Holds the sales history's screen texts as compile-time pairs, Vietnamese first and English
 * second. A text made with TextPair::same has a single wording for both languages. Being inline
 * constexpr, the constants can be included from several sources without clashing at link time.
 */
#pragma once

#include "localization/app_localizations.h"

namespace brix::sales_history_texts {

inline constexpr TextPair invoices{"Hóa đơn", "Invoices"};
inline constexpr TextPair syncData = TextPair::same("Đồng bộ dữ liệu");
inline constexpr TextPair back{"Quay lại", "Back"};
// Leads a failure's words in the active language.
inline constexpr TextPair errorLead{"Lỗi: ", "Error: "};
inline constexpr TextPair reportTab{"Báo cáo", "Report"};
inline constexpr TextPair lookupTab{"Tra cứu", "Search"};
inline constexpr TextPair pickDate{"Chọn ngày", "Pick date"};
inline constexpr TextPair searchHint{"Tìm kiếm", "Search"};
inline constexpr TextPair noResults{"Không tìm thấy kết quả", "No results found"};
inline constexpr TextPair walkInCustomer = TextPair::same("Khách lẻ");
inline constexpr TextPair sessionUnavailable = TextPair::same("Không thể tải thông tin phiên làm việc");
inline constexpr TextPair signInAgain = TextPair::same("Vui lòng đăng nhập lại");
inline constexpr TextPair revenue{"Doanh số", "Revenue"};
// Same words as the invoices text above but a separate constant, so either can be reworded alone.
inline constexpr TextPair invoiceCount{"Hóa đơn", "Invoices"};
inline constexpr TextPair average{"Trung bình", "Average"};
inline constexpr TextPair hourlyRevenueChart{"Biểu đồ doanh số theo giờ", "Hourly revenue chart"};
inline constexpr TextPair subtotal{"Tổng", "Subtotal"};
inline constexpr TextPair tax{"Thuế", "Tax"};
inline constexpr TextPair total{"Tổng tiền", "Total"};
// Both languages carry the markers %1 and %2, in the same order; a translation that drops one
// would lose that number from the message.
inline constexpr TextPair loadingInvoices{"Đang tải %1 / %2 hoá đơn…", "Loading %1 / %2 invoices…"};
inline constexpr TextPair printingWait{"Đang in hoá đơn, vui lòng đợi...", "Printing the invoice, please wait..."};

}  // namespace brix::sales_history_texts
