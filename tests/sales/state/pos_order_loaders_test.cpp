/*
 * Checks how the raw JSON of orders and invoices becomes order lines, customers, discounts,
 * surcharges and tax. The tests write the JSON as text, turn it into a value with parseText and
 * compare what the readers return. The line reader is tried by itself first; readPosServerOrder
 * and PosInvoiceEditLoadResult::fromRawInvoice then get whole documents, because their header
 * figures are worked out against the lines. Rule tables sit in functions ending in _data, which
 * QTest pairs by name with the test that fetches their columns, so both names and column types
 * must change together.
 */
#include "sales/data/pos_invoice_edit_load_result.h"
#include "sales/data/pos_order_readers.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// Goes through toStdString, which gives UTF-8, so the Vietnamese text in the samples reaches the
// parser intact.
Json parseText(const QString& text)
{
    return Json::parse(text.toStdString());
}

}  // namespace

class PosOrderLoadersTest : public QObject {
    Q_OBJECT
private slots:
    void customer()
    {
        // The numeric id 5 comes back as the text "5", and the field that has no key in the JSON
        // stays empty.
        QCOMPARE(parsePosCustomerFromOrderData(parseText(R"({"customer_id":5,"customer_name":"Lan"})")),
                 std::optional<PosCustomer>(PosCustomer{"5", "Lan", ""}));
        // The id decides: with an empty one there is no customer at all, even though a name came
        // along.
        QCOMPARE(parsePosCustomerFromOrderData(parseText(R"({"customer_id":"","customer_name":"Lan"})")),
                 std::optional<PosCustomer>());
        QCOMPARE(parsePosCustomerFromOrderData(parseText(R"({"customer_id":null})")), std::optional<PosCustomer>());
    }

    void detailRow()
    {
        // Numbers and texts are mixed on purpose: product_id and product_type are numbers that
        // become text, while quantity and product_price are texts that become numbers.
        const QList<PosOrderItem> lines = parsePosOrderItemsFromOrderDetails(parseText(R"([
            {"product_id": 9, "product_name": "Trà sữa", "product_code": "TS", "product_type": 1,
             "unit_name": "Ly", "product_unit_id": "u9", "quantity": "1.5", "product_price": "30000",
             "description": "  ", "reduction_amount": 1000,
             "toppings": [{"topping_option_id": "o", "topping_name": "T", "topping_option_name": "Kem",
                           "topping_amount": 5000, "quantity": 2}]},
            "not a row",
            {"product_id": "p2", "description": ""}
        ])"));
        // Three elements go in and two lines come out. The bare string is skipped without failing
        // the list, so "p2" moves up to index 1.
        QCOMPARE(lines.size(), qsizetype(2));
        // The whole struct is compared, so a field that is not set here must also keep its default
        // in the parsed line.
        PosOrderItem expected;
        expected.productId = QStringLiteral("9");
        expected.productName = QStringLiteral("Trà sữa");
        expected.productCode = QStringLiteral("TS");
        expected.productType = QStringLiteral("1");
        expected.unitName = QStringLiteral("Ly");
        expected.price = 30000;
        expected.productUnitId = QStringLiteral("u9");
        expected.quantity = 1.5;
        // topping_amount lands in the price place and the topping keeps its own quantity, 2, apart
        // from the line's 1.5.
        expected.toppings = {PosToppingOption{"o", "T", "Kem", 5000, 2}};
        expected.description = QStringLiteral("  ");  // a note of blanks stays
        expected.discount = 1000;
        QCOMPARE(lines.at(0), expected);
        // A line without a quantity gets 0.01, neither 0 nor 1.
        QCOMPARE(lines.at(1).quantity, 0.01);       // no quantity at all
        // An empty description counts as no note, unlike the blanks in the first row.
        QCOMPARE(lines.at(1).description, std::optional<QString>());
        QCOMPARE(lines.at(1).productType, QString());
        QVERIFY(parsePosOrderItemsFromOrderDetails(Json()).isEmpty());
        // A row that is no object is skipped, but toppings of the wrong kind inside a proper row
        // throw, so the caller gets no list with its toppings silently lost.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 parsePosOrderItemsFromOrderDetails(parseText(R"([{"toppings":"x"}])")));
    }

