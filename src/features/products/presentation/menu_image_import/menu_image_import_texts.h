/*
 * Holds the wording of the menu-photo import dialog as Vietnamese and English pairs, grouped by
 * the step they belong to. The constants carry no logic: whoever shows one picks the language and
 * fills the %1 and %2 places. Both halves of a pair need the same places, or a number would be
 * lost in one language.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the menu-photo import dialog.
namespace brix::menu_import_texts {

// Vietnamese comes first, English second. Both are plain text, so a swapped pair compiles and
// shows the wrong language.
inline constexpr TextPair title{"Nhập từ ảnh menu", "Import from menu photo"};
inline constexpr TextPair close{"Đóng", "Close"};
inline constexpr TextPair stepUpload{"1. Tải ảnh", "1. Upload"};
inline constexpr TextPair stepReview{"2. Kiểm tra", "2. Review"};
inline constexpr TextPair stepResult{"3. Kết quả", "3. Result"};
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair analyze{"Phân tích ảnh", "Analyze image"};
inline constexpr TextPair back{"Quay lại", "Back"};
inline constexpr TextPair confirmImport{"Xác nhận nhập (%1 SP)", "Import (%1 products)"};
// Only "%1" is a place; the percent sign after it is literal, so 40 gives "Importing 40%".
inline constexpr TextPair importing{"Đang nhập %1%", "Importing %1%"};

// The 1–2 here is wording only; this constant sets no limit on the number of photos.
inline constexpr TextPair uploadIntro{
    "Tải 1–2 ảnh chụp menu. Hệ thống sẽ nhận dạng và trích xuất danh sách sản phẩm.",
    "Upload 1–2 menu photos. The system will extract product names and prices."};
inline constexpr TextPair providerHeading{"Dịch vụ AI phân tích", "AI provider"};
inline constexpr TextPair providerAutomatic{"Tự động", "Automatic"};
// A brand name reads the same in both languages, so one text serves for both.
inline constexpr TextPair providerGemini = TextPair::same("Google Gemini");
inline constexpr TextPair providerOpenAi = TextPair::same("OpenAI");
inline constexpr TextPair choosePhotos{"Chọn ảnh", "Choose photos"};
inline constexpr TextPair addPhoto{"Thêm ảnh", "Add photo"};
inline constexpr TextPair removePhoto{"Xóa ảnh", "Remove photo"};
inline constexpr TextPair noProductsFound{"Không tìm thấy sản phẩm nào trong ảnh. Vui lòng thử ảnh khác.",
                                          "No products found in the image. Please try another photo."};
inline constexpr TextPair signInFirst{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};

inline constexpr TextPair productCount{"%1 sản phẩm", "%1 products"};
inline constexpr TextPair validCount{"%1 sản phẩm hợp lệ", "%1 valid products"};
inline constexpr TextPair missingNameCount{"%1 thiếu tên", "%1 missing name"};
inline constexpr TextPair addRow{"Thêm hàng", "Add row"};
// Describes what buildAddProductPayload accepts: a single price may go without a size name,
// several need one on the first line. Change the two together.
inline constexpr TextPair sizeHint{
    "Món nhiều size: nhập tên size và giá từng dòng. Món một giá: chỉ cần ô giá, để trống tên size.",
    "Multiple sizes: enter size name and price per row. Single price: price only, leave size empty."};
// Quotes the addRow label word for word, so a new label must be repeated here in both languages.
inline constexpr TextPair emptyRows{"Chưa có sản phẩm. Nhấn \"Thêm hàng\" để bổ sung.",
                                    "No products yet. Tap \"Add row\" to add one."};
inline constexpr TextPair newProduct{"Sản phẩm mới", "New product"};
inline constexpr TextPair productName{"Tên sản phẩm", "Product name"};
inline constexpr TextPair enterProductName{"Vui lòng nhập tên sản phẩm", "Please enter the product name"};
inline constexpr TextPair category{"Danh mục", "Category"};
inline constexpr TextPair note{"Ghi chú", "Note"};
inline constexpr TextPair noteHint{"VD: Hết hàng cuối tuần", "e.g. Out of stock on weekends"};
inline constexpr TextPair price{"Giá bán", "Price"};
inline constexpr TextPair addSize{"+ Thêm size", "+ Add size"};
inline constexpr TextPair sizeName{"Tên size", "Size name"};
inline constexpr TextPair copyRow{"Sao chép", "Copy"};
inline constexpr TextPair deleteRow{"Xóa", "Delete"};
inline constexpr TextPair collapse{"Thu gọn", "Collapse"};
inline constexpr TextPair expand{"Mở rộng", "Expand"};

// An import can end with none, all or some of its rows added, since importRows goes on after a
// failed one.
inline constexpr TextPair importFailed{"Nhập thất bại", "Import failed"};
inline constexpr TextPair importCompleted{"Nhập thành công!", "Import completed"};
inline constexpr TextPair importPartial{"Nhập một phần", "Partially imported"};
// %1 is the imported count and %2 the total: 5 rows with 2 failures read "Imported 3 / 5
// products."
inline constexpr TextPair importedSummary{"Đã nhập %1 / %2 sản phẩm.", "Imported %1 / %2 products."};
inline constexpr TextPair errorCount{"%1 lỗi", "%1 errors"};
inline constexpr TextPair errorDetails{"Chi tiết lỗi:", "Error details:"};

inline constexpr TextPair zoomIn{"Phóng to", "Zoom in"};
inline constexpr TextPair zoomOut{"Thu nhỏ", "Zoom out"};
inline constexpr TextPair resetZoom{"Về kích thước gốc", "Reset zoom"};

}  // namespace brix::menu_import_texts
