/*
 * Pairs each message of the topping and discount screens with its translation: the Vietnamese text
 * comes first, the English second. Both halves are plain strings, so the compiler does not notice
 * a swapped pair. The language is chosen where a text is used, by handing the pair to the
 * localizations object, as the deletion dialog does with its two button labels. The constants are
 * constexpr, so they are ready before any code runs and can be read from any thread.
 */
#pragma once

#include "localization/app_localizations.h"

namespace brix::toppings_discounts_texts {

// Toppings.
inline constexpr TextPair topping = TextPair::same("Topping");
inline constexpr TextPair search{"Tìm kiếm", "Search"};
inline constexpr TextPair addTopping{"Thêm topping", "Add topping"};
inline constexpr TextPair noToppings{"Chưa có topping", "No toppings"};
inline constexpr TextPair defaultOption{"mặc định", "Default"};
inline constexpr TextPair enterToppingName{"Vui lòng nhập tên topping", "Please enter the topping name"};
inline constexpr TextPair invalidPrice{"Giá không hợp lệ", "Invalid price"};
// An option without a name does not count towards this minimum, whatever its price field holds.
inline constexpr TextPair needNamedOption{"Cần ít nhất một tuỳ chọn có tên", "Add at least one option with a name"};
// One message covers both conditions, a missing sign-in and a missing store, so it does not tell
// the user which of the two applies.
inline constexpr TextPair signInAndPickStore{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};
inline constexpr TextPair saved{"Đã lưu", "Saved"};
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};
inline constexpr TextPair deleteToppingQuestion{"Xoá topping?", "Delete topping?"};
inline constexpr TextPair deleteToppingText{"Topping sẽ bị gỡ khỏi danh mục.",
                                            "This topping will be removed from the catalog."};
inline constexpr TextPair cancel{"Huỷ", "Cancel"};
// Read together with `cancel` by askCatalogueDeletion itself, while title and text come from its
// caller. A change of wording here shows in both the topping and the discount question.
inline constexpr TextPair remove{"Xoá", "Delete"};
inline constexpr TextPair save{"Lưu", "Save"};
inline constexpr TextPair toppingDeleted{"Đã xoá topping", "Topping deleted"};
inline constexpr TextPair couldNotDeleteTopping{"Không thể xoá topping", "Could not delete topping"};
inline constexpr TextPair toppingName{"Tên topping", "Topping name"};
inline constexpr TextPair appliedProducts{"Sản phẩm áp dụng", "Applied products"};
// Starts with a space in both languages so that a number can stand directly in front: "3" followed
// by this text reads "3 products". Without the space the two would run together.
inline constexpr TextPair productsSuffix{" Sản phẩm", " products"};
inline constexpr TextPair optionsSection{"DANH SÁCH TUỲ CHỌN", "OPTIONS"};
inline constexpr TextPair optionName{"Tên tuỳ chọn", "Option name"};
inline constexpr TextPair price{"Giá", "Price"};
inline constexpr TextPair addOption{"Thêm tuỳ chọn", "Add option"};
inline constexpr TextPair description{"Mô tả", "Description"};
inline constexpr TextPair toppingAdded{"Đã thêm topping", "Topping added"};
inline constexpr TextPair couldNotAddTopping{"Không thể thêm topping", "Could not add topping"};
inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair close{"Đóng", "Close"};
inline constexpr TextPair removeOption{"Xoá tuỳ chọn", "Remove option"};

// Applied products.
inline constexpr TextPair selectAll{"Chọn tất cả", "Select all"};
inline constexpr TextPair noProducts{"Không có sản phẩm", "No products"};
inline constexpr TextPair couldNotLoadTopping{"Không tải được topping", "Could not load the topping"};
inline constexpr TextPair couldNotLoadLinkedProducts{"Không tải được danh sách sản phẩm áp dụng",
                                                     "Could not load the applied products"};
// Stands for a list that was read and is empty. A failed read has its own message,
// couldNotLoadLinkedProducts, so that the user does not take an error for a topping without
// products.
inline constexpr TextPair noLinkedProducts{"Chưa có sản phẩm gắn topping này", "No linked products"};

// Discounts.
inline constexpr TextPair discounts{"Giảm giá", "Discounts"};
inline constexpr TextPair addDiscount{"Thêm giảm giá", "Add discount"};
inline constexpr TextPair noDiscounts{"Chưa có chương trình giảm giá", "No discounts yet"};
inline constexpr TextPair currencyChip{"VNĐ", "VND"};
inline constexpr TextPair editDiscount{"Sửa giảm giá", "Edit discount"};
inline constexpr TextPair discountName{"Tên giảm giá", "Discount name"};
inline constexpr TextPair value{"Giá trị", "Value"};
inline constexpr TextPair discountType{"Kiểu giảm giá", "Discount type"};
inline constexpr TextPair enterDiscountName{"Vui lòng nhập tên giảm giá", "Please enter the discount name"};
inline constexpr TextPair invalidValue{"Giá trị không hợp lệ", "Invalid value"};
// The wording allows 100 itself: 100 is still a valid percentage, and only a larger one calls for
// this message.
inline constexpr TextPair percentOver100{"Giảm theo % không được quá 100", "Percentage discount cannot exceed 100"};
inline constexpr TextPair deleteDiscountQuestion{"Xoá giảm giá?", "Delete discount?"};
inline constexpr TextPair deleteDiscountText{"Chương trình giảm giá sẽ bị gỡ khỏi danh mục.",
                                             "This discount will be removed from the catalog."};
inline constexpr TextPair discountDeleted{"Đã xoá giảm giá", "Discount deleted"};
inline constexpr TextPair couldNotDeleteDiscount{"Không thể xoá giảm giá", "Could not delete discount"};
inline constexpr TextPair discountAdded{"Đã thêm giảm giá", "Discount added"};
inline constexpr TextPair couldNotAddDiscount{"Không thể thêm giảm giá", "Could not add discount"};

}  // namespace brix::toppings_discounts_texts