    // The sources are tried in order: an amount for the line, an amount per unit, a percentage,
    // and last the gap between the computed base and the line's amount. The base here is (30000 +
    // 5000) × 2 = 70000.
    void lineDiscountRule_data()
    {
        QTest::addColumn<QString>("reductions");
        QTest::addColumn<double>("discount");
        // Every row: price 30000, quantity 2 and one topping of 5000 × 1 unless stated.
        QTest::newRow("explicit 0 stops the chain") << R"("reduction_amount":0,"reduction_percent":10)" << 0.0;
        // The camelCase key is accepted too, and its text value is read as a number.
        QTest::newRow("amount") << R"("reductionAmount":"4000")" << 4000.0;
        // Null means "not given", so the chain goes on to 2000 per unit × 2 = 4000. An explicit 0,
        // as in the first row, ends it.
        QTest::newRow("null amount passes on") << R"("reduction_amount":null,"reduction_price":2000)" << 4000.0;
        QTest::newRow("per unit times quantity") << R"("reduction_price":2000)" << 4000.0;
        // 10 % of the base of 70000 is 7000. Without the topping it would be 6000, so this row
        // also shows that toppings are part of the base.
        QTest::newRow("percent of price and toppings") << R"("reduction_percent":10)" << 7000.0;
        // 70000 − 50000 = 20000 is taken as the discount.
        QTest::newRow("from the line amount") << R"("amount":50000)" << 20000.0;
        // 70000 − 80000 would be −10000; a line that costs more than its base has no discount,
        // never a negative one.
        QTest::newRow("line amount above the base") << R"("amount":80000)" << 0.0;
        QTest::newRow("nothing") << "" << 0.0;
    }
    void lineDiscountRule()
    {
        QFETCH(QString, reductions);
        QFETCH(double, discount);
        // The object is left open so that the row's fields can be added before the closing brace.
        // The topping has no quantity and counts once.
        QString row = QStringLiteral(R"({"price":30000,"quantity":2,"toppings":[{"topping_amount":5000}])");
        // The comma is added only with a fragment, since JSON allows none before the closing
        // brace.
        if (!reductions.isEmpty())
            row += QLatin1Char(',') + reductions;
        row += QLatin1Char('}');
        QCOMPARE(parsePosOrderItemsFromOrderDetails(parseText(QLatin1Char('[') + row + QLatin1Char(']'))).at(0).discount,
                 discount);
    }

    // The same gap rule on a base without toppings, 30000 × 2 = 60000.
    void lineDiscountFromAmountWithoutToppings()
    {
        const auto discountOf = [](const char* amount) {
            return parsePosOrderItemsFromOrderDetails(
                       parseText(QStringLiteral(R"([{"price":30000,"quantity":2,"amount":%1}])").arg(QLatin1String(amount))))
                .at(0)
                .discount;
        };
        // 60000 − 50000 = 10000.
        QCOMPARE(discountOf("50000"), 10000.0);
        // 70000 is above the base of 60000, so the result stops at 0.
        QCOMPARE(discountOf("70000"), 0.0);
    }

