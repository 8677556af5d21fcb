// A sale's life from the till to the back office, with no selling screen: recorded with the
// order it pays, sent by one sender at a time, acknowledged, and its paid order deleted by
// the account's worker on the back office's word only. Paid orders kept by an older version
// in the preferences are moved into the sales' records and still honoured.

#include "core/exceptions/app_exception.h"
#include "core/offline/offline_db_provider.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/document_database.h"
#include "platform/time/fake_clock.h"
#include "backoffice/fake_back_office.h"
#include "table_sale_till.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <stdexcept>
#include <vector>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::TableSaleTill;
using brix::testing::tableSaleBody;
using brix::testing::wait;

namespace {

const QString kLegacyPaidOrdersKey = QStringLiteral("pos.paidOrdersAwaitingDeletion");

}  // namespace

class SaleLifeTest : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    std::unique_ptr<FakeClock> clock;
    TableSaleTill till;
    SignedInOwnerBackOffice& office = till.office;
    const QString key = till.key;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> service;
    std::shared_ptr<PreferencesStore> preferences;
    SaleWorker* worker = nullptr;
    PaidOrderLedger* ledger = nullptr;

    QString openOrder() { return till.openOrder(); }
    bool serverHolds(const QString& orderId)
    {
        return office.server->store().find("orders", "order_id", Json(orderId.toStdString())) != nullptr;
    }
    int invoicePosts() { return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).size(); }
    // Recorded with the order it pays, then sent: how the payment of a table records a sale.
    InvoiceCreateOutcome pay(const QString& orderId, const QString& reference)
    {
        RecordedInvoiceSale sale = service->recordInvoiceCreate(key, tableSaleBody(reference), reference, orderId);
        return wait(service->sendRecordedInvoice(key, std::move(sale)));
    }
    void settleLooks() { QTRY_VERIFY(!worker->isBusy()); }

