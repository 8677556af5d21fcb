// What the selling screen's commands send to the back office, request by request: method,
// path, query and body as they cross the wire. Any change of these is a change the back
// office sees, so each flow is compared whole.

#include "core/account/session_providers.h"
#include "sales/providers/sales_data_providers.h"
#include "features/pos/presentation/table_pos/actions/edit_invoice_actions.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "pos_order_lines.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// The id doubles as the last digit of the name: the pattern puts it after "10", so table 1 becomes
// "Bàn 101" and table 3 "Bàn 103", as the golden bodies expect. Ids of one digit keep to that
// scheme; 10 would give "Bàn 1010".
PosTable wireTable(int id)
{
    return PosTable{QString::number(id), QStringLiteral("Bàn 10%1").arg(id), id};
}

// Ties the line's name to its product id, so a line in a golden body can be traced back to the
// call that added it: id "101" comes out as "Món 101", with code SP101 and unit U101. The price is
// for one unit; the line amount follows from the quantity, such as 2 x 30000 = 60000 before
// discounts.
PosOrderItem wireLine(const QString& productId, double price, double quantity = 1)
{
    return brix::testing::numberedOrderLine(productId, QStringLiteral("Món ") + productId, QStringLiteral("Ly"), price,
                                            quantity);
}

// Choosing a table without an open order costs one search and no read of an order. The search body
// carries accountId as a string and locationId as a number, and that difference is part of what is
// compared. The line break after the opening delimiter and the blank at the end are trimmed away
// before the comparison.
const char* const kTableChosen = R"wire(
POST /api/order/search-pending
{"params":{"filter":{"ref_transaction_code":{"equal":null},"table_id":{"equal":"1"}},"paging":{"pageNumber":1,"pageSize":99999}},"accountId":"1","locationId":1} 
)wire";

// The first line added creates the order at once, with all its totals. The date comes from the
// fake clock and locationName from the account config saved in init(). Reductions and surcharges
// are sent under both camelCase and snake_case keys, so a change to one spelling has to be made to
// the other. The body uses account 1001, while the query of later updates uses account 1.
const char* const kFirstLineCreates = R"wire(
POST /api/order
{"accountId":1001,"accountNo":"1001","locationId":1,"locationName":"Brix Coffee Lê Lợi","tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}],"description":"","orderFullname":"Nguyễn Minh Chủ","orderDate":"2026-12-15","orderType":"3","orderName":"Bán hàng","orderCode":"","receiveIssue":"2","quantity":1.0,"amount":20000.0,"wholesaleAmount":20000.0,"totalAmount":20000.0,"productAmount":20000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":20000.0,"product_amount":20000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0} 
)wire";