    void serverOrder_data()
    {
        QTest::addColumn<QString>("header");  // fields beside the one line with a discount of 5000
        QTest::addColumn<double>("invoiceDiscount");
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("surchargeAmount");
        QTest::addColumn<double>("surchargePercent");
        // The line's own 5000 must not show up again as an invoice discount.
        QTest::newRow("nothing but the line") << "" << 0.0 << "" << 0.0 << 0.0;
        // The header's reduction covers the whole order, line discounts included: 30000 − 5000 =
        // 25000 is left for the invoice.
        QTest::newRow("reduction less the line's") << R"("reduction_amount":"30000")" << 25000.0 << "" << 0.0 << 0.0;
        // Below the line's discount it cannot hold it: the invoice discount alone.
        QTest::newRow("camelCase reduction below the line's") << R"("reductionAmount":3000)" << 3000.0 << "" << 0.0 << 0.0;
        // Text that is no number reads as 0 instead of failing the order.
        QTest::newRow("reduction not a number") << R"("reduction_amount":"abc")" << 0.0 << "" << 0.0 << 0.0;
        // description goes before note, and the blanks around it are cut.
        QTest::newRow("note trimmed") << R"("description":" ít đá ","note":"x")" << 0.0 << "ít đá" << 0.0 << 0.0;
        QTest::newRow("note when no description") << R"("note":"mang về")" << 0.0 << "mang về" << 0.0 << 0.0;
        // Amount and percent are both kept here, while an invoice that has an amount drops its
        // percent (see surcharge_data).
        QTest::newRow("surcharge") << R"("surcharge_amount":"15000","surcharge_percent":10)" << 0.0 << "" << 15000.0
                                   << 10.0;
        QTest::newRow("camelCase surcharge") << R"("surchargeAmount":2000,"surchargePercent":"5")" << 0.0 << "" << 2000.0
                                             << 5.0;
    }
    void serverOrder()
    {
        QFETCH(QString, header);
        QFETCH(double, invoiceDiscount);
        QFETCH(QString, note);
        QFETCH(double, surchargeAmount);
        QFETCH(double, surchargePercent);
        // One line of 10000 with 5000 off; the expected invoice discounts in the table rest on
        // that 5000.
        const QString line = QStringLiteral(R"([{"product_id":"p1","price":10000,"quantity":1,"reduction_amount":5000}])");
        QString raw = QStringLiteral(R"({"order_code":"DH01","customer_id":7,"customer_name":"Lan","details":)") + line;
        if (!header.isEmpty())
            raw += QLatin1Char(',') + header;
        raw += QLatin1Char('}');
        PosServerOrder expected;
        // The expected lines come from the line reader itself, so this test only shows that the
        // order reader gives the same lines. Their fields are checked in detailRow.
        expected.lines = parsePosOrderItemsFromOrderDetails(parseText(line));
        expected.orderCode = QStringLiteral("DH01");
        expected.customer = PosCustomer{"7", "Lan", ""};
        expected.note = note;
        expected.surchargeAmount = surchargeAmount;
        expected.surchargePercent = surchargePercent;
        expected.invoiceDiscount = invoiceDiscount;
        QCOMPARE(readPosServerOrder(parseText(raw)), expected);
    }

    void serverOrderWithoutDetails()
    {
        // With no lines there is nothing to take off, so the whole 4000 is the invoice discount.
        const PosServerOrder bare = readPosServerOrder(parseText(R"({"reduction_amount":4000})"));
        QVERIFY(bare.lines.isEmpty());
        QCOMPARE(bare.invoiceDiscount, 4000.0);
        QCOMPARE(bare.orderCode, QString());
        QCOMPARE(bare.customer, std::optional<PosCustomer>());
        // A null document gives an empty order and does not throw.
        QVERIFY(readPosServerOrder(Json()).lines.isEmpty());
        // The line reader's exception passes through: an order whose toppings can't be read is not
        // returned without them.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, readPosServerOrder(parseText(R"({"details":[{"toppings":1}]})")));
    }

