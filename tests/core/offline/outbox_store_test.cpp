/*
 * Exercises the outbox store against a real database file: enqueueing, claiming due events for one
 * account, recording how a send ended, and putting interrupted sends back. An event normally goes
 * from pending to inflight by a claim, then to succeeded, failed or dead; a failed one can be
 * claimed again once its retry time has come. The tests act through the store and check through
 * raw record access, so they see what was written and not just what was returned. Time moves by
 * the fixture's fake clock, so retry delays need no waiting.
 */
#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_store.h"
#include "offline_test_support.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::DatabaseFixture;
using brix::testing::makeEvent;

namespace {

// Deriving from DatabaseFixture means db and clock exist before store and raw are built from them.
// raw opens the same "outbox" records without the store's rules, which lets tests inspect results
// and plant damaged entries.
struct OutboxFixture : DatabaseFixture {
    OutboxStore store{db, clock};
    RecordStore raw = db->store(QStringLiteral("outbox"));

    // The result of get is dereferenced without a check, so the id must already be stored; use
    // raw.contains when absence is a possible outcome.
    OutboxEvent stored(const QString& id) const { return OutboxEvent::fromJson(*raw.get(id)); }
    QString statusOf(const QString& id) const { return outboxStatusName(stored(id).status); }
};

QStringList eventIds(const std::vector<OutboxEvent>& events)
{
    QStringList ids;
    for (const auto& e : events)
        ids << e.id;
    return ids;
}

// Pads to three digits so that text order equals number order: 7 gives "e007" and 50 gives "e050".
// Without padding "e10" would sort before "e9".
QString eventId(int i) { return QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0')); }

}  // namespace

class OutboxStoreTest : public QObject {
    Q_OBJECT
private slots:
    void enqueuedEventIsCommittedWhenEnqueueReturns()
    {
        OutboxFixture f;
        const auto event = makeEvent("e1");
        f.store.enqueue(event);
        // A second connection sees it: nothing is left in an open transaction or a buffer.
        auto other = DocumentDatabase::open(f.db->filePath());
        QCOMPARE(OutboxEvent::fromJson(*other->store("outbox").get("e1")), event);
    }

    void enqueueInsideATransactionJoinsIt()
    {
        OutboxFixture f;
        try {
            // The exception leaves the caller's transaction after enqueue has returned. If enqueue
            // committed on its own, "e1" would survive the rollback and the contains check below
            // would find it.
            f.db->transaction([&] {
                f.store.enqueue(makeEvent("e1"));
                throw std::runtime_error("caller failed");
            });
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!f.raw.contains("e1"));
        // The same id goes in again outside a transaction, which shows that the rollback left the
        // store usable.
        f.store.enqueue(makeEvent("e1"));
        QVERIFY(f.raw.contains("e1"));
    }

    void claimTakesTheFiftyOldestDueEvents()
    {
        OutboxFixture f;
        // Enqueued newest first, so that the order comes from nextRetryAt and not from the ids.
        for (int i = 59; i >= 0; --i)
            f.store.enqueue(makeEvent(eventId(i), f.now() - 1000 + i));
        // The five events from here on each miss one condition for a claim: account, due time or
        // status. Four of them are dated 5000 seconds back, older than the sixty eligible ones, so
        // a missing filter would put them at the front of the first batch.
        f.store.enqueue(makeEvent("other-account", f.now() - 5000, "43"));
        f.store.enqueue(makeEvent("future", f.now() + 1));
        f.store.enqueue(makeEvent("succeeded", f.now() - 5000, "42", OutboxStatus::succeeded));
        f.store.enqueue(makeEvent("dead", f.now() - 5000, "42", OutboxStatus::dead));
        f.store.enqueue(makeEvent("inflight", f.now() - 5000, "42", OutboxStatus::inflight));

        const auto first = f.store.claimBatch("42");
        QCOMPARE(first.size(), size_t(50));
        // Event i is due at now - 1000 + i, so e000 is the oldest. Sixty are due and a batch stops
        // at fifty: e000 to e049 come first, e050 to e059 second, and the third claim finds
        // nothing because the earlier ones are now inflight.
        QCOMPARE(first.front().id, eventId(0));
        QCOMPARE(first.back().id, eventId(49));
        for (const auto& event : first) {
            QCOMPARE(event.status, OutboxStatus::inflight);
            QCOMPARE(event.updatedAt, f.now());
            // The returned copy must equal the stored record, so the change to inflight and the
            // new updatedAt are saved by the claim itself and not merely set on what the caller
            // receives.
            QCOMPARE(f.stored(event.id), event);
        }
        const auto second = f.store.claimBatch("42");
        QCOMPARE(eventIds(second).size(), 10);
        QCOMPARE(second.front().id, eventId(50));
        QVERIFY(f.store.claimBatch("42").empty());
        const QList<std::pair<QString, QString>> untouched{
            {"other-account", "pending"}, {"future", "pending"}, {"succeeded", "succeeded"},
            {"dead", "dead"}, {"inflight", "inflight"}};
        for (const auto& [id, status] : untouched)
            QCOMPARE(f.statusOf(id), status);
    }

