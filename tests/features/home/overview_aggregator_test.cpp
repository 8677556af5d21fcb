/*
 * Checks how invoices, given as JSON text, become the figures of an OverviewSnapshot: payment
 * rows, totals, hourly revenue, recent invoices and top products. In the snapshot tests the text
 * is parsed into InvoiceDto values, passed to OverviewAggregator::fromDtos, and parts of the
 * result are flattened to short strings, so that a table row can state its expectation in one
 * line. Other tests call the aggregator's smaller readers directly, and the last one covers
 * reading open orders. QtTest pairs a slot ending in _data with the slot of the same name and runs
 * the latter once per row. The class has no fields, so the tests share no state and don't depend
 * on their order.
 */
#include "core/exceptions/app_exception.h"
#include "features/home/data/datasources/overview_open_orders.h"
#include "features/home/domain/services/overview_aggregator.h"
#include "json_text.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

using namespace brix;
using sales_history::InvoiceDto;

namespace {

// Expects text that parses, because value() is taken without a check first. Invoices keep the
// order of the JSON list, which the tests on recent invoices rely on.
QList<InvoiceDto> overviewInvoices(const QByteArray& json)
{
    QList<InvoiceDto> invoices;
    // Held in a local so that the parsed list outlives the loop; iterating straight over a
    // temporary's value could leave the loop with a dangling reference.
    const Json list = tryParseJson(json).value();
    for (const Json& invoice : list)
        invoices.append(InvoiceDto::fromJson(invoice));
    return invoices;
}

// Puts count and amount in one cell: two lines adding up to 15000 read "2/15000".
QString paymentRowText(const OverviewPaymentRow& row)
{
    return QStringLiteral("%1/%2").arg(row.count).arg(row.amount);
}

// Keeps the list's order, so a comparison checks ranking as well as figures. Doubles are printed
// with six significant digits: 203000 comes out as it is, but 1000000 would read "1e+06", which
// matters when choosing larger amounts for a new row.
QString topProductsText(const QList<OverviewTopProduct>& products)
{
    QStringList parts;
    for (const OverviewTopProduct& product : products)
        parts << QStringLiteral("%1 %2 %3").arg(product.name).arg(product.quantity).arg(product.amount);
    return parts.join(QStringLiteral("; "));
}

// QDateTime::toString prints the value in its own time zone without converting it, so the expected
// local hours also check that the aggregator returns local time. The format has no milliseconds,
// so 13:45:12.345 reads 13:45:12.
QString localDateText(const std::optional<QDateTime>& date)
{
    return date ? date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("none");
}

}  // namespace

