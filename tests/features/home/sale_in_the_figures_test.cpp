/*
 * Pays one table sale through the outbox service and checks that the back office's figures move by
 * exactly that sale. The test reads the day's dashboard, history and payment report first, records
 * the sale, then reads them again and compares the differences, since the demo data already holds
 * invoices for that day. init() builds the chain of clock, offline store, sync API, sync module
 * and outbox on top of a signed-in office, and cleanup() takes it down in nearly the reverse
 * order. A final step sends the same sale again under its idempotency key to show that it is
 * counted once.
 */
#include "core/offline/offline_module.h"
#include "core/offline/outbox_event.h"
#include "core/offline/ulid_generator.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "features/home/presentation/providers/overview_date_presets.h"
#include "sales/data/invoice_api_readers.h"
#include "sales/data/invoice_bodies.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/table_sale_payment.h"
#include "sales/history/domain/repositories/invoice_repository.h"
#include "sales/history/providers/invoice_providers.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>

using namespace brix;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// Sunday 13 December 2026 of the demo week, in the evening, after its last fixture sale.
const QDateTime kSaleTime(QDate(2026, 12, 13), QTime(20, 15), QTimeZone::systemTimeZone());

// Builds one order line. The unit id is the product id with a "1" appended, so product "107" gets
// unit "1071". The texts are read as UTF-8 because the names carry Vietnamese letters.
PosOrderItem line(const char* id, const char* name, const char* code, double price, double quantity)
{
    PosOrderItem item;
    item.productId = QString::fromUtf8(id);
    item.productName = QString::fromUtf8(name);
    item.productCode = QString::fromUtf8(code);
    item.productType = QStringLiteral("1");
    item.unitName = QStringLiteral("Ly");
    item.productUnitId = QString::fromUtf8(id) + QStringLiteral("1");
    item.price = price;
    item.quantity = quantity;
    return item;
}

double overviewQuantityOf(const OverviewSnapshot& snapshot, const QString& name)
{
    for (const OverviewTopProduct& product : snapshot.topProducts) {
        if (product.name == name)
            return product.quantity;
    }
    // A product missing from the best sellers counts as 0, so the comparison before and after the
    // sale also works if the product wasn't listed earlier.
    return 0;
}

// The payment report's row of a payment type: {invoice count, amount}.
std::pair<double, double> paymentReportRow(const Json& reply, const char* type)
{
    for (const Json& row : reply.value("data", Json::array())) {
        // The id is compared as a JSON string, so a row carrying the number 1 would not match "1".
        // A missing row, or a reply without "data", gives {0, 0}.
        if (row.value("payment_type_id", Json()) == Json(type))
            return {row.value("invoice_count", 0.0), row.value("amount", 0.0)};
    }
    return {0, 0};
}

}  // namespace