// Five updates, one for each change. Products come to 20000 + 2 x 30000 = 80000; the line discount
// of 5000 leaves 75000. A 5% surcharge adds 4000 (79000), a 10% discount takes 8000 (71000), and
// the note changes no amount. Both percentages are taken of the 80000 before line discounts. With
// one unit less, the line discount stays 2500 a unit, and 50000 - 2500 - 5000 + 2500 = 45000.
const char* const kChangesUpdate = R"wire(
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"","quantity":3.0,"amount":75000.0,"wholesale_amount":80000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":80000.0,"productAmount":80000.0,"productReductionAmount":5000.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":80000.0,"product_amount":80000.0,"product_reduction_amount":5000.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"SP102","productName":"Món 102","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U102","unitName":"Ly","quantity":2.0,"baseQuantity":2.0,"productPrice":30000.0,"price":30000.0,"amount":55000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":2500.0,"reductionPercent":8.333333333333332,"reductionAmount":5000.0,"reduction_price":2500.0,"reduction_percent":8.333333333333332,"reduction_amount":5000.0}]}
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"","quantity":3.0,"amount":79000.0,"wholesale_amount":80000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":80000.0,"productAmount":80000.0,"productReductionAmount":5000.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":80000.0,"product_amount":80000.0,"product_reduction_amount":5000.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":4000.0,"surcharge_percent":5.0,"surchargeAmount":4000.0,"surchargePercent":5.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"SP102","productName":"Món 102","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U102","unitName":"Ly","quantity":2.0,"baseQuantity":2.0,"productPrice":30000.0,"price":30000.0,"amount":55000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":2500.0,"reductionPercent":8.333333333333332,"reductionAmount":5000.0,"reduction_price":2500.0,"reduction_percent":8.333333333333332,"reduction_amount":5000.0}]}
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"","quantity":3.0,"amount":71000.0,"wholesale_amount":80000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":80000.0,"productAmount":80000.0,"productReductionAmount":5000.0,"reductionAmount":8000.0,"reductionPercent":10.0,"total_amount":80000.0,"product_amount":80000.0,"product_reduction_amount":5000.0,"reduction_amount":8000.0,"reduction_percent":10.0,"surcharge_amount":4000.0,"surcharge_percent":5.0,"surchargeAmount":4000.0,"surchargePercent":5.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"SP102","productName":"Món 102","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U102","unitName":"Ly","quantity":2.0,"baseQuantity":2.0,"productPrice":30000.0,"price":30000.0,"amount":55000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":2500.0,"reductionPercent":8.333333333333332,"reductionAmount":5000.0,"reduction_price":2500.0,"reduction_percent":8.333333333333332,"reduction_amount":5000.0}]}
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"Ít đá","quantity":3.0,"amount":71000.0,"wholesale_amount":80000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":80000.0,"productAmount":80000.0,"productReductionAmount":5000.0,"reductionAmount":8000.0,"reductionPercent":10.0,"total_amount":80000.0,"product_amount":80000.0,"product_reduction_amount":5000.0,"reduction_amount":8000.0,"reduction_percent":10.0,"surcharge_amount":4000.0,"surcharge_percent":5.0,"surchargeAmount":4000.0,"surchargePercent":5.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"SP102","productName":"Món 102","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U102","unitName":"Ly","quantity":2.0,"baseQuantity":2.0,"productPrice":30000.0,"price":30000.0,"amount":55000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":2500.0,"reductionPercent":8.333333333333332,"reductionAmount":5000.0,"reduction_price":2500.0,"reduction_percent":8.333333333333332,"reduction_amount":5000.0}]}
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"Ít đá","quantity":2.0,"amount":45000.0,"wholesale_amount":50000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":50000.0,"productAmount":50000.0,"productReductionAmount":2500.0,"reductionAmount":5000.0,"reductionPercent":10.0,"total_amount":50000.0,"product_amount":50000.0,"product_reduction_amount":2500.0,"reduction_amount":5000.0,"reduction_percent":10.0,"surcharge_amount":2500.0,"surcharge_percent":5.0,"surchargeAmount":2500.0,"surchargePercent":5.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"SP102","productName":"Món 102","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U102","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":30000.0,"price":30000.0,"amount":27500.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":2500.0,"reductionPercent":8.333333333333332,"reductionAmount":2500.0,"reduction_price":2500.0,"reduction_percent":8.333333333333332,"reduction_amount":2500.0}]} 
)wire";

// Removing one of two lines is an update, and the percentages are worked out again on what is
// left: 20000 - 2000 + 1000 = 19000. Removing the last line sends a DELETE instead, without an
// update that has empty details before it.
const char* const kLastLineDeletes = R"wire(
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"Ít đá","quantity":1.0,"amount":19000.0,"wholesale_amount":20000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":20000.0,"productAmount":20000.0,"productReductionAmount":0.0,"reductionAmount":2000.0,"reductionPercent":10.0,"total_amount":20000.0,"product_amount":20000.0,"product_reduction_amount":0.0,"reduction_amount":2000.0,"reduction_percent":10.0,"surcharge_amount":1000.0,"surcharge_percent":5.0,"surchargeAmount":1000.0,"surchargePercent":5.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}]}
DELETE /api/order/5?accountId=1&locationId=1 
)wire";