    void equalRetryTimesAreClaimedInIdOrder()
    {
        OutboxFixture f;
        // Inserted out of order with the same retry time, so insertion order would give c, a, b;
        // the id has to break the tie.
        for (const QString id : {"c", "a", "b"})
            f.store.enqueue(makeEvent(id, f.now()));
        QCOMPARE(eventIds(f.store.claimBatch("42")), (QStringList{"a", "b", "c"}));
    }

    void failedEventComesBackWhenItsRetryIsDue()
    {
        OutboxFixture f;
        f.store.enqueue(makeEvent("e1"));
        f.store.claimBatch("42");
        f.store.failRetry("e1", QStringLiteral("NETWORK_ERROR"), QStringLiteral("No internet connection"), f.now() + 30);
        auto event = f.stored("e1");
        QCOMPARE(event.status, OutboxStatus::failed);
        QCOMPARE(event.retryCount, 1);
        QCOMPARE(event.nextRetryAt, f.now() + 30);
        // A failed event waiting for its retry does not count as pending, although a later claim
        // will take it.
        QCOMPARE(f.store.countPending("42"), 0);
        QVERIFY(f.store.claimBatch("42").empty());

        // Moves the clock to exactly nextRetryAt. The claim below succeeds, so an event is due at
        // its retry time and not a second later.
        f.advanceSeconds(30);
        QCOMPARE(eventIds(f.store.claimBatch("42")), QStringList{"e1"});
        f.store.failRetry("e1", std::nullopt, QStringLiteral("Server error"), f.now() + 60);
        event = f.stored("e1");
        QCOMPARE(event.retryCount, 2);
        QCOMPARE(event.lastErrorCode, QStringLiteral("NETWORK_ERROR"));  // not given: kept
        QCOMPARE(event.lastErrorMessage, QStringLiteral("Server error"));
    }

    void deadAndSucceededEventsStay()
    {
        OutboxFixture f;
        // Starts from a failed event with a retry count and a future retry time, so that the
        // checks after markDead can tell kept values from reset ones.
        auto failed = makeEvent("e1");
        failed.status = OutboxStatus::failed;
        failed.retryCount = 4;
        failed.nextRetryAt = f.now() + 500;
        f.store.enqueue(failed);
        f.advanceSeconds(10);
        f.store.markDead("e1", QStringLiteral("CONFLICT"), std::nullopt);
        auto event = f.stored("e1");
        QCOMPARE(event.status, OutboxStatus::dead);
        QCOMPARE(event.retryCount, 4);
        // The clock has moved ten seconds since the value was set, so subtracting ten recovers the
        // original time: set at T + 500, now at T + 10, expected (T + 10) - 10 + 500. markDead
        // leaves the schedule alone and changes updatedAt.
        QCOMPARE(event.nextRetryAt, f.now() - 10 + 500);
        QCOMPARE(event.lastErrorCode, QStringLiteral("CONFLICT"));
        QCOMPARE(event.updatedAt, f.now());

        f.store.enqueue(makeEvent("e2"));
        f.store.ackSuccess("e2");
        QCOMPARE(f.statusOf("e2"), QStringLiteral("succeeded"));
        // Recording an outcome for an unknown id neither throws nor creates a record: the count
        // below stays at the two events enqueued here.
        f.store.ackSuccess("missing");
        f.store.failRetry("missing", std::nullopt, std::nullopt, 0);
        f.store.markDead("missing", std::nullopt, std::nullopt);
        QCOMPARE(f.raw.count(), 2);
    }

    void resetPutsInflightEventsBack()
    {
        OutboxFixture f;
        QVERIFY(f.store.resetInflight("42").empty());
        for (int i = 0; i < 3; ++i)
            f.store.enqueue(makeEvent(eventId(i)));
        // Already inflight but under account 43, so a reset for account 42 must leave it as it is.
        f.store.enqueue(makeEvent("other", f.now(), "43", OutboxStatus::inflight));
        f.store.claimBatch("42");
        // Separates the time of the claim from the time of the reset; without it the updatedAt
        // check could pass on the value the claim wrote.
        f.advanceSeconds(5);
        QCOMPARE(f.store.resetInflight("42").size(), size_t(3));
        QCOMPARE(f.store.countPending("42"), 3);
        QCOMPARE(f.stored(eventId(0)).updatedAt, f.now());
        QCOMPARE(f.statusOf("other"), QStringLiteral("inflight"));
        // The three events are pending again after the first reset, so a second one finds nothing
        // to put back.
        QVERIFY(f.store.resetInflight("42").empty());
    }