// QtTest finds the private slots through the meta-object and treats them as test functions, so a
// helper added here as a private slot would be run as a test too. That is why the helpers are free
// functions above.
class OverviewAggregatorTest : public QObject {
    Q_OBJECT

private slots:
    // Cells must be streamed in the order the columns are added. QtTest turns a plain literal into
    // a QString, which suits the expected columns, while the JSON has to be wrapped in QByteArray
    // to match its column type.
    void payments_data()
    {
        QTest::addColumn<QByteArray>("invoices");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("point");
        // A payment line counts by being there, even at amount 0. Header amounts behave
        // differently, as a later row shows.
        QTest::newRow("a line of amount 0 counts") << QByteArray(R"([{"amount": 0, "payments": [{"payment_type": 1, "amount": 0}]}])")
                                                   << "1/0" << "0/0" << "0/0" << "0/0";
        QTest::newRow("a negative line counts") << QByteArray(R"([{"payments": [{"payment_type": 1, "amount": "-5000"}]}])")
                                                << "1/-5000" << "0/0" << "0/0" << "0/0";
        // Type 9 belongs to none of the four rows, so its 9000 is left out here, though the
        // invoice amount still goes into revenue.
        QTest::newRow("other kinds are ignored") << QByteArray(R"([{"amount": 9000, "payments": [{"payment_type": 9, "amount": 9000}]}])")
                                                 << "0/0" << "0/0" << "0/0" << "0/0";
        // Types 2 and 3 share the bank row: 10000 + 5000 = 15000 over two lines. Type and amount
        // may also arrive as text. With no invoice amount given, nothing is taken off as change.
        QTest::newRow("bank and prepaid together")
            << QByteArray(R"([{"payments": [{"payment_type": 2, "amount": 10000}, {"payment_type": "3", "amount": "5000"}]}])")
            << "0/0" << "2/15000" << "0/0" << "0/0";
        // The second line spells its type key paymentType, so both spellings must be read.
        QTest::newRow("voucher and point lines")
            << QByteArray(R"([{"payments": [{"payment_type": 4, "amount": 30000}, {"paymentType": 5, "amount": 1000}]}])")
            << "0/0" << "0/0" << "1/30000" << "1/1000";
        // Without payment lines the header amounts stand in, and one counts when it is above 0. So
        // 0, "0" and -3 leave their rows at 0/0, whereas a negative payment line is kept.
        QTest::newRow("header amounts without lines")
            << QByteArray(R"([{"payment_by_cash": 20000, "payment_by_bank": 50000, "payment_by_prepaid": 0,
                               "payment_by_voucher": "0", "payment_by_point": -3}])")
            << "1/20000" << "1/50000" << "0/0" << "0/0";
        // Adding both sources would count the same 20000 twice, once as cash and once as bank.
        QTest::newRow("lines win over header amounts")
            << QByteArray(R"([{"payment_by_cash": 20000, "payments": [{"payment_type": 2, "amount": 20000}]}])")
            << "0/0" << "1/20000" << "0/0" << "0/0";
        // The unreadable amount becomes 0 but the line still counts, hence 1/0 and not 0/0.
        // Letting NaN through would spoil every sum it is added to.
        QTest::newRow("a line amount that is not finite is 0")
            << QByteArray(R"([{"payments": [{"payment_type": 1, "amount": "NaN"}, {"payment_type": 2, "amount": "-Infinity"}]}])")
            << "1/0" << "1/0" << "0/0" << "0/0";
        // The customer hands over 100000 for a sale of 90000, so 10000 goes back and 90000 stays
        // as cash.
        QTest::newRow("cash handed over counts what was kept")
            << QByteArray(R"([{"amount": 90000, "change_amount": 10000, "payments": [{"payment_type": 1, "amount": 100000}]}])")
            << "1/90000" << "0/0" << "0/0" << "0/0";
        // There is no change_amount here, so the change follows from the lines: 20000 + 30000 -
        // 45000 = 5000. It comes off the cash, 30000 - 5000 = 25000, and the point line stays
        // whole.
        QTest::newRow("the change comes off the cash of a split payment")
            << QByteArray(R"([{"amount": 45000, "payments": [{"payment_type": 5, "amount": 20000}, {"payment_type": 1, "amount": "30000"}]}])")
            << "1/25000" << "0/0" << "0/0" << "1/20000";
        // The lines exceed the sale by 10000, but with no cash line to take it from, the bank
        // amount stays at 60000.
        QTest::newRow("no change without cash")
            << QByteArray(R"([{"amount": 50000, "payments": [{"payment_type": 2, "amount": 60000}]}])")
            << "0/0" << "1/60000" << "0/0" << "0/0";
        // The lines add up to exactly the sale, so there is no excess, and the stated
        // change_amount of 25000 must not bring the cash down to 0.
        QTest::newRow("cash lines that are the sale stay")
            << QByteArray(R"([{"amount": 25000, "change_amount": 25000, "payments": [{"payment_type": 1, "amount": 25000}]}])")
            << "1/25000" << "0/0" << "0/0" << "0/0";
        // One invoice has lines and the other a header amount, so the choice of source is made per
        // invoice: 10000 + 15000 = 25000.
        QTest::newRow("two invoices add up")
            << QByteArray(R"([{"payments": [{"payment_type": 1, "amount": 10000}]}, {"payment_by_cash": "15000"}])")
            << "2/25000" << "0/0" << "0/0" << "0/0";
    }
    void payments()
    {
        QFETCH(QByteArray, invoices);
        // The zeros and nullopt stand for the order count, the product report and the unpaid
        // total, which play no part in the payment rows.
        const OverviewSnapshot snapshot = OverviewAggregator::fromDtos(overviewInvoices(invoices), 0, std::nullopt, 0);
        QTEST(paymentRowText(snapshot.cash), "cash");
        QTEST(paymentRowText(snapshot.bank), "bank");
        QTEST(paymentRowText(snapshot.voucher), "voucher");
        QTEST(paymentRowText(snapshot.point), "point");
        // The snapshot carries the cash figures twice, as a row and as separate fields, and the
        // two must agree for whatever row of the table is running.
        QCOMPARE(snapshot.cashTotal, snapshot.cash.amount);
        QCOMPARE(snapshot.cashCount, snapshot.cash.count);
    }

    // Revenue comes from the invoice amounts, not from payments: 25000 + 5000 = 30000, although
    // type 9 fills no payment row and the second invoice has no payments. The order count 3 and
    // the unpaid 139000 are passed through as given.
    void totalsAndGivenCounts()
    {
        const OverviewSnapshot snapshot = OverviewAggregator::fromDtos(
            overviewInvoices(R"([{"amount": "25000", "payments": [{"payment_type": 9, "amount": 25000}]}, {"amount": 5000}])"),
            3, std::nullopt, 139000);
        QCOMPARE(snapshot.invoiceCount, 2);
        QCOMPARE(snapshot.revenueTotal, 30000.0);
        QCOMPARE(snapshot.orderCount, 3);
        QCOMPARE(snapshot.unpaidTotal, 139000.0);
    }

    // With no invoices and no report the snapshot must equal a default-built one. A given report
    // still reaches topProducts, since it doesn't depend on the invoices.
    void noInvoicesIsEmptyButForTheReport()
    {
        QCOMPARE(OverviewAggregator::fromDtos({}, 0, std::nullopt, 0), OverviewSnapshot{});
        const QList<OverviewTopProduct> report{{QStringLiteral("Bạc xỉu"), 2, 58000}};
        QCOMPARE(OverviewAggregator::fromDtos({}, 0, report, 0).topProducts, report);
    }

    // The rows follow the order of precedence: cancelled first, then the signs of having been
    // paid, and pending when none of them holds.
    void invoiceStatus_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("status");
        // Both payment_status 2 and the matching amounts say paid here, so the row fails if
        // cancellation is checked after them.
        QTest::newRow("cancelled before everything") << QByteArray(R"({"disp_status": 3, "payment_status": 2, "amount": 1, "pay_amount": 1})")
                                                    << "OverviewInvoiceStatus.cancelled";
        // The displayed status is enough by itself, even with 0 of 100 paid.
        QTest::newRow("shown as paid") << QByteArray(R"({"disp_status": "2", "amount": 100, "pay_amount": 0})") << "OverviewInvoiceStatus.paid";
        QTest::newRow("payment status paid") << QByteArray(R"({"disp_status": "1", "payment_status": "2"})") << "OverviewInvoiceStatus.paid";
        QTest::newRow("fully paid") << QByteArray(R"({"disp_status": 1, "amount": 100, "pay_amount": 100})") << "OverviewInvoiceStatus.paid";
        QTest::newRow("paid short") << QByteArray(R"({"disp_status": 1, "amount": 100, "pay_amount": 90})") << "OverviewInvoiceStatus.pending";
        // 0 covers 0, yet this is not paid: comparing the two amounts without ruling out a zero
        // invoice would turn it into paid.
        QTest::newRow("nothing to pay") << QByteArray(R"({"amount": 0, "pay_amount": 0})") << "OverviewInvoiceStatus.pending";
    }
    void invoiceStatus()
    {
        QFETCH(QByteArray, invoice);
        const InvoiceDto dto = InvoiceDto::fromJson(tryParseJson(invoice).value());
        QTEST(overviewInvoiceStatusText(OverviewAggregator::invoiceStatus(dto)), "status");
    }

    // Local time is Asia/Ho_Chi_Minh (UTC+7) in this test area.
    void invoiceDate_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("date");
        QTest::newRow("back-office form") << QByteArray(R"({"invoice_date": "2024-05-01 13:45"})") << "2024-05-01 13:45:00";
        QTest::newRow("blanks around") << QByteArray(R"({"invoice_date": "  2024-05-01 09:05:30  "})") << "2024-05-01 09:05:30";
        // 06:45 UTC plus seven hours is 13:45.
        QTest::newRow("Z by its local hour") << QByteArray(R"({"invoice_date": "2024-05-01T06:45:00Z"})") << "2024-05-01 13:45:00";
        // 23:30 at -02:00 is 01:30 UTC on the next day, and 08:30 there in local time, so the date
        // moves as well as the hour.
        QTest::newRow("offset") << QByteArray(R"({"invoice_date": "2024-05-01T23:30:00-02:00"})") << "2024-05-02 08:30:00";
        QTest::newRow("fraction of a second") << QByteArray(R"({"invoice_date": "2024-05-01T13:45:12.345"})") << "2024-05-01 13:45:12";
        QTest::newRow("bare date at hour 0") << QByteArray(R"({"invoice_date": "2024-05-01"})") << "2024-05-01 00:00:00";
        // Trailing text makes this no plain ISO date, so the date and time at the start are picked
        // out. The next row does the same without seconds, which become 00.
        QTest::newRow("pattern fallback") << QByteArray(R"({"invoice_date": "2024-05-01 13:45:07 giờ VN"})") << "2024-05-01 13:45:07";
        QTest::newRow("pattern fallback without seconds") << QByteArray(R"({"invoice_date": "2024-05-01T13:45abc"})") << "2024-05-01 13:45:00";
        QTest::newRow("reg_dttm when invoice_date is absent") << QByteArray(R"({"reg_dttm": "2024-05-02 08:00:00"})") << "2024-05-02 08:00:00";
        // The presence of invoice_date decides, not its content: an empty one gives no date even
        // though reg_dttm could be read.
        QTest::newRow("an empty invoice_date does not fall back") << QByteArray(R"({"invoice_date": "", "reg_dttm": "2024-05-02 08:00:00"})")
                                                                  << "none";
        QTest::newRow("blanks only") << QByteArray(R"({"invoice_date": "   "})") << "none";
        QTest::newRow("day first") << QByteArray(R"({"invoice_date": "01/05/2024 13:45"})") << "none";
        QTest::newRow("no such month") << QByteArray(R"({"invoice_date": "2024-13-01 10:00"})") << "none";
        QTest::newRow("neither") << QByteArray(R"({})") << "none";
    }
    void invoiceDate()
    {
        QFETCH(QByteArray, invoice);
        const InvoiceDto dto = InvoiceDto::fromJson(tryParseJson(invoice).value());
        QTEST(localDateText(OverviewAggregator::invoiceDate(dto)), "date");
    }

    // Covers hour buckets and the recent list with one set of invoices, deliberately out of date
    // order and spread over three days.
    void hourlyRevenueAndRecentInvoices()
    {
        const OverviewSnapshot snapshot = OverviewAggregator::fromDtos(overviewInvoices(R"([
            {"invoice_id": 1, "invoice_code": "HD1", "amount": 10000, "invoice_date": "2024-05-01 13:45"},
            {"invoice_id": 2, "invoice_code": "  ", "amount": 20000, "invoice_date": ""},
            {"invoice_id": 3, "invoice_code": "HD3", "amount": 5000, "invoice_date": "2024-05-01 08:10", "disp_status": 2},
            {"invoice_code": null, "amount": 7000, "invoice_date": "2024-05-01T06:05:00Z"},
            {"invoice_id": 5, "invoice_code": "HD5", "amount": 1000, "invoice_date": "2024-05-02 07:00"},
            {"invoice_id": 6, "invoice_code": "HD6", "amount": 2000, "invoice_date": "2024-04-30 23:59"},
            {"invoice_id": 7, "invoice_code": "HD7", "amount": 3000, "invoice_date": "2024-05-01"}
        ])"), 0, std::nullopt, 0);
        QStringList hours;
        for (const OverviewHourlyRevenuePoint& point : snapshot.hourlyRevenue)
            hours << QStringLiteral("%1:%2").arg(point.hour).arg(point.amount);
        // Buckets go by local hour whatever the day, in rising order, and hours without sales are
        // left out. Hour 13 is 10000 + 7000, as 06:05 UTC is 13:05 local. The bare date falls in
        // hour 0, and the undated 20000 appears in no bucket.
        QCOMPARE(hours.join(QLatin1Char(' ')), QStringLiteral("0:3000 7:1000 8:5000 13:17000 23:2000"));
        QStringList recent;
        // A blank code is replaced by "#" and the id, and without an id by "N/A".
        for (const OverviewRecentInvoice& invoice : snapshot.recentInvoices)
            recent << invoice.code;
        // Newest first; the undated one ("#2") would come last but falls beyond five.
        QCOMPARE(recent.join(QLatin1Char(' ')), QStringLiteral("HD5 HD1 N/A HD3 HD7"));
        // HD3 is paid through its disp_status 2; HD1 below carries an amount but no sign of
        // payment, so it stays pending.
        QCOMPARE(snapshot.recentInvoices.at(3).status, OverviewInvoiceStatus::paid);
        QCOMPARE(snapshot.recentInvoices.at(1).status, OverviewInvoiceStatus::pending);
        QCOMPARE(localDateText(snapshot.recentInvoices.at(2).date), QStringLiteral("2024-05-01 13:05:00"));
    }

    // HD9 moves ahead of an undated invoice that precedes it in the input, while the two undated
    // ones keep their input order. Their codes also cover a missing invoice_code with an id and an
    // empty one without.
    void undatedInvoicesComeLast()
    {
        const OverviewSnapshot snapshot = OverviewAggregator::fromDtos(overviewInvoices(R"([
            {"invoice_id": 8, "amount": 1},
            {"invoice_id": 9, "invoice_code": "HD9", "amount": 2, "invoice_date": "2024-05-01 10:00"},
            {"invoice_code": "", "amount": 3}
        ])"), 0, std::nullopt, 0);
        QStringList recent;
        for (const OverviewRecentInvoice& invoice : snapshot.recentInvoices)
            recent << invoice.code;
        QCOMPARE(recent.join(QLatin1Char(' ')), QStringLiteral("HD9 #8 N/A"));
        QVERIFY(!snapshot.recentInvoices.at(1).date);
    }

    void topProducts_data()
    {
        QTest::addColumn<QByteArray>("invoices");
        QTest::addColumn<QByteArray>("report");  // "" for none
        QTest::addColumn<QString>("expected");
        // Lines are grouped by product id. For 105 the quantity 0 counts as 1, giving 2 + 1 = 3
        // and 50000 + 25000 = 75000, under the trimmed name of its first line. A line without an
        // id goes by its name, and one with neither is dropped. Product 7 shows its id as name,
        // its -2 counts as 1, and its unreadable amount gives way to issue_amount.
        const QByteArray lines = R"([
            {"details": [{"product_id": "105", "product_name": " Bánh mì thịt ", "quantity": 2, "amount": 50000},
                         {"product_id": "105", "product_name": "Bánh mì", "quantity": 0, "amount": 25000},
                         {"productId": 102, "productName": "Cà phê sữa", "quantity": "4", "amount": "100000"},
                         {"product_name": "Nước suối", "baseQuantity": 3, "issueAmount": 30000},
                         {"product_id": "", "product_name": "  "},
                         {"product_id": 7, "quantity": -2, "amount": "x", "issue_amount": 9000}]}
        ])";
        // Two products tie at quantity 3, and the larger amount, 75000 against 30000, goes first.
        QTest::newRow("from the lines") << lines << QByteArray()
                                        << "Cà phê sữa 4 100000; Bánh mì thịt 3 75000; Nước suối 3 30000; 7 1 9000";
        // Here a report is given but holds no rows, which must act like no report at all.
        QTest::newRow("an empty report falls back to the lines") << lines << QByteArray("[]")
                                                                 << "Cà phê sữa 4 100000; Bánh mì thịt 3 75000; Nước suối 3 30000; 7 1 9000";
        // The report replaces the lines and is not merged with them. B and C tie at 5, so amount
        // decides; F has the largest amount but the lowest quantity and falls outside the five.
        QTest::newRow("the report wins, by quantity then amount, five at most")
            << lines
            << QByteArray(R"([["A", 1, 10], ["B", 5, 10], ["C", 5, 20], ["D", 2, 0], ["E", 3, 0], ["F", 0, 99]])")
            << "C 5 20; B 5 10; E 3 0; D 2 0; A 1 10";
        QTest::newRow("six products from lines, five kept") << QByteArray(R"([{"details": [
                {"product_id": 1, "product_name": "P1", "quantity": 1, "amount": 1},
                {"product_id": 2, "product_name": "P2", "quantity": 2, "amount": 1},
                {"product_id": 3, "product_name": "P3", "quantity": 3, "amount": 1},
                {"product_id": 4, "product_name": "P4", "quantity": 4, "amount": 1},
                {"product_id": 5, "product_name": "P5", "quantity": 5, "amount": 1},
                {"product_id": 6, "product_name": "P6", "quantity": 6, "amount": 1}]}])")
                                                            << QByteArray() << "P6 6 1; P5 5 1; P4 4 1; P3 3 1; P2 2 1";
    }
    void topProducts()
    {
        QFETCH(QByteArray, invoices);
        QFETCH(QByteArray, report);
        std::optional<QList<OverviewTopProduct>> given;
        // Empty bytes leave the report as nullopt, while "[]" is two characters long and passes
        // this check.
        if (!report.isEmpty()) {
            // Creates the list before the loop, so that "[]" yields a present but empty report.
            given.emplace();
            const Json rows = tryParseJson(report).value();
            // Report rows in this table are positional: name, quantity, amount.
            for (const Json& row : rows)
                given->append({toQString(row[0].get<std::string>()), row[1].get<double>(), row[2].get<double>()});
        }
        QTEST(topProductsText(OverviewAggregator::fromDtos(overviewInvoices(invoices), 0, given, 0).topProducts), "expected");
    }

    void reportRows_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("snake case") << QByteArray(R"({"product_name": " Bạc xỉu ", "quantity": "3", "amount": 87000})") << "Bạc xỉu 3 87000";
        QTest::newRow("camel case when absent") << QByteArray(R"({"productName": "Trà đào", "quantity": 2, "amount": "78000"})")
                                                << "Trà đào 2 78000";
        // A negative quantity in a report row becomes 0, unlike an invoice line, where it counts
        // as 1.
        QTest::newRow("negative quantity is 0") << QByteArray(R"({"product_name": "Flan", "quantity": -4, "amount": 1})") << "Flan 0 1";
        QTest::newRow("unreadable numbers are 0") << QByteArray(R"({"product_name": "Flan", "quantity": "1,5", "amount": true})")
                                                  << "Flan 0 0";
        // product_name is there, so productName is not consulted, and a name that is blank after
        // trimming makes the row yield no product.
        QTest::newRow("no name") << QByteArray(R"({"product_name": "   ", "productName": "x", "quantity": 2})") << "none";
        QTest::newRow("no name at all") << QByteArray(R"({"quantity": 2})") << "none";
    }
    void reportRows()
    {
        QFETCH(QByteArray, row);
        const auto product = OverviewAggregator::topProductFromReportRow(tryParseJson(row).value());
        QTEST(product ? topProductsText({*product}) : QStringLiteral("none"), "expected");
    }

    // Equal names are summed, 3 + 4 = 7 and 87000 + 116000 = 203000. Matching is case-sensitive,
    // so the lower-case spelling stays a product of its own.
    void mergeByName()
    {
        const QList<OverviewTopProduct> merged = OverviewAggregator::mergeTopProductsByName(
            {{QStringLiteral("Bạc xỉu"), 3, 87000}, {QStringLiteral("Trà đào"), 1, 39000}, {QStringLiteral("Bạc xỉu"), 4, 116000},
             {QStringLiteral("bạc xỉu"), 1, 29000}});
        QCOMPARE(topProductsText(merged), QStringLiteral("Bạc xỉu 7 203000; Trà đào 1 39000; bạc xỉu 1 29000"));
    }

    // The two readers fall back differently. For the quantity, the first key with a non-null value
    // decides even if it can't be read; for the amount, an unreadable value passes the turn to the
    // next key.
    void lineReaders_data()
    {
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("amount");
        QTest::newRow("numbers") << QByteArray(R"({"quantity": 2, "amount": 50000})") << 2.0 << 50000.0;
        QTest::newRow("texts") << QByteArray(R"({"quantity": " 1.5 ", "amount": "12500.5"})") << 1.5 << 12500.5;
        // "hai" is no number, so the quantity is 0 and the 3 in baseQuantity is not used.
        QTest::newRow("an unreadable quantity decides alone") << QByteArray(R"({"quantity": "hai", "baseQuantity": 3})") << 0.0 << 0.0;
        QTest::newRow("a null quantity is not there") << QByteArray(R"({"quantity": null, "base_quantity": 3})") << 3.0 << 0.0;
        QTest::newRow("an unreadable amount moves on") << QByteArray(R"({"amount": "x", "issueAmount": "7000"})") << 0.0 << 7000.0;
        QTest::newRow("last amount key") << QByteArray(R"({"amount": [1], "issue_amount": 9})") << 0.0 << 9.0;
        // One line shows both rules: Infinity settles the quantity at 0, while NaN lets the amount
        // move on to issueAmount.
        QTest::newRow("not finite") << QByteArray(R"({"quantity": "Infinity", "amount": "NaN", "issueAmount": 4})") << 0.0 << 4.0;
    }
    void lineReaders()
    {
        QFETCH(QByteArray, detail);
        const Json line = tryParseJson(detail).value();
        QTEST(OverviewAggregator::qtyFromDetail(line), "quantity");
        QTEST(OverviewAggregator::lineTotalFromDetail(line), "amount");
    }

    // The values are whole JSON documents, so a text value needs its own quotes inside the raw
    // string: "42" in C++ is the number 42, not a text.
    void parseNum_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("text with fraction") << QByteArray(R"("12.5")") << 12.5;
        QTest::newRow("blanks around") << QByteArray(R"("  7 ")") << 7.0;
        QTest::newRow("sign and exponent") << QByteArray(R"("-1.5e3")") << -1500.0;
        QTest::newRow("digit grouping") << QByteArray(R"("1,000")") << 0.0;
        QTest::newRow("hexadecimal") << QByteArray(R"("0x10")") << 0.0;
        QTest::newRow("words") << QByteArray(R"("mười")") << 0.0;
        QTest::newRow("NaN") << QByteArray(R"("NaN")") << 0.0;
        QTest::newRow("Infinity") << QByteArray(R"("Infinity")") << 0.0;
        QTest::newRow("minus Infinity") << QByteArray(R"("-Infinity")") << 0.0;
        QTest::newRow("inf") << QByteArray(R"("inf")") << 0.0;
        // The exponent is beyond the range of a double, and the overflow must end as 0, not as
        // infinity.
        QTest::newRow("too large") << QByteArray(R"("1e999")") << 0.0;
        QTest::newRow("integer") << QByteArray("42") << 42.0;
        QTest::newRow("real") << QByteArray("2.25") << 2.25;
        // Booleans are not numbers here; a plain conversion would make this 1.
        QTest::newRow("truth value") << QByteArray("true") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << 0.0;
        QTest::newRow("object") << QByteArray(R"({"a": 1})") << 0.0;
    }
    void parseNum()
    {
        QFETCH(QByteArray, value);
        // QtTest compares doubles with a relative tolerance, but against an expected 0 just 0
        // itself passes, so the rejected inputs are checked exactly.
        QTEST(OverviewAggregator::parseNum(tryParseJson(value).value()), "expected");
    }

    // An open order's id as text (none without one) and its amount read as every figure is.
    void openOrdersOfTheOrderSearch()
    {
        // Ids may be numbers or text, and both end as text. A null or missing amount reads as 0,
        // and a null id is the same as none.
        const Json rows = brix::testing::parseJson(R"([{"order_id": 12, "amount": "45000"}, {"order_id": "DH7", "amount": 1.5},
                                                      {"amount": null}, {"order_id": null}])");
        QStringList read;
        for (const OverviewOpenOrder& order : overviewOpenOrdersOf(QList<Json>(rows.begin(), rows.end())))
            read << order.id.value_or(QStringLiteral("<none>")) + QLatin1Char('/') + QString::number(order.amount);
        // The extra parentheses keep the commas of the braced list from being taken as separate
        // macro arguments.
        QCOMPARE(read, (QStringList{"12/45000", "DH7/1.5", "<none>/0", "<none>/0"}));
        // An amount that reads as no number is no order at 0: the orders are unreadable.
        const Json unreadable = brix::testing::parseJson(R"([{"order_id": 12, "amount": "45000"}, {"amount": "x"}])");
        // The first order is readable, yet a single bad amount fails the whole list. This is
        // stricter than parseNum, where words quietly give 0.
        QVERIFY_THROWS_EXCEPTION(ServerException, overviewOpenOrdersOf(QList<Json>(unreadable.begin(), unreadable.end())));
    }
};

// Q_OBJECT sits in a .cpp file, so moc's output has to be included here, after the class
// definition; without it the meta-object that QtTest uses to find the slots would be undefined.
BRIX_TEST_CLASS(OverviewAggregatorTest)
#include "overview_aggregator_test.moc"
