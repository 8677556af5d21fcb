// The invoice body of a table sale, against a golden body: a field's name, value and kind
// (3 against 3.0 against "3") are what the server reads.

#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "json_golden.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::testing;

namespace {

// A large milk tea with two toppings, 10% off the line, and a note; three plain rolls.
QList<PosOrderItem> tableOrderLines()
{
    PosOrderItem tea;
    tea.productId = QStringLiteral("SP012");
    tea.productName = QStringLiteral("Trà sữa trân châu");
    tea.productCode = QStringLiteral("TS12");
    tea.productType = QStringLiteral("1");
    tea.unitName = QStringLiteral("Size L");
    tea.productUnitId = QStringLiteral("U-L");
    tea.price = 45000;
    tea.quantity = 2;
    // Topping quantities are per unit of the line, so one tea costs 45000 + 5000 × 1 + 10000 × 2 =
    // 70000 and the two come to 140000 before the discount.
    tea.toppings = {PosToppingOption{"TP3", "Thêm topping", "Thạch dừa", 5000, 1},
                    PosToppingOption{"TP7", "Thêm topping", "Kem cheese", 10000, 2}};
    // The spaces at both ends are deliberate: the golden line keeps them, whereas the invoice's
    // own note comes out trimmed.
    tea.description = QStringLiteral(" ít đá, ít ngọt ");
    // An amount for the whole line, not per unit. The golden line derives the rest from it: 14000
    // / 2 = 7000 off each unit, 14000 / 140000 = 10 percent, and 140000 - 14000 = 126000 to pay.
    tea.discount = 14000;

    // The plain case: with no toppings, note or discount set, the golden line still carries an
    // empty list, an empty description and zero reductions instead of leaving those fields out.
    PosOrderItem rolls;
    rolls.productId = QStringLiteral("SP020");
    rolls.productName = QStringLiteral("Bánh mì que");
    rolls.productCode = QStringLiteral("BM01");
    rolls.productType = QStringLiteral("1");
    rolls.unitName = QStringLiteral("Cái");
    rolls.productUnitId = QStringLiteral("U-C");
    rolls.price = 15000;
    rolls.quantity = 3;
    return {tea, rolls};
}

// The invoice lines of tableOrderLines().
const char* const kTableOrderDetails = R"([
  {"productId": "SP012", "productCode": "TS12", "productName": "Trà sữa trân châu", "productType": "1",
   "productCategoryId": "0", "categoryName": "", "manufactureId": "0", "manufactureName": "",
   "productUnitId": "U-L", "unitName": "Size L", "baseUnitId": "U-L", "quantity": 2.0, "baseQuantity": 2.0,
   "productPrice": 45000.0, "price": 45000.0, "amount": 126000.0, "description": " ít đá, ít ngọt ",
   "toppings": [
     {"topping_id": "TP3", "topping_option_id": "TP3", "topping_name": "Thêm topping",
      "topping_option_name": "Thạch dừa", "topping_amount": 5000.0, "price": 5000.0, "quantity": 1,
      "topping_quantity": 1},
     {"topping_id": "TP7", "topping_option_id": "TP7", "topping_name": "Thêm topping",
      "topping_option_name": "Kem cheese", "topping_amount": 10000.0, "price": 10000.0, "quantity": 2,
      "topping_quantity": 2}],
   "reductionPrice": 7000.0, "reductionPercent": 10.0, "reductionAmount": 14000.0,
   "reduction_price": 7000.0, "reduction_percent": 10.0, "reduction_amount": 14000.0},
  {"productId": "SP020", "productCode": "BM01", "productName": "Bánh mì que", "productType": "1",
   "productCategoryId": "0", "categoryName": "", "manufactureId": "0", "manufactureName": "",
   "productUnitId": "U-C", "unitName": "Cái", "baseUnitId": "U-C", "quantity": 3.0, "baseQuantity": 3.0,
   "productPrice": 15000.0, "price": 15000.0, "amount": 45000.0, "description": "", "toppings": [],
   "reductionPrice": 0.0, "reductionPercent": 0.0, "reductionAmount": 0.0,
   "reduction_price": 0.0, "reduction_percent": 0.0, "reduction_amount": 0.0}
])";

