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
#include "platform/time/timer_factory.h"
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
    // Whether a send, a sync run or a look of the worker still runs.
    bool quiet()
    {
        if (sync && sync->lock()->isHeld(key))
            return false;
        if (worker && worker->isBusy())
            return false;
        if (offline && offline->isOpen() && offline->currentAccountId() == key) {
            for (const OutboxEvent& event : offline->outboxStore()->unsent(key)) {
                if (OutboxStore::SendHold::isHeld(event.id))
                    return false;
            }
        }
        return true;
    }

    void cleanup()
    {
        // However the test ended, nothing of it runs into the next: with the back office
        // closed every request on its way fails at once, and what it ends is waited for
        // while everything it uses is still there.
        office.server->close();
        office.server->setTimerFactory(QtTimerFactory::instance());
        int calm = 0;
        const bool ended = QTest::qWaitFor([&] { return (calm = quiet() ? calm + 1 : 0) >= 5; }, 60000);
        offline->deleteDatabase(key);
        offline.reset();
        sync.reset();
        service.reset();
        preferences.reset();
        till.close();
        clock.reset();
        office.stop();
        QVERIFY2(ended, "a send, sync run or look of the test was still running at its end");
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

    // Only the back office's word deletes: its envelope with "success" true, a 204, or its
    // own envelope saying that it has no such order (a 404, or "success" false in a 2xx).
    // Anything else (a proxy's page, an empty answer, another shape, a refusal for another
    // reason) leaves the order paid, asked again after 5 s.
    void deletionOnlyOnTheBackOfficesWord_data()
    {
        QTest::addColumn<Failure>("answer");
        QTest::addColumn<bool>("missingAlready");
        QTest::addColumn<bool>("done");
        const QString notFound = QStringLiteral("Không tìm thấy đơn hàng");
        QTest::newRow("envelope") << Failure{} << false << true;
        QTest::newRow("204") << Failure{FakeReply::raw(QByteArray(), "application/json", 204)} << false << true;
        QTest::newRow("missing already: the back office's own answer") << Failure{} << true << true;
        QTest::newRow("JSON 404 envelope") << Failure::status(404, notFound) << false << true;
        QTest::newRow("200 success false, not found") << Failure::successFalse(notFound) << false << true;
        QTest::newRow("200 success false, not found in English")
            << Failure::successFalse(QStringLiteral("Order not found")) << false << true;
        QTest::newRow("200 success false, the order does not exist")
            << Failure::successFalse(QStringLiteral("Đơn hàng không tồn tại")) << false << true;
        QTest::newRow("200 success false, the order named by its code")
            << Failure::successFalse(QStringLiteral("Order DH.1.2 does not exist")) << false << true;
        QTest::newRow("404 envelope, no such order") << Failure::status(404, QStringLiteral("No such order")) << false << true;
        // Another record missing says nothing of the order: it stays paid, asked again.
        QTest::newRow("200 success false, the store does not exist")
            << Failure::successFalse(QStringLiteral("Cửa hàng không tồn tại")) << false << false;
        QTest::newRow("200 success false, the store not found")
            << Failure::successFalse(QStringLiteral("Không tìm thấy cửa hàng")) << false << false;
        QTest::newRow("200 success false, a unit price not found")
            << Failure::successFalse(QStringLiteral("Không tìm thấy đơn giá")) << false << false;
        QTest::newRow("200 success false, the table does not exist")
            << Failure::successFalse(QStringLiteral("Table does not exist")) << false << false;
        QTest::newRow("404 envelope, the store not found")
            << Failure::status(404, QStringLiteral("Location not found")) << false << false;
        QTest::newRow("404 envelope without words") << Failure::status(404, QString()) << false << false;
        QTest::newRow("HTML 404") << Failure::htmlPage(404) << false << false;
        QTest::newRow("empty 404") << Failure::text(QString(), 404) << false << false;
        QTest::newRow("404 of another shape") << Failure::body(Json{{"error", "Not Found"}}, 404) << false << false;
        QTest::newRow("404 text") << Failure::text(QStringLiteral("Not Found"), 404) << false << false;
        QTest::newRow("empty 200") << Failure::text(QString(), 200) << false << false;
        QTest::newRow("page") << Failure::htmlPage(200) << false << false;
        QTest::newRow("{}") << Failure::body(Json::object()) << false << false;
        QTest::newRow("refused") << Failure::successFalse(QStringLiteral("Đơn đang khoá")) << false << false;
        QTest::newRow("502") << Failure::status(502) << false << false;
    }
    void deletionOnlyOnTheBackOfficesWord()
    {
        QFETCH(Failure, answer);
        QFETCH(bool, missingAlready);
        QFETCH(bool, done);
        const QString orderId = openOrder();
        QCOMPARE(pay(orderId, QStringLiteral("DH.1.2")).result, InvoiceCreateDispatchResult::createdImmediately);
        if (missingAlready)
            QCOMPARE(office.server->store().remove("orders", "order_id", Json(orderId.toStdString())), 1);
        if (answer.reply)
            office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"), answer);
        worker->start(key);
        settleLooks();
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 1);
        QCOMPARE(ledger->contains(key, orderId), !done);
        if (done) {
            // Nothing more is asked of the back office for it, however long the till runs.
            for (const auto wait : SaleWorker::kRetryDelays) {
                clock->advance(wait);
                settleLooks();
            }
            QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 1);
            return;
        }
        clock->advance(SaleWorker::kRetryDelays.front());
        settleLooks();
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 2);
        QVERIFY(!ledger->contains(key, orderId));
        QVERIFY(!serverHolds(orderId));
    }

    // An order paid here is never paid again: another press (another screen, or the same
    // one after a restart) is refused before anything is recorded or sent, while its sale
    // waits, once it is stored and once the order is deleted, with the same lines or others.
    void anOrderPaidHereIsNeverPaidAgain()
    {
        const QString orderId = openOrder();
        const QString reference = QStringLiteral("DH.1.11");
        const auto refusedAgain = [&](const QString& otherReference) {
            try {
                service->recordInvoiceCreate(key, tableSaleBody(otherReference), otherReference, orderId);
            } catch (const OrderPaidAlready& paid) {
                return paid.orderId() == orderId;
            }
            return false;
        };
        RecordedInvoiceSale first = service->recordInvoiceCreate(key, tableSaleBody(reference), reference, orderId);
        QVERIFY(refusedAgain(reference));
        const InvoiceCreateOutcome stored = wait(service->sendRecordedInvoice(key, std::move(first)));
        QCOMPARE(stored.result, InvoiceCreateDispatchResult::createdImmediately);
        QVERIFY(refusedAgain(reference));
        QVERIFY(refusedAgain(reference + QStringLiteral("-X")));

        worker->start(key);
        settleLooks();
        QVERIFY(!serverHolds(orderId));
        QVERIFY(!ledger->contains(key, orderId));
        QVERIFY(ledger->paidHere(key, orderId));
        QVERIFY(refusedAgain(reference));
        QCOMPARE(invoicePosts(), 1);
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
        // The held answer comes in real time: waited for with a margin far beyond it.
        QTRY_VERIFY_WITH_TIMEOUT(!ledger->contains(key, second), 60000);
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

    // The first of the cashier's deadline and the back office's refusal decides the sale,
    // each in its own step: a refusal after the deadline keeps the sale listed as refused,
    // its order paid; a refusal first forgets it, and a later deadline changes nothing.
    void theFirstOfTheDeadlineAndTheRefusalDecides_data()
    {
        QTest::addColumn<bool>("deadlineFirst");
        QTest::newRow("deadline first") << true;
        QTest::newRow("refusal first") << false;
    }
    void theFirstOfTheDeadlineAndTheRefusalDecides()
    {
        QFETCH(bool, deadlineFirst);
        const QString orderId = openOrder();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                            Failure::status(422, QStringLiteral("Sản phẩm đã ngừng kinh doanh")));
        RecordedInvoiceSale sale = service->recordInvoiceCreate(key, tableSaleBody(QStringLiteral("DH.1.8")),
                                                               QStringLiteral("DH.1.8"), orderId);
        const QString eventId = sale.event.id;
        const auto decided = std::make_shared<SaleWait>();
        auto sending = service->sendRecordedInvoice(key, std::move(sale), decided);
        if (deadlineFirst)
            QVERIFY(decided->stopWaiting());
        const auto outcome = brix::testing::outcome<ServerException>(std::move(sending));
        QCOMPARE(decided->stopWaiting(), deadlineFirst);
        QCOMPARE(decided->stoppedWaiting(), deadlineFirst);
        QCOMPARE(outcome.error.has_value(), !deadlineFirst);
        QCOMPARE(ledger->contains(key, orderId), deadlineFirst);
        const auto refused = offline->outboxStore()->refused(key, QStringLiteral("invoice"));
        QCOMPARE(refused.size(), size_t(deadlineFirst ? 1 : 0));
        if (deadlineFirst) {
            QCOMPARE(outcome.value->result, InvoiceCreateDispatchResult::queuedForSync);
            QCOMPARE(refused.front().id, eventId);
            QCOMPARE(refused.front().paidOrderId, std::optional<QString>(orderId));
        } else {
            QVERIFY(!offline->outboxStore()->find(eventId));
        }
    }

    // The sale's own send waits for its answer while a scheduled run starts: the run sends
    // nothing of it, and the back office got the sale once.
    void aScheduledRunDuringAHeldPaymentSendsNothingTwice()
    {
        const QString orderId = openOrder();
        // Held on the test's clock: released when the test moves it, after the runs.
        office.server->setTimerFactory(*clock);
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

        clock->advance(std::chrono::seconds(5));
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
