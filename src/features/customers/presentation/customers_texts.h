/*
 * Holds the wording of the customer screens as compile-time constants: lists, forms, the detail
 * view and the group form. A constant gives the Vietnamese text first and the English one second,
 * or a single text for both languages through TextPair::same. The constants hold no state and need
 * no set-up; the split layout and the hub, for example, pass them straight to their base classes.
 * As inline constexpr variables they can be defined in this header and included by many sources
 * without duplicate definitions.
 */
#pragma once

#include "localization/app_localizations.h"

namespace brix::customers_texts {

// Title of both the desktop layout and the menu hub, so a change shows in both.
inline constexpr TextPair customers{"Khách hàng", "Customers"};
inline constexpr TextPair allCustomers{"Tất cả khách hàng", "All customers"};
inline constexpr TextPair customerGroups{"Nhóm khách hàng", "Customer groups"};
// Short names such as this, back, value and save are clear only with the namespace in front; a
// using-directive could let them collide with other names in scope.
inline constexpr TextPair search{"Tìm kiếm", "Search"};
inline constexpr TextPair addCustomer{"Thêm khách hàng", "Add customer"};
inline constexpr TextPair noCustomers{"Không có khách hàng", "No customers"};
inline constexpr TextPair addCustomerGroup{"Thêm nhóm khách hàng", "Add customer group"};
inline constexpr TextPair noCustomerGroups{"Không có nhóm khách hàng", "No customer groups"};
inline constexpr TextPair back{"Quay lại", "Back"};

// Forms.
inline constexpr TextPair customerName{"Tên khách hàng", "Customer name"};
inline constexpr TextPair phone{"Số điện thoại", "Phone"};
inline constexpr TextPair customerCode{"Mã khách hàng", "Customer code"};
inline constexpr TextPair secondaryMobile{"Số di động (phụ)", "Secondary mobile"};
inline constexpr TextPair email = TextPair::same("Email");
// From here to groupsFailed the single text is Vietnamese, so it appears unchanged when English is
// chosen.
inline constexpr TextPair customerType = TextPair::same("Loại khách hàng");
inline constexpr TextPair personType = TextPair::same("Cá nhân");
inline constexpr TextPair businessType = TextPair::same("Doanh nghiệp");
inline constexpr TextPair groupRequired = TextPair::same("Nhóm khách hàng *");
inline constexpr TextPair groupsFailed = TextPair::same("Không tải được nhóm khách hàng");
inline constexpr TextPair address{"Địa chỉ", "Address"};
inline constexpr TextPair notes{"Ghi chú", "Notes"};
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair save{"Lưu", "Save"};
// The Vietnamese equals that of addCustomer, but this one has no separate English text, so the two
// are not interchangeable.
inline constexpr TextPair createTitle = TextPair::same("Thêm khách hàng");
inline constexpr TextPair editTitle{"Sửa khách hàng", "Edit customer"};
inline constexpr TextPair couldNotSave{"Không lưu được", "Could not save"};
// A customer row without a name.
inline constexpr TextPair walkInCustomer{"Khách lẻ", "Walk-in customer"};
inline constexpr TextPair enterName{"Vui lòng nhập tên khách hàng", "Please enter customer name"};
inline constexpr TextPair enterPhone{"Vui lòng nhập số điện thoại", "Please enter phone number"};
inline constexpr TextPair enterCode{"Vui lòng nhập mã khách hàng", "Please enter customer code"};
// Distinct from chooseGroup: this asks to try again while the groups are still loading, the other
// asks for a choice.
inline constexpr TextPair groupsLoading = TextPair::same("Đang tải nhóm khách hàng, vui lòng thử lại");
inline constexpr TextPair chooseGroup = TextPair::same("Vui lòng chọn nhóm khách hàng");
inline constexpr TextPair mobileSameAsPhone{"Số di động không được trùng số điện thoại chính",
                                            "Mobile must differ from main phone"};
inline constexpr TextPair customerSaved{"Đã lưu thông tin khách hàng", "Customer saved"};
// Shares its Vietnamese with groupsFailed and adds an English text.
inline constexpr TextPair couldNotLoadGroup{"Không tải được nhóm khách hàng", "Could not load the customer group"};
inline constexpr TextPair couldNotLoadCustomer{"Không tải được thông tin khách hàng.", "Could not load customer."};

// Detail.
inline constexpr TextPair editCustomerTooltip{"Sửa khách hàng", "Edit customer"};
inline constexpr TextPair customerDetails{"Mô tả khách hàng", "Customer details"};
inline constexpr TextPair statistics{"Thống kê", "Statistics"};
// Spelled "Hoá" here and "hóa" in invoiceCode and noInvoices, so a text search for one form misses
// the other.
inline constexpr TextPair invoices{"Hoá đơn", "Invoices"};
inline constexpr TextPair products{"Sản phẩm", "Products"};
inline constexpr TextPair totalPurchases{"Tổng mua", "Total purchases"};
inline constexpr TextPair purchaseCount{"Số lần mua", "Purchase count"};
inline constexpr TextPair averageValue{"Giá trị trung bình", "Average value"};
inline constexpr TextPair lastPurchase{"Ngày mua gần nhất", "Last purchase date"};
inline constexpr TextPair mostPurchased{"Sản phẩm hay mua", "Most purchased product"};
inline constexpr TextPair numberColumn{"STT", "No."};
inline constexpr TextPair purchaseDate{"Ngày mua", "Purchase date"};
inline constexpr TextPair invoiceCode{"Mã hóa đơn", "Invoice code"};
inline constexpr TextPair value{"Giá trị", "Value"};
inline constexpr TextPair productName{"Tên sản phẩm", "Product name"};
inline constexpr TextPair quantity{"Số lượng", "Quantity"};
inline constexpr TextPair noInvoices{"Không có hóa đơn", "No invoices"};
inline constexpr TextPair noProducts{"Không có sản phẩm", "No products"};
inline constexpr TextPair firstPage = TextPair::same("Trang đầu");
inline constexpr TextPair previousPage = TextPair::same("Trang trước");
inline constexpr TextPair nextPage = TextPair::same("Trang sau");
inline constexpr TextPair lastPage = TextPair::same("Trang cuối");

// Group form.
inline constexpr TextPair editGroupTitle{"Sửa nhóm khách hàng", "Edit customer group"};
// Same Vietnamese as addCustomerGroup, with other English words: "New customer group" against "Add
// customer group".
inline constexpr TextPair newGroupTitle{"Thêm nhóm khách hàng", "New customer group"};
inline constexpr TextPair parentGroup{"Nhóm cha", "Parent group"};
// The dashes belong to the text and set the entry for no parent apart from real group names.
inline constexpr TextPair rootGroup{"— Gốc —", "— Root —"};
inline constexpr TextPair groupName{"Tên nhóm", "Group name"};
inline constexpr TextPair description{"Mô tả", "Description"};
inline constexpr TextPair enterGroupName{"Vui lòng nhập tên nhóm", "Please enter group name"};
inline constexpr TextPair groupSaved{"Đã lưu nhóm khách hàng", "Group saved"};

}  // namespace brix::customers_texts
