/*
 * Checks the JSON body that buildTablePosInvoiceUpdatePayload makes from an edited table invoice.
 * The helpers build one edited invoice whose amounts agree with each other, and the tests pair it
 * with different raw invoices. One test compares the whole body as text; the other looks at the
 * values that stand in when the raw invoice lacks them. Lines, totals and table come from the
 * edit, while payment values are taken from the raw invoice where it has them.
 */
#include "sales/data/invoice_bodies.h"
#include "pos_order_lines.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// Two cups at 30000, each with a 5000 topping, less 7000 on the line: (30000 + 5000) * 2 - 7000 =
// 63000. The topping counts once per cup and the discount covers the whole line, so the body shows
// 7000 / 2 = 3500 off per unit and 7000 / 70000 = 10 percent.
PosOrderItem coffeeLine()
{
    PosOrderItem line = brix::testing::posOrderLine(QStringLiteral("p1"), QStringLiteral("Cà phê"), QStringLiteral("CF"),
                                                    QStringLiteral("Ly"), QStringLiteral("u1"), 30000, 2);
    line.toppings = {PosToppingOption{"o1", "Topping", "Trân châu", 5000, 1}};
    // The leading space matters: the expected body carries the description untrimmed.
    line.description = QStringLiteral(" ít đá");
    line.discount = 7000;
    return line;
}

// Typed in by the cashier: no product, code or size.
PosOrderItem freeEntryLine()
{
    // No quantity is passed, and the expected body has 1.0 for this line. Its missing ids and code
    // go out as empty texts, not as null.
    return brix::testing::posOrderLine(QString(), QStringLiteral("Bánh"), QString(), QStringLiteral("Món"), QString(), 20000);
}

// The totals are set by hand, so a change to either line means working them out again: 70000 +
// 20000 = 90000 subtotal, 90000 - 7000 - 9000 = 74000 before tax, 8 percent of 74000 + 5000
// surcharge = 6320 tax, and 79000 + 6320 = 85320 to pay. Table, area, customer and note are left
// for the tests to fill in.
TablePosInvoiceUpdate editedInvoice(const char* raw)
{
    TablePosInvoiceUpdate update;
    update.rawInvoice = Json::parse(raw);
    update.accountNo = QStringLiteral("ACC1");
    update.locationId = 3;
    update.locationName = QStringLiteral("Cửa hàng 1");
    update.details = {coffeeLine(), freeEntryLine()};
    update.subtotal = 90000;
    update.lineDiscountTotal = 7000;
    update.invoiceDiscountAmount = 9000;
    update.surchargeAmount = 5000;
    update.taxPercent = 8;
    update.taxAmount = 6320;
    update.grandTotal = 85320;
    return update;
}

}  // namespace

class TablePosInvoiceUpdatePayloadTest : public QObject {
    Q_OBJECT
private slots:
    // Amounts of the raw invoice arrive as numeric texts; they go back as texts.
    void wholeBodyKeepsRawTypes()
    {
        // A null invoice_date must not hide the filled invoiceDate. The raw pay_amount of 95000
        // differs from the new total of 85320, which shows that the raw value wins.
        TablePosInvoiceUpdate update = editedInvoice(R"({
            "invoice_id": 101, "invoice_code": "HD.000123", "invoice_date": null,
            "invoiceDate": "2025-03-14 09:05:07", "account_id": "7", "invoice_type": "5",
            "invoice_user": "thu.ngan", "customer_id": "c1", "customer_name": "Lan",
            "customer_code": "KH01", "customerPhone": "0909", "pay_amount": "95000", "payment_type": "2",
            "payment_status": 1, "cash_amount": "100000", "change_amount": "5000",
            "payment_by_cash": "100000", "paymentByPoint": "0",
            "payments": [{"payment_type": 1, "amount": "100000"}]})");
        update.areaId = QStringLiteral("a1");
        update.tableId = QStringLiteral("t1");
        update.tableName = QStringLiteral("Bàn 1");
        // The chosen customer replaces the raw id c1 and the raw name Lan; with an empty name the
        // body falls back to Khach le, without accents. The raw code and phone still go out.
        update.customer = PosCustomer{"c2", "", ""};