private slots:
    void init()
    {
        QVERIFY(root.isValid());
        AppPaths::setOverrideRoot(root.path());
        QVERIFY(office.start());
        clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        till.open(root.filePath(QStringLiteral("prefs.json")), *clock, *clock);
        offline = till.offline;
        sync = till.sync;
        service = till.service;
        preferences = till.preferences;
        worker = till.worker.get();
        ledger = till.ledger.get();
    }
    void cleanup()
    {
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        offline->deleteDatabase(key);
        offline.reset();
        sync.reset();
        service.reset();
        preferences.reset();
        till.close();
        clock.reset();
        office.stop();
    }

    // No selling screen: a sale queued while the back office was away is sent by a push;
    // within one look of the worker after that its paid order is deleted on the back office.
    void paidOrderGoesWithinSecondsOfItsSaleWithTheScreenClosed()
    {
        const QString orderId = openOrder();
        QVERIFY(!orderId.isEmpty());
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::status(503),
                            FakeBackOffice::Always);
        const InvoiceCreateOutcome queued = pay(orderId, QStringLiteral("DH.1.1"));
        QCOMPARE(queued.result, InvoiceCreateDispatchResult::queuedForSync);
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        QVERIFY(ledger->contains(key, orderId));
        QCOMPARE(ledger->pendingSale(key, orderId), queued.eventId);

        worker->start(key);
        settleLooks();
        clock->advance(SaleWorker::kCheckInterval);
        settleLooks();
        // The back office holds no invoice yet: the order is the sale's only trace there.
        QVERIFY(serverHolds(orderId));
        QVERIFY(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).isEmpty());

        // Back again; the sale goes once its retry time has come.
        office.server->clearFailures();
        clock->advance(std::chrono::hours(1));
        settleLooks();
        QVERIFY(serverHolds(orderId));
        wait(sync->pushOnly(key));
        QCOMPARE(offline->outboxStore()->find(queued.eventId)->status, OutboxStatus::succeeded);
        QVERIFY(ledger->contains(key, orderId));
        QSignalSpy deleted(worker, &SaleWorker::paidOrderDeleted);
        clock->advance(SaleWorker::kCheckInterval);
        QTRY_COMPARE(deleted.size(), 1);
        QVERIFY(!serverHolds(orderId));
        QVERIFY(!ledger->contains(key, orderId));
        QVERIFY(ledger->ordersOf(key).isEmpty());
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 1);
    }

    // Only the back office's word deletes: its envelope with "success" true, a 204, or the
    // order missing already. Anything else leaves the order paid, asked again after 5 s.
    void deletionOnlyOnTheBackOfficesWord_data()
    {
        QTest::addColumn<Failure>("answer");
        QTest::addColumn<bool>("done");
        QTest::newRow("envelope") << Failure{} << true;
        QTest::newRow("204") << Failure{FakeReply::raw(QByteArray(), "application/json", 204)} << true;
        QTest::newRow("empty 200") << Failure::text(QString(), 200) << false;
        QTest::newRow("page") << Failure::htmlPage(200) << false;
        QTest::newRow("refused") << Failure::successFalse(QStringLiteral("Đơn đang khoá")) << false;
        QTest::newRow("502") << Failure::status(502) << false;
    }
    void deletionOnlyOnTheBackOfficesWord()
    {
        QFETCH(Failure, answer);
        QFETCH(bool, done);
        const QString orderId = openOrder();
        QCOMPARE(pay(orderId, QStringLiteral("DH.1.2")).result, InvoiceCreateDispatchResult::createdImmediately);
        if (answer.reply)
            office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"), answer);
        worker->start(key);
        settleLooks();
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 1);
        QCOMPARE(ledger->contains(key, orderId), !done);
        if (done)
            return;
        clock->advance(SaleWorker::kRetryDelays.front());
        settleLooks();
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 2);
        QVERIFY(!ledger->contains(key, orderId));
        QVERIFY(!serverHolds(orderId));
    }

    // A listener of the deletions that fails neither keeps the worker busy (later sales and
    // deletions would wait for a restart) nor stops the other paid orders of the look.
    void aThrowingListenerLeavesTheWorkerFree()
    {
        const QString first = openOrder();
        const QString second = openOrder();
        QCOMPARE(pay(first, QStringLiteral("DH.1.8")).result, InvoiceCreateDispatchResult::createdImmediately);
        QCOMPARE(pay(second, QStringLiteral("DH.1.9")).result, InvoiceCreateDispatchResult::createdImmediately);
        QStringList heard;
        QObject listener;
        connect(worker, &SaleWorker::paidOrderDeleted, &listener, [&heard](const QString&, const QString& orderId) {
            heard << orderId;
            throw std::runtime_error("the floor could not reload");
        });
        worker->start(key);
        QTRY_COMPARE(heard.size(), 2);
        settleLooks();
        QVERIFY(!serverHolds(first));
        QVERIFY(!serverHolds(second));
        QVERIFY(!ledger->contains(key, first));
        QVERIFY(!ledger->contains(key, second));

        // The next sale's order goes at the next look.
        const QString third = openOrder();
        QCOMPARE(pay(third, QStringLiteral("DH.1.10")).result, InvoiceCreateDispatchResult::createdImmediately);
        clock->advance(SaleWorker::kCheckInterval);
        QTRY_COMPARE(heard.size(), 3);
        settleLooks();
        QVERIFY(!serverHolds(third));
    }

    // A paid order the back office keeps refusing to delete is asked again after each wait
    // of kRetryDelays, then after every last one, never sooner, and never given up.
    void deletionsBackOffAndNeverStop()
    {
        const QString orderId = openOrder();
        QCOMPARE(pay(orderId, QStringLiteral("DH.1.6")).result, InvoiceCreateDispatchResult::createdImmediately);
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                            Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        const auto deletes = [&] {
            return office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size();
        };
        worker->start(key);
        settleLooks();
        QCOMPARE(deletes(), 1);
        std::vector<std::chrono::milliseconds> waits = SaleWorker::kRetryDelays;
        waits.push_back(SaleWorker::kRetryDelays.back());
        waits.push_back(SaleWorker::kRetryDelays.back());
        qsizetype asked = 1;
        for (const auto wait : waits) {
            // Nothing before the wait is over (looks every interval meanwhile).
            for (auto passed = SaleWorker::kCheckInterval; passed < wait; passed += SaleWorker::kCheckInterval) {
                clock->advance(SaleWorker::kCheckInterval);
                settleLooks();
            }
            QCOMPARE(deletes(), asked);
            clock->advance(SaleWorker::kCheckInterval);
            settleLooks();
            QCOMPARE(deletes(), ++asked);
        }
        QVERIFY(ledger->contains(key, orderId));
        QVERIFY(serverHolds(orderId));
        office.server->clearFailures();
        clock->advance(SaleWorker::kRetryDelays.back());
        settleLooks();
        QVERIFY(!ledger->contains(key, orderId));
        QVERIFY(!serverHolds(orderId));
    }

    // A look asked for while another is under way (a sale stored just after that one read
    // the outbox) follows it at once, not at the next interval.
    void aLookAskedDuringAnotherFollowsIt()
    {
        const QString first = openOrder();
        const QString second = openOrder();
        QCOMPARE(pay(first, QStringLiteral("DH.1.7")).result, InvoiceCreateDispatchResult::createdImmediately);
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"), Failure::delay(2000));
        worker->start(key);
        QVERIFY(worker->isBusy());
        QCOMPARE(pay(second, QStringLiteral("DH.1.8")).result, InvoiceCreateDispatchResult::createdImmediately);
        QVERIFY(worker->isBusy());
        worker->checkNow();
        QTRY_VERIFY(!ledger->contains(key, second));
        settleLooks();
        QVERIFY(!ledger->contains(key, first));
        QVERIFY(!serverHolds(first));
        QVERIFY(!serverHolds(second));
    }

    // A sale the back office refuses while the cashier waits is forgotten with its record:
    // its order is open again, and the worker never deletes it.
    void aRefusedSaleLeavesItsOrderOpen()
    {
        const QString orderId = openOrder();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                            Failure::status(422, QStringLiteral("Sản phẩm đã ngừng kinh doanh")));
        RecordedInvoiceSale sale = service->recordInvoiceCreate(key, tableSaleBody(QStringLiteral("DH.1.9")),
                                                               QStringLiteral("DH.1.9"), orderId);
        QVERIFY(ledger->contains(key, orderId));
        const auto refused = brix::testing::outcome<ServerException>(
            service->sendRecordedInvoice(key, std::move(sale)));
        QVERIFY(refused.error.has_value());
        QVERIFY(!ledger->contains(key, orderId));
        worker->start(key);
        settleLooks();
        clock->advance(std::chrono::minutes(10));
        settleLooks();
        QVERIFY(serverHolds(orderId));
        QVERIFY(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).isEmpty());
    }

    // The sale's own send waits for its answer while a scheduled run starts: the run sends
    // nothing of it, and the back office got the sale once.
    void aScheduledRunDuringAHeldPaymentSendsNothingTwice()
    {
        const QString orderId = openOrder();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(5000));
        RecordedInvoiceSale sale = service->recordInvoiceCreate(key, tableSaleBody(QStringLiteral("DH.1.3")),
                                                               QStringLiteral("DH.1.3"), orderId);
        const QString eventId = sale.event.id;
        auto sending = service->sendRecordedInvoice(key, std::move(sale));
        QTRY_COMPARE(invoicePosts(), 1);
        wait(sync->engine()->syncNow(key));
        wait(sync->pushOnly(key));
        QCOMPARE(invoicePosts(), 1);
        QCOMPARE(offline->outboxStore()->find(eventId)->status, OutboxStatus::inflight);

        const InvoiceCreateOutcome outcome = wait(std::move(sending));
        QCOMPARE(outcome.result, InvoiceCreateDispatchResult::createdImmediately);
        QCOMPARE(invoicePosts(), 1);
        QCOMPARE(offline->outboxStore()->find(eventId)->status, OutboxStatus::succeeded);
        QVERIFY(ledger->contains(key, orderId));
    }

    // Paid orders an older version kept in the preferences: each is honoured, moved into the
    // records, and the preferences let go of them. A sale that is no longer in the outbox
    // was refused and forgotten: its order is open again, nothing waits for it.
    void paidOrdersOfAnOlderVersionAreMovedIntoTheRecords()
    {
        const auto outbox = offline->outboxStore();
        // A queued sale written before the record kept its order.
        OutboxEvent queued = service->buildCreateEvent(key, tableSaleBody(QStringLiteral("DH.1.4")), QStringLiteral("DH.1.4"));
        outbox->enqueue(queued);
        QVERIFY(!ledger->contains(key, QStringLiteral("ORD-QUEUED")));
        preferences->setStringList(kLegacyPaidOrdersKey, {QStringLiteral("1|1|ORD-STORED"),
                                                    QStringLiteral("1|1|ORD-QUEUED|") + queued.id,
                                                    QStringLiteral("1|1|ORD-REFUSED|01JNOSUCHSALE0000000"),
                                                    QStringLiteral("2|1|ORD-OTHER")});

        PaidOrderLedger reading(preferences, offline);
        QVERIFY(reading.contains(key, QStringLiteral("ORD-STORED")));
        QVERIFY(reading.contains(key, QStringLiteral("ORD-QUEUED")));
        QVERIFY(!reading.contains(key, QStringLiteral("ORD-REFUSED")));
        QCOMPARE(reading.pendingSale(key, QStringLiteral("ORD-QUEUED")), queued.id);
        QCOMPARE(reading.pendingSale(key, QStringLiteral("ORD-STORED")), QString());
        QCOMPARE(preferences->getStringList(kLegacyPaidOrdersKey).value_or(QStringList()),
                 QStringList{QStringLiteral("2|1|ORD-OTHER")});
        QCOMPARE(outbox->find(queued.id)->paidOrderId, std::optional(QStringLiteral("ORD-QUEUED")));
        QCOMPARE(outbox->paidOrdersAwaitingDeletion(key).size(), size_t(2));
        // A rebuilt database keeps both: their orders are still owed.
        QCOMPARE(outbox->notToForget(key).size(), size_t(2));

        // A record of an older version that held the order but not its deletion.
        OutboxEvent older = queued;
        older.id = QStringLiteral("01JOLDERSALE00000000");
        older.idempotencyKey = QStringLiteral("invoice|create|1|1|DH.1.5");
        older.status = OutboxStatus::succeeded;
        older.paidOrderId = QStringLiteral("ORD-OLDER");
        Json raw = older.toJson();
        raw.erase("paidOrderDeleted");
        offline->closeCurrent();
        {
            auto database = DocumentDatabase::open(OfflineDbProvider::databasePath(key));
            database->store(QStringLiteral("outbox")).put(older.id, raw);
        }
        offline->openForAccount(key);
        QVERIFY(reading.contains(key, QStringLiteral("ORD-OLDER")));
        QCOMPARE(reading.ordersOf(key).size(), 3);
    }
};

BRIX_TEST_CLASS(SaleLifeTest)

#include "sale_life_test.moc"