// Without a table the two requests differ in shape: the create sends tableId and areaId as null
// with empty names, while the update leaves the four table and area keys out altogether. The
// update also spells wholesale_amount in snake_case, where the create has wholesaleAmount.
const char* const kNoTableCreateAndUpdate = R"wire(
POST /api/order
{"accountId":1001,"accountNo":"1001","locationId":1,"locationName":"Brix Coffee Lê Lợi","tableId":null,"tableName":"","areaId":null,"areaName":"","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}],"description":"","orderFullname":"Nguyễn Minh Chủ","orderDate":"2026-12-15","orderType":"3","orderName":"Bán hàng","orderCode":"","receiveIssue":"2","quantity":1.0,"amount":20000.0,"wholesaleAmount":20000.0,"totalAmount":20000.0,"productAmount":20000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":20000.0,"product_amount":20000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0}
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"","quantity":2.0,"amount":40000.0,"wholesale_amount":40000.0,"customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":40000.0,"productAmount":40000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":40000.0,"product_amount":40000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":2.0,"baseQuantity":2.0,"productPrice":20000.0,"price":20000.0,"amount":40000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}]} 
)wire";

// Cancelling sends the same single DELETE as emptying the order line by line, with no update ahead
// of it.
const char* const kCancelDeletes = R"wire(
DELETE /api/order/5?accountId=1&locationId=1 
)wire";

// When the search finds an order on the table, a read of that order by its id follows. The search
// answer alone is not what the screen works from.
const char* const kOpenOrderRead = R"wire(
POST /api/order/search-pending
{"params":{"filter":{"ref_transaction_code":{"equal":null},"table_id":{"equal":"2"}},"paging":{"pageNumber":1,"pageSize":99999}},"accountId":"1","locationId":1}
GET /api/order/1?accountId=1&locationId=1 
)wire";

// The new product goes into order 1 by PUT, not into a new order. The update carries the full list
// of lines, so the two that were read go back with the new one: 2 x 20000 + 25000 + 25000 = 90000.
// The order note and the line note that came with the order must survive the round trip.
const char* const kOpenOrderUpdated = R"wire(
PUT /api/order/1?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"Ít đá","quantity":4.0,"amount":90000.0,"wholesale_amount":90000.0,"tableId":"2","tableName":"Bàn 102","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":90000.0,"productAmount":90000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":90000.0,"product_amount":90000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"details":[{"productId":"101","productCode":"CF01","productName":"Cà phê đen","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"S","quantity":2.0,"baseQuantity":2.0,"productPrice":20000.0,"price":20000.0,"amount":40000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"CF02","productName":"Cà phê sữa","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"S","quantity":1.0,"baseQuantity":1.0,"productPrice":25000.0,"price":25000.0,"amount":25000.0,"description":"Ít ngọt","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"103","productCode":"SP103","productName":"Món 103","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U103","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":25000.0,"price":25000.0,"amount":25000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}]} 
)wire";

// The order on screen is saved first, though nothing in it has changed since its creation, so the
// merge starts from what the screen shows. Then comes a search without the table filter, which
// covers the open orders of all tables, and last the merge itself. Order ids travel as strings
// here, and the order on screen is the target.
const char* const kMerged = R"wire(
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"","quantity":1.0,"amount":20000.0,"wholesale_amount":20000.0,"tableId":"1","tableName":"Bàn 101","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":20000.0,"productAmount":20000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":20000.0,"product_amount":20000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}]}
POST /api/order/search-pending
{"params":{"filter":{"ref_transaction_code":{"equal":null}},"paging":{"pageNumber":1,"pageSize":99999}},"accountId":"1","locationId":1}
POST /api/order/merge-tables
{"accountId":"1","locationId":1,"targetOrderId":"5","sourceOrderIds":["1"]} 
)wire";

// Moving an order is an ordinary update with another table in it, sent after a search over all
// tables. The details show the merge that came before: product 101 appears twice, once from each
// order, because the lines are not added together. That gives 20000 + 40000 + 25000 = 85000 for
// four units.
const char* const kTransferred = R"wire(
POST /api/order/search-pending
{"params":{"filter":{"ref_transaction_code":{"equal":null}},"paging":{"pageNumber":1,"pageSize":99999}},"accountId":"1","locationId":1}
PUT /api/order/5?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"","quantity":4.0,"amount":85000.0,"wholesale_amount":85000.0,"tableId":"3","tableName":"Bàn 103","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":85000.0,"productAmount":85000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":85000.0,"product_amount":85000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"details":[{"productId":"101","productCode":"SP101","productName":"Món 101","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U101","unitName":"Ly","quantity":1.0,"baseQuantity":1.0,"productPrice":20000.0,"price":20000.0,"amount":20000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"101","productCode":"CF01","productName":"Cà phê đen","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"S","quantity":2.0,"baseQuantity":2.0,"productPrice":20000.0,"price":20000.0,"amount":40000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"CF02","productName":"Cà phê sữa","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"S","quantity":1.0,"baseQuantity":1.0,"productPrice":25000.0,"price":25000.0,"amount":25000.0,"description":"Ít ngọt","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}]} 
)wire";