// Joins two golden texts, so the invoice lines can be written apart from the invoice's own fields.
// Whatever the golden holds under "details" is replaced, which is why it has null there.
Json withDetails(const char* golden, const char* details)
{
    Json body = parseJson(golden);
    body["details"] = parseJson(details);
    return body;
}

}  // namespace

// Fills the inputs by hand, builds the body with one direct call and compares it with the golden
// JSON, with no server or till running. A change to an amount in the lines has to be carried by
// hand into the totals and both golden texts.
class TablePaymentInvoiceBodyTest : public QObject {
    Q_OBJECT
private slots:
    // A table sale split between cash and card, for a named customer, with a discount on the
    // invoice, a surcharge and VAT.
    void tablePaymentBody()
    {
        OrderInvoicePayloadInputs in;
        in.accountId = 1001;
        in.accountNo = QStringLiteral("TK1001");
        in.locationId = 12;
        in.locationName = QStringLiteral("Chi nhánh Quận 1");
        // Padded on purpose: the golden name has no outer spaces, so the builder must trim it.
        in.orderFullname = QStringLiteral(" Nguyễn Thu Ngân ");
        in.table = PosTable{QStringLiteral("B05"), QStringLiteral("Bàn 5")};
        in.areaId = QStringLiteral("KV1");
        in.areaName = QStringLiteral("Tầng 1");
        in.customer = PosCustomer{QStringLiteral("KH0042"), QStringLiteral("Trần Thị Mai"), QStringLiteral("0912000001")};
        in.details = tableOrderLines();
        in.note = QStringLiteral(" Giao trước 12h ");
        in.referenceCode = QStringLiteral("DH.261217.1001.1797473445123");
        // Both lines before any discount: 140000 + 45000.
        in.subtotal = 185000;
        in.lineDiscount = 14000;
        // Only the amount is given; the golden's 10 percent is 18500 / 185000, so it is taken on
        // the subtotal before the line discount, not on the 171000 left after it.
        in.invoiceDiscountAmount = 18500;
        in.surcharge = 5000;
        in.tax = 12600;
        // 185000 - 14000 - 18500 + 5000 + 12600 = 170100.
        in.grandTotal = 170100;
        // The cash and card shares, 100000 + 70100, must add up to the grand total. The golden's
        // cashAmount is nevertheless the full 170100; the cash share alone is in paymentByCash.
        in.parts = PaymentParts{100000, 70100, 0, 1, Json(170100.0), Json(0.0)};
        in.invoiceDate = QStringLiteral("2026-12-17 09:30:45");

        // The quantity of 5.0 is 2 teas and 3 rolls; toppings don't count. Reductions appear under
        // both camelCase and snake_case names, which must hold equal values.
        const Json golden = withDetails(R"({
            "accountId": 1001, "accountNo": "TK1001", "locationId": 12, "locationName": "Chi nhánh Quận 1",
            "invoiceType": 3, "receiveIssue": 2, "invoiceName": "Hóa đơn bán hàng",
            "invoiceFullname": "Nguyễn Thu Ngân", "tableId": "B05", "tableName": "Bàn 5",
            "areaId": "KV1", "areaName": "Tầng 1", "customerId": "KH0042", "customerName": "Trần Thị Mai",
            "details": null, "description": "Giao trước 12h", "refTransactionCode": "DH.261217.1001.1797473445123",
            "quantity": 5.0,
            "totalAmount": 185000.0, "productAmount": 185000.0, "productReductionAmount": 14000.0,
            "reductionAmount": 18500.0, "reductionPercent": 10.0,
            "total_amount": 185000.0, "product_amount": 185000.0, "product_reduction_amount": 14000.0,
            "reduction_amount": 18500.0, "reduction_percent": 10.0,
            "surchargeAmount": 5000.0, "taxAmount": 12600.0, "amount": 170100.0,
            "paymentType": 1, "paymentStatus": 1, "payAmount": 170100.0, "cashAmount": 170100.0,
            "paymentByCash": 100000.0, "paymentByBank": 70100.0, "paymentByVoucher": 0.0, "changeAmount": 0.0,
            "dispStatus": 1, "invoiceDate": "2026-12-17 09:30:45"})",
                                          kTableOrderDetails);
        // Comparing the difference as text makes a failure print it.
        QCOMPARE(goldenDifference(buildOrderInvoicePayload(in), golden), QString());
    }
};

BRIX_TEST_CLASS(TablePaymentInvoiceBodyTest)
#include "table_payment_invoice_body_test.moc"