    // An event whose send has not ended is taken by no run, whatever its status says (a
    // copy of it made while it was under way): two requests under one key at once.
    void aHeldEventIsNotClaimed()
    {
        OutboxFixture f;
        // Five seconds older than "free", so it would head the batch if the hold were ignored.
        f.store.enqueue(makeEvent("held", f.now() - 10));
        f.store.enqueue(makeEvent("free", f.now() - 5));
        {
            // The hold names just an event id and lasts as long as this object. The inner braces
            // matter: leaving them releases the event before the next claim.
            const OutboxStore::SendHold sending(QStringLiteral("held"));
            const auto claimed = f.store.claimBatch("42");
            QCOMPARE(claimed.size(), size_t(1));
            QCOMPARE(claimed.front().id, QStringLiteral("free"));
            QCOMPARE(f.statusOf("held"), QStringLiteral("pending"));
        }
        // "free" is inflight from the first claim, so the released "held" is the one event left to
        // take.
        const auto claimed = f.store.claimBatch("42");
        QCOMPARE(claimed.size(), size_t(1));
        QCOMPARE(claimed.front().id, QStringLiteral("held"));
    }

    void unreadableEventFailsTheWholeClaim_data()
    {
        QTest::addColumn<bool>("claim");
        QTest::newRow("claimBatch") << true;
        QTest::newRow("resetInflight") << false;
    }
    void unreadableEventFailsTheWholeClaim()
    {
        QFETCH(bool, claim);
        OutboxFixture f;
        // Each operation gets events in the status it looks for: pending for a claim, inflight for
        // a reset. With the wrong status the damaged event might not be selected at all.
        const auto status = claim ? OutboxStatus::pending : OutboxStatus::inflight;
        f.store.enqueue(makeEvent("a", f.now() - 10, "42", status));
        Json broken = makeEvent("b", f.now(), "42", status).toJson();
        broken["op"] = "upsert";
        // Written through raw because "upsert" has no matching OutboxOp and so cannot be built as
        // an event for enqueue. Its later retry time puts it after "a" in claim order, which means
        // a readable event precedes the failure.
        f.raw.put("b", broken);
        try {
            if (claim)
                f.store.claimBatch("42");
            else
                f.store.resetInflight("42");
            QFAIL("no error");
        } catch (const StateError& e) {
            QCOMPARE(e.message(), QStringLiteral("No element"));
        }
        QCOMPARE(f.stored("a").status, status);  // rolled back
    }

    // A refused sale tried again under its key: the new try answers for the key while the
    // refused one stays listed; once a try is stored, so is the refused one.
    void aStoredTryOfAKeyStoresItsRefusedTries()
    {
        OutboxFixture f;
        const QString key = QStringLiteral("invoice|create|42|12|DH.1");
        auto refused = makeEvent("01A", f.now(), "42", OutboxStatus::dead);
        refused.idempotencyKey = key;
        f.store.enqueue(refused);
        // Same key and status under account 43. It shows that both the lookup by key and the
        // update on success stay within one account.
        auto other = makeEvent("01Z", f.now(), "43", OutboxStatus::dead);  // another account's
        other.idempotencyKey = key;
        f.store.enqueue(other);
        QCOMPARE(f.store.findByKey("42", key)->id, QStringLiteral("01A"));

        // Within the same second: the later id is the later try.
        auto again = makeEvent("01B", f.now(), "42");
        again.idempotencyKey = key;
        f.store.enqueue(again);
        // Both tries carry the same time, so "01B" wins by its greater id. The refused list still
        // has "01A", because a new try does not hide the old refusal by itself.
        QCOMPARE(f.store.findByKey("42", key)->id, QStringLiteral("01B"));
        QCOMPARE(eventIds(f.store.refused("42", QStringLiteral("invoice"))), QStringList{"01A"});

        // A failed try settles nothing for the key, so "01A" stays dead here. It takes ackSuccess
        // on "01B" to turn both records to succeeded.
        f.store.failRetry("01B", QStringLiteral("NETWORK_ERROR"), std::nullopt, f.now() + 60);
        QCOMPARE(f.statusOf("01A"), QStringLiteral("dead"));
        f.store.ackSuccess("01B");
        QCOMPARE(f.statusOf("01B"), QStringLiteral("succeeded"));
        QCOMPARE(f.statusOf("01A"), QStringLiteral("succeeded"));
        QVERIFY(f.store.refused("42", QStringLiteral("invoice")).empty());
        QCOMPARE(f.statusOf("01Z"), QStringLiteral("dead"));
    }

