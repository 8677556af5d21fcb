/*
 * Feeds JSON invoices and replies, written as text in table rows, to the readers that turn server
 * data into print data. The rows fix which source wins when several fields could give an amount,
 * and what comes out when none is usable. They also cover finding the created invoice inside a
 * reply and telling an unusually large invoice from an ordinary one.
 */
#include "sales/data/invoice_api_readers.h"
#include "../pos_test_metatypes.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;


class InvoiceApiReadersTest : public QObject {
    Q_OBJECT
private slots:
    void amountByKeys_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<double>("expected");
        QTest::newRow("first key") << R"({"a":5,"b":7})" << 5.0;
        // A key holding zero does not end the search; the keys are tried in the order given to the
        // reader, here a and then b.
        QTest::newRow("zero passes on") << R"({"a":0,"b":7})" << 7.0;
        QTest::newRow("null passes on") << R"({"a":null,"b":"7"})" << 7.0;
        QTest::newRow("unparsable passes on") << R"({"a":"x","b":7})" << 7.0;
        QTest::newRow("text with blanks") << R"({"a":" 12.5 "})" << 12.5;
        // No usable value gives 0, the same result as a stored zero, so callers cannot tell the
        // two apart.
        QTest::newRow("key not listed") << R"({"c":7})" << 0.0;
        QTest::newRow("not an object") << R"([1])" << 0.0;
    }
    void amountByKeys()
    {
        QFETCH(QString, invoice);
        QFETCH(double, expected);
        QCOMPARE(parseInvoiceApiAmountByKeys(Json::parse(invoice.toStdString()), {"a", "b"}), expected);
    }

    void surcharge_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<double>("fallback");
        QTest::addColumn<double>("expected");
        QTest::newRow("surcharge_value first") << R"({"surcharge_value":"3000","surcharge_amount":5000})" << 0.0 << 3000.0;
        QTest::newRow("amount keys") << R"({"surcharge_amount":0,"surchargeAmount":"4000"})" << 0.0 << 4000.0;
        // The percentage outranks the stated amount: 10 percent of 50000 gives 5000, not the 4000
        // in surcharge_amount.
        QTest::newRow("percent of the pre-tax amount")
            << R"({"surcharge_amount":4000,"surcharge_percent":10,"pre_tax_amount":50000})" << 0.0 << 5000.0;
        // A null under the snake_case name does not hide the camelCase one: 10 percent of 20000
        // gives 2000.
        QTest::newRow("camelCase percent after a null")
            << R"({"surcharge_percent":null,"surchargePercent":"10","preTaxAmount":20000})" << 0.0 << 2000.0;
        // With no surcharge field, the surcharge is what the pre-tax amount holds beyond the goods
        // after discount: 95000 - (100000 - 10000) = 5000.
        QTest::newRow("hidden in the pre-tax amount")
            << R"({"product_amount":100000,"reduction_amount":10000,"pre_tax_amount":95000})" << 0.0 << 5000.0;
        // Without a pre-tax amount it is derived first: 104500 - 9500 = 95000, and then 95000 -
        // 90000 = 5000.
        QTest::newRow("hidden in amount minus tax")
            << R"({"product_amount":100000,"reduction_amount":10000,"amount":104500,"tax_amount":9500})" << 0.0 << 5000.0;
        // The discount percentage outranks the stated discount of 1: 10 percent of 100000 is
        // 10000, so 93000 - 90000 leaves 3000. Using the stated 1 would give a negative
        // difference.
        QTest::newRow("invoice discount from its percent")
            << R"({"product_amount":100000,"reduction_amount":1,"reduction_percent":10,"total_amount":100000,"pre_tax_amount":93000})"
            << 0.0 << 3000.0;
        // The difference of 0.00005 is too small to count and must come out as 0.
        QTest::newRow("rounding noise is no surcharge")
            << R"({"product_amount":100000,"pre_tax_amount":100000.00005})" << 0.0 << 0.0;
        // The amounts leave no difference, so the caller's fallback of 2500 is used; the next row
        // shows that a negative fallback gives 0.
        QTest::newRow("fallback") << R"({"product_amount":100000,"pre_tax_amount":100000})" << 2500.0 << 2500.0;
        QTest::newRow("negative fallback") << R"({})" << -5.0 << 0.0;
    }
    void surcharge()
    {
        QFETCH(QString, invoice);
        QFETCH(double, fallback);
        QFETCH(double, expected);
        QCOMPARE(resolveInvoicePrintSurcharge(Json::parse(invoice.toStdString()), fallback), expected);
    }

    void createdInvoiceInReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<std::optional<QString>>("invoice");
        const auto text = [](const char* json) { return std::optional<QString>(QString::fromLatin1(json)); };
        // The outer data object already carries an invoice key, so it is the invoice, and its own
        // inner data member must stay part of it.
        QTest::newRow("data holds the invoice code")
            << R"({"success":true,"data":{"invoice_code":"HD.1","data":{"x":1}}})" << text(R"({"invoice_code":"HD.1","data":{"x":1}})");
        // The key only has to be present; a null id still marks the object as the invoice.
        QTest::newRow("data holds the invoice id") << R"({"data":{"invoice_id":null}})" << text(R"({"invoice_id":null})");
        QTest::newRow("nested data") << R"({"data":{"data":{"invoice_id":5}}})" << text(R"({"invoice_id":5})");
        QTest::newRow("nested data of another kind") << R"({"data":{"data":[1]}})" << std::optional<QString>();
        QTest::newRow("data a list") << R"({"data":[{"invoice_id":5}]})" << std::optional<QString>();
        QTest::newRow("null reply") << "null" << std::optional<QString>();
    }
    void createdInvoiceInReply()
    {
        QFETCH(QString, reply);
        QFETCH(std::optional<QString>, invoice);
        // Compares the dumped text, so member order counts as well as content, and an absent
        // invoice stays distinct from a JSON null.
        const auto shown = [](const std::optional<Json>& json) {
            return json ? std::optional<QString>(QString::fromStdString(json->dump())) : std::nullopt;
        };
        // Read from a reply kept, and taken out of one handed over.
        const Json kept = Json::parse(reply.toStdString());
        QCOMPARE(shown(extractInvoiceFromApiResponse(kept)), invoice);
        // Reading from a const reply must leave it whole; the temporary in the next check may be
        // emptied instead.
        QCOMPARE(kept, Json::parse(reply.toStdString()));
        QCOMPARE(shown(extractInvoiceFromApiResponse(Json::parse(reply.toStdString()))), invoice);
    }

    void largeInvoice_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("payments");
        QTest::addColumn<bool>("large");
        QTest::newRow("a sale's few lines") << 12 << 2 << false;
        // The limit applies to lines and payments together: 1998 + 1 = 1999 is not large, while
        // 1000 + 1000 = 2000 is, though neither list is long alone.
        QTest::newRow("just under the mark") << 1998 << 1 << false;
        QTest::newRow("lines and payments together") << 1000 << 1000 << true;
        QTest::newRow("a hostile answer's lines") << 100000 << 1 << true;
    }
    void largeInvoice()
    {
        QFETCH(int, lines);
        QFETCH(int, payments);
        QFETCH(bool, large);
        Json invoice{{"invoice_id", 5}, {"details", Json::array()}, {"payments", Json::array()}};
        for (int i = 0; i < lines; ++i)
            invoice["details"].push_back(Json{{"product_name", "Cà phê"}});
        for (int i = 0; i < payments; ++i)
            invoice["payments"].push_back(Json{{"amount", 1000}});
        QCOMPARE(isLargeApiInvoice(invoice), large);
        // The same invoice wrapped in an array is not an invoice object, so it is not large
        // whatever it contains.
        QVERIFY(!isLargeApiInvoice(Json::array({invoice})));
    }
};

BRIX_TEST_CLASS(InvoiceApiReadersTest)
#include "invoice_api_readers_test.moc"
