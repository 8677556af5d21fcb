/*
 * Runs BrixSyncApi against a fake back office that keeps its own collections and its last request.
 * The tests check what goes out (method, path, query, body, idempotency key) and how answers, good
 * or broken, become send results and pull pages. Most of them start from ApiRig, which signs in,
 * builds the api and binds account 1; a test then scripts a failure where it needs one and waits
 * for the task. The last test puts SyncEngine on top, so that one queued invoice goes out and the
 * pulled entities come in through the same api.
 */
#include "core/sync/sync_api.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "signed_in_back_office.h"
#include "sync_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::OpenOffline;
using brix::testing::SignedInBackOffice;
using brix::testing::wait;


namespace {

// The order of the members matters, as they are built from top to bottom: the office must exist
// before signIn() is called on it and before its container hands out the client registry. They are
// destroyed in reverse, so the rig lets go of its api before the office goes.
struct ApiRig {
    SignedInBackOffice office;
    AccountSession session = office.signIn();
    FakeClock clock;
    // This api runs on real Qt timers, not on the clock above. A test that wants to control a
    // timeout has to build its own api with rig.clock.
    std::shared_ptr<BrixSyncApi> api =
        std::make_shared<BrixSyncApi>(office.container->read(apiClientRegistryProvider), QtTimerFactory::instance());

    // Without a bound account sendOutbox gives an error result and isOnline gives false, as
    // transportAndBindingFailures shows.
    ApiRig() { api->setAccountId(QStringLiteral("1")); }
};

// One id serves as event id, entity id and tail of the idempotency key: 01HZY gives
// invoice|create|TX-01HZY. The operation keeps its default, which is sent as a POST.
OutboxEvent invoiceEvent(const QString& id, Json payload)
{
    OutboxEvent event;
    event.id = id;
    event.accountId = QStringLiteral("1");
    event.entity = QStringLiteral("invoice");
    event.entityId = id;
    event.payload = std::move(payload);
    event.idempotencyKey = QStringLiteral("invoice|create|TX-") + id;
    return event;
}

Json invoicePayload()
{
    return Json{{"location_id", 1},
                {"customer_name", "Khách lẻ"},
                {"total_amount", 45000},
                {"details", Json::array({Json{{"product_id", "101"}, {"product_name", "Cà phê đen"}, {"quantity", 1}}})}};
}

}  // namespace

class SyncApiTest : public QObject {
    Q_OBJECT

private slots:
    void sendsInvoiceOnceWhateverTheResends()
    {
        ApiRig rig;
        // The count is taken before the first send because the back office may already hold
        // invoices; the test relies on the difference, not on the total.
        const size_t invoicesBefore = rig.office.server->store().collection("invoices").size();
        const auto event = invoiceEvent(QStringLiteral("01HZY"), invoicePayload());
        const auto first = wait(rig.api->sendOutbox(event));
        QVERIFY(first.success);
        QCOMPARE(first.statusCode, 200);
        const auto request = rig.office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/api/invoice"));
        // The query value comes from location_id in the payload. The payload itself still goes out
        // unchanged, as the body check below shows.
        QCOMPARE(request.queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        QCOMPARE(request.header(QStringLiteral("Idempotency-Key")), QStringLiteral("invoice|create|TX-01HZY"));
        QCOMPARE(request.jsonBody(), invoicePayload());

        // A resend after a lost answer gives the stored invoice, not a second one.
        const auto again = wait(rig.api->sendOutbox(event));
        QVERIFY(again.success);
        QCOMPARE((*again.data)["data"]["invoice_id"], (*first.data)["data"]["invoice_id"]);
        QCOMPARE(rig.office.server->store().collection("invoices").size(), invoicesBefore + 1);
    }

    void noLocationSendsNoQuery()
    {
        ApiRig rig;
        // Both spellings of the location are present but null. That counts as no location, so the
        // query stays empty and carries no blank or "null" value.
        wait(rig.api->sendOutbox(invoiceEvent(QStringLiteral("E2"), Json{{"locationId", nullptr}, {"location_id", nullptr}})));
        QVERIFY(rig.office.server->lastRequest().rawQuery.isEmpty());
    }

    void updateAndDeletePaths()
    {
        ApiRig rig;
        OutboxEvent update;
        update.entity = QStringLiteral("product");
        update.entityId = QStringLiteral("101");
        // For an update the entity id moves into the path and the method becomes PUT. A removal
        // uses the same kind of path with DELETE and sends no body.
        update.op = OutboxOp::update;
        update.payload = Json{{"product_name", "Cà phê sữa đá (ly lớn)"}};
        QVERIFY(wait(rig.api->sendOutbox(update)).success);
        QCOMPARE(rig.office.server->lastRequest().method, QStringLiteral("PUT"));
        QCOMPARE(rig.office.server->lastRequest().path, QStringLiteral("/api/product/101"));

        OutboxEvent remove;
        remove.entity = QStringLiteral("promotion");
        remove.entityId = QStringLiteral("KM01");
        remove.op = OutboxOp::remove;
        QVERIFY(wait(rig.api->sendOutbox(remove)).success);
        const auto request = rig.office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("DELETE"));
        QCOMPARE(request.path, QStringLiteral("/api/promotion/KM01"));
        QVERIFY(request.body.isEmpty());
    }