        // Payment values missing from the raw invoice become the number 0, as paymentByBank does,
        // while paymentByPoint keeps its text. The empty note becomes null, and the 10 percent
        // invoice discount is 9000 / 90000.
        const Json expected = Json::parse(R"({
            "invoiceId": 101, "invoiceCode": "HD.000123", "invoiceDate": "2025-03-14 09:05:07",
            "accountId": "7", "accountNo": "ACC1", "locationId": 3, "locationName": "Cửa hàng 1",
            "invoiceType": "5", "receiveIssue": 2, "invoiceName": "Hóa đơn bán hàng",
            "invoiceUser": "thu.ngan", "invoiceFullname": "",
            "tableId": "t1", "tableName": "Bàn 1", "areaId": "a1", "areaName": "",
            "customerId": "c2", "customerName": "Khach le", "customerCode": "KH01", "customerPhone": "0909",
            "details": [
              {"productId": "p1", "productCode": "CF", "productName": "Cà phê", "productType": "1",
               "productCategoryId": "0", "categoryName": "", "manufactureId": "0", "manufactureName": "",
               "productUnitId": "u1", "unitName": "Ly", "baseUnitId": "u1", "quantity": 2.0, "baseQuantity": 2.0,
               "productPrice": 30000.0, "price": 30000.0, "amount": 63000.0, "description": " ít đá",
               "toppings": [{"topping_id": "o1", "topping_option_id": "o1", "topping_name": "Topping",
                             "topping_option_name": "Trân châu", "topping_amount": 5000.0, "price": 5000.0,
                             "quantity": 1, "topping_quantity": 1}],
               "reductionPrice": 3500.0, "reductionPercent": 10.0, "reductionAmount": 7000.0,
               "reduction_price": 3500.0, "reduction_percent": 10.0, "reduction_amount": 7000.0},
              {"productId": "", "productCode": "", "productName": "Bánh", "productType": "1",
               "productCategoryId": "0", "categoryName": "", "manufactureId": "0", "manufactureName": "",
               "productUnitId": "", "unitName": "Món", "baseUnitId": "", "quantity": 1.0, "baseQuantity": 1.0,
               "productPrice": 20000.0, "price": 20000.0, "amount": 20000.0, "description": "", "toppings": [],
               "reductionPrice": 0.0, "reductionPercent": 0.0, "reductionAmount": 0.0,
               "reduction_price": 0.0, "reduction_percent": 0.0, "reduction_amount": 0.0}
            ],
            "description": null, "quantity": 3.0,
            "totalAmount": 90000.0, "productAmount": 90000.0, "productReductionAmount": 7000.0,
            "reductionAmount": 9000.0, "reductionPercent": 10.0,
            "total_amount": 90000.0, "product_amount": 90000.0, "product_reduction_amount": 7000.0,
            "reduction_amount": 9000.0, "reduction_percent": 10.0,
            "surcharge_amount": 5000.0, "surcharge_percent": 0.0, "surchargeAmount": 5000.0, "surchargePercent": 0.0,
            "tax_percent": 8.0, "taxPercent": 8.0, "tax_amount": 6320.0, "taxAmount": 6320.0,
            "pre_tax_amount": 74000.0, "preTaxAmount": 74000.0, "amount": 85320.0,
            "payAmount": "95000", "paymentType": "2", "paymentStatus": 1, "cashAmount": "100000",
            "changeAmount": "5000", "paymentByCash": "100000", "paymentByBank": 0, "paymentByPrepaid": 0,
            "paymentByVoucher": 0, "paymentByPoint": "0", "payment_by_point": "0",
            "payments": [{"payment_type": 1, "amount": "100000"}], "dispStatus": 2})");
        // Text comparison pins key order and number kinds (5 against "5", 2 against 2.0).
        QCOMPARE(QString::fromStdString(buildTablePosInvoiceUpdatePayload(update).dump()),
                 QString::fromStdString(expected.dump()));
    }

    void defaultsWithoutRawValues()
    {
        // The one raw value is spelled in camel case and is a number, so this also checks that the
        // second spelling is read and its type kept.
        TablePosInvoiceUpdate update = editedInvoice(R"({"customerId": 9})");
        update.note = QStringLiteral("Giao sau");
        // With nothing to divide by, the discount percent has to come out as 0.0 although the
        // discount amount is still 9000.
        update.subtotal = 0;
        const Json body = buildTablePosInvoiceUpdatePayload(update);
        QCOMPARE(body["invoiceId"], Json());
        QCOMPARE(body["invoiceType"], Json(3));
        QCOMPARE(body["receiveIssue"], Json(2));
        QCOMPARE(body["tableId"], Json());
        QCOMPARE(body["tableName"], Json(""));
        QCOMPARE(body["customerId"], Json(9));
        // No customer is chosen and the raw invoice names none, so the accented walk-in name is
        // used here.
        QCOMPARE(body["customerName"], Json("Khách lẻ"));
        QCOMPARE(body["description"], Json("Giao sau"));
        QCOMPARE(body["reductionPercent"], Json(0.0));
        // Without a raw pay amount the new grand total is taken as paid.
        QCOMPARE(body["payAmount"], Json(85320.0));
        QCOMPARE(body["paymentType"], Json(1));
        QCOMPARE(body["paymentStatus"], Json(1));
        QCOMPARE(body["payments"], Json::array());

        // A raw name is kept as long as no customer has been chosen in the edit.
        update.rawInvoice = Json::parse(R"({"customerName": "Lan"})");
        QCOMPARE(buildTablePosInvoiceUpdatePayload(update)["customerName"], Json("Lan"));
    }
};

// The class has Q_OBJECT inside a .cpp, so the moc output must be included after it.
BRIX_TEST_CLASS(TablePosInvoiceUpdatePayloadTest)
#include "table_pos_invoice_update_payload_test.moc"
