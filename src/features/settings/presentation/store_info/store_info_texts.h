/*
 * Holds the wording of the store information page as compile-time pairs, Vietnamese first and
 * English second. The pairs carry no language choice of their own: a page passes one to
 * AppLocalizations, which gives the text to show. Some are whole sentences, others are pieces
 * meant to be joined with further text.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the store information page.
namespace brix::store_info_texts {

inline constexpr TextPair title{"Thông tin cửa hàng", "Store information"};
inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair save{"Lưu", "Save"};
inline constexpr TextPair retry{"Thử lại", "Retry"};
inline constexpr TextPair loadFailed{"Không tải được thông tin cửa hàng", "Could not load store information"};
inline constexpr TextPair chooseLogo{"Chọn ảnh logo", "Choose logo image"};
inline constexpr TextPair removeLogo{"Xóa logo", "Remove logo"};
inline constexpr TextPair signInUser{"Tài khoản đăng nhập", "Sign-in username"};
inline constexpr TextPair footerNote{"Hiển thị ở chân hóa đơn: lời cảm ơn, ghi chú, website và hotline.",
                                     "Shown on receipt footer: thank-you, notes, website and hotline."};

// Field labels from here to supplyMessage; the longer ones wrap on the page.
inline constexpr TextPair storeName{"Tên cửa hàng", "Store name"};
inline constexpr TextPair address{"Địa chỉ", "Address"};
inline constexpr TextPair phone{"Điện thoại", "Phone"};
// same() serves words that read alike in both languages, so the text is written once.
inline constexpr TextPair hotline = TextPair::same("Hotline");
inline constexpr TextPair email = TextPair::same("Email");
inline constexpr TextPair facebook = TextPair::same("Facebook");
inline constexpr TextPair zalo = TextPair::same("Zalo");
inline constexpr TextPair website = TextPair::same("Website");
inline constexpr TextPair thankMessage{"Lời cảm ơn (in trên hóa đơn)", "Thank-you message (on receipt)"};
inline constexpr TextPair note{"Ghi chú", "Notes"};
inline constexpr TextPair supplyMessage{"Thông điệp cung cấp", "Supply message"};

inline constexpr TextPair enterName{"Vui lòng nhập tên cửa hàng", "Please enter the store name"};
inline constexpr TextPair invalidEmail{"Vui lòng nhập email hợp lệ", "Please enter a valid email"};
inline constexpr TextPair saved{"Đã lưu thông tin cửa hàng", "Store information saved"};
// Ends in a colon and a space so that a list of names can follow directly.
inline constexpr TextPair savedWithSkipped{"Đã lưu, nhưng máy chủ chưa lưu được: ",
                                           "Saved, but the server could not store: "};
// Starts with a full stop because it closes a sentence already begun, such as the one above with
// its list.
inline constexpr TextPair migrationNeeded{". Cần cập nhật cơ sở dữ liệu (migration 2026_04_12).",
                                          ". The database needs migration 2026_04_12."};
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};

inline constexpr TextPair locationNotFound{"Không tìm thấy cửa hàng trong tài khoản này",
                                           "Store not found in this account"};
inline constexpr TextPair serverCouldNotSave{"Máy chủ không lưu được dữ liệu. Vui lòng thử lại",
                                             "The server could not save the data. Please try again"};
// The leading space lets it follow a field label: "Email" gives "Email is too long for the storage
// limit". The same holds for the next text.
inline constexpr TextPair tooLong{" quá dài so với giới hạn lưu trữ", " is too long for the storage limit"};
inline constexpr TextPair invalid{" không hợp lệ", " is invalid"};

}  // namespace brix::store_info_texts
