/*
 * Holds the wording of the checkout as compile-time pairs, which tr() turns into the text to show.
 * Entries made with TextPair::same give one text, while those in braces give a Vietnamese text
 * first and an English one second. Several entries are only pieces of a sentence: a space at their
 * start or end is part of the text and keeps the inserted value apart from the words. Trimming
 * such an entry would run the two together.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the "/pos" checkout screen, its panels and dialogs (Vietnamese only).
namespace brix::checkout_texts {

// The text in the active language.
inline QString tr(const TextPair& pair)
{
    // The language is looked up at each call, so a QString kept from an earlier call does not
    // follow a later change of language.
    return AppLocalizations::of()(pair);
}

inline constexpr TextPair noScope = TextPair::same("Vui lòng chọn account và location");

inline constexpr TextPair barcodeHint = TextPair::same("Quét barcode hoặc nhập mã sản phẩm");
inline constexpr TextPair findProduct = TextPair::same("Tìm sản phẩm");
// Ends in a space because what was added is named right behind it.
inline constexpr TextPair added = TextPair::same("Đã thêm ");
inline constexpr TextPair emptyCart = TextPair::same("Giỏ hàng trống");
inline constexpr TextPair parked = TextPair::same("Tạm giữ hóa đơn");
// Said once: sales cut off by a stop of the application were kept and will be sent.
inline constexpr TextPair interruptedSalesBefore = TextPair::same("");
// Starts with a space so that a count can stand in front: 3 gives "3 đơn bán từ trước khi ứng dụng
// đóng...".
inline constexpr TextPair interruptedSalesAfter =
    TextPair::same(" đơn bán từ trước khi ứng dụng đóng đã được ghi nhận và sẽ được gửi lên hệ thống.");
// Said when the cart kept from before a stop was paid then: it is not rung up again.
inline constexpr TextPair keptSaleRecorded{
    "Đơn bán đang thanh toán khi ứng dụng đóng đã được ghi nhận. Giỏ hàng mới đã sẵn sàng.",
    "The sale being paid when the application closed was recorded. A new cart is ready."};
inline constexpr TextPair printInProgress = TextPair::same("Đang in hoá đơn, vui lòng đợi...");
// The capitals are in the text itself, here as in `grandTotal` and `pay`, and do not depend on a
// font setting.
inline constexpr TextPair paidReceiptTitle = TextPair::same("HÓA ĐƠN THANH TOÁN");
// Failures, each followed by the shop's words for what went wrong.
inline constexpr TextPair scanFailed{"Không tìm được sản phẩm theo mã: ", "Could not look up the code: "};
// The closing colon and space make this fit as the lead of posFailureSentence, which joins lead
// and reason with nothing between them.
inline constexpr TextPair paymentFailed{"Không lưu được hoá đơn: ", "Could not save the invoice: "};
// A whole sentence that ends in a full stop, with no colon for a reason to follow.
inline constexpr TextPair printFailed{"Không thể in. Vui lòng kiểm tra máy in.", "Could not print. Please check the printer."};

// Same words as `noProducts` of the search dialogs but a separate entry, so a change here does not
// reach the other.
inline constexpr TextPair notFoundTitle = TextPair::same("Không tìm thấy sản phẩm");
// The code goes between this and `notFoundAfter`: "Mã sản phẩm " + "A12" + " không tồn tại." reads
// as one sentence.
inline constexpr TextPair notFoundBefore = TextPair::same("Mã sản phẩm ");
inline constexpr TextPair notFoundAfter = TextPair::same(" không tồn tại.");
inline constexpr TextPair close = TextPair::same("Đóng");

inline constexpr TextPair cancelTitle = TextPair::same("Hủy hóa đơn");
inline constexpr TextPair cancelQuestion = TextPair::same("Bạn có chắc chắn muốn hủy hóa đơn này?");
// The answers to `cancelQuestion`. "Hủy", the text of `cancel`, would be ambiguous there, since
// the question is itself about cancelling.
inline constexpr TextPair no = TextPair::same("Không");
inline constexpr TextPair yes = TextPair::same("Có");

inline constexpr TextPair methodTitle = TextPair::same("Chọn phương thức thanh toán");
inline constexpr TextPair cash = TextPair::same("Tiền mặt");
inline constexpr TextPair card = TextPair::same("Thẻ");
inline constexpr TextPair qr = TextPair::same("QR Code");
inline constexpr TextPair voucher = TextPair::same("Voucher");
inline constexpr TextPair transfer = TextPair::same("Chuyển khoản");

inline constexpr TextPair successTitle = TextPair::same("Thanh toán thành công");
// Number 125 gives "Hóa đơn #125 đã được tạo thành công."; the # touches the number, so no space
// belongs at the end. `successQueued` is filled in differently: it is one sentence whose %1 has to
// be replaced through arg().
inline constexpr TextPair successBefore = TextPair::same("Hóa đơn #");
inline constexpr TextPair successAfter = TextPair::same(" đã được tạo thành công.");
// A sale kept on this device until the back office stores it; %1 is its reference.
inline constexpr TextPair successQueued{"Hóa đơn #%1 đã được ghi nhận (đang chờ đồng bộ).",
                                       "Invoice #%1 was recorded (waiting to sync)."};
inline constexpr TextPair successNext = TextPair::same("Sẵn sàng cho giao dịch tiếp theo");
inline constexpr TextPair printInvoice = TextPair::same("In hóa đơn");
inline constexpr TextPair newSale = TextPair::same("Giao dịch mới");

// Cart lines.
inline constexpr TextPair editNote = TextPair::same("Sửa ghi chú");
inline constexpr TextPair addNote = TextPair::same("Thêm ghi chú");
inline constexpr TextPair remove = TextPair::same("Xóa");
inline constexpr TextPair decrease = TextPair::same("Giảm số lượng");
inline constexpr TextPair increase = TextPair::same("Tăng số lượng");
inline constexpr TextPair noteTitle = TextPair::same("Ghi chú");
inline constexpr TextPair noteHint = TextPair::same("Nhập ghi chú cho sản phẩm");
inline constexpr TextPair cancel = TextPair::same("Hủy");
inline constexpr TextPair save = TextPair::same("Lưu");

// Totals.
inline constexpr TextPair subtotal = TextPair::same("Tạm tính");
inline constexpr TextPair discount = TextPair::same("Giảm giá");
inline constexpr TextPair tax = TextPair::same("Thuế");
inline constexpr TextPair rounding = TextPair::same("Làm tròn");
inline constexpr TextPair grandTotal = TextPair::same("TỔNG CỘNG");
inline constexpr TextPair promotionDetails = TextPair::same("Chi tiết khuyến mãi");
// Ends in a space so that a value can follow directly, as does `promotionReason`.
inline constexpr TextPair promotionOff = TextPair::same("Giảm: ");
inline constexpr TextPair promotionReason = TextPair::same("Lý do: ");

// Customer.
inline constexpr TextPair customer = TextPair::same("Khách hàng");
inline constexpr TextPair chooseCustomer = TextPair::same("Chọn khách hàng");
inline constexpr TextPair clearCustomer = TextPair::same("Xóa khách hàng");
// Has no space at the end, unlike `promotionOff`, so a value joined to it as a string needs its
// own gap.
inline constexpr TextPair pointsHeld = TextPair::same("Điểm hiện có:");
inline constexpr TextPair pointsToEarn = TextPair::same("Điểm sẽ nhận:");
// A unit put behind a number: 120 gives "120 điểm".
inline constexpr TextPair points = TextPair::same(" điểm");

// Payment.
inline constexpr TextPair pay = TextPair::same("THANH TOÁN");
inline constexpr TextPair park = TextPair::same("Tạm giữ");

// Search dialogs.
inline constexpr TextPair productSearchHint = TextPair::same("Tìm kiếm sản phẩm...");
// Names the customer's name and phone number as search terms, so it has to change along with the
// fields the search covers.
inline constexpr TextPair customerSearchHint = TextPair::same("Tìm kiếm khách hàng (tên, số điện thoại)...");
inline constexpr TextPair noProducts = TextPair::same("Không tìm thấy sản phẩm");
inline constexpr TextPair noCustomers = TextPair::same("Không tìm thấy khách hàng");
// An invitation to type, kept apart from `noProducts` and `noCustomers`, which state that a search
// found nothing.
inline constexpr TextPair typeToSearch = TextPair::same("Nhập từ khóa để tìm kiếm");
inline constexpr TextPair searchFailed{"Lỗi tìm kiếm: ", "Search failed: "};

}  // namespace brix::checkout_texts
