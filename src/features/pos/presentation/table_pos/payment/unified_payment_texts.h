#pragma once

#include "localization/app_localizations.h"

// The texts of the table selling screen's payment sheet: its labels and its own refusals.
namespace brix::unified_payment_texts {

// The text in the active language.
inline QString tr(const TextPair& pair)
{
    return AppLocalizations::of()(pair);
}

inline constexpr TextPair title{"Thanh toán đơn", "Pay the order"};
inline constexpr TextPair close{"Đóng", "Close"};
inline constexpr TextPair pay{"Thanh toán", "Pay"};
// The split button: "Thanh toán 60.000đ + 40.000đ"; %1 and %2 are the two amounts.
inline constexpr TextPair splitPay{"Thanh toán %1đ + %2đ", "Pay %1đ + %2đ"};
inline constexpr TextPair change{"Tiền thừa trả khách", "Change for the customer"};
inline constexpr TextPair shortBy{"Số tiền còn thiếu", "Amount still missing"};
inline constexpr TextPair splitSwitch{"Tách 2 phương thức thanh toán", "Split between 2 payment methods"};
inline constexpr TextPair cash{"Tiền mặt", "Cash"};
inline constexpr TextPair split{"Thanh toán kết hợp", "Combined payment"};
inline constexpr TextPair method1{"Phương thức 1", "Method 1"};
inline constexpr TextPair amount1{"Số tiền phương thức 1", "Amount of method 1"};
inline constexpr TextPair method2{"Phương thức 2", "Method 2"};
inline constexpr TextPair amount2{"Số tiền phương thức 2", "Amount of method 2"};
inline constexpr TextPair other{"Khác", "Other"};
inline constexpr TextPair card{"Thanh toán thẻ", "Card payment"};
inline constexpr TextPair cardHint{"Ghi nhận đủ số tiền cần thanh toán", "Records the full amount due"};
inline constexpr TextPair voucher{"Thanh toán voucher", "Voucher payment"};
inline constexpr TextPair voucherHint{"Áp dụng thanh toán bằng mã voucher", "Pays with a voucher code"};

// Refusals of a payment the sheet does not send.
inline constexpr TextPair cashShort{"Số tiền chưa đủ để thanh toán.", "The amount is not enough to pay."};
inline constexpr TextPair sameMethods{"Vui lòng chọn 2 phương thức khác nhau.", "Please choose 2 different methods."};
inline constexpr TextPair emptyShare{"Mỗi phương thức cần lớn hơn 0.", "Each method needs more than 0."};

}  // namespace brix::unified_payment_texts
