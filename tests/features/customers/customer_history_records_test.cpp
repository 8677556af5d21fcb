/*
 * Checks how the JSON of one customer's details and purchase history becomes typed records, rows
 * and pages. The table tests parse a JSON text with parseJson, hand it to a reader and compare the
 * result with the expected columns. Absent or null members fall back to empty text or zero, or to
 * no text for a quantity, while an amount that was sent but cannot be read stays apart as an empty
 * optional. Pages are stricter: a missing list or a row of the wrong kind throws. The tests share
 * no state.
 */
#include "features/customers/data/customer_history_records.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::parseJson;

class CustomerHistoryRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this first and then calls detailRecord once per row, so the column names and
    // types here must match its QFETCH lines.
    void detailRecord_data()
    {
        QTest::addColumn<QString>("record");
        // name, group, phone, address, email, notes, store, last purchase
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("balance");
        // contact_phone wins over phone when both hold text, hence 0901 and not 0902.
        QTest::newRow("every member, trimmed")
            << R"({"customer_full_name": " Phạm Thị Bình ", "category_name": "VIP", "contact_phone": "0901",
                  "phone": "0902", "address": "1 Lê Lợi", "email": "b@x.vn", "description": "hay đến",
                  "location_id": " 5 ", "last_buy_dttm": "2024-06-02 10:00:00", "total_balance_amount": 250000})"
            << QStringList{"Phạm Thị Bình", "VIP", "0901", "1 Lê Lợi", "b@x.vn", "hay đến", "5", "2024-06-02 10:00:00"}
            << 250000.0;
        QTest::newRow("missing") << "{}" << QStringList{"", "", "", "", "", "", "", ""} << 0.0;
        QTest::newRow("null")
            << R"({"customer_full_name": null, "contact_phone": null, "location_id": null, "total_balance_amount": null})"
            << QStringList{"", "", "", "", "", "", "", ""} << 0.0;
        // Numbers are accepted where text is expected, and the reverse. The store 5.0 keeps its
        // fraction as "5.0", unlike a quantity of 3.0, which historyRows expects as "3".
        QTest::newRow("numbers and texts of numbers")
            << R"({"customer_full_name": 12, "location_id": 5.0, "mobile": 909, "total_balance_amount": " 1234.5 "})"
            << QStringList{"12", "", "909", "", "", "", "5.0", ""} << 1234.5;
        // A phone member of blanks counts as no phone, just like null, so the reading goes on to
        // mobile. The balance is a plain double, so the unreadable "12,5" ends as 0 and cannot be
        // told from a missing balance.
        QTest::newRow("blank phone gives way to the next")
            << R"({"contact_phone": "  ", "phone": null, "mobile": "0903", "total_balance_amount": "12,5"})"
            << QStringList{"", "", "0903", "", "", "", "", ""} << 0.0;
        // A detail answer of the wrong shape gives a blank record without an exception; pages()
        // expects the opposite for a list row.
        QTest::newRow("not an object") << "[1]" << QStringList{"", "", "", "", "", "", "", ""} << 0.0;
    }
    void detailRecord()
    {
        QFETCH(QString, record);
        QFETCH(QStringList, texts);
        QFETCH(double, balance);
        const CustomerDetailRecord read = customerDetailRecordFrom(parseJson(record.toUtf8().constData()));
        // The outer parentheses are needed: the preprocessor would otherwise split the braced list
        // at its commas into extra QCOMPARE arguments.
        QCOMPARE((QStringList{read.fullName, read.categoryName, read.phone, read.address, read.email, read.description,
                              read.locationId, read.lastPurchase}),
                 texts);
        QCOMPARE(read.totalBalance, balance);
    }

    void sentAmount_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::newRow("number") << "250000.5" << std::optional(250000.5);
        QTest::newRow("text") << R"(" 1234.5 ")" << std::optional(1234.5);
        QTest::newRow("signed text") << R"("-3")" << std::optional(-3.0);
        QTest::newRow("fraction only") << R"(".5")" << std::optional(0.5);
        // Null means nothing was sent and counts as zero. The empty optionals below mean that
        // something was sent but is no usable amount.
        QTest::newRow("null") << "null" << std::optional(0.0);
        QTest::newRow("comma") << R"("12,5")" << std::optional<double>();
        QTest::newRow("words") << R"("abc")" << std::optional<double>();
        QTest::newRow("exponent") << R"("1e3")" << std::optional<double>();
        QTest::newRow("boolean") << "true" << std::optional<double>();
        QTest::newRow("object") << R"({"v": 1})" << std::optional<double>();
    }
    void sentAmount()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<double>, amount);
        QCOMPARE(customerSentAmount(parseJson(value.toUtf8().constData())), amount);
    }

    // One JSON row goes through both the invoice and the product reader, so both must agree on how
    // amount is read.
    void historyRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("invoice");  // id, code, date
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<QString>("product");
        // The quantity is kept twice: as text for display, which may be absent, and as a number
        // that falls back to 0.
        QTest::addColumn<std::optional<QString>>("quantityText");
        QTest::addColumn<double>("quantity");
        QTest::newRow("present")
            << R"({"invoice_id": "HD1", "invoice_code": " HD000001 ", "invoice_date": "2024-05-01 08:30:00",
                  "amount": 100000, "product_name": " Trà ", "quantity": 2})"
            << QStringList{"HD1", "HD000001", "2024-05-01 08:30:00"} << std::optional(100000.0) << "Trà"
            << std::optional<QString>("2") << 2.0;
        QTest::newRow("missing") << "{}" << QStringList{"", "", ""} << std::optional(0.0) << ""
                                 << std::optional<QString>() << 0.0;
        QTest::newRow("null")
            << R"({"invoice_id": null, "invoice_code": null, "amount": null, "product_name": null, "quantity": null})"
            << QStringList{"", "", ""} << std::optional(0.0) << "" << std::optional<QString>() << 0.0;
        QTest::newRow("numbers as text") << R"({"invoice_id": 7, "amount": "50000", "quantity": "3"})"
                                         << QStringList{"7", "", ""} << std::optional(50000.0) << ""
                                         << std::optional<QString>("3") << 3.0;
        QTest::newRow("fractions") << R"({"amount": 0.5, "quantity": 2.25})" << QStringList{"", "", ""}
                                   << std::optional(0.5) << "" << std::optional<QString>("2.25") << 2.25;
        QTest::newRow("whole fraction") << R"({"quantity": 3.0})" << QStringList{"", "", ""} << std::optional(0.0)
                                        << "" << std::optional<QString>("3") << 3.0;
        // The quantity text keeps its outer blanks, while names and codes are trimmed. Its number
        // is 0 because the whole text must be numeric; the leading 1 is not picked out.
        QTest::newRow("texts that are no number")
            << R"({"amount": "12,5", "quantity": " 1 hộp "})" << QStringList{"", "", ""} << std::optional<double>() << ""
            << std::optional<QString>(" 1 hộp ") << 0.0;
        QTest::newRow("boolean quantity") << R"({"quantity": true})" << QStringList{"", "", ""} << std::optional(0.0)
                                          << "" << std::optional<QString>("true") << 0.0;
    }
    void historyRows()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, invoice);
        QFETCH(std::optional<double>, amount);
        QFETCH(QString, product);
        QFETCH(std::optional<QString>, quantityText);
        QFETCH(double, quantity);
        const Json json = parseJson(row.toUtf8().constData());
        const CustomerInvoiceRow invoiceRow = customerInvoiceRowFrom(json);
        QCOMPARE((QStringList{invoiceRow.invoiceId, invoiceRow.invoiceCode, invoiceRow.invoiceDate}), invoice);
        QCOMPARE(invoiceRow.amount, amount);
        const CustomerProductRow productRow = customerProductRowFrom(json);
        QCOMPARE(productRow.productName, product);
        QCOMPARE(productRow.quantityText, quantityText);
        QCOMPARE(productRow.quantity, quantity);
        QCOMPARE(productRow.amount, amount);
    }

    void pages()
    {
        // The count comes from the answer, here as text, and not from the list: 51 in total with
        // two rows on this page. The page number and size are those passed by the caller.
        const Json body = parseJson(R"({"count": "51", "data": [{"invoice_code": "HD2"}, {"product_name": "Trà"}]})");
        const CustomerInvoicesPage invoices = customerInvoicesPageFrom(body, 2, 50);
        QCOMPARE(invoices.count, qint64(51));
        QCOMPARE(invoices.page, 2);
        QCOMPARE(invoices.pageSize, 50);
        QCOMPARE(invoices.data.size(), 2);
        QCOMPARE(invoices.data[0].invoiceCode, QStringLiteral("HD2"));
        // The same body serves both readers, since a row without the expected members still
        // becomes a row with blank fields. That is why index 1 holds the product.
        const CustomerProductsPage products = customerProductsPageFrom(body, 1, 500);
        QCOMPARE(products.pageSize, 500);
        QCOMPARE(products.data[1].productName, QStringLiteral("Trà"));
        // An answer without its list of rows is unreadable, not a customer who bought nothing.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, customerInvoicesPageFrom(parseJson("{}"), 1, 50));
        // A single object under data is refused too; it is not taken for a list of one row.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 customerInvoicesPageFrom(parseJson(R"({"data": {"invoice_code": "HD2"}})"), 1, 50));
        // An empty list, unlike an absent one, is a valid answer.
        QCOMPARE(customerInvoicesPageFrom(parseJson(R"({"count": 0, "data": []})"), 1, 50), CustomerInvoicesPage::empty(1));
        // A row that is no object is a fault of the answer, not a row to skip.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, customerProductsPageFrom(parseJson(R"({"data": [1]})"), 1, 50));
    }
};

// Qt Test finds the private slots through the meta-object. As the class lives in a .cpp file, the
// code generated for Q_OBJECT has to be included below, after the class.
BRIX_TEST_CLASS(CustomerHistoryRecordsTest)
#include "customer_history_records_test.moc"
