/*
 * Checks answerHoldsAnotherSale, which compares a sale that was sent with the invoice in the back
 * office's answer and tells whether the answer is about a different sale. Each row derives its
 * answer from kSent through answerWith, stores it as JSON text and has it parsed again in the
 * test. Only a value that is present and differs counts; a missing field, invoice or answer does
 * not.
 */
#include "core/sync/sale_answer.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

const Json kSent = Json::parse(R"({"locationId":1,"refTransactionCode":"DH0042","invoiceDate":"2026-12-15 09:30:00",
    "amount":167500.0,"paymentType":1,"cashAmount":200000.0,"paymentByCash":167500.0,"paymentByBank":0.0,
    "paymentByVoucher":0.0,"details":[{"productName":"Cà phê sữa đá"}]})");

// The back office's envelope around an invoice: the sent body with `changes` applied.
Json answerWith(const Json& changes, bool nested = false)
{
    Json invoice = kSent;
    invoice["invoice_id"] = 7;
    // A null in changes removes the key, so a row can drop a field or rename it by removing one
    // spelling and adding the other. No row can therefore put a null field into the invoice.
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null())
            invoice.erase(key);
        else
            invoice[key] = value;
    }
    return nested ? Json{{"success", true}, {"data", Json{{"data", invoice}}}} : Json{{"success", true}, {"data", invoice}};
}

}  // namespace

class SaleAnswerTest : public QObject {
    Q_OBJECT
private slots:
    void anotherSaleIsToldByItsDateAmountOrPayments_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("another");
        const auto row = [](const char* name, const Json& answer, bool another) {
            QTest::newRow(name) << QString::fromStdString(answer.dump()) << another;
        };
        row("the very sale", answerWith(Json::object()), false);
        row("the very sale, nested", answerWith(Json::object(), true), false);
        // Spelling and form do not matter: a T in place of the blank, and the text "167500" for
        // the number 167500.0, are still the same values.
        row("snake_case keys, same values",
            answerWith(Json{{"invoiceDate", nullptr}, {"invoice_date", "2026-12-15T09:30:00"}, {"paymentByCash", nullptr},
                            {"payment_by_cash", "167500"}}),
            false);
        row("amounts rounded by the back office", answerWith(Json{{"amount", 167500.4}}), false);
        row("fields the back office leaves out", answerWith(Json{{"invoiceDate", nullptr}, {"cashAmount", nullptr}}),
            false);
        row("another date", answerWith(Json{{"invoiceDate", "2026-12-15 09:31:00"}}), true);
        // One second less than the 09:30:00 sent is enough, so dates are compared to the second.
        // Amounts have some play: 167500.4 above still matches 167500.
        row("another date, snake_case",
            answerWith(Json{{"invoiceDate", nullptr}, {"invoice_date", "2026-12-15 09:29:59"}}), true);
        row("another amount", answerWith(Json{{"amount", 142500.0}}), true);
        row("paid by card", answerWith(Json{{"paymentType", 2}, {"cashAmount", 0}, {"paymentByCash", 0.0},
                                            {"paymentByBank", 167500.0}}),
            true);
        row("other cash handed over", answerWith(Json{{"cashAmount", 170000.0}}), true);
        row("no invoice in the answer", Json{{"success", true}, {"data", nullptr}}, false);
        row("an empty answer", Json::object(), false);
    }
    void anotherSaleIsToldByItsDateAmountOrPayments()
    {
        QFETCH(QString, answer);
        QFETCH(bool, another);
        QCOMPARE(answerHoldsAnotherSale(kSent, Json::parse(answer.toStdString())), another);
    }

    void noAnswerIsNoOtherSale() { QVERIFY(!answerHoldsAnotherSale(kSent, std::nullopt)); }
};

BRIX_TEST_CLASS(SaleAnswerTest)

#include "sale_answer_test.moc"