// A handed over order is already known by its id, so it is read directly, without the search that
// choosing a table begins with.
const char* const kHandedOverRead = R"wire(
GET /api/order/1?accountId=1&locationId=1 
)wire";

// One more unit of the first line takes it from 2 to 3, so the total is 3 x 20000 + 25000 = 85000.
// The body keeps table 2 and the notes of the order that was read.
const char* const kHandedOverUpdated = R"wire(
PUT /api/order/1?accountId=1&locationId=1
{"accountId":1001,"locationId":1,"accountNo":"1001","description":"Ít đá","quantity":4.0,"amount":85000.0,"wholesale_amount":85000.0,"tableId":"2","tableName":"Bàn 102","areaId":"1","areaName":"Tầng trệt","customerId":null,"customerName":"Khách lẻ","customer_id":null,"customer_name":"Khách lẻ","totalAmount":85000.0,"productAmount":85000.0,"productReductionAmount":0.0,"reductionAmount":0.0,"reductionPercent":0.0,"total_amount":85000.0,"product_amount":85000.0,"product_reduction_amount":0.0,"reduction_amount":0.0,"reduction_percent":0.0,"surcharge_amount":0.0,"surcharge_percent":0.0,"surchargeAmount":0.0,"surchargePercent":0.0,"details":[{"productId":"101","productCode":"CF01","productName":"Cà phê đen","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"S","quantity":3.0,"baseQuantity":3.0,"productPrice":20000.0,"price":20000.0,"amount":60000.0,"description":"","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"CF02","productName":"Cà phê sữa","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"S","quantity":1.0,"baseQuantity":1.0,"productPrice":25000.0,"price":25000.0,"amount":25000.0,"description":"Ít ngọt","receiveIssue":"2","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}]} 
)wire";

// The invoice path takes only locationId in its query, unlike the order paths, which also take
// accountId.
const char* const kInvoiceDeleted = R"wire(
DELETE /api/invoice/1?locationId=1 
)wire";
// Products come to 40000 + 30000 = 70000, and the discount of 5000 is sent with its share of that,
// 7.14%. Tax is 8% of the remaining 65000, which is 5200. The surcharge is 10% of the full 70000,
// which is 7000, and it is not taxed: 65000 + 5200 + 7000 = 77200. Whole numbers such as
// cashAmount are written 0, not 0.0, and the comparison tells them apart.
const char* const kInvoiceSaved = R"wire(
PUT /api/invoice/1?locationId=1
{"invoiceId":1,"invoiceCode":"HD000001","invoiceDate":null,"accountId":null,"accountNo":"","locationId":1,"locationName":"Brix Coffee Lê Lợi","invoiceType":3,"receiveIssue":2,"invoiceName":"Hóa đơn bán hàng","invoiceUser":null,"invoiceFullname":"","tableId":"5","tableName":"Bàn 5","areaId":null,"areaName":"","customerId":null,"customerName":"Khách lẻ","customerCode":"","customerPhone":"","details":[{"productId":"","productCode":"","productName":"","productType":"","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"","unitName":"","baseUnitId":"","quantity":2.0,"baseQuantity":2.0,"productPrice":20000.0,"price":20000.0,"amount":40000.0,"description":"","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0},{"productId":"102","productCode":"SP102","productName":"Món 102","productType":"1","productCategoryId":"0","categoryName":"","manufactureId":"0","manufactureName":"","productUnitId":"U102","unitName":"Ly","baseUnitId":"U102","quantity":1.0,"baseQuantity":1.0,"productPrice":30000.0,"price":30000.0,"amount":30000.0,"description":"","toppings":[],"reductionPrice":0.0,"reductionPercent":0.0,"reductionAmount":0.0,"reduction_price":0.0,"reduction_percent":0.0,"reduction_amount":0.0}],"description":"","quantity":3.0,"totalAmount":70000.0,"productAmount":70000.0,"productReductionAmount":0.0,"reductionAmount":5000.0,"reductionPercent":7.142857142857142,"total_amount":70000.0,"product_amount":70000.0,"product_reduction_amount":0.0,"reduction_amount":5000.0,"reduction_percent":7.142857142857142,"surcharge_amount":7000.0,"surcharge_percent":10.0,"surchargeAmount":7000.0,"surchargePercent":10.0,"tax_percent":8.0,"taxPercent":8.0,"tax_amount":5200.0,"taxAmount":5200.0,"pre_tax_amount":65000.0,"preTaxAmount":65000.0,"amount":77200.0,"payAmount":77200.0,"paymentType":1,"paymentStatus":1,"cashAmount":0,"changeAmount":0,"paymentByCash":0,"paymentByBank":0,"paymentByPrepaid":0,"paymentByVoucher":0,"paymentByPoint":0,"payment_by_point":0,"payments":[],"dispStatus":2} 
)wire";

}  // namespace

