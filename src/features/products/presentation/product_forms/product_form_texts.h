/*
 * Holds the wording of the product forms as compile-time pairs of Vietnamese and English text. A
 * text made with same() reads alike in both languages, while the two-argument pairs differ. The
 * edit screen reads the Vietnamese half as UTF-8, so this source has to stay in that encoding.
 * Some texts are fragments that callers complete, and some quote a button's label, so their
 * punctuation, spaces and quoted words matter.
 */
#pragma once

// Texts of the product creation and editing forms. The forms are Vietnamese in both
// languages; the pairs are the creation save's messages.

#include "localization/app_localizations.h"

namespace brix::product_form_texts {

// Labels (Vietnamese only).
inline constexpr TextPair createTitle = TextPair::same("THÊM MỚI SẢN PHẨM");
inline constexpr TextPair editTitle = TextPair::same("SỬA SẢN PHẨM");
// The star is part of the label itself, so code that needs the bare word cannot reuse this text.
inline constexpr TextPair nameLabel = TextPair::same("Tên *");
inline constexpr TextPair descriptionLabel = TextPair::same("Mô tả");
inline constexpr TextPair pickImage = TextPair::same("Chọn ảnh");
inline constexpr TextPair priceSection = TextPair::same("Giá bán, Size hoặc Mã");
inline constexpr TextPair addPrice = TextPair::same("Thêm giá");
inline constexpr TextPair sizeNameHint = TextPair::same("Tên size");
inline constexpr TextPair codeHint = TextPair::same("Mã");
inline constexpr TextPair priceHint = TextPair::same("Giá bán");
inline constexpr TextPair toppingSection = TextPair::same("Topping");
inline constexpr TextPair menuSection = TextPair::same("Nhóm/Menu");
inline constexpr TextPair noData = TextPair::same("Chưa có dữ liệu");
inline constexpr TextPair resetForm = TextPair::same("Làm lại");
// Also the tooltip and accessible name of the editor's second save button and the text of the tick
// on each size row, so it has to make sense without its surroundings.
inline constexpr TextPair save = TextPair::same("Lưu");
// Shared by the editor's delete button, the button that confirms the deletion and the cross on a
// size row; a wording that fits only products would be wrong on the row.
inline constexpr TextPair remove = TextPair::same("Xoá");
inline constexpr TextPair cancel = TextPair::same("Huỷ");
inline constexpr TextPair imageDialogTitle = TextPair::same("Chọn ảnh");

// Creation save.
inline constexpr TextPair firstSizeNameRequired = TextPair::same("Vui lòng nhập tên size ở dòng đầu tiên");
inline constexpr TextPair productNameRequired{"Vui lòng nhập tên sản phẩm", "Please enter the product name"};
inline constexpr TextPair invalidPrice{"Giá không hợp lệ", "Invalid price"};
inline constexpr TextPair couldNotAddProduct{"Không thể thêm sản phẩm", "Could not add product"};
inline constexpr TextPair productAdded{"Đã thêm sản phẩm", "Product added"};
// For a product that was created but came back without an id: the picture, toppings and menus need
// that id to be attached to it.
inline constexpr TextPair extrasNotAttached{
    "Ảnh, topping và nhóm/menu chưa được gắn vào sản phẩm vì máy chủ không trả về mã sản phẩm.",
    "The picture, toppings and menus were not attached: the server did not name the new product."};
// This text and the three after it state first that the product exists, so that the user does not
// take the failure of a later step for a failed creation and enter the product again.
inline constexpr TextPair createdButPictureFailed{"Đã tạo sản phẩm, nhưng chưa lưu được ảnh",
                                                 "Product created, but its picture was not saved"};
inline constexpr TextPair createdButToppingsFailed{"Đã tạo sản phẩm, nhưng chưa gắn được topping",
                                                  "Product created, but its toppings were not linked"};
inline constexpr TextPair createdButMenusFailed{"Đã tạo sản phẩm, nhưng chưa gắn được nhóm/menu",
                                               "Product created, but its menus were not linked"};
inline constexpr TextPair createdButChangesFailed{"Đã tạo sản phẩm, nhưng chưa lưu được các thay đổi sau đó",
                                                 "Product created, but the later changes were not saved"};
// The English half keeps "Lưu" because the button carries that label in both languages. A new
// label in save has to be repeated here.
inline constexpr TextPair saveAgainToFinish{"Bấm \"Lưu\" để lưu nốt.", "Press \"Lưu\" to finish."};

// Editing (Vietnamese only).
inline constexpr TextPair sessionMissingForLoad = TextPair::same("Không tìm thấy thông tin phiên đăng nhập");
inline constexpr TextPair editNameRequired = TextPair::same("Tên sản phẩm là bắt buộc");
// Kept apart from noProductIdToDelete so that the message names the action that could not be
// carried out.
inline constexpr TextPair noProductIdToUpdate = TextPair::same("Không tìm thấy product_id để cập nhật");
inline constexpr TextPair sessionMissing = TextPair::same("Không tìm thấy phiên đăng nhập");
inline constexpr TextPair noPrimaryRow = TextPair::same("Không tìm thấy dòng giá mặc định");
inline constexpr TextPair invalidSellingPrice = TextPair::same("Giá bán không hợp lệ");
inline constexpr TextPair noDefaultUnit = TextPair::same("Không tìm thấy đơn vị mặc định của sản phẩm");
// A save from a product that did not load whole would write back values that were never read.
inline constexpr TextPair notLoadedWhole{"Chưa tải đủ thông tin sản phẩm nên chưa lưu được. Bấm \"Thử lại\" để tải lại.",
                                         "The product did not load whole, so it cannot be saved. Press \"Thử lại\" to load it again."};
// Under the one size of the list row, when the product's sizes did not load.
inline constexpr TextPair sizesNotAllRead{"Chưa đọc được hết các size của sản phẩm.",
                                          "Not all of the product's sizes could be read."};
inline constexpr TextPair productUpdated = TextPair::same("Cập nhật sản phẩm thành công");
// Ends in a colon and a space because the reason is meant to follow directly; deleteFailed is
// built the same way.
inline constexpr TextPair saveFailed = TextPair::same("Lưu sản phẩm thất bại: ");
inline constexpr TextPair noProductIdToDelete = TextPair::same("Không tìm thấy product_id để xoá");
inline constexpr TextPair deleteTitle = TextPair::same("Xoá sản phẩm");
// Only the start of the question: the delete dialog adds the quoted product name and the question
// mark, so the space at the end has to stay.
inline constexpr TextPair deleteQuestion = TextPair::same("Bạn có chắc muốn xoá sản phẩm ");
inline constexpr TextPair productDeleted = TextPair::same("Xoá sản phẩm thành công");
inline constexpr TextPair deleteFailed = TextPair::same("Xoá sản phẩm thất bại: ");

}  // namespace brix::product_form_texts