// A sale paid at a table of the demo reaches the back office's own figures at once: the
// dashboard of the day, the sales history's search and the reports.
class SaleInTheFiguresTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    const QString key = SignedInOwnerBackOffice::kAccountKey;
    // The modules below are built from *clock, so it is created first and released after them.
    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> outbox;

    OverviewSnapshot figuresOfTheDay()
    {
        // Selects the day the way the app does, with the preset first and then the range. The
        // clock stands at kSaleTime, so today is 13 December.
        applyOverviewDateFilter(
            OverviewDatePreset::today,
            [this](OverviewDatePreset preset) { office.container->notifier(overviewDatePresetProvider)->set(preset); },
            [this](OverviewDateRange range) { office.container->notifier(overviewDateRangeProvider)->set(range); },
            *clock);
        // The second call in a test sets the same preset and range as the first, so the figures
        // are refreshed explicitly before they are read.
        auto refresh = office.container->notifier(overviewControllerProvider)->refresh();
        wait(std::move(refresh));
        return wait(office.container->readFuture(overviewControllerProvider));
    }

    QList<sales_history::InvoiceSummary> historyOfTheDay(const std::optional<QString>& query = std::nullopt)
    {
        const auto repository = office.container->read(invoiceRepositoryProvider);
        // Covers the day from 00:00:00 to 23:59:59. Without a query it returns the whole day; with
        // one, the matching invoices.
        return wait(repository->searchInvoices(key, SignedInOwnerBackOffice::kLocationId,
                                               QDateTime(kSaleTime.date(), QTime(0, 0)),
                                               QDateTime(kSaleTime.date(), QTime(23, 59, 59)), query));
    }

    Json paymentReportOfTheDay()
    {
        // The dates are written out here and must agree with kSaleTime; moving that constant to
        // another day means changing them too.
        const Json body{{"locationId", SignedInOwnerBackOffice::kLocationId},
                        {"params",
                         {{"filter",
                           {{"invoice_date",
                             {{"greaterEqual", "2026-12-13 00:00:00"}, {"lessEqual", "2026-12-13 23:59:59"}}}}}}}};
        return wait(office.registry()->clientFor(key)->post(QStringLiteral("/api/report/revenue/report2-payment"),
                                                            body))
            .data;
    }

    // Three iced Bạc xỉu and a flan at Bàn 101, paid 200.000 đ in cash, as the order
    // panel writes and sends it.
    OrderInvoicePayloadInputs sale() const
    {
        OrderInvoicePayloadInputs in;
        in.accountId = SignedInOwnerBackOffice::kAccountId;
        in.accountNo = QStringLiteral("ACC-1001");
        in.locationId = SignedInOwnerBackOffice::kLocationId;
        in.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        in.orderFullname = QStringLiteral("Nguyễn Minh Chủ");
        in.table = PosTable{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1};
        in.areaId = QStringLiteral("1");
        in.areaName = QStringLiteral("Tầng trệt");
        // Three at 29000 and one at 15000 make 87000 + 15000 = 102000, the total stated below. The
        // test's expected differences repeat these numbers, so they have to change together.
        in.details = {line("107", "Bạc xỉu", "CF03", 29000, 3), line("108", "Bánh flan", "BN01", 15000, 1)};
        in.referenceCode = saleReferenceCode(key, kSaleTime);
        in.subtotal = 102000;
        in.grandTotal = 102000;
        // Must fall on the day the figures are read for. The format keeps whole seconds, which is
        // enough for kSaleTime to come back unchanged.
        in.invoiceDate = kSaleTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return in;
    }

