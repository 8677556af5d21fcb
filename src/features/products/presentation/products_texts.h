/*
 * Holds labels as compile-time pairs, Vietnamese first and English second, with no logic of its
 * own. A word that both languages share goes through TextPair::same, so it is written once and
 * cannot differ between them.
 */
#pragma once

#include "localization/app_localizations.h"

namespace brix::products_texts {

inline constexpr TextPair products{"Sản phẩm", "Products"};
inline constexpr TextPair allProducts{"Tất cả sản phẩm", "All products"};
inline constexpr TextPair toppings = TextPair::same("Topping");
inline constexpr TextPair discounts{"Giảm giá", "Discount"};
inline constexpr TextPair searchByNameOrCode{"Tìm theo tên hoặc mã", "Search by name or code"};
inline constexpr TextPair addProduct{"Thêm sản phẩm", "Add product"};
inline constexpr TextPair noProducts{"Không có sản phẩm", "No products"};
inline constexpr TextPair addNew{"Thêm mới", "Add new"};
inline constexpr TextPair addFromPhoto{"Thêm mới từ ảnh", "Photo"};

}  // namespace brix::products_texts
