#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

class QDate;

#include <optional>
#include <string>

namespace brix::testing {

class FakeBackOffice;
class FakeDataStore;
struct RecordedRequest;
struct FakeReply;

// Registers the back-office endpoints the fake serves from its data store.
void registerBackOfficeRoutes(FakeBackOffice& backOffice);

// GET and PUT "/api/location/:locationId" (the store record; the update checks the name, the
// e-mail and lengths as the back office does, answering "errors" with its codes), POST
// "/api/location/update-image/:locationId" (the "image" file, kept in memory) and the store
// logos under "/uploads/logos/": an uploaded logo by its name, any other ".png" name serves
// fakeStoreLogoPng(), "empty.png" an empty body, and kSlowLogoPath the same image held back
// kSlowLogoDelayMs (until clearFailures()).
void registerLocationRoutes(FakeBackOffice& backOffice);
inline constexpr const char* kSlowLogoPath = "/uploads/logos/slow.png";
inline constexpr int kSlowLogoDelayMs = 3000;
// A 96 × 96 coffee-brown PNG with a light disc in the middle.
QByteArray fakeStoreLogoPng();

// The areas of the back office (routes/<area>_routes.cpp).
// Products, sizes, catalogue look-ups; the topping groups: POST "/api/topping/search"
// ("filter" {"topping_name": {"like"}}, "page", "items_per_page"), POST "/api/topping",
// GET / PUT / DELETE "/api/topping/:id" and GET "/api/topping/:id/linked-products", all
// with the query "locationId".
void registerCatalogueRoutes(FakeBackOffice& backOffice);
void registerCustomerRoutes(FakeBackOffice& backOffice);   // customers, active promotions
// Customer groups of a store (POST "/api/customer-category/search", POST
// "/api/customer-category", GET / PUT "/api/customer-category/:id", query "locationId"),
// GET "/api/customer/:id" (with its purchase total and last purchase) and POST
// "/api/customer/:id/invoices" and ".../invoice-details" (newest first, paged, "count").
void registerCustomerGroupRoutes(FakeBackOffice& backOffice);
// The sync requests: GET "/api/product" and "/api/promotion" page by page ("params" paging,
// optional upd_dttm greaterThan filter; records in stored order), and POST, PUT ":id" and
// DELETE ":id" of products and promotions.
void registerSyncRoutes(FakeBackOffice& backOffice);
// A sync push of one record (POST, PUT ":id" or DELETE ":id" by the request's method) into
// `collection`, for the records of the caller's account.
FakeReply syncRecordChange(const char* collection, const char* idKey, const RecordedRequest& request,
                           FakeDataStore& store);
// The sync engine's page of customers, by the same rules: what POST "/api/customer/search"
// answers when its body names no "locationId" (the customer screens' searches do).
FakeReply pullCustomersPage(const RecordedRequest& request, FakeDataStore& store);
// Sales orders: POST "/api/order", PUT / GET / DELETE "/api/order/:id", POST
// "/api/order/search-pending" (with "count" and "sub_totals"), "/api/order/search" (an
// "order_date" range, newest first) and "/api/order/merge-tables". Orders belong to the
// token's account and the "locationId" store and stay findable by "table_id" while open.
void registerOrderRoutes(FakeBackOffice& backOffice);
// Invoices: POST "/api/invoice" (what the sync engine pushes too) de-duplicated on the
// "Idempotency-Key" header, GET "/api/invoice/:id" and PUT "/api/invoice/:id?locationId=".
void registerInvoiceRoutes(FakeBackOffice& backOffice);
// The sales history: POST "/api/invoice/search?locationId=" (the caller's invoices of that
// store, newest "invoice_date" first, by the body's "params": "filter", "searchText" over
// code, customer, table and description, "paging"; rows under "data") and DELETE
// "/api/invoice/:id?locationId=" (404 for an invoice of another account or store).
void registerInvoiceHistoryRoutes(FakeBackOffice& backOffice);
// The owners' dashboard: POST "/api/report/revenue/revenue-by-product-detail-data?locationId="
// (the best sellers of the caller's invoices of that store within the body's "invoice_date"
// range, cancelled ones left out: {product_name, quantity, amount}, most sold first) and
// GET "/api/home-layout/by-domain" (the caller's account page kept in "home_layouts": a demo
// page stored on first use; a record without "layout" or "widgets" answers without them).
void registerDashboardRoutes(FakeBackOffice& backOffice);
// The revenue reports: POST "/api/report/revenue/report2-<report>" and their "-lookup"
// lists, worked out from the caller's invoices of the body's store and date range.
void registerReportRoutes(FakeBackOffice& backOffice);
// The demo's invoice week moved whole days so that the newest invoice falls on `lastDay`
// ("invoice_date", "reg_dttm" and "upd_dttm"), the orders by as many days ("order_date",
// "reg_dttm" and "upd_dttm"); tests keep the fixed dates.
void shiftDemoInvoicesToEndOn(FakeDataStore& store, const QDate& lastDay);
// The selling screen's store data: POST "/api/area/search", GET "/api/area/:id/tables",
// "/api/favourite", "/api/favourite/:id/items", "/api/discount/active" (query "locationId")
// and POST "/api/product/search-for-pos" (paged, "searchText", filters) over the catalogue
// and the extra demo menu of fixtures/menu_products_extra.json (35 products in all).
void registerSellingScopeRoutes(FakeBackOffice& backOffice);
// The floor plan's writes, into the records the selling screen reads: POST "/api/area",
// PUT / DELETE "/api/area/:id", POST "/api/table", PUT / DELETE "/api/table/:id" (store by
// "locationId" of the body, or of the query for deletes). A new record takes the store's
// next position (a moved table the next one in its new area); a deleted area takes its
// tables with it.
void registerAreaTableRoutes(FakeBackOffice& backOffice);
// The catalogue discounts: POST "/api/discount/search" ("searchText" over the name, newest
// first, "paging"), POST "/api/discount", GET / PUT / DELETE "/api/discount/:id", all with
// the query "locationId".
void registerDiscountRoutes(FakeBackOffice& backOffice);
// The store data clean-up: POST "/api/product/delete-all" (the products matching the
// "params" filter), "/api/customer/delete-all-check-valid" ({"valid", "total"}) and
// "/api/customer/delete-all" (every customer of the account but the walk-in one), each for
// a "locationId" of the caller's stores in the body.
void registerStoreDataRoutes(FakeBackOffice& backOffice);
// Test controls of POST "/api/invoice", for the next `times` creations: stored, then
// answered after delayMs; or stored, then the connection closed without an answer (the
// client never sends a create again by itself: one drop is one failed send).
void answerInvoiceCreateSlowly(FakeBackOffice& backOffice, int delayMs, int times = 1);
void dropInvoiceCreateAfterStoring(FakeBackOffice& backOffice, int times = 1);
// How many stored invoices carry this reference ("refTransactionCode", or
// "ref_transaction_code" in the fixtures): a sale recorded once has exactly one.
int invoicesWithReference(const FakeDataStore& store, const QString& referenceCode);
// GET and PUT "/api/user/:userId" (the caller itself, or a user of an owner's account; a
// given "locationId" must be one of the caller's stores) and POST "/api/auth/update-password";
// the store's staff: POST "/api/user/search" (the account's users of the body's
// "locationId" and its owner, by "params"), POST "/api/user" and DELETE
// "/api/user/:userId?locationId=" (owners only; the owner is never deleted).
void registerUserRoutes(FakeBackOffice& backOffice);

// Helpers shared by the route files of every area.

// The user of the request's bearer token; only valid inside Bearer routes.
const Json& signedInUser(const RecordedRequest& request, const FakeDataStore& store);
// user_type 1 is an owner; anything else is staff.
bool isOwner(const Json& user);
// The stores a user may work in: every store of the account for an owner, the user's
// own store for a staff member.
Json locationsOf(const Json& user, const FakeDataStore& store);
// The "locationId" given (query or body value), when the user may use that store.
std::optional<std::string> permittedLocation(const Json& user, const FakeDataStore& store,
                                             const Json& raw);
// The back office's column of a camelCase key ("paymentByCash" -> "payment_by_cash"); other
// keys as they are.
std::string snakeCaseKey(const std::string& key);
// The back office's name of a payment type ("1" "Tiền mặt", "2" "Chuyển khoản", "3" "Trả
// trước", "4" "Voucher", any other "Điểm").
const char* paymentMethodName(const std::string& type);

}  // namespace brix::testing