private slots:
    void init()
    {
        QVERIFY(office.start());
        office.chooseStoreAsOwner();
        clock = std::make_unique<FakeClock>(kSaleTime);
        offline = std::make_shared<OfflineModule>(*clock);
        // Removes what an interrupted run may have left, so no old outbox event is sent along with
        // this sale.
        offline->deleteDatabase(key);
        syncApi = std::make_shared<BrixSyncApi>(office.registry(), *clock);
        sync = std::make_shared<SyncModule>(syncApi, offline, *clock, *clock);
        outbox = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, *clock);
        // Opened beforehand, so that no scheduled sync runs beside the test.
        offline->openForAccount(key);
        sync->ensureEngineInitialized();
    }
    void cleanup()
    {
        // A sync may still hold the account's lock; it has to finish before the objects it uses
        // are released.
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        outbox.reset();
        sync->dispose();
        sync.reset();
        syncApi.reset();
        // The database is closed before its file is deleted, and the clock goes after the modules
        // built from it.
        offline->closeCurrent();
        offline->deleteDatabase(key);
        offline.reset();
        clock.reset();
        office.stop();
    }

    void aTableSaleIsInTheDaysFiguresHistoryAndReports()
    {
        const OverviewSnapshot before = figuresOfTheDay();
        const qsizetype historyBefore = historyOfTheDay().size();
        const Json reportBefore = paymentReportOfTheDay();
        // Makes sure the demo day has sales of its own, so the comparisons start from real figures
        // and not from an empty dashboard.
        QVERIFY(before.invoiceCount > 0);

        // 200000 is the cash handed over, not the price. The differences checked below are 102000,
        // so counting the tendered amount as revenue would fail.
        const TableSalePaymentResult paid = wait(recordTableSalePayment(
            outbox, key, TableSalePaymentChoice{OrderPaymentMethod::cash, 200000, std::nullopt}, sale()));
        QVERIFY(!paid.refusal);
        // The back office has answered already and the sale isn't just waiting in the queue, so
        // the figures can be read straight away.
        QCOMPARE(paid.outcome.result, InvoiceCreateDispatchResult::createdImmediately);
        QVERIFY(paid.outcome.invoice);
        // Taken from the invoice the back office returned, and used below to recognise the sale in
        // the dashboard and the history.
        const QString code = QString::fromStdString((*paid.outcome.invoice)["invoice_code"].get<std::string>());

        // The dashboard of the day: one more invoice, its amount in the revenue and in cash,
        // its products among the best sellers, and it is the newest invoice.
        const OverviewSnapshot after = figuresOfTheDay();
        QCOMPARE(after.invoiceCount, before.invoiceCount + 1);
        QCOMPARE(after.revenueTotal, before.revenueTotal + 102000);
        QCOMPARE(after.cash.count, before.cash.count + 1);
        QCOMPARE(after.cash.amount, before.cash.amount + 102000);
        QCOMPARE(overviewQuantityOf(after, QStringLiteral("Bạc xỉu")),
                 overviewQuantityOf(before, QStringLiteral("Bạc xỉu")) + 3);
        QVERIFY(!after.recentInvoices.isEmpty());
        // The sale comes first because kSaleTime is later than the day's last fixture sale.
        QCOMPARE(after.recentInvoices.first().code, code);
        QCOMPARE(after.recentInvoices.first().date, std::optional(kSaleTime));
        QCOMPARE(after.recentInvoices.first().status, OverviewInvoiceStatus::paid);

        // The sales history: the day holds one more invoice, found by its code with its
        // total and payment.
        QCOMPARE(historyOfTheDay().size(), historyBefore + 1);
        const auto found = historyOfTheDay(code);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().invoiceNumber, code);
        QCOMPARE(found.first().grandTotal, 102000.0);
        QCOMPARE(found.first().mainPaymentMethod, std::optional(sales_history::PaymentMethod::cash));

        // The payment methods report counts it under cash.
        const auto [cashCountBefore, cashAmountBefore] = paymentReportRow(reportBefore, "1");
        const auto [cashCount, cashAmount] = paymentReportRow(paymentReportOfTheDay(), "1");
        // The count grows by one and the amount by 102000, both relative to the row read before
        // the sale.
        QCOMPARE(cashCount, cashCountBefore + 1);
        QCOMPARE(cashAmount, cashAmountBefore + 102000);

        // Pushed again under its key, as the sync sends a sale it holds no answer for: the back
        // office answers the invoice it stored, and the day counts the sale once.
        const RecordedRequest sent = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).last();
        OutboxEvent resend;
        // The event gets a new id, while the payload and the idempotency key are copied from the
        // request already sent. That leaves the key to tie the two requests together.
        resend.id = UlidGenerator::generate();
        resend.accountId = key;
        resend.entity = QStringLiteral("invoice");
        resend.entityId = resend.id;
        resend.payload = sent.jsonBody();
        resend.idempotencyKey = sent.header(QStringLiteral("Idempotency-Key"));
        const SyncApiResponse again = wait(syncApi->sendOutbox(resend));
        QVERIFY(again.success && again.data);
        const std::optional<Json> stored = extractInvoiceFromApiResponse(*again.data);
        QVERIFY(stored);
        // The same invoice_id shows that the stored invoice was returned and no second one
        // created; the count below confirms it in the day's figures.
        QCOMPARE((*stored)["invoice_id"], (*paid.outcome.invoice)["invoice_id"]);
        QCOMPARE(figuresOfTheDay().invoiceCount, after.invoiceCount);
    }
};

BRIX_TEST_CLASS(SaleInTheFiguresTest)
#include "sale_in_the_figures_test.moc"
