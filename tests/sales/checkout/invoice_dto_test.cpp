#include "sales/data/dtos/invoice_dto.h"
#include "checkout_metatypes.h"
#include "lenient_number_cases.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;


namespace {

// The offset is in seconds east of UTC: 7 * 3600 = 25200, so 10:15 here is 03:15 UTC. A fixed
// offset has no daylight saving changes.
const QTimeZone kInvoiceZone(7 * 3600);

}  // namespace

class InvoiceDtoTest : public QObject {
    Q_OBJECT
private slots:
    // disp_status is asked first: the row with disp_status "1" and payment_status "2" stays a
    // draft, although payment_status "2" alone means paid. A payment date is expected only for a
    // paid invoice whose invoice_date can be read.
    void status_data()
    {
        // The column names must equal the variable names in QFETCH, which looks them up as text.
        QTest::addColumn<Json>("row");
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<bool>("hasPaidAt");
        const Json date = "2026-04-05 10:15:00";
        QTest::newRow("disp 2 paid") << Json{{"disp_status", "2"}, {"invoice_date", date}} << InvoiceStatus::paid << true;
        QTest::newRow("disp 1 draft") << Json{{"disp_status", "1"}, {"payment_status", "2"}, {"invoice_date", date}}
                                      << InvoiceStatus::draft << false;
        QTest::newRow("disp 3 cancelled") << Json{{"disp_status", "3"}, {"invoice_date", date}} << InvoiceStatus::cancelled << false;
        // A code outside the known ones falls back to draft instead of failing the read.
        QTest::newRow("unknown disp") << Json{{"disp_status", "9"}} << InvoiceStatus::draft << false;
        QTest::newRow("payment status 2") << Json{{"payment_status", "2"}, {"invoice_date", date}} << InvoiceStatus::paid << true;
        QTest::newRow("payment status 1") << Json{{"payment_status", "1"}} << InvoiceStatus::draft << false;
        // A bad date costs only paidAt; the invoice still counts as paid.
        QTest::newRow("paid, date unreadable") << Json{{"disp_status", "2"}, {"invoice_date", "hôm nay"}} << InvoiceStatus::paid << false;
    }
    void status()
    {
        QFETCH(Json, row);
        QFETCH(InvoiceStatus, status);
        QFETCH(bool, hasPaidAt);
        // The payment carries no date of its own, so whatever paidAt it ends up with comes from
        // the invoice.
        row["payments"] = Json::array({Json{{"payment_type", 1}, {"amount", 1000}}});
        const Invoice invoice = InvoiceDto::fromJson(row).toDomain(kInvoiceZone);
        QCOMPARE(invoice.status, status);
        QCOMPARE(invoice.paidAt.has_value(), hasPaidAt);
        // Both sides are optionals, so for unpaid rows this checks that both are empty.
        QCOMPARE(invoice.payments.at(0).paidAt, invoice.paidAt);
        // Guards the dereference below, which is undefined on an empty optional.
        if (hasPaidAt)
            QCOMPARE(*invoice.paidAt, QDateTime(QDate(2026, 4, 5), QTime(10, 15), kInvoiceZone));
    }

    void headerAndPayments()
    {
        // total_amount and pay_amount are 0, so the fallbacks apply: the grand total is 100000 -
        // 10000 = 90000 and the paid sum is the text amount "50000".
        const Json row{{"invoice_id", "INV9"}, {"invoice_code", "HD000009"}, {"disp_status", "2"},
                       {"total_amount", 0}, {"product_amount", "100000"}, {"reduction_amount", 10000},
                       {"pay_amount", 0}, {"amount", "50000"}, {"change_amount", 2000.5},
                       {"description", "Bàn 3"}, {"invoice_date", "2026-04-05T10:15:30.250+07:00"},
                       {"reg_dttm", "2026-04-05 10:14"}, {"account_id", "1001"}, {"location_id", "7"},
                       {"payments", {{{"payment_type", 3}, {"amount", "12.5"}, {"invoice_payment_id", 55}},
                                     {{"paymentType", 2}, {"payment_type", 4}, {"id", "P2"}, {"note", "CK"}},
                                     {{"payment_type", 4}, {"reference", "VC-1"}},
                                     {{"payment_type", "4"}}}}};
        const InvoiceDto dto = InvoiceDto::fromJson(row);
        QCOMPARE(dto.locationId, 7);
        QCOMPARE(dto.totalPaid, 50000.0);
        // The round trip holds only while toJson writes every compared field in a form that
        // fromJson reads back.
        QCOMPARE(InvoiceDto::fromJson(dto.toJson()), dto);

        const Invoice invoice = dto.toDomain(kInvoiceZone);
        QCOMPARE(invoice.id, QStringLiteral("INV9"));
        QCOMPARE(invoice.invoiceNumber, QStringLiteral("HD000009"));
        QCOMPARE(invoice.cart.id, QStringLiteral("INV9"));
        QCOMPARE(invoice.cart.subtotal, 100000.0);
        QCOMPARE(invoice.cart.totalDiscount, 10000.0);
        QCOMPARE(invoice.cart.grandTotal, 90000.0);
        QCOMPARE(invoice.totalPaid, 50000.0);
        QCOMPARE(invoice.remainingAmount, 2000.5);
        QCOMPARE(invoice.note, QStringLiteral("Bàn 3"));
        QCOMPARE(invoice.accountId, 1001);
        QCOMPARE(invoice.locationId, 7);
        // reg_dttm has no seconds, and they read as zero.
        QCOMPARE(*invoice.createdAt, QDateTime(QDate(2026, 4, 5), QTime(10, 14), kInvoiceZone));
        // Here the text brings its own offset and a fraction. Comparing epoch milliseconds checks
        // the instant, including the 250 ms, whatever kind of zone the value holds.
        QCOMPARE(invoice.paidAt->toMSecsSinceEpoch(),
                 QDateTime(QDate(2026, 4, 5), QTime(10, 15, 30, 250), kInvoiceZone).toMSecsSinceEpoch());

        QCOMPARE(invoice.payments.size(), 4);
        QCOMPARE(invoice.payments[0].method, PaymentMethod::cash);
        QCOMPARE(invoice.payments[0].amount, 12.5);
        QCOMPARE(invoice.payments[0].id, QStringLiteral("55"));
        // Without reference and note, the reference is an empty text while the note stays absent.
        QCOMPARE(invoice.payments[0].reference, QString());
        QCOMPARE(invoice.payments[0].note, std::nullopt);
        // paymentType wins over payment_type: 2 gives transfer, where 4 would have given voucher.
        QCOMPARE(invoice.payments[1].method, PaymentMethod::transfer);
        QCOMPARE(invoice.payments[1].id, QStringLiteral("P2"));
        // With no reference in the row, the note stands in for it.
        QCOMPARE(invoice.payments[1].reference, QStringLiteral("CK"));
        QCOMPARE(invoice.payments[1].note, QStringLiteral("CK"));
        QCOMPARE(invoice.payments[2].method, PaymentMethod::voucher);
        QCOMPARE(invoice.payments[2].reference, QStringLiteral("VC-1"));
        QCOMPARE(invoice.payments[3].method, PaymentMethod::cash);  // a text type is no type
        QCOMPARE(invoice.customer, std::nullopt);

        // As the back office sends them: numeric ids.
        const Invoice numeric = InvoiceDto::fromJson(Json{{"invoice_id", 12}, {"disp_status", 2}, {"account_id", 1001}}).toDomain(kInvoiceZone);
        QCOMPARE(numeric.id, QStringLiteral("12"));
        QCOMPARE(numeric.status, InvoiceStatus::paid);
        QCOMPARE(numeric.accountId, 1001);
    }

