// The invoice bodies as the back office receives them, each against a golden body: a
// field's name, value and kind (3 against 3.0 against "3") are what the server reads.

#include "sales/data/invoice_bodies.h"
#include "json_golden.h"
#include "json_text.h"
#include "pos_order_lines.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::testing;

namespace {

// A large milk tea with two toppings, 10% off the line, and a note; three plain rolls.
QList<PosOrderItem> tableOrderLines()
{
    // The price 45000 is for one piece without toppings. The toppings are charged per piece on top
    // of it, so this line is worth 2 x (45000 + 5000 + 2 x 10000) = 140000 before its discount.
    PosOrderItem tea = posOrderLine(QStringLiteral("SP012"), QStringLiteral("Trà sữa trân châu"), QStringLiteral("TS12"),
                                    QStringLiteral("Size L"), QStringLiteral("U-L"), 45000, 2);
    // The second topping is taken twice per tea: its quantity and topping_quantity become 2, while
    // topping_amount stays the price of one, 10000. These counts come out as integers, unlike the
    // line's own quantity, which is the real 2.0.
    tea.toppings = {PosToppingOption{"TP3", "Thêm topping", "Thạch dừa", 5000, 1},
                    PosToppingOption{"TP7", "Thêm topping", "Kem cheese", 10000, 2}};
    // The outer spaces matter: a line's description goes out with them, whereas the name and the
    // note of the invoice itself are trimmed in tablePaymentBody.
    tea.description = QStringLiteral(" ít đá, ít ngọt ");
    // An amount for the whole line, not per piece: 14000 of 140000 is 10 percent, leaves 126000 as
    // the line's amount, and divided by 2 pieces gives the reductionPrice 7000.
    tea.discount = 14000;
    const PosOrderItem rolls = posOrderLine(QStringLiteral("SP020"), QStringLiteral("Bánh mì que"), QStringLiteral("BM01"),
                                            QStringLiteral("Cái"), QStringLiteral("U-C"), 15000, 3);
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

// A checkout sale: two large milk teas (10% off, 8% VAT, a note) and three rolls with only a
// barcode, an invoice promotion of 15.500, rounded to 136.000 and paid part cash, part QR,
// by a known customer.
Cart checkoutSale()
{
    Product tea;
    tea.id = QStringLiteral("P-TS12");
    tea.name = QStringLiteral("Trà sữa trân châu");
    tea.code = QStringLiteral("TS12");
    tea.sku = QStringLiteral("TS12-SKU");
    // Differs from the line's unitPrice of 55000. The prices in the body are 55000, so they come
    // from the cart line and not from the product.
    tea.price = 45000;
    tea.taxRate = 8;
    tea.productCategoryId = QStringLiteral("CAT-TS");
    tea.categoryName = QStringLiteral("Trà sữa");
    tea.manufactureId = QStringLiteral("NCC1");
    tea.manufactureName = QStringLiteral("Nhà cung cấp Phúc An");
    // The line is sold in U-L, while the body's baseUnitId is U-M, the unit listed first.
    // baseQuantity still comes out equal to quantity, 2.0.
    tea.units = {ProductUnit{QStringLiteral("U-M"), QStringLiteral("Size M"), {}, 1, 45000},
                 ProductUnit{QStringLiteral("U-L"), QStringLiteral("Size L"), {}, 1, 55000}};
    CartItem teaLine;
    teaLine.id = QStringLiteral("line-1");
    teaLine.product = tea;
    teaLine.quantity = 2;
    teaLine.unitPrice = 55000;
    // 11000 off 2 x 55000 = 110000 is 10 percent, or 5500 a piece. The tax is 8 percent of the
    // remaining 99000, which gives 7920, and the line's amount becomes 99000 + 7920 = 106920.
    teaLine.discountAmount = 11000;
    teaLine.taxAmount = 7920;
    teaLine.unitId = QStringLiteral("U-L");
    teaLine.unitName = QStringLiteral("Size L");
    teaLine.note = QStringLiteral("Ít đá");

    Product rolls;
    rolls.id = QStringLiteral("P-BM01");
    rolls.name = QStringLiteral("Bánh mì que");
    // With no code set, the barcode becomes productCode. With no units, baseUnitId falls back to
    // the product's id P-BM01, and the unset category and manufacturer ids go out as null beside
    // empty names.
    rolls.barcode = QStringLiteral("8934567000012");
    rolls.price = 15000;
    CartItem rollsLine;
    rollsLine.id = QStringLiteral("line-2");
    rollsLine.product = rolls;
    rollsLine.quantity = 3;
    rollsLine.unitPrice = 15000;

    Customer customer;
    customer.id = QStringLiteral("KH0042");
    customer.name = QStringLiteral("Trần Thị Mai");
    customer.phone = QStringLiteral("0912000001");
    customer.code = QStringLiteral("KH0042");
    customer.address = QStringLiteral("12 Lê Lợi, Quận 1");

    Cart cart;
    cart.id = QStringLiteral("cart-7");
    cart.items = {teaLine, rollsLine};
    cart.customer = customer;
    // The totals are set by hand and must agree with the lines: 110000 + 45000 = 155000 before
    // discounts. totalDiscount holds the line's 11000 together with the invoice's 15500, and the
    // body reports the two apart: productReductionAmount 11000 and reductionAmount 26500 - 11000 =
    // 15500, which is 10 percent of 155000.
    cart.subtotal = 155000;
    cart.totalDiscount = 26500;
    cart.totalTax = 7920;
    cart.grandTotal = 136000;
    // 155000 - 26500 + 7920 = 136420, and the rounding of -420 brings it to the grand total
    // 136000.
    cart.rounding = -420;
    return cart;
}

QList<Payment> checkoutSplitPayment()
{
    // The parts add up to the grand total, 100000 + 36000 = 136000, so there is no change. The
    // cash part has no reference or note, which shows that both then go out as empty text and not
    // as null.
    Payment cash;
    cash.method = PaymentMethod::cash;
    cash.amount = 100000;
    Payment qr;
    qr.method = PaymentMethod::qr;
    qr.amount = 36000;
    qr.reference = QStringLiteral("QR-20261217-0007");
    qr.note = QStringLiteral("VietQR");
    return {cash, qr};
}

Json withDetails(const char* golden, const char* details)
{
    // The golden texts carry "details": null as a placeholder that is overwritten here. The same
    // lines serve the payment body and the update body, so a change in kTableOrderDetails alters
    // what both tests expect.
    Json body = parseJson(golden);
    body["details"] = parseJson(details);
    return body;
}

}  // namespace

// The first test proves the comparison that the other three rely on. Those build a body from fixed
// inputs and expect an empty difference, so a failure prints the path of a field that differs and
// not two long bodies.
class InvoiceBodiesTest : public QObject {
    Q_OBJECT
private slots:
    // The comparison itself tells kinds apart and ignores member order.
    void goldenComparison_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("difference");
        QTest::newRow("order of members") << R"({"a": 1, "b": "x"})" << R"({"b": "x", "a": 1})" << "";
        QTest::newRow("integer against real") << R"({"a": 3})" << R"({"a": 3.0})"
                                              << "$.a: integer 3 where real 3.0 was expected";
        QTest::newRow("text against integer") << R"({"a": ["3"]})" << R"({"a": [3]})"
                                              << "$.a[0]: string \"3\" where integer 3 was expected";
        // Absent is not the same as null: the expected null is reported as missing. A golden body
        // must therefore list the fields that go out as null, such as customerCategoryId.
        QTest::newRow("missing member") << R"({"a": 1})" << R"({"a": 1, "b": null})" << "$.b: missing";
        QTest::newRow("extra member") << R"({"a": 1, "c": 2})" << R"({"a": 1})" << "$.c: not expected";
        QTest::newRow("other value") << R"({"a": {"b": 2.5}})" << R"({"a": {"b": 2.0}})"
                                     << "$.a.b: 2.5 where 2.0 was expected";
    }
    void goldenComparison()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QTEST(goldenDifference(parseJson(actual.toUtf8().constData()), parseJson(expected.toUtf8().constData())),
              "difference");
    }

    // A table sale split between cash and card, for a named customer, with a discount on the
    // invoice, a surcharge and VAT.
    void tablePaymentBody()
    {
        OrderInvoicePayloadInputs in;
        in.accountId = 1001;
        in.accountNo = QStringLiteral("TK1001");
        in.locationId = 12;
        in.locationName = QStringLiteral("Chi nhánh Quận 1");
        in.orderFullname = QStringLiteral(" Nguyễn Thu Ngân ");
        in.table = PosTable{QStringLiteral("B05"), QStringLiteral("Bàn 5")};
        in.areaId = QStringLiteral("KV1");
        in.areaName = QStringLiteral("Tầng 1");
        in.customer = PosCustomer{QStringLiteral("KH0042"), QStringLiteral("Trần Thị Mai"), QStringLiteral("0912000001")};
        in.details = tableOrderLines();
        in.note = QStringLiteral(" Giao trước 12h ");
        in.referenceCode = QStringLiteral("DH.261217.1001.1797473445123");
        // The totals are handed over beside the lines, so they have to be kept in step with
        // tableOrderLines(): 140000 + 45000 = 185000 for the subtotal and 14000 for the line
        // discount.
        in.subtotal = 185000;
        in.lineDiscount = 14000;
        in.invoiceDiscountAmount = 18500;
        in.surcharge = 5000;
        // The figure is 8 percent of 185000 - 14000 - 18500 + 5000 = 157500, which gives 12600.
        // The grand total is then 157500 + 12600 = 170100.
        in.tax = 12600;
        in.grandTotal = 170100;
        // Filled by position: cash, bank and voucher come first, and 100000 + 70100 + 0 is the
        // grand total. The last two are Json values that already carry their number kind; as reals
        // they match the 170100.0 and 0.0 of the golden body.
        in.parts = PaymentParts{100000, 70100, 0, 1, Json(170100.0), Json(0.0)};
        in.invoiceDate = QStringLiteral("2026-12-17 09:30:45");

        // cashAmount is the whole 170100 here, while paymentByCash holds the 100000 paid in cash.
        // The quantity 5.0 adds the pieces of both lines, 2 + 3, and reductionPercent is 18500 of
        // 185000. invoiceType and receiveIssue are numbers in this body but text in the checkout
        // body, so neither golden can stand in for the other.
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
        QCOMPARE(goldenDifference(buildOrderInvoicePayload(in), golden), QString());
    }

    void checkoutBody()
    {
        // The time is passed in, so the expected invoiceDate does not depend on when the test
        // runs. It goes out as plain date and time, without a zone.
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 30, 45));
        const Json body =
            checkout::buildCheckoutInvoiceBody(12, checkoutSale(), checkoutSplitPayment(), now);
        // Kinds differ within this body: codes such as paymentStatus are text, zeros such as
        // changeAmount are integers, and amounts such as taxAmount are reals. locationName is made
        // from the number 12. cashAmount holds the cash part, paymentByBank the QR part, and the
        // QR payment is listed with paymentType 2. The 136 loyalty points match one per 1000 of
        // 136000, and preTaxAmount equals 155000 - 7920.
        const Json golden = parseJson(R"({
            "invoiceType": "3", "invoiceCode": "", "invoiceName": "", "invoiceDate": "2026-12-17 09:30:45",
            "locationName": "Location 12", "invoiceFullname": "", "receiveIssue": "2",
            "quantity": 5.0, "receiveQuantity": 0, "issueQuantity": 5.0, "changeQuantity": 0,
            "totalAmount": 155000.0, "productAmount": 155000.0, "productReductionAmount": 11000.0,
            "reductionAmount": 15500.0, "reductionPercent": 10.0,
            "total_amount": 155000.0, "product_amount": 155000.0, "product_reduction_amount": 11000.0,
            "reduction_amount": 15500.0, "reduction_percent": 10.0,
            "amount": 136000.0, "wholesaleAmount": 155000.0, "payAmount": 136000.0,
            "cashAmount": 100000.0, "paymentByCash": 100000.0, "paymentByBank": 36000.0,
            "paymentByVoucher": 0.0, "paymentByPoint": 0.0, "changeAmount": 0,
            "taxAmount": 7920.0, "preTaxAmount": 147080.0, "surchargeAmount": 0, "surchargePercent": 0,
            "paymentType": 1, "paymentStatus": "2", "dispStatus": "2", "loyaltyPoints": 136,
            "customerId": "KH0042", "customerName": "Trần Thị Mai", "customerCode": "KH0042",
            "customerPhone": "0912000001", "customerAddress": "12 Lê Lợi, Quận 1",
            "customerCategoryId": null, "customerCategoryName": "",
            "details": [
              {"productId": "P-TS12", "productCode": "TS12", "productName": "Trà sữa trân châu", "productType": "1",
               "productCategoryId": "CAT-TS", "categoryName": "Trà sữa", "manufactureId": "NCC1",
               "manufactureName": "Nhà cung cấp Phúc An", "productUnitId": "U-L", "unitName": "Size L",
               "baseUnitId": "U-M", "baseQuantity": 2.0, "quantity": 2.0, "receiveQuantity": 0,
               "issueQuantity": 2.0, "changeQuantity": 0, "wholesalePrice": 55000.0, "productPrice": 55000.0,
               "price": 55000.0, "reductionPrice": 5500.0, "reductionPercent": 10.0, "reductionAmount": 11000.0,
               "reduction_price": 5500.0, "reduction_percent": 10.0, "reduction_amount": 11000.0,
               "wholesaleAmount": 110000.0, "productAmount": 110000.0, "taxAmount": 7920.0, "taxPercent": 8.0,
               "amount": 106920.0, "includeTaxAmount": 7920.0, "profitAmount": 0, "receiveAmount": 0,
               "issueAmount": 106920.0, "description": "Ít đá", "receiveIssue": "2"},
              {"productId": "P-BM01", "productCode": "8934567000012", "productName": "Bánh mì que",
               "productType": "1", "productCategoryId": null, "categoryName": "", "manufactureId": null,
               "manufactureName": "", "productUnitId": null, "unitName": null, "baseUnitId": "P-BM01",
               "baseQuantity": 3.0, "quantity": 3.0, "receiveQuantity": 0, "issueQuantity": 3.0,
               "changeQuantity": 0, "wholesalePrice": 15000.0, "productPrice": 15000.0, "price": 15000.0,
               "reductionPrice": 0.0, "reductionPercent": 0.0, "reductionAmount": 0.0,
               "reduction_price": 0.0, "reduction_percent": 0.0, "reduction_amount": 0.0,
               "wholesaleAmount": 45000.0, "productAmount": 45000.0, "taxAmount": 0.0, "taxPercent": 0.0,
               "amount": 45000.0, "includeTaxAmount": 0.0, "profitAmount": 0, "receiveAmount": 0,
               "issueAmount": 45000.0, "description": null, "receiveIssue": "2"}
            ],
            "payments": [
              {"paymentType": 1, "amount": 100000.0, "reference": "", "note": ""},
              {"paymentType": 2, "amount": 36000.0, "reference": "QR-20261217-0007", "note": "VietQR"}
            ]})");
        QCOMPARE(goldenDifference(body, golden), QString());
    }

    // The invoice of a table sale, edited: paid on the day in cash and by card, now with the
    // customer named and a note.
    void tableInvoiceUpdateBody()
    {
        TablePosInvoiceUpdate update;
        // The amounts here are text and are carried over as such: "170100" must come out as
        // "170100" in payAmount and cashAmount, not as a number. The names change from snake_case
        // to camelCase, except inside the payments list, which is passed on as it stands.
        update.rawInvoice = parseJson(R"({
            "invoice_id": 5821, "invoice_code": "HD.2612.000381", "invoice_date": "2026-12-17 09:30:45",
            "account_id": 1001, "location_id": 12, "invoice_type": 3, "receive_issue": 2,
            "invoice_name": "Hóa đơn bán hàng", "invoice_user": "thungan01",
            "invoice_full_name": "Nguyễn Thu Ngân", "customer_id": null, "customer_name": "Khách lẻ",
            "customer_code": "", "customer_phone": "", "amount": "170100", "pay_amount": "170100",
            "payment_type": 1, "payment_status": "2", "cash_amount": "170100", "change_amount": "0",
            "payment_by_cash": "100000", "payment_by_bank": "70100", "payment_by_voucher": "0",
            "payment_by_point": "0", "disp_status": 1,
            "payments": [{"payment_type": 1, "amount": "100000"}, {"payment_type": 2, "amount": "70100"}]})");
        update.accountNo = QStringLiteral("TK1001");
        update.locationId = 12;
        update.locationName = QStringLiteral("Chi nhánh Quận 1");
        update.areaId = QStringLiteral("KV1");
        update.areaName = QStringLiteral("Tầng 1");
        update.tableId = QStringLiteral("B05");
        update.tableName = QStringLiteral("Bàn 5");
        update.customer = PosCustomer{QStringLiteral("KH0042"), QStringLiteral("Trần Thị Mai"),
                                      QStringLiteral("0912000001")};
        update.details = tableOrderLines();
        update.note = QStringLiteral("Giao trước 12h");
        // The edited totals come from these fields: amount goes out as the real 170100.0 from
        // grandTotal, although the raw invoice holds it as text. The figures repeat those of
        // tablePaymentBody, as both use the same lines.
        update.subtotal = 185000;
        update.lineDiscountTotal = 14000;
        update.invoiceDiscountAmount = 18500;
        update.surchargeAmount = 5000;
        // The percent is sent as given and not worked out from the amount: it stays 0.0 beside a
        // surcharge of 5000.
        update.surchargePercent = 0;
        update.taxPercent = 8;
        update.taxAmount = 12600;
        update.grandTotal = 170100;

        // preTaxAmount is 185000 - 14000 - 18500 = 152500, with the surcharge left out. Surcharge
        // and tax fields appear under both camelCase and snake_case names. paymentByPrepaid, which
        // the raw invoice lacks, comes out as the integer 0, and dispStatus is 2 although the raw
        // invoice says 1.
        const Json golden = withDetails(R"({
            "invoiceId": 5821, "invoiceCode": "HD.2612.000381", "invoiceDate": "2026-12-17 09:30:45",
            "accountId": 1001, "accountNo": "TK1001", "locationId": 12, "locationName": "Chi nhánh Quận 1",
            "invoiceType": 3, "receiveIssue": 2, "invoiceName": "Hóa đơn bán hàng", "invoiceUser": "thungan01",
            "invoiceFullname": "Nguyễn Thu Ngân", "tableId": "B05", "tableName": "Bàn 5",
            "areaId": "KV1", "areaName": "Tầng 1", "customerId": "KH0042", "customerName": "Trần Thị Mai",
            "customerCode": "", "customerPhone": "",
            "details": null, "description": "Giao trước 12h", "quantity": 5.0,
            "totalAmount": 185000.0, "productAmount": 185000.0, "productReductionAmount": 14000.0,
            "reductionAmount": 18500.0, "reductionPercent": 10.0,
            "total_amount": 185000.0, "product_amount": 185000.0, "product_reduction_amount": 14000.0,
            "reduction_amount": 18500.0, "reduction_percent": 10.0,
            "surcharge_amount": 5000.0, "surcharge_percent": 0.0, "surchargeAmount": 5000.0,
            "surchargePercent": 0.0, "tax_percent": 8.0, "taxPercent": 8.0, "tax_amount": 12600.0,
            "taxAmount": 12600.0, "pre_tax_amount": 152500.0, "preTaxAmount": 152500.0, "amount": 170100.0,
            "payAmount": "170100", "paymentType": 1, "paymentStatus": "2", "cashAmount": "170100",
            "changeAmount": "0", "paymentByCash": "100000", "paymentByBank": "70100", "paymentByPrepaid": 0,
            "paymentByVoucher": "0", "paymentByPoint": "0", "payment_by_point": "0",
            "payments": [{"payment_type": 1, "amount": "100000"}, {"payment_type": 2, "amount": "70100"}],
            "dispStatus": 2})",
                                          kTableOrderDetails);
        QCOMPARE(goldenDifference(buildTablePosInvoiceUpdatePayload(update), golden), QString());
    }
};

BRIX_TEST_CLASS(InvoiceBodiesTest)
#include "invoice_bodies_test.moc"