    // What a rebuilt database keeps: every event the server did not store, refused ones
    // included, and the stored ones asked for.
    void notToForgetKeepsWhatIsNotStored()
    {
        OutboxFixture f;
        f.store.enqueue(makeEvent("pending", f.now() - 50));
        f.store.enqueue(makeEvent("inflight", f.now() - 40, "42", OutboxStatus::inflight));
        f.store.enqueue(makeEvent("failed", f.now() - 30, "42", OutboxStatus::failed));
        f.store.enqueue(makeEvent("dead", f.now() - 20, "42", OutboxStatus::dead));
        f.store.enqueue(makeEvent("stored", f.now() - 10, "42", OutboxStatus::succeeded));
        f.store.enqueue(makeEvent("awaited", f.now() - 5, "42", OutboxStatus::succeeded));
        f.store.enqueue(makeEvent("elsewhere", f.now(), "43", OutboxStatus::dead));
        // The expected order follows the retry times, from now - 50 up to now - 20. Without a
        // predicate the two succeeded events are dropped; with one, "awaited" is added at its own
        // place in time, last at now - 5, while "stored" stays out.
        QCOMPARE(eventIds(f.store.notToForget("42")), (QStringList{"pending", "inflight", "failed", "dead"}));
        QCOMPARE(eventIds(f.store.notToForget("42", [](const OutboxEvent& e) { return e.id == "awaited"; })),
                 (QStringList{"pending", "inflight", "failed", "dead", "awaited"}));
    }

    void countPendingIsPerAccount()
    {
        OutboxFixture f;
        f.store.enqueue(makeEvent("a"));
        f.store.enqueue(makeEvent("b", f.now() + 100));
        f.store.enqueue(makeEvent("c", f.now(), "43"));
        f.store.enqueue(makeEvent("d", f.now(), "42", OutboxStatus::failed));
        // "a" and "b" count, although "b" is not due for another 100 seconds: pending is judged by
        // status and not by retry time. "d" is left out because it is failed.
        QCOMPARE(f.store.countPending("42"), 2);
        QCOMPARE(f.store.countPending("43"), 1);
    }
    // A send's answer recorded after another one settled the event changes nothing: a
    // stored sale is never sent again, a refused one never retried unasked.
    void aStatusNeverGoesBack_data()
    {
        QTest::addColumn<QString>("settled");
        QTest::addColumn<QString>("late");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored, then a lost answer") << "succeeded" << "failRetry" << "succeeded";
        QTest::newRow("stored, then a refusal") << "succeeded" << "markDead" << "succeeded";
        QTest::newRow("refused, then a lost answer") << "dead" << "failRetry" << "dead";
        // The one row that leaves a settled status: a refused event may still become succeeded,
        // since the server's confirmation outweighs the earlier refusal. The superseded row with
        // the same call does not move.
        QTest::newRow("refused, then stored") << "dead" << "ackSuccess" << "succeeded";
        QTest::newRow("in flight, then a lost answer") << "inflight" << "failRetry" << "failed";
        QTest::newRow("in flight, then another write under its key") << "inflight" << "markSuperseded"
                                                                       << "superseded";
        QTest::newRow("superseded, then a lost answer") << "superseded" << "failRetry" << "superseded";
        QTest::newRow("superseded, then a refusal") << "superseded" << "markDead" << "superseded";
        QTest::newRow("superseded, then stored") << "superseded" << "ackSuccess" << "superseded";
        // Superseding takes effect on an event in flight, as a row above shows, but not on one
        // that already has an answer, be it succeeded or dead.
        QTest::newRow("stored, then another write under its key") << "succeeded" << "markSuperseded"
                                                                   << "succeeded";
        QTest::newRow("refused, then another write under its key") << "dead" << "markSuperseded" << "dead";
    }
    void aStatusNeverGoesBack()
    {
        QFETCH(QString, settled);
        QFETCH(QString, late);
        QFETCH(QString, expected);
        OutboxFixture f;
        f.store.enqueue(makeEvent("e1", f.now(), "42", outboxStatusFromName(settled)));
        // Maps the row's text to a store call. The last branch takes whatever is not matched
        // above, so a misspelt name in the table would run ackSuccess without complaint.
        if (late == QLatin1String("failRetry"))
            f.store.failRetry("e1", QStringLiteral("NETWORK_ERROR"), QStringLiteral("no answer"), f.now() + 60);
        else if (late == QLatin1String("markDead"))
            f.store.markDead("e1", QStringLiteral("409"), QStringLiteral("refused"));
        else if (late == QLatin1String("markSuperseded"))
            f.store.markSuperseded("e1");
        else
            f.store.ackSuccess("e1");
        QCOMPARE(f.statusOf("e1"), expected);
        // Nothing can be claimed whichever row ran. Even the row ending in failed passes, because
        // its retry was set 60 seconds ahead of the clock.
        QVERIFY(f.store.claimBatch("42").empty());
    }