// Each slot runs against an office started afresh by init(), drives the controller through run()
// and checks the traffic with sentAsGolden(). That check empties the request log, so a golden
// covers just the steps since the previous one, and moving a step across a check changes both. The
// goldens also rely on the office giving a new order the id 5 after each start.
class TablePosControllerWireTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // The controller gets a bare pointer to the clock, so the clock has to outlive it. It is
    // declared before the controller and is therefore destroyed after it.
    std::unique_ptr<FakeClock> clock;
    // Shared with the controller, so a slot can put a pending order or invoice into it after the
    // controller has been built and the controller will find it there.
    std::shared_ptr<brix::testing::InMemoryTablePosScope> scope;
    // This and the three members after it are handed to the controller by address. They are reset
    // by assignment in init(), which keeps those addresses the same.
    brix::testing::ScriptedTablePosFeedback feedback;
    brix::testing::ScriptedTablePosNavigation navigation;
    // Answers are scripted ahead of time: a slot has to store one before it runs the command that
    // opens the dialog.
    brix::testing::ScriptedTablePosDialogs dialogs;
    brix::testing::ScriptedTablePosSummaryPanel panel;
    // The controller asks for this through a callback and is not given the value, so a slot can
    // change it after init() has built the controller.
    bool tablesOn = true;
    // Declared last so that it is destroyed first, while the clock, the scope and the scripted
    // ports it points to still exist.
    std::unique_ptr<TablePosScreenController> controller;

    // Looks the controller up on each call, because the invoice slots replace it. A reference kept
    // from before such a replacement would dangle, and between reset() and makeController() there
    // is nothing to refer to.
    TablePosScreenController& pos() { return *controller; }
    // Blocks the slot until the command has finished and passes on its result. The deduced return
    // type lets the same helper serve tasks that yield nothing and those that yield a value, such
    // as the bool of deleteEditedInvoice().
    template <class T>
    auto run(QCoro::Task<T> task)
    {
        return brix::testing::wait(std::move(task));
    }
    // The area is fixed, which is why the goldens for chosen tables all show areaId "1" and the
    // same area name.
    void selectTable(int id)
    {
        run(pos().handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), wireTable(id)));
    }
    // Builds the controller on the current office, scope and clock, so those must be set up first.
    // The order slots leave the loader empty; the invoice slots pass one that answers from memory,
    // which keeps the loading of the invoice out of the recorded traffic.
    void makeController(std::function<QCoro::Task<Json>(QString, qint64, QString)> loadRawInvoice = {})
    {
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.scope = scope;
        deps.discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        // Captures the fixture and not the flag's value, so each call sees the flag as it is at
        // that moment.
        deps.tableManagementEnabled = [this] { return tablesOn; };
        deps.clock = clock.get();
        deps.openOfflineModule = false;
        deps.loadRawInvoice = std::move(loadRawInvoice);
        // The new controller is constructed before the assignment destroys the one held until
        // then. A slot that must not have two alive at once resets the old one first.
        controller = std::make_unique<TablePosScreenController>(deps,
                                                                TablePosScreenPorts{&feedback, &navigation, &dialogs, &panel});
    }

    // The requests since the last call, one block each: the request line, then its body.
    QString wire()
    {
        // A command may leave requests under way when it returns. Read too early, they would be
        // absent from this comparison and turn up in the next one.
        brix::testing::settle();
        QStringList blocks;
        for (const auto& request : office.server->requests()) {
            QString block = request.method + QLatin1Char(' ') + request.path;
            // The question mark is added only when there is a query, so a path such as /api/order
            // stands alone in the golden. The query is shown as it was sent, with its parameters
            // in their original order.
            if (!request.rawQuery.isEmpty())
                block += QLatin1Char('?') + QString::fromUtf8(request.rawQuery);
            // A JSON body is written out again from its parsed form, so spacing on the wire does
            // not count, while key order and the difference between 1 and 1.0 do. A body that is
            // not JSON is shown as text, and a request without a body, such as the DELETEs, is a
            // single line.
            if (!request.body.isEmpty())
                block += QLatin1Char('\n') +
                         (request.json ? QString::fromStdString(request.json->dump()) : QString::fromUtf8(request.body));
            blocks << block;
        }
        // Emptying the log here makes each call start where the last one ended. It also restarts
        // any count taken directly from the server's requests.
        office.server->clearRequests();
        return blocks.join(QLatin1Char('\n'));
    }
    // Whether the requests since the last call are the golden ones; what was sent is shown
    // when not.
    bool sentAsGolden(const char* golden)
    {
        // The requests are used up whether or not they match, so a second check right after a
        // failed one would see none of them.
        const QString sent = wire();
        // Trimming lets the goldens start and end on lines of their own. An empty golden stays
        // empty and so demands that nothing was sent at all.
        const QString expected = QString::fromUtf8(golden).trimmed();
        if (sent == expected)
            return true;
        // Without noquote() the text would be printed in quotes with its inner quotes escaped, and
        // could not be compared with the golden by eye.
        qWarning().noquote() << "sent:\n" << sent << "\nEND";
        return false;
    }

