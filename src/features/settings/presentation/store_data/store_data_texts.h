/*
 * Holds the wording of the store data pages as compile-time constants, grouped into page titles,
 * count labels, hints, button labels, results and confirmation questions. Being constexpr, they
 * are ready before any dynamic initialisation and can be used from static objects elsewhere.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the store data pages: Vietnamese in both languages but the menu's title and
// the back tooltip.
namespace brix::store_data_texts {

// The Vietnamese text comes first and the English second. Both are plain strings, so a swapped
// pair would still compile.
inline constexpr TextPair menuTitle{"Dữ liệu cửa hàng", "Store data"};
inline constexpr TextPair back{"Quay lại", "Back"};

// same() puts one string in both languages. To give such a text its own English version, write it
// as a braced pair like the two above.
inline constexpr TextPair products = TextPair::same("Dữ liệu sản phẩm");
inline constexpr TextPair customers = TextPair::same("Dữ liệu khách hàng");
inline constexpr TextPair transactions = TextPair::same("Dữ liệu giao dịch");
inline constexpr TextPair wholeStore = TextPair::same("Dữ liệu toàn bộ cửa hàng");

inline constexpr TextPair productCount = TextPair::same("Số sản phẩm");
inline constexpr TextPair customerCount = TextPair::same("Số khách hàng");
inline constexpr TextPair orderCount = TextPair::same("Số đơn hàng");
inline constexpr TextPair invoiceCount = TextPair::same("Số hóa đơn");

inline constexpr TextPair emailHeader = TextPair::same("EMAIL XÁC NHẬN");
// The four hints share one sentence and differ only in the last words, which name the data. A
// change of wording has to be made in all four.
inline constexpr TextPair productsHint = TextPair::same(
    "Mã xác nhận xóa sẽ được gửi tới email để xác nhận chắc chắn muốn xóa dữ liệu sản phẩm.");
inline constexpr TextPair customersHint = TextPair::same(
    "Mã xác nhận xóa sẽ được gửi tới email để xác nhận chắc chắn muốn xóa dữ liệu khách hàng.");
inline constexpr TextPair transactionsHint = TextPair::same(
    "Mã xác nhận xóa sẽ được gửi tới email để xác nhận chắc chắn muốn xóa dữ liệu giao dịch.");
inline constexpr TextPair wholeStoreHint = TextPair::same(
    "Mã xác nhận xóa sẽ được gửi tới email để xác nhận chắc chắn muốn xóa dữ liệu toàn bộ cửa hàng.");

inline constexpr TextPair deleteProducts = TextPair::same("Xóa dữ liệu sản phẩm");
inline constexpr TextPair deleteCustomers = TextPair::same("Xóa dữ liệu khách hàng");
inline constexpr TextPair deleteTransactions = TextPair::same("Xóa dữ liệu giao dịch");

inline constexpr TextPair done = TextPair::same("Thao tác thành công");
inline constexpr TextPair missingSession = TextPair::same("Thiếu thông tin phiên đăng nhập");
// This text and the next say that the back end has no call for deleting all transactions or the
// whole store. Accordingly, the confirmation questions below cover products and customers only.
inline constexpr TextPair noTransactionsApi = TextPair::same("Backend chưa có API xóa toàn bộ dữ liệu giao dịch");
inline constexpr TextPair noWholeStoreApi = TextPair::same("Backend chưa có API xóa toàn bộ dữ liệu cửa hàng");

// Asked before anything is deleted: a deletion cannot be undone.
inline constexpr TextPair confirmProducts = TextPair::same(
    "Toàn bộ sản phẩm của cửa hàng sẽ bị xóa và không thể khôi phục. Bạn có chắc chắn muốn xóa?");
inline constexpr TextPair confirmCustomers = TextPair::same(
    "Toàn bộ khách hàng của cửa hàng sẽ bị xóa và không thể khôi phục. Bạn có chắc chắn muốn xóa?");
// The two answers to the questions above. "Xóa" can stay this short because the question already
// names what will be lost.
inline constexpr TextPair cancel = TextPair::same("Hủy");
inline constexpr TextPair confirmDelete = TextPair::same("Xóa");

}  // namespace brix::store_data_texts