    // A send under way in this process keeps its event in flight through a run's reset; the
    // events of a send that is gone (a stopped process) go back.
    void resetLeavesASendUnderWayInFlight()
    {
        OutboxFixture f;
        f.store.enqueue(makeEvent("held", f.now(), "42", OutboxStatus::inflight));
        f.store.enqueue(makeEvent("gone", f.now(), "42", OutboxStatus::inflight));
        {
            const OutboxStore::SendHold sending(QStringLiteral("held"));
            QCOMPARE(eventIds(f.store.resetInflight("42")), QStringList{"gone"});
            QCOMPARE(f.statusOf("held"), QStringLiteral("inflight"));
            // The reset made "gone" claimable again, and this claim puts it back in flight. That
            // is why the reset after the hold ends returns both events and not just "held".
            QCOMPARE(eventIds(f.store.claimBatch("42")), QStringList{"gone"});
        }
        QCOMPARE(eventIds(f.store.resetInflight("42")), (QStringList{"gone", "held"}));
    }

    // A table sale's record holds its paid order until the back office confirms the order
    // deleted, whatever the sale's state; a rebuilt database keeps it until then.
    void aPaidOrderIsOwedUntilItsDeletion()
    {
        OutboxFixture f;
        OutboxEvent sale = makeEvent("sale", f.now(), "42", OutboxStatus::inflight);
        sale.paidOrderId = QStringLiteral("ORD1");
        f.store.enqueue(sale);
        // An event without a paid order, there to show that the lookups below select by
        // paidOrderId and not simply by account.
        f.store.enqueue(makeEvent("other", f.now()));
        QCOMPARE(eventIds(f.store.paidOrdersAwaitingDeletion("42")), QStringList{"sale"});
        f.store.ackSuccess("sale");
        QCOMPARE(f.store.paidOrderAwaitingDeletion("42", QStringLiteral("ORD1"))->id, QStringLiteral("sale"));
        // The sale is succeeded by now and would normally be dropped; the outstanding order keeps
        // it in the list. Retry times are equal, so the ids give the order.
        QCOMPARE(eventIds(f.store.notToForget("42")), (QStringList{"other", "sale"}));
        // The sale's record already carries ORD1, so noting the order again must not add a second
        // record for it.
        f.store.notePaidOrder("42", 12, QStringLiteral("ORD1"));
        QCOMPARE(f.store.paidOrdersAwaitingDeletion("42").size(), size_t(1));

        QVERIFY(f.store.markPaidOrderDeleted("42", QStringLiteral("ORD1")));
        QVERIFY(!f.store.paidOrderAwaitingDeletion("42", QStringLiteral("ORD1")));
        QVERIFY(f.store.paidOrdersAwaitingDeletion("42").empty());
        QCOMPARE(eventIds(f.store.notToForget("42")), QStringList{"other"});
        // The first call returned true because it cleared an outstanding order; with nothing left
        // to clear, the repeat returns false.
        QVERIFY(!f.store.markPaidOrderDeleted("42", QStringLiteral("ORD1")));

        // An order paid without a record of its sale here gets one of its own, never sent.
        f.store.notePaidOrder("42", 12, QStringLiteral("ORD2"));
        const auto noted = f.store.paidOrderAwaitingDeletion("42", QStringLiteral("ORD2"));
        // Must precede the dereference below: QVERIFY leaves the test when no record was found.
        QVERIFY(noted);
        // Being stored as succeeded is what keeps the noted record from being sent: it adds
        // nothing to the unsent count, and the claim skips it.
        QCOMPARE(noted->status, OutboxStatus::succeeded);
        QCOMPARE(f.store.countUnsent("42", QStringLiteral("paidOrder")), 0);
        QVERIFY(f.store.claimBatch("42").size() == 1);  // "other" only
    }
};

BRIX_TEST_CLASS(OutboxStoreTest)
#include "outbox_store_test.moc"
