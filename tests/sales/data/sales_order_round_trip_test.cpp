/*
 * Turns short texts such as "30000x2-5000" into orders, passes them through the code that builds
 * the bodies, and reads the result back through the code that parses replies. Table orders go
 * through the repository to the fake back office, once when created and again after an update.
 * Edited invoices go straight from the payload builder to the loader, without the back office.
 * Both tests share the columns, the row maker and rowOrder, which have to agree on names, types
 * and order. Expected discounts and totals are computed from the order sent, not written in the
 * rows.
 */
#include "sales/data/datasources/order_remote_data_source.h"
#include "sales/data/invoice_bodies.h"
#include "sales/data/pos_invoice_edit_load_result.h"
#include "sales/data/pos_order_readers.h"
#include "sales/data/repositories/order_repository_impl.h"
#include "sales/data/sales_order_bodies.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "sales/state/models/table_pos_order_state.h"
#include "pos_order_lines.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::FakeDataStore;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

using Meaning = FakeDataStore::OrderReductionAmount;

// "30000x2-5000": price 30000, quantity 2, a line discount of 5000; lines apart by ",".
QList<PosOrderItem> linesOf(const QString& text)
{
    QList<PosOrderItem> lines;
    int n = 0;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList priceAndRest = part.trimmed().split(QLatin1Char('x'));
        const QStringList quantityAndDiscount = priceAndRest.value(1).split(QLatin1Char('-'));
        // Ids count up from "1" within one order; the line a test adds later takes "9" to stay
        // clear of them.
        const QString id = QString::number(++n);
        PosOrderItem line = brix::testing::numberedOrderLine(id, QStringLiteral("Món ") + id, QStringLiteral("Ly"),
                                                             priceAndRest.value(0).toDouble(),
                                                             quantityAndDiscount.value(0).toDouble());
        line.discount = quantityAndDiscount.value(1).toDouble();
        lines.append(line);
    }
    return lines;
}

// The invoice discount as the selling screen sends it: a percent of the goods, else the
// amount, within what the lines leave.
double sentInvoiceDiscount(const TablePosOrderState& order)
{
    // 10 % of 80.000 gives 8.000, below the 75.000 the lines leave, so it stands. A fixed 60.000
    // on "50000x1-5000" is cut to the 45.000 left.
    return capPosInvoiceLevelDiscount(resolvePosInvoiceLevelDiscount(order.invoiceDiscountAmount, order.invoiceDiscountPercent,
                                                                      order.subtotalBeforeLineDiscount()),
                                      order.netSubtotal());
}

// The ids are those the fake back office signs its owner in with, so the bodies name the same
// store as the session.
AccountConfig ownerStore()
{
    AccountConfig config;
    config.id = SignedInOwnerBackOffice::kAccountKey;
    config.accountId = SignedInOwnerBackOffice::kAccountId;
    config.locationId = SignedInOwnerBackOffice::kLocationId;
    config.locationName = QStringLiteral("Cửa hàng 1");
    return config;
}

void addOrderColumns()
{
    // The meaning travels as an int and is cast back in the tests. Cells are filled by position in
    // addMeaningRows but fetched by name, so a new column has to be added in all three places.
    QTest::addColumn<int>("meaning");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<double>("discountAmount");
    QTest::addColumn<double>("discountPercent");
    QTest::addColumn<double>("surchargeAmount");
    QTest::addColumn<double>("surchargePercent");
}

// The order of the current row: its lines, invoice discount and surcharge.
TablePosOrderState rowOrder()
{
    // QFETCH takes the values from the running data row, so this works only inside a test whose
    // data function called addOrderColumns.
    QFETCH(QString, lines);
    QFETCH(double, discountAmount);
    QFETCH(double, discountPercent);
    QFETCH(double, surchargeAmount);
    QFETCH(double, surchargePercent);
    TablePosOrderState order;
    order.orderItems = linesOf(lines);
    order.invoiceDiscountAmount = discountAmount;
    order.invoiceDiscountPercent = discountPercent;
    order.surchargeAmount = surchargeAmount;
    order.surchargePercent = surchargePercent;
    return order;
}

