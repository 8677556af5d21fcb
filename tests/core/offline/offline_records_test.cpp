/*
 * Checks how the offline records turn into JSON and back: the document, the outbox event and the
 * sync cursor. Tests start from a JSON literal or from a makeEvent record, often damage one field,
 * and then compare the parsed result or expect an exception. Damage is treated unevenly, and the
 * tests pin that: an unreadable sync state falls back to dirty, while a wrongly typed field or an
 * unknown op or status throws. Nothing here opens a database.
 */
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_document.h"
#include "core/offline/outbox_event.h"
#include "core/offline/sync_state_cursor.h"
#include "offline_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::makeEvent;

namespace {

// Builds a document that is valid apart from what the caller passes in. The default meta leaves
// out "deleted", so a test using it also exercises reading a document without that key.
Json documentJson(const Json& sync, const Json& meta = Json::parse(R"({"accountId":"42","createdAt":1700000000,"updatedAt":1700000001})"))
{
    return Json{{"id", "7"}, {"entity", "product"}, {"data", {{"name", "Trà đào"}}}, {"meta", meta}, {"sync", sync}};
}

}  // namespace

class OfflineRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void syncStateIsReadByExactName_data()
    {
        QTest::addColumn<QString>("sync");
        QTest::addColumn<int>("state");
        QTest::newRow("synced") << R"({"state":"synced"})" << int(SyncState::synced);
        QTest::newRow("pendingDelete") << R"({"state":"pendingDelete"})" << int(SyncState::pendingDelete);
        // The match is case-sensitive: "SYNCED" is not "synced", so it lands on dirty, the same
        // fallback as for null, a missing key or an unknown name. None of these rows throws.
        QTest::newRow("capitals") << R"({"state":"SYNCED"})" << int(SyncState::dirty);
        QTest::newRow("null") << R"({"state":null})" << int(SyncState::dirty);
        QTest::newRow("missing") << R"({})" << int(SyncState::dirty);
        QTest::newRow("unknown") << R"({"state":"gone"})" << int(SyncState::dirty);
    }
    void syncStateIsReadByExactName()
    {
        QFETCH(QString, sync);
        QFETCH(int, state);
        const auto document = OfflineDocument::fromJson(documentJson(Json::parse(toStd(sync))));
        QCOMPARE(int(document.sync.state), state);
    }

    void documentIsWrittenWithEveryKeyInOrder()
    {
        const auto document = OfflineDocument::fromJson(documentJson(Json::object()));
        // The input meta had no "deleted" key, so this false comes from the reader; the dump below
        // then writes it out explicitly.
        QVERIFY(!document.meta.deleted);
        // Comparing the dumped text, not the parsed value, pins key order too: "id" and "entity"
        // come before "data", which alphabetical order would not give. The empty sync object
        // expands to four keys, the unset ones written as null.
        QCOMPARE(QString::fromStdString(document.toJson().dump()),
                 QStringLiteral(R"({"id":"7","entity":"product","data":{"name":"Trà đào"},)"
                                R"("meta":{"accountId":"42","createdAt":1700000000,"updatedAt":1700000001,"deleted":false},)"
                                R"("sync":{"state":"dirty","serverUpdatedAt":null,"lastSyncAt":null,"conflictReason":null}})"));
        QCOMPARE(OfflineDocument::fromJson(document.toJson()), document);
    }

    // Each row breaks one thing and leaves the rest valid, so a throw can be traced to that field.
    // The empty "sync" is not the damage: the syncStateIsReadByExactName rows show that it is
    // accepted. The number 1 for "deleted" is refused and not converted to true.
    void damagedDocumentsAreRefused_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("id not text") << R"({"id":7,"entity":"product","data":{},"meta":{"accountId":"42","createdAt":1,"updatedAt":1},"sync":{}})";
        QTest::newRow("data not object") << R"({"id":"7","entity":"product","data":[],"meta":{"accountId":"42","createdAt":1,"updatedAt":1},"sync":{}})";
        QTest::newRow("no meta") << R"({"id":"7","entity":"product","data":{},"sync":{}})";
        QTest::newRow("createdAt as text") << R"({"id":"7","entity":"product","data":{},"meta":{"accountId":"42","createdAt":"1","updatedAt":1},"sync":{}})";
        QTest::newRow("deleted as number") << R"({"id":"7","entity":"product","data":{},"meta":{"accountId":"42","createdAt":1,"updatedAt":1,"deleted":1},"sync":{}})";
    }
    void damagedDocumentsAreRefused()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, OfflineDocument::fromJson(Json::parse(toStd(json))));
    }

    void outboxEventRoundTrips_data()
    {
        QTest::addColumn<bool>("withPayload");
        QTest::newRow("payload") << true;
        QTest::newRow("no payload") << false;
    }
    void outboxEventRoundTrips()
    {
        QFETCH(bool, withPayload);
        // The fields set below move away from what makeEvent fills in, so a field lost on the way
        // through JSON shows up in the final equality check. lastErrorMessage stays unset to cover
        // the null case.
        OutboxEvent event = makeEvent(QStringLiteral("0123456789ABCDEFGHJK"));
        event.op = OutboxOp::remove;
        event.status = OutboxStatus::failed;
        event.retryCount = 3;
        event.baseServerUpdatedAt = 1700000000;
        event.lastErrorCode = QStringLiteral("NETWORK_ERROR");
        if (!withPayload)
            event.payload.reset();
        const Json json = event.toJson();
        QStringList keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys << QString::fromStdString(it.key());
        // The list fixes both the set of keys and their order. "payload" and "lastErrorMessage"
        // stay present when they have no value, whereas no key appears for paidOrderId, which this
        // event does not set.
        QCOMPARE(keys, (QStringList{"id", "accountId", "entity", "entityId", "op", "payload", "createdAt", "updatedAt",
                                    "status", "retryCount", "nextRetryAt", "idempotencyKey", "baseServerUpdatedAt",
                                    "lastErrorCode", "lastErrorMessage"}));
        // The stored name differs from the enumerator: OutboxOp::remove is written as "delete", so
        // renaming either side alone would break records already stored.
        QCOMPARE(json["op"], Json("delete"));
        QCOMPARE(json["payload"].is_null(), !withPayload);
        QVERIFY(json["lastErrorMessage"].is_null());
        QCOMPARE(OutboxEvent::fromJson(json), event);
    }

    void missingRetryCountReadsAsZero()
    {
        Json json = makeEvent(QStringLiteral("e1")).toJson();
        // Leaving out the counter is tolerated, unlike leaving out idempotencyKey, which
        // wronglyTypedEventFieldsAreRefused expects to throw.
        json.erase("retryCount");
        QCOMPARE(OutboxEvent::fromJson(json).retryCount, 0);
    }

    void unknownOpOrStatusIsNoElement_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("status unknown") << "status" << "waiting";
        QTest::newRow("status in capitals") << "status" << "Pending";
        QTest::newRow("op unknown") << "op" << "upsert";
        QTest::newRow("op in capitals") << "op" << "CREATE";
    }
    void unknownOpOrStatusIsNoElement()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json json = makeEvent(QStringLiteral("e1")).toJson();
        json[toStd(key)] = toStd(value);
        // A try block is used because the text of the error is checked as well as its type. If
        // parsing succeeds, QFAIL ends the test; an exception of another type is not caught here
        // and fails it too.
        try {
            OutboxEvent::fromJson(json);
            QFAIL("no error");
        } catch (const StateError& e) {
            QCOMPARE(e.toString(), QStringLiteral("Bad state: No element"));
        }
    }

    void wronglyTypedEventFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The value column holds JSON source, so the inner quotes matter: this parses to a string,
        // and without them it would be a valid number.
        QTest::newRow("nextRetryAt as text") << "nextRetryAt" << R"("1700000000")";
        QTest::newRow("payload as list") << "payload" << "[]";
        QTest::newRow("idempotencyKey missing") << "idempotencyKey" << "";
    }
    void wronglyTypedEventFieldsAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json json = makeEvent(QStringLiteral("e1")).toJson();
        // A row with no value text removes the key. It cannot go through the other branch, because
        // parsing empty text is itself an error and would hide what the test is about.
        if (value.isEmpty())
            json.erase(toStd(key));
        else
            json[toStd(key)] = Json::parse(toStd(value));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, OutboxEvent::fromJson(json));
    }

    void cursorRoundTrips()
    {
        const SyncStateCursor cursor{QStringLiteral("42"), QStringLiteral("product"), 1714532400};
        QCOMPARE(QString::fromStdString(cursor.toJson().dump()),
                 QStringLiteral(R"({"accountId":"42","entity":"product","lastPulledAt":1714532400})"));
        QCOMPARE(SyncStateCursor::fromJson(cursor.toJson()), cursor);
        // The key joins account and entity with a colon, so one account has a separate cursor for
        // each entity it pulls.
        QCOMPARE(SyncStateCursor::keyFor(QStringLiteral("42"), QStringLiteral("product")), QStringLiteral("42:product"));
    }
};

BRIX_TEST_CLASS(OfflineRecordsTest)
#include "offline_records_test.moc"