private slots:
    void init()
    {
        // A failed start leaves init() here, and Qt Test then does not run the slot.
        QVERIFY(office.start());
        // The session values are saved before the controller is built, so it starts with an
        // account and a location in place. The location name set here is the one the created
        // orders and the saved invoice must carry.
        AccountConfigUpdate values;
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = SignedInOwnerBackOffice::kLocationId;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.userType = QStringLiteral("1");
        brix::testing::wait(office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
        // The time of day keeps the date steady across time zones: 09:30 UTC is 16:30 in UTC+7 and
        // still the 15th in UTC+14, so the orderDate in the goldens does not hang on the machine's
        // zone there.
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        scope = std::make_shared<brix::testing::InMemoryTablePosScope>();
        // Clears what the previous slot recorded or scripted; an answer left unused there would
        // otherwise be given to a dialog here.
        feedback = {};
        navigation = {};
        dialogs = {};
        panel = {};
        tablesOn = true;
        makeController();
        // Whatever the controller sends while starting up is allowed to finish and is then
        // dropped, so the first golden of a slot holds only what the slot itself caused.
        brix::testing::settle();
        office.server->clearRequests();
    }
    void cleanup()
    {
        // The controller goes first, while the office container it was given is still running.
        controller.reset();
        office.stop();
    }

    // Follows one order through its whole life. Each step builds on the state left by the one
    // before, so the amounts in the later goldens depend on every change made earlier.
    void orderCreatedUpdatedAndDeleted()
    {
        selectTable(1);
        QVERIFY(sentAsGolden(kTableChosen));
        run(pos().handleProductAdded(wireLine(QStringLiteral("101"), 20000)));
        QVERIFY(sentAsGolden(kFirstLineCreates));
        PosOrderItem second = wireLine(QStringLiteral("102"), 30000, 2);
        // The discount is for the whole line, not for one unit: spread over 2 units it is 2500
        // each, or 8.33% of 30000, which is how the golden shows it.
        second.discount = 5000;
        run(pos().handleProductAdded(second));
        // The quiet saves of the surcharge and the discount, each sent before the next change.
        const auto quietlySaved = [&](qsizetype updates) {
            return brix::testing::tablePosSpinUntil([&] {
                // Counts the updates since the last golden check, so the product just added is the
                // first, the surcharge the second and the discount the third. Waiting for the
                // saving flag as well makes sure one save is over before the next change, so that
                // each change gets a request of its own.
                return office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/:id")).size() == updates &&
                       !pos().isSavingOrder();
            });
        };
        // Surcharge and discount take an amount and then a percentage; here the amount is 0 and
        // the percentage decides. Neither call is waited for through run(), which is why the save
        // has to be watched for on the server.
        pos().applyOrderSurcharge(0, 5);
        QVERIFY(quietlySaved(2));
        pos().setInvoiceDiscount(0, 10);
        QVERIFY(quietlySaved(3));
        run(pos().setOrderNote(QStringLiteral("Ít đá")));
        // Takes a line index and a difference, not a new quantity: the second line goes from 2 to
        // 1.
        run(pos().changeOrderItemQuantity(1, -1));
        QVERIFY(sentAsGolden(kChangesUpdate));
        // The second line is removed before the first. The other way round, the remaining line
        // would move to index 0 and index 1 would no longer exist.
        run(pos().removeOrderItemAt(1));
        run(pos().removeOrderItemAt(0));
        QVERIFY(sentAsGolden(kLastLineDeletes));
    }

    void orderWithoutTablesAndCancelled()
    {
        // Takes effect although the controller already exists, since it asks for the flag through
        // the callback. No table is chosen in this slot, so the product is what starts the order.
        tablesOn = false;
        run(pos().handleProductAdded(wireLine(QStringLiteral("101"), 20000)));
        run(pos().changeOrderItemQuantity(0, 1));
        QVERIFY(sentAsGolden(kNoTableCreateAndUpdate));
        // Confirms the cancelling in advance; the command asks this dialog before the order is
        // deleted.
        dialogs.cancelAnswers = {true};
        run(pos().cancelCurrentOrder());
        QVERIFY(sentAsGolden(kCancelDeletes));
    }

    void tableWithAnOpenOrder()
    {
        selectTable(2);  // table 2 holds order 1
        QVERIFY(sentAsGolden(kOpenOrderRead));
        // A product the order does not hold yet, so it is added as a third line after the two that
        // were read.
        run(pos().handleProductAdded(wireLine(QStringLiteral("103"), 25000)));
        QVERIFY(sentAsGolden(kOpenOrderUpdated));
    }

    void mergeAndTransfer()
    {
        selectTable(1);
        run(pos().handleProductAdded(wireLine(QStringLiteral("101"), 20000)));
        // Called only to drop the table search and the creation of order 5, which are covered
        // elsewhere, so that the next golden starts at the merge.
        wire();
        // The answer names order ids, not table ids: "1" is the order on table 2, and it reappears
        // in sourceOrderIds.
        dialogs.mergeAnswers = {QStringList{QStringLiteral("1")}};
        run(pos().showMergeTablesDialog());
        QVERIFY(sentAsGolden(kMerged));
        // Works on the order as the merge left it, so this golden holds only if the merge went
        // through and the screen took over its lines.
        run(pos().transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), wireTable(3)));
        QVERIFY(sentAsGolden(kTransferred));
    }

    void openOrderHandedOver()
    {
        scope->areaList = {PosArea{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1}};
        // Only table 1 is listed, while the order handed over belongs to table 2. Opening it must
        // therefore work for a table that the loaded list does not contain.
        scope->tablesByArea.insert(QStringLiteral("1"), {wireTable(1)});
        scope->openOrder = PendingOpenOrder{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                                            QStringLiteral("DH000001"), std::nullopt};
        run(pos().consumePendingOpenOrder());
        QVERIFY(sentAsGolden(kHandedOverRead));
        // Changes the order right after the handover, which shows that the screen is now bound to
        // order 1: the change goes out as an update of it and not as a new order.
        run(pos().changeOrderItemQuantity(0, 1));
        QVERIFY(sentAsGolden(kHandedOverUpdated));
    }

    void editedInvoiceDeleted()
    {
        Json raw = Json::object();
        raw["invoice_id"] = 1;
        raw["table_id"] = 5;
        // Each inner pair of a string key and a value makes the braces an object, and the explicit
        // array() keeps the single line wrapped in a list.
        raw["details"] = Json::array({Json{{"productId", "101"}, {"productName", "Cà phê đen"}, {"quantity", 2},
                                           {"price", 20000}, {"amount", 40000}}});
        // Ends the controller from init() before another is built on the same scope, so that only
        // one is there to pick up the pending invoice.
        controller.reset();
        // The JSON is captured by value because the controller, and the loader with it, lives
        // until cleanup(), after the slot's own variables are gone.
        makeController([raw](QString, qint64, QString) -> QCoro::Task<Json> { co_return raw; });
        scope->editInvoice = PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey, 1};
        run(pos().consumePendingEditInvoice());
        run(pos().handleProductAdded(wireLine(QStringLiteral("102"), 30000)));
        // Adding a product to an invoice under edit stays on the screen, whereas the same command
        // on an order sends a request at once.
        QVERIFY(sentAsGolden(""));
        // The command reports success as a bool, checked apart from the request so that a DELETE
        // that was sent but not counted as done would still fail the slot.
        QVERIFY(run(pos().deleteEditedInvoice()));
        QVERIFY(sentAsGolden(kInvoiceDeleted));
    }

    void editedInvoiceSaved()
    {
        Json raw = Json::object();
        raw["invoice_id"] = 1;
        raw["invoice_code"] = "HD000001";
        // The saved invoice has tableId "5" and the name "Bàn 5", though only the id is given
        // here.
        raw["table_id"] = 5;
        raw["details"] = Json::array({Json{{"productId", "101"}, {"productName", "Cà phê đen"}, {"quantity", 2},
                                           {"price", 20000}, {"amount", 40000}}});
        controller.reset();
        makeController([raw](QString, qint64, QString) -> QCoro::Task<Json> { co_return raw; });
        scope->editInvoice = PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey, 1};
        run(pos().consumePendingEditInvoice());
        run(pos().handleProductAdded(wireLine(QStringLiteral("102"), 30000)));
        pos().setEditTaxPercent(8);
        // Here the amount is set and the percentage is 0, the reverse of the order slot, so the
        // golden's percentage is the derived one: 5000 of 70000. The surcharge after it is again
        // given as a percentage.
        pos().setInvoiceDiscount(5000, 0);
        pos().applyOrderSurcharge(0, 10);
        QVERIFY(sentAsGolden(""));  // nothing leaves before the save

        // The save takes finished totals, so the slot gathers the inputs from the controller after
        // the last change. Totals worked out earlier would miss the discount, tax or surcharge set
        // above.
        OrderSummaryTotalsInputs inputs;
        inputs.details = pos().orderItems();
        inputs.surchargeAmount = pos().surchargeAmount();
        inputs.surchargePercent = pos().surchargePercent();
        inputs.invoiceDiscountAmount = pos().activeInvoiceLevelDiscount();
        // Marks the totals as those of an invoice under edit and goes with the tax percentage
        // below, which the order flows do not set.
        inputs.isEditingInvoice = true;
        inputs.editTaxPercent = pos().editTaxPercent();
        EditInvoiceActions actions(pos());
        run(actions.saveEditedInvoice(computeOrderSummaryTotals(inputs)));
        // A successful save also takes the screen out of editing, so later commands no longer
        // apply to this invoice.
        QVERIFY(!pos().isEditingInvoice());
        QVERIFY(sentAsGolden(kInvoiceSaved));
    }
};

// The generated moc code is included below because the Q_OBJECT class is defined in this .cpp and
// not in a header. It has to come after the class, whose full definition it needs.
BRIX_TEST_CLASS(TablePosControllerWireTest)
#include "table_pos_controller_wire_test.moc"