// A row for each meaning of "reduction_amount".
void addMeaningRows(const char* name, const QString& lines, double discountAmount, double discountPercent,
                    double surchargeAmount, double surchargePercent)
{
    for (const Meaning meaning : {Meaning::AsSent, Meaning::WithLineDiscounts}) {
        const QString row = QString::fromUtf8(name)
                            + (meaning == Meaning::AsSent ? QStringLiteral(", as sent") : QStringLiteral(", with the lines' discounts"));
        // newRow copies the name, so the temporary text behind qPrintable may go at the end of the
        // statement.
        QTest::newRow(qPrintable(row)) << int(meaning) << lines << discountAmount << discountPercent << surchargeAmount
                                       << surchargePercent;
    }
}

}  // namespace

// What the selling screen sends of an order's discounts reads back the same, whichever
// meaning the back office gives "reduction_amount": the invoice discount alone, as the
// bodies send it, or every reduction together.
class SalesOrderRoundTripTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    std::shared_ptr<OrderRepositoryImpl> repository;
    const QString key = SignedInOwnerBackOffice::kAccountKey;
    // Table "4" is also the one readBack asks for; change both together.
    const TablePosTableContext table{QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                     PosTable{QStringLiteral("4"), QStringLiteral("Bàn 104"), 0}};

    // The table's open order read back as the selling screen takes it.
    TablePosOrderState readBack(PosServerOrder* read = nullptr)
    {
        // Looked up by table, not by the id createOrder returned. If nothing is found, the empty
        // order fails on the amount in compareReadBack, as every row leaves something to pay.
        const std::optional<Json> order = wait(repository->getPendingOrderWithDetailsForTable(key, 1, QStringLiteral("4")));
        if (!order)
            return {};
        const PosServerOrder server = readPosServerOrder(*order);
        if (read)
            *read = server;
        TablePosOrderState state;
        state.orderItems = server.lines;
        state.surchargePercent = server.surchargePercent;
        // A surcharge is taken as a percent or as an amount, not both: with a percent above 0 the
        // amount is left at 0.
        state.surchargeAmount = server.surchargePercent > 0 ? 0 : server.surchargeAmount;
        // The discount comes back as an amount even when it was sent from a percent: 10 % of
        // 80.000 is compared as 8.000.
        state.invoiceDiscountAmount = server.invoiceDiscount;
        return state;
    }

    void compareReadBack(const TablePosOrderState& sent)
    {
        PosServerOrder read;
        const TablePosOrderState back = readBack(&read);
        const TablePosOrderAmounts sentAmounts = computeTablePosOrderAmounts(sent, sentInvoiceDiscount(sent));
        // The discount is compared by itself as well as within the total, so that a shift between
        // discount and surcharge that leaves the same total still shows.
        QCOMPARE(read.invoiceDiscount, sentAmounts.invoiceDiscount);
        QCOMPARE(computeTablePosOrderAmounts(back, sentInvoiceDiscount(back)).orderAmount, sentAmounts.orderAmount);
    }