    void failedSends_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");  // -1: none
        // A 2xx status alone is no success: the envelope's own flag decides. Such a refusal keeps
        // its status of 200, which sets it apart from the unreadable answers below, and the next
        // row shows the code and message used when the envelope gives none.
        QTest::newRow("2xx with success false")
            << Failure::body(Json{{"success", false}, {"message", "Duplicate"}, {"code", "E1"}}) << "E1" << "Duplicate" << 200;
        QTest::newRow("2xx with success false only")
            << Failure::body(Json{{"success", false}}) << "UNKNOWN_ERROR" << "Unknown error" << 200;
        // A numeric error_code becomes the text "7", and the message is taken from the error key.
        QTest::newRow("422 with error_code")
            << Failure::body(Json{{"error_code", 7}, {"error", "bad"}}, 422) << "7" << "bad" << 422;
        // The empty message column means that any text will do, as long as there is one. The
        // status is kept here although the body is no envelope, because 500 is already a failure.
        QTest::newRow("500 plain text") << Failure::text(QStringLiteral("oops"), 500) << "BADRESPONSE" << QString() << 500;
        // Not the back office's answer: no status, so the write stays queued.
        const QString unreadable = QStringLiteral("Invalid response format");
        QTest::newRow("log-in page with 200")
            << Failure{FakeReply::raw("<html><body><form action=\"/portal\">Wi-Fi</form></body></html>", "text/html", 200)}
            << "UNREADABLE_RESPONSE" << unreadable << -1;
        QTest::newRow("empty 200") << Failure{FakeReply::raw(QByteArray(), "application/json", 200)}
                                   << "UNREADABLE_RESPONSE" << unreadable << -1;
        QTest::newRow("malformed 200") << Failure::malformedJson() << "UNREADABLE_RESPONSE" << unreadable << -1;
        QTest::newRow("bare text 201") << Failure::text(QStringLiteral("Created"), 201) << "UNREADABLE_RESPONSE"
                                       << unreadable << -1;
        // JSON that is not the back office's envelope saying so acknowledges nothing.
        QTest::newRow("empty object 200") << Failure::body(Json::object()) << "UNREADABLE_RESPONSE" << unreadable << -1;
        QTest::newRow("a gateway's JSON 200") << Failure::body(Json{{"error", "login required"}}) << "UNREADABLE_RESPONSE"
                                              << unreadable << -1;
        QTest::newRow("list 201") << Failure::body(Json::array({1, 2}), 201) << "UNREADABLE_RESPONSE" << unreadable << -1;
        QTest::newRow("data without success 200")
            << Failure::body(Json{{"data", nullptr}}) << "UNREADABLE_RESPONSE" << unreadable << -1;
        // The flag has to be a real boolean. The text "yes" and, in the next row, null confirm
        // nothing, and the message beside the null is not passed on.
        QTest::newRow("success as text 200") << Failure::body(Json{{"success", "yes"}}) << "UNREADABLE_RESPONSE"
                                             << unreadable << -1;
        QTest::newRow("success null 200") << Failure::body(Json{{"success", nullptr}, {"message", "Chưa lưu"}})
                                          << "UNREADABLE_RESPONSE" << unreadable << -1;
        QTest::newRow("bytes 200") << Failure{FakeReply::raw("\x01\x02\x03", "application/octet-stream", 200)}
                                   << "UNREADABLE_RESPONSE" << unreadable << -1;
    }
    void failedSends()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, status);
        ApiRig rig;
        // The scripted failure applies to this method and path, the ones an invoice event is sent
        // to, so the send below is sure to meet it.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), failure);
        const auto result = wait(rig.api->sendOutbox(invoiceEvent(QStringLiteral("E3"), invoicePayload())));
        QVERIFY(!result.success);
        QCOMPARE(result.errorCode, code);
        if (!message.isEmpty())
            QCOMPARE(result.errorMessage, message);
        else
            QVERIFY(result.errorMessage && !result.errorMessage->isEmpty());
        // -1 in the table becomes an empty optional, so these rows require that no status is
        // reported, not merely a different one.
        QCOMPARE(result.statusCode, status < 0 ? std::nullopt : std::optional<int>(status));
    }

    void envelopeSayingSoIsAccepted()
    {
        ApiRig rig;
        // The counterpart to the rows above: a true flag is enough even though data is null, and
        // both the status 201 and the whole envelope are handed back.
        const Json envelope{{"success", true}, {"message", "Created"}, {"data", nullptr}};
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::body(envelope, 201));
        const auto result = wait(rig.api->sendOutbox(invoiceEvent(QStringLiteral("E4"), invoicePayload())));
        QVERIFY(result.success);
        QCOMPARE(result.statusCode, 201);
        QCOMPARE(*result.data, envelope);
    }

    void transportAndBindingFailures()
    {
        ApiRig rig;
        // The server is closed only after the rig has signed in, so the refused connection hits
        // the send itself and not the set-up.
        rig.office.server->close();
        const auto refused = wait(rig.api->sendOutbox(invoiceEvent(QStringLiteral("E5"), invoicePayload())));
        QCOMPARE(refused.errorCode, QStringLiteral("CONNECTIONERROR"));
        QCOMPARE(refused.statusCode, std::nullopt);

        // No setAccountId here. The server is still closed, yet the code is UNKNOWN_ERROR and not
        // CONNECTIONERROR, so the missing account is noticed before any connection is tried. It
        // comes back as a failed result, not as an exception.
        BrixSyncApi unbound(rig.office.container->read(apiClientRegistryProvider), QtTimerFactory::instance());
        const auto result = wait(unbound.sendOutbox(invoiceEvent(QStringLiteral("E6"), invoicePayload())));
        QCOMPARE(result.errorCode, QStringLiteral("UNKNOWN_ERROR"));
        QCOMPARE(result.errorMessage, QStringLiteral("Bad state: No account set for sync operations"));
        QVERIFY(!wait(unbound.isOnline()));
    }

    void pullsPagesWithTheUpdatedSinceFilter()
    {
        ApiRig rig;
        const auto all = wait(rig.api->pullUpdatedSince(QStringLiteral("product"), 0, 1));
        QVERIFY(all.success);
        QCOMPARE(all.records.size(), rig.office.server->store().collection("products").size());
        QVERIFY(!all.hasMore);
        auto request = rig.office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/product"));
        // A start time of 0 means everything: the query holds the paging and no filter. The
        // comparison covers the whole query, so any extra parameter would fail it.
        QCOMPARE(request.query, (Json{{"params", {{"paging", {{"pageSize", "500"}, {"pageNumber", "1"}}}}}}));

        wait(rig.api->pullUpdatedSince(QStringLiteral("promotion"), 1'714'532'400, 2));
        request = rig.office.server->lastRequest();
        // The filter is written in UTC without a zone mark: 1714532400 becomes 03:00:00.
        QCOMPARE(request.queryItems.value(QStringLiteral("params[filter][upd_dttm][greaterThan]")),
                 QStringLiteral("2024-05-01 03:00:00"));
        QCOMPARE(request.queryItems.value(QStringLiteral("params[paging][pageNumber]")), QStringLiteral("2"));

        const auto customers = wait(rig.api->pullUpdatedSince(QStringLiteral("customer"), 1'714'532'400, 1));
        request = rig.office.server->lastRequest();
        // Customers are fetched through a search request, so the same filter travels in a JSON
        // body and not in the query.
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/api/customer/search"));
        QCOMPARE(request.jsonBody()["params"]["filter"]["upd_dttm"]["greaterThan"], Json("2024-05-01 03:00:00"));
        QVERIFY(customers.success);
    }

    void readsReplyShapes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("records");  // -1: the page fails
        QTest::addColumn<bool>("hasMore");
        const auto items = [](int n) {
            Json list = Json::array();
            for (int i = 0; i < n; ++i)
                list.push_back(Json{{"product_id", std::to_string(i)}});
            return list;
        };
        const auto text = [](const Json& json) { return toQString(json.dump()); };
        // Without a count, a page of exactly 500 suggests that more follow, while 499 or 501 do
        // not. With a count, the pages so far are set against it: two pages of 500 cover 1000, so
        // nothing is left, but one page does not cover 900, even if it brought only 3 records.
        QTest::newRow("500, no count") << text(Json{{"data", items(500)}}) << 1 << 500 << true;
        QTest::newRow("500, count 1000, page 2") << text(Json{{"data", items(500)}, {"count", 1000}}) << 2 << 500 << false;
        QTest::newRow("501") << text(Json{{"data", items(501)}}) << 1 << 501 << false;
        QTest::newRow("499, no count") << text(Json{{"data", items(499)}}) << 1 << 499 << false;
        QTest::newRow("count says more") << text(Json{{"data", items(3)}, {"count", 900}}) << 1 << 3 << true;
        // The data may itself be JSON in a text and is then parsed a second time, as an object or
        // as a list. A text that does not parse fails the page, so an error message is not
        // mistaken for an empty page.
        QTest::newRow("data as JSON text")
            << text(Json{{"success", true}, {"data", Json{{"data", items(1)}, {"count", 1}}.dump()}}) << 1 << 1 << false;
        QTest::newRow("data as list text") << text(Json{{"data", items(2).dump()}}) << 1 << 2 << false;
        QTest::newRow("data as error text") << text(Json{{"data", "Lỗi máy chủ"}}) << 1 << -1 << false;
        QTest::newRow("data as broken JSON text") << text(Json{{"data", "{oops"}}) << 1 << -1 << false;
        QTest::newRow("data object") << text(Json{{"data", {{"data", items(2)}, {"count", 2}}}}) << 1 << 2 << false;
        QTest::newRow("success false") << text(Json{{"success", false}, {"message", "Hết phiên"}}) << 1 << -1 << false;
        QTest::newRow("non-object items dropped") << text(Json{{"data", Json::array({1, Json::object({{"a", 1}})})}})
                                                  << 1 << 1 << false;
        // A reply without usable data is a successful page with no records, unlike the failed rows
        // above, which expect -1.
        QTest::newRow("not an object") << text(Json::array()) << 1 << 0 << false;
        QTest::newRow("no data") << text(Json{{"message", "ok"}}) << 1 << 0 << false;
    }
    void readsReplyShapes()
    {
        QFETCH(QString, body);
        QFETCH(int, page);
        QFETCH(int, records);
        QFETCH(bool, hasMore);
        // The page reader is called on the class itself, so no server is involved. The parse
        // result is used unchecked because every body in the table was dumped from a JSON value.
        const auto result = BrixSyncApi::readPullPage(*tryParseJson(body), QStringLiteral("product"), page);
        QCOMPARE(result.success, records >= 0);
        if (records >= 0)
            QCOMPARE(int(result.records.size()), records);
        QCOMPARE(result.hasMore, hasMore);
    }

    void isOnlineWithinFiveSeconds()
    {
        ApiRig rig;
        // Built on the rig's clock, so the time limit runs out only when the test advances it.
        BrixSyncApi api(rig.office.container->read(apiClientRegistryProvider), rig.clock);
        api.setAccountId(QStringLiteral("1"));
        QVERIFY(wait(api.isOnline()));
        QCOMPARE(rig.office.server->lastRequest().path, QStringLiteral("/api/auth/me"));

        rig.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/me"), Failure::delay(60'000));
        std::optional<bool> online;
        // The captures belong to the lambda object and not to the coroutine's frame, so check has
        // to live until the coroutine has finished. Calling it runs up to the first suspension,
        // and running holds on to the task.
        auto check = [&]() -> QCoro::Task<> {
            auto task = api.isOnline();
            online = co_await task;
        };
        auto running = check();
        QVERIFY(!online);
        // The answer is 60 seconds away, so after 5 seconds only the time limit can end the call.
        // The event loop then has to run once for the waiting coroutine to go on.
        rig.clock.advance(std::chrono::seconds(5));
        QCoreApplication::processEvents();
        // An empty optional is not equal to false, so this also shows that the call has finished.
        QCOMPARE(online, false);
    }

    void engineRunAgainstTheBackOffice()
    {
        ApiRig rig;
        const size_t invoicesBefore = rig.office.server->store().collection("invoices").size();
        // The stores are opened for account 1, the account the rig's api is bound to, and hold one
        // queued invoice to push.
        OpenOffline offline(QStringLiteral("1"));
        offline.queue(QStringLiteral("01HZYINV"));
        auto engine = std::make_shared<SyncEngine>(offline.stores(), rig.api, createDefaultRegistry(),
                                                   std::make_shared<SyncLock>(), offline.clock);
        const auto result = wait(engine->syncNow(offline.accountId));
        QCOMPARE(result.context.success, true);
        QCOMPARE(result.context.stats["push"]["successCount"], Json(1));
        const auto& store = rig.office.server->store();
        // The local documents are new, so every product the back office holds must be merged, none
        // skipped. The counts come from the server's own collections and follow its data if that
        // changes.
        QCOMPARE(int(result.context.stats["pull"]["product"]["mergedCount"].get<int>()), int(store.collection("products").size()));
        QCOMPARE(offline.module->documentStore()->count(QStringLiteral("customer")), int(store.collection("customers").size()));
        QCOMPARE(offline.module->documentStore()->count(QStringLiteral("promotion")), int(store.collection("promotions").size()));
        const auto coffee = offline.module->documentStore()->get(QStringLiteral("product"), QStringLiteral("101"));
        QVERIFY(coffee);
        QCOMPARE(coffee->data["product_name"], Json("Cà phê đen"));
        // Finding the product by its barcode shows that a full sync also fills the index and not
        // just the documents.
        QCOMPARE(offline.module->indexStore()->findByBarcode(QStringLiteral("8930000000101")), QStringLiteral("101"));
        QCOMPARE(rig.office.server->store().collection("invoices").size(), invoicesBefore + 1);
    }
};

BRIX_TEST_CLASS(SyncApiTest)
#include "sync_api_test.moc"
