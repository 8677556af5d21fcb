/*
 * Holds fixed interface texts as compile-time constants, each a pair of the Vietnamese wording
 * followed by the English one. Nothing is chosen here: the code that shows a text hands the pair
 * to the current localization, which yields the string to display. That keeps a pair usable before
 * the language is known and after it changes.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the label printing page, its printer sheet, the add page and the product
// picker. Texts shared with the receipt printer pages live in receipt_printer_texts.h.
namespace brix::label_printer_texts {

// In each pair the Vietnamese text comes first and the English second. Both are plain strings, so
// a swapped pair still compiles and shows up only on screen.
inline constexpr TextPair pageTitle{"In tem", "Print label"};
inline constexpr TextPair enabled{"Bật chế độ in tem", "Enable label printing"};
inline constexpr TextPair enabledSubtitle{"Bật chế độ in tem để in tem cho sản phẩm",
                                          "Turn on label printing to print labels for products."};
inline constexpr TextPair separate{"Tách thao tác in tem với thanh toán", "Separate label printing from payment"};
// Describes the order of work this switch allows: labels are printed for preparation first and
// payment is taken afterwards.
inline constexpr TextPair separateSubtitle{
    "Có thể tách thao tác in tem cho pha chế trước rồi thanh toán cho khách hàng sau",
    "You can print labels for preparation first, then take payment from customers later."};
inline constexpr TextPair tableName{"In tên bàn", "Print table name"};
inline constexpr TextPair tableNameSubtitle{"Bật chế độ cho phép in tên bàn thay cho mã hóa đơn.",
                                            "Print the table name instead of the invoice code."};
inline constexpr TextPair withLogo{"In tem có logo", "Print label with logo"};
inline constexpr TextPair withLogoSubtitle{"Bật chế độ cho phép in có logo cửa hàng.",
                                           "Include your store logo on the label."};

inline constexpr TextPair selectPrinter{"Chọn máy in tem", "Select label printer"};
inline constexpr TextPair addPrinter{"Thêm máy in tem", "Add label printer"};
inline constexpr TextPair editPrinter{"Sửa máy in tem", "Edit label printer"};
inline constexpr TextPair printerSaved{"Đã lưu máy in tem.", "Label printer saved."};

inline constexpr TextPair appliedProducts{"Sản phẩm áp dụng", "Applied products"};
// Follows the number of products.
inline constexpr TextPair productsSuffix{" sản phẩm", " products"};
// The leading space in the suffix above belongs to the text, because it is joined directly to a
// number: 12 gives "12 products".
inline constexpr TextPair selectPaper{"Chọn khổ giấy in", "Select paper size"};
inline constexpr TextPair selectLabelSize{"Chọn khổ in tem", "Select label size"};

inline constexpr TextPair pickerTitle{"Sản phẩm", "Products"};
inline constexpr TextPair selectAll{"Chọn tất cả", "Select all"};
inline constexpr TextPair search{"Tìm kiếm", "Search"};
inline constexpr TextPair noProducts{"Không có sản phẩm", "No products"};

}  // namespace brix::label_printer_texts