private slots:
    void init()
    {
        QVERIFY(office.start());
        // The registry belongs to the started office, so the repository is made after start and
        // let go before stop.
        repository = std::make_shared<OrderRepositoryImpl>(std::make_shared<OrderRemoteDataSource>(office.registry()));
    }
    void cleanup()
    {
        repository.reset();
        office.stop();
    }

    void createdUpdatedAndReadBack_data()
    {
        addOrderColumns();
        // S = 80.000, L = 5.000, I = 8.000, A = 4.000: 71.000.
        addMeaningRows("two lines, 10 % off, 5 % surcharge", QStringLiteral("20000x1,30000x2-5000"), 0, 10, 0, 5);
        // 100.000 − 5.000 − 10.000: 85.000.
        addMeaningRows("a line discount and a fixed invoice discount", QStringLiteral("100000x1-5000"), 10000, 0, 0, 0);
        // Lines' discounts and invoice discount are both 10.000: "reduction_amount" is 10.000 or
        // 20.000, and either has to read as 10.000.
        addMeaningRows("invoice discount as large as the lines'", QStringLiteral("50000x1-4000,25000x2-6000"), 10000, 0, 0, 0);
        // Sent alone, 3.000 is less than the lines' 5.000; taking the lines' discounts off it
        // regardless would give −2.000.
        addMeaningRows("invoice discount below the lines'", QStringLiteral("40000x1-5000"), 3000, 0, 0, 0);
        // With the lines' discounts included the reply says 5.000, yet the invoice discount has to
        // read as 0.
        addMeaningRows("line discounts only", QStringLiteral("40000x1-5000,20000x1"), 0, 0, 0, 0);
        addMeaningRows("invoice discount only", QStringLiteral("60000x1"), 10000, 0, 2000, 0);
        // The invoice discount takes what the lines leave: only the surcharge is paid.
        addMeaningRows("discounts take everything, a surcharge stays", QStringLiteral("50000x1-5000"), 60000, 0, 10000, 0);
    }
    void createdUpdatedAndReadBack()
    {
        QFETCH(int, meaning);
        // Set once init has started the office for this row and before the first write, so that
        // create, update and both reads go by one meaning.
        office.server->store().setOrderReductionAmount(Meaning(meaning));
        const AccountConfig config = ownerStore();
        TablePosOrderState order = rowOrder();

        const auto created = wait(repository->createOrder(
            key, buildTablePosCreateOrderBody(config, table, order, sentInvoiceDiscount(order), QDate(2026, 12, 17))));
        QVERIFY(created);
        // A failed QCOMPARE returns from compareReadBack only; the check after it keeps the update
        // from running on a failed row.
        compareReadBack(order);
        if (QTest::currentTestFailed())
            return;

        // Another line, without a discount of its own.
        order.orderItems.append(brix::testing::numberedOrderLine(QStringLiteral("9"), QStringLiteral("Trà đá"),
                                                                 QStringLiteral("Ly"), 15000, 2));
        // The discount is worked out anew over the longer order: 10 % of 110.000 is now 11.000,
        // and the fixed 60.000 that was cut to 45.000 fits whole within 75.000.
        wait(repository->updateOrder(key, 1, created->orderId,
                                     buildTablePosUpdateOrderBody(config, table, true, order, sentInvoiceDiscount(order))));
        compareReadBack(order);
    }

    // An invoice opened for editing after it was saved, whichever meaning its back office
    // gives "reduction_amount": the same invoice discount, no surcharge made up of the lines'
    // discounts, the same tax.
    void editedInvoiceReadsBackItsDiscount_data()
    {
        addOrderColumns();
        addMeaningRows("two lines, 10 % off", QStringLiteral("20000x1,30000x2-5000"), 0, 10, 0, 0);
        addMeaningRows("a line discount and a fixed invoice discount", QStringLiteral("100000x1-5000"), 10000, 0, 0, 0);
        addMeaningRows("invoice discount below the lines'", QStringLiteral("40000x1-5000"), 3000, 0, 0, 0);
        addMeaningRows("with a surcharge", QStringLiteral("50000x2-4000"), 6000, 0, 8000, 0);
    }
    void editedInvoiceReadsBackItsDiscount()
    {
        QFETCH(int, meaning);
        const TablePosOrderState order = rowOrder();
        const double invoiceDiscount = sentInvoiceDiscount(order);

        TablePosInvoiceUpdate update;
        // Only an id, so the amounts loaded below come from what the payload builder writes.
        update.rawInvoice = Json{{"invoice_id", 5}};
        update.details = order.orderItems;
        update.subtotal = order.subtotalBeforeLineDiscount();
        update.lineDiscountTotal = update.subtotal - order.netSubtotal();
        update.invoiceDiscountAmount = invoiceDiscount;
        update.surchargeAmount = order.surchargeAmount;
        update.taxPercent = 8;
        // The surcharge is left out of the taxed amount and added afterwards: 100.000 − 4.000 −
        // 6.000 is 90.000, tax 7.200, and with the surcharge of 8.000 the grand total is 105.200.
        const double preTax = update.subtotal - update.lineDiscountTotal - invoiceDiscount;
        update.taxAmount = preTax * 8 / 100;
        update.grandTotal = preTax + order.surchargeAmount + update.taxAmount;
        Json invoice = buildTablePosInvoiceUpdatePayload(update);
        // The payload is changed by hand to the other meaning, in both spellings so that they
        // agree: 10.000 with a line discount of 5.000 becomes 15.000 and still has to load as
        // 10.000.
        if (Meaning(meaning) == Meaning::WithLineDiscounts) {
            invoice["reduction_amount"] = invoiceDiscount + update.lineDiscountTotal;
            invoice["reductionAmount"] = invoiceDiscount + update.lineDiscountTotal;
        }

        const PosInvoiceEditLoadResult loaded = PosInvoiceEditLoadResult::fromRawInvoice(invoice);
        QCOMPARE(loaded.invoiceDiscount, invoiceDiscount);
        QCOMPARE(loaded.surchargeAmount, order.surchargeAmount);
        QCOMPARE(loaded.taxPercent, 8.0);
    }
};

BRIX_TEST_CLASS(SalesOrderRoundTripTest)
#include "sales_order_round_trip_test.moc"