    // The counterpart of the fallbacks above: a positive total_amount is kept instead of the
    // product amount of 100000, and a positive pay_amount hides the amount of 1.
    void positiveTotalAndPayAmountWin()
    {
        const Invoice invoice =
            InvoiceDto::fromJson(Json{{"total_amount", 95000}, {"product_amount", 100000}, {"pay_amount", 95000}, {"amount", 1}})
                .toDomain(kInvoiceZone);
        QCOMPARE(invoice.cart.grandTotal, 95000.0);
        QCOMPARE(invoice.totalPaid, 95000.0);
        QCOMPARE(invoice.createdAt, std::nullopt);
        QCOMPARE(invoice.accountId, std::nullopt);
    }

    void readers_data()
    {
        QTest::addColumn<Json>("row");
        QTest::addColumn<bool>("readable");
        QTest::newRow("numeric ids") << Json{{"invoice_id", 5}, {"account_id", 1001}, {"disp_status", 2}} << true;
        // The inner braces build the list [5], not the number 5, so an id may be a number but not
        // a list.
        QTest::newRow("invoice id a list") << Json{{"invoice_id", {5}}} << false;
        QTest::newRow("status a flag") << Json{{"disp_status", true}} << false;
        QTest::newRow("payment not an object") << Json{{"payments", {1}}} << false;
        QTest::newRow("details not an object") << Json{{"details", {"x"}}} << false;
        // Amounts and the store id take odd values without an error, unlike ids and statuses.
        QTest::newRow("lenient amounts") << Json{{"amount", true}, {"location_id", "7.9"}} << true;
    }
    void readers()
    {
        QFETCH(Json, row);
        QFETCH(bool, readable);
        bool read = true;
        try {
            // The result is dropped, since only whether the read throws matters. Catching the
            // common base covers errors from the JSON library as well as standard ones.
            InvoiceDto::fromJson(row);
        } catch (const std::exception&) {
            read = false;
        }
        QCOMPARE(read, readable);
    }

    // The checkout reads its store id and amounts with the shared lenient readers.
    void lenientNumbers_data() { brix::testing::addLenientNumberRows(); }
    void lenientNumbers()
    {
        QFETCH(Json, value);
        QFETCH(bool, hasInt);
        QFETCH(qint64, expectedInt);
        QFETCH(double, expectedReal);
        // The same value goes into an integer field and a real one, so one table checks both
        // readers. An unreadable store id becomes absent, while an amount is a plain number with
        // no absent state.
        const InvoiceDto dto = InvoiceDto::fromJson(Json{{"location_id", value}, {"pay_amount", value}});
        QCOMPARE(dto.locationId, hasInt ? std::optional<qint64>(expectedInt) : std::nullopt);
        QCOMPARE(dto.payAmount, expectedReal);
    }

    void invoiceJsonForm()
    {
        Invoice invoice;
        invoice.id = QStringLiteral("E1");
        invoice.status = InvoiceStatus::paid;
        Payment payment;
        payment.method = PaymentMethod::qr;
        payment.amount = 50000;
        invoice.payments = {payment};
        const Json json = invoice.toJson();
        QCOMPARE(json["status"], Json("paid"));
        QCOMPARE(json["payments"][0]["method"], Json("qr"));
        QCOMPARE(json["payments"][0]["paidAt"], Json());
        // The order of keys is part of the written form: id comes first and locationId last.
        QCOMPARE(json.begin().key(), std::string("id"));
        QCOMPARE((--json.end()).key(), std::string("locationId"));
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code from there.
BRIX_TEST_CLASS(InvoiceDtoTest)
#include "invoice_dto_test.moc"