    // The invoice may state the sum of its line reductions in product_reduction_amount. That sum
    // is preferred to the one computed from the lines: 30000 − 10000 = 20000, although the line
    // holds only 5000.
    void invoiceDiscount_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<double>("invoiceDiscount");
        // The one line carries a discount of 5000.
        QTest::newRow("total minus line reductions") << R"("reduction_amount":30000,"product_reduction_amount":10000)" << 20000.0;
        // Without the stated sum, the lines' own discounts are used: 30000 − 5000 = 25000.
        QTest::newRow("line discounts as default") << R"("reduction_amount":30000)" << 25000.0;
        // 3000 can't contain the line's 5000, so it is taken whole instead of giving −2000.
        QTest::newRow("below the line discounts: alone") << R"("reductionAmount":3000)" << 3000.0;
        QTest::newRow("none") << "" << 0.0;
    }
    void invoiceDiscount()
    {
        QFETCH(QString, fields);
        QFETCH(double, invoiceDiscount);
        // Left open, as in lineDiscountRule, so that the row's header fields can follow the lines.
        QString raw = QStringLiteral(R"({"details":[{"price":10000,"quantity":1,"reduction_amount":5000}])");
        if (!fields.isEmpty())
            raw += QLatin1Char(',') + fields;
        raw += QLatin1Char('}');
        QCOMPARE(PosInvoiceEditLoadResult::fromRawInvoice(parseText(raw)).invoiceDiscount, invoiceDiscount);
    }

    // The surcharge is looked for in the amount fields first, then as a percentage, then in the
    // gap between the pre-tax amount and the goods less their reduction. The amount and the
    // percent are both checked for each row.
    void surcharge_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        // A zero amount does not end the search here, unlike a line's explicit zero discount. Once
        // 15000 is found, the percentage of 10 is reported as 0.
        QTest::newRow("zero amount passes to surcharge_value")
            << R"({"surcharge_amount":0,"surcharge_value":15000,"surcharge_percent":10})" << 15000.0 << 0.0;
        QTest::newRow("percent only") << R"({"surcharge_percent":10})" << 0.0 << 10.0;
        QTest::newRow("camelCase percent") << R"({"surchargePercent":"5"})" << 0.0 << 5.0;
        // The goods less the reduction come to 100000 − 10000 = 90000. The pre-tax amount is
        // 95000, so 5000 was added on top.
        QTest::newRow("hidden in the amounts")
            << R"({"product_amount":100000,"reduction_amount":10000,"pre_tax_amount":95000})" << 5000.0 << 0.0;
        // The goods and the pre-tax amount agree, so there is no gap to report.
        QTest::newRow("none") << R"({"product_amount":100000,"pre_tax_amount":100000})" << 0.0 << 0.0;
        // 10.000 of goods, 5.000 off the line, 2.000 off the invoice: the reduction that holds
        // both hides no surcharge.
        QTest::newRow("reduction with the line's discount")
            << R"({"details":[{"price":10000,"quantity":1,"reduction_amount":5000}],"product_amount":10000,
                   "product_reduction_amount":5000,"reduction_amount":7000,"pre_tax_amount":3000,"amount":3000})"
            << 0.0 << 0.0;
    }
    void surcharge()
    {
        QFETCH(QString, raw);
        QFETCH(double, amount);
        QFETCH(double, percent);
        const PosInvoiceEditLoadResult result = PosInvoiceEditLoadResult::fromRawInvoice(parseText(raw));
        QCOMPARE(result.surchargeAmount, amount);
        QCOMPARE(result.surchargePercent, percent);
    }

    // The rate is taken from the header, then from the rows, and otherwise computed from tax
    // amounts over the goods after the invoice discount.
    void taxPercent_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<double>("taxPercent");
        // Lines: 60000 + 40000 = 100000; %1 and %2 extend the rows, %3 the header.
        const auto raw = [](const char* firstRow, const char* secondRow, const char* header) {
            // Each fragment brings its own leading comma, so an empty one leaves valid JSON.
            return QStringLiteral(R"({"details":[{"price":60000,"quantity":1%1},{"price":40000,"quantity":1%2}]%3})")
                .arg(QLatin1String(firstRow), QLatin1String(secondRow), QLatin1String(header));
        };
        QTest::newRow("header percent") << raw("", "", R"(,"tax_percent":10)") << 10.0;
        // The first row has no rate; the search goes on to the next row.
        QTest::newRow("second row's rate") << raw("", R"(,"tax_rate":8)", "") << 8.0;
        // Zeros are passed over in the header and in the first row, also as the text "0", until
        // the second row's "5".
        QTest::newRow("zero header percent passes on")
            << raw(R"(,"taxPercent":"0")", R"(,"taxRate":"5")", R"(,"tax_percent":0)") << 5.0;
        // 8000 / 100000 = 8 %.
        QTest::newRow("from the tax amount") << raw("", "", R"(,"tax_amount":8000)") << 8.0;
        // The rows' taxes are added up, whatever the spelling of their key: (3000 + 2000) / 100000
        // = 5 %.
        QTest::newRow("from the rows' tax amounts") << raw(R"(,"tax_amount":3000)", R"(,"taxAmount":"2000")", "") << 5.0;
        // The reduction lowers the base to 80000, and 8000 / 80000 = 10 %. The explicit zero for
        // the line reductions makes all 20000 an invoice discount.
        QTest::newRow("after the invoice discount")
            << raw("", "", R"(,"reduction_amount":20000,"product_reduction_amount":0,"tax_amount":8000)") << 10.0;
        // 150000 / 100000 would be 150 %.
        QTest::newRow("clamped to 100") << raw("", "", R"(,"tax_amount":150000)") << 100.0;
        // Without lines the base is 0; the result is 0 and not a division by zero.
        QTest::newRow("no taxable amount") << QStringLiteral(R"({"tax_amount":8000})") << 0.0;
        QTest::newRow("no tax") << raw("", "", "") << 0.0;
    }
    void taxPercent()
    {
        QFETCH(QString, raw);
        QFETCH(double, taxPercent);
        QCOMPARE(PosInvoiceEditLoadResult::fromRawInvoice(parseText(raw)).taxPercent, taxPercent);
    }

    void tableAreaCustomerAndNote()
    {
        // An id is enough for a table or a customer; their blank or empty names come out empty.
        // The details here are a string, which counts as no lines and does not throw.
        const PosInvoiceEditLoadResult withTable = PosInvoiceEditLoadResult::fromRawInvoice(parseText(
            R"({"table_id":5,"tableName":" ","areaId":" a1 ","area_name":"Sân","customer_id":"c1",
                "customer_name":"","description":" ghi chú ","details":"not a list"})"));
        QCOMPARE(withTable.table, std::optional<PosTable>(PosTable{"5", "", 0}));
        QCOMPARE(withTable.areaId, QStringLiteral("a1"));
        QCOMPARE(withTable.areaName, QStringLiteral("Sân"));
        QCOMPARE(withTable.customer, std::optional<PosCustomer>(PosCustomer{"c1", "", ""}));
        // The invoice's note keeps its blanks, whereas readPosServerOrder trims its note.
        QCOMPARE(withTable.description, QStringLiteral(" ghi chú "));
        QVERIFY(withTable.details.isEmpty());

        // The two key spellings are chosen field by field, so a camelCase id goes with a
        // snake_case name.
        const PosInvoiceEditLoadResult named =
            PosInvoiceEditLoadResult::fromRawInvoice(parseText(R"({"tableId":"t2","table_name":"VIP"})"));
        QCOMPARE(named.table, std::optional<PosTable>(PosTable{"t2", "VIP", 0}));

        // A table name without an id makes no table.
        const PosInvoiceEditLoadResult none = PosInvoiceEditLoadResult::fromRawInvoice(parseText(R"({"table_name":"VIP"})"));
        QCOMPARE(none.table, std::optional<PosTable>());
        QCOMPARE(none.customer, std::optional<PosCustomer>());
        QCOMPARE(none.description, QString());
    }
};

// QTest finds the slots through the meta-object, and for a Q_OBJECT class declared in a .cpp that
// code comes from the .moc include below, which has to follow the class.
BRIX_TEST_CLASS(PosOrderLoadersTest)
#include "pos_order_loaders_test.moc"
