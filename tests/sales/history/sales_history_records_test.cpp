/*
 * Checks the domain Invoice as a value: equality, hashing, the JSON form and the text form. The
 * records are not built by hand but read from JSON through InvoiceDto, so they carry the defaults
 * and derived values that the conversion adds. One paid invoice serves most tests, and a cancelled
 * one shows the case without a paid time.
 */
#include "sales/history/data/models/invoice_dto.h"
#include "sales/history/domain/models/invoice.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::sales_history;
using brix::testing::parseJson;

namespace {

// Display status "2" makes it paid, so the invoice date also becomes the paid time. Two differing
// payments allow a swap to be noticed, and the topping gives the line a note. The customer is
// needed by the customer group case, while group and account are left out to show up as null.
const char* const kHistoryPaidInvoice = R"({"invoice_id": 4, "invoice_code": "HD000004", "disp_status": "2",
    "invoice_date": "2026-12-08 12:10:00", "customer_id": "KH002", "customer_name": "Lê Văn Hùng", "amount": 110000,
    "details": [{"product_id": "103", "product_name": "Trà sữa trân châu", "quantity": 2, "price": 35000, "amount": 90000,
        "toppings": [{"topping_name": "Thêm topping", "topping_option_name": "Trân châu đen", "quantity": 2, "topping_amount": 5000}]}],
    "payments": [{"invoice_payment_id": "TT401", "payment_type": 2, "amount": 60000},
                 {"invoice_payment_id": "TT402", "payment_type": 1, "amount": 50000}]})";

Invoice historyRecordOf(const char* json)
{
    return InvoiceDto::fromJson(parseJson(json)).toDomain();
}

}  // namespace

class SalesHistoryRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void equalRecordsHashAlike()
    {
        // The two records are parsed separately, so their equality has to come from the contents
        // and not from shared storage.
        const Invoice a = historyRecordOf(kHistoryPaidInvoice);
        const Invoice b = historyRecordOf(kHistoryPaidInvoice);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // Equal records must agree under any seed, not only the default one.
        QCOMPARE(qHash(a, 7), qHash(b, 7));
    }

    void fieldsTellInvoicesApart_data()
    {
        // The number selects a case in the switch of the test, so rows and cases must be kept in
        // step.
        QTest::addColumn<int>("change");
        QTest::newRow("payment order") << 0;
        QTest::newRow("line quantity") << 1;
        QTest::newRow("buyer name on the invoice") << 2;
        QTest::newRow("customer group") << 3;
    }
    void fieldsTellInvoicesApart()
    {
        QFETCH(int, change);
        const Invoice original = historyRecordOf(kHistoryPaidInvoice);
        // The change is made on a copy, so exactly one thing differs from the original. Two of the
        // changes sit deeper, in a cart line and in the customer, and must still count.
        Invoice other = original;
        switch (change) {
        case 0: other.payments = {original.payments[1], original.payments[0]}; break;
        case 1: other.cart.items[0].quantity = 3; break;
        case 2: other.customerNameOnInvoice = QStringLiteral("Công ty TNHH Ánh Dương"); break;
        case 3: other.customer->categoryName = QStringLiteral("Khách VIP"); break;
        }
        QVERIFY(other != original);
        // Unequal values may share a hash in general; this holds for these inputs and shows that
        // the changed field takes part in the hash.
        QVERIFY(qHash(other) != qHash(original));
    }

    void jsonForm()
    {
        const Json paid = historyRecordOf(kHistoryPaidInvoice).toJson();
        QCOMPARE(paid["status"], Json("paid"));
        // Times are written with milliseconds and without a zone.
        QCOMPARE(paid["paidAt"], Json("2026-12-08T12:10:00.000"));
        QCOMPARE(paid["payments"][0]["method"], Json("card"));
        QCOMPARE(paid["payments"][0]["paidAt"], Json("2026-12-08T12:10:00.000"));
        // A line without units is written as an empty list, while absent single values such as the
        // group below are null.
        QCOMPARE(paid["cart"]["items"][0]["product"]["units"], Json::array());
        QCOMPARE(paid["cart"]["items"][0]["note"],
                 Json(R"j({"note":"","toppingLines":["Thêm topping - Trân châu đen x2 (+5000.0)"]})j"));
        QCOMPARE(paid["customer"]["categoryName"], Json());
        QCOMPARE(paid["accountId"], Json());

        const Json cancelled =
            historyRecordOf(R"({"disp_status": "3", "invoice_date": "2026-12-10 10:05:00", "payments": [{"payment_type": 1}]})")
                .toJson();
        QCOMPARE(cancelled["status"], Json("cancelled"));
        // The invoice date is present, but a cancelled invoice gets no paid time, and its payment
        // line has none either.
        QCOMPARE(cancelled["paidAt"], Json());
        QCOMPARE(cancelled["payments"][0]["paidAt"], Json());

        std::vector<std::string> keys;
        for (const auto& [key, value] : paid.items())
            keys.push_back(key);
        // Comparing the whole vector checks order as well as completeness. The extra parentheses
        // are needed because the preprocessor would split the macro arguments at the commas inside
        // the braces.
        QCOMPARE(keys, (std::vector<std::string>{"id", "invoiceNumber", "status", "cart", "payments", "customer",
                                                 "customerNameOnInvoice", "totalPaid", "remainingAmount", "note",
                                                 "createdAt", "paidAt", "createdBy", "accountId", "locationId"}));
    }

    void methodNames()
    {
        QCOMPARE(paymentMethodName(PaymentMethod::prepaid), QStringLiteral("prepaid"));
        QCOMPARE(paymentMethodName(PaymentMethod::transfer), QStringLiteral("transfer"));
        // Pins the numeric value, so inserting an enumerator before prepaid fails here.
        QCOMPARE(int(PaymentMethod::prepaid), 3);
        QCOMPARE(invoiceStatusName(InvoiceStatus::refunded), QStringLiteral("refunded"));
    }

    void textForm()
    {
        const Invoice invoice = historyRecordOf(kHistoryPaidInvoice);
        // The cart repeats the invoice id, and the line without an id shows its product's, 103.
        QVERIFY(invoice.toString().startsWith(QStringLiteral("Invoice(id: 4, invoiceNumber: HD000004, status: InvoiceStatus.paid, cart: Cart(id: 4, items: [CartItem(id: 103, product: Product(id: 103, name: Trà sữa trân châu")));
        // A payment read without a reference prints an empty text, whereas its missing note prints
        // null.
        QVERIFY(invoice.toString().contains(QStringLiteral("Payment(id: TT401, method: PaymentMethod.card, amount: 60000.0, reference: , note: null")));
        QVERIFY(invoice.toString().endsWith(QStringLiteral("accountId: null, locationId: null)")));
    }
};

BRIX_TEST_CLASS(SalesHistoryRecordsTest)
#include "sales_history_records_test.moc"
