/*
 * Pairs each text in Vietnamese with its English form, always in that order. Calling an
 * AppLocalizations object with a pair gives the text to show. The constants are inline, so the
 * files that include this header share one definition of each.
 */
#pragma once

#include "localization/app_localizations.h"

// The dashboard's texts.
namespace brix::overview_texts {

inline constexpr TextPair periodTitle{"Kỳ báo cáo", "Period"};
inline constexpr TextPair today{"Hôm nay", "Today"};
inline constexpr TextPair yesterday{"Hôm qua", "Yesterday"};
inline constexpr TextPair thisWeek{"Tuần này", "This week"};
inline constexpr TextPair thisMonth{"Tháng này", "This month"};
inline constexpr TextPair customRange{"Tùy chọn khoảng ngày", "Custom range"};
inline constexpr TextPair other{"Khác", "Other"};

inline constexpr TextPair selectDateRange{"Chọn khoảng ngày", "Select date range"};
inline constexpr TextPair apply{"Áp dụng", "Apply"};
inline constexpr TextPair rangeHint{"Chọn từ ngày bắt đầu đến ngày kết thúc để lọc dữ liệu tổng quan.",
                                    "Pick a start and end date to filter overview data."};
inline constexpr TextPair fromDate{"Từ ngày", "From"};
inline constexpr TextPair toDate{"Đến ngày", "To"};
// Both date dialogs use this for the button that ends them without a result.
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair applyFilter{"Lọc dữ liệu", "Apply filter"};
inline constexpr TextPair close{"Đóng", "Close"};
// The Vietnamese means "choose": the button takes the day marked in the calendar.
inline constexpr TextPair ok{"Chọn", "OK"};

}  // namespace brix::overview_texts
