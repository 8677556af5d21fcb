#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "core/network/back_office_reachability.h"
#include "core/network/brix_api.h"
#include "platform/async/detach.h"
#include "platform/network/http_client.h"
#include "test_registry.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::PaymentFixture;
using brix::testing::wait;

namespace {

QCoro::Task<> pushSales(std::shared_ptr<SyncModule> sync, QString accountId)
{
    try {
        auto pushing = sync->pushOnly(accountId);
        co_await pushing;
    } catch (const std::exception&) {
    }
}

QString timesText(const std::vector<qint64>& times, qint64 fromMs)
{
    QStringList texts;
    for (const qint64 at : times)
        texts << QString::number(double(at - fromMs) / 1000.0, 'f', 1);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

// How often a queued sale goes while the back office fails, and how soon once it heals: the
// till as the application runs it (every request of the account reports whether the back
// office answers, the account's worker pushes due sales, the timed sync runs), all on one
// fake clock stepped a second at a time.
class SalePaceTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    // When the till sent each invoice, on the fake clock.
    std::vector<qint64> sends;
    QString reference;

    void startTill()
    {
        const auto reachability = f.office.container->read(backOfficeReachabilityProvider);
        auto registry = std::make_shared<ApiClientRegistry>(f.office.container->read(sessionManagerProvider),
                                                            [](const QString&) {}, f.timeouts, reachability);
        HttpInterceptor counting;
        counting.onRequest = [this](HttpRequestOptions& request) {
            if (request.method == HttpMethod::Post && request.path == QLatin1String("/api/invoice"))
                sends.push_back(f.clock->epochMilliseconds());
        };
        registry->clientFor(PaymentFixture::kKey)->http().addInterceptor(std::move(counting));
        f.syncApi->setClientRegistry(registry);
        f.sync->followBackOffice(reachability);
        std::weak_ptr<SyncModule> weakSync = f.sync;
        f.worker = std::make_shared<SaleWorker>(
            f.offline, [container = f.office.container.get()] { return container->read(orderRepositoryProvider); },
            [weakSync](const QString& accountId) {
                if (const auto sync = weakSync.lock())
                    async::detach(pushSales(sync, accountId), QStringLiteral("SalePaceTest push"));
            },
            *f.clock, *f.clock);
        f.sync->setAccountWorker(f.worker);
        f.sync->startForAccount(PaymentFixture::kKey);
        QVERIFY(quiet());
    }

    // Nothing of the till is under way: no run holds the account, the worker rests.
    bool quiet()
    {
        return QTest::qWaitFor(
            [this] { return !f.sync->lock()->isHeld(PaymentFixture::kKey) && !f.worker->isBusy(); }, 10000);
    }
    bool step(std::chrono::seconds by = std::chrono::seconds(1))
    {
        f.clock->advance(by);
        return quiet();
    }
    bool stored() { return f.storedWithReference(reference) > 0; }

    void takeOrder()
    {
        f.takeOrder();
        reference = *f.controller->orderCode();
    }
    // The cashier pays "Bàn 1" in cash; the invoice's answer is already scripted.
    void pay()
    {
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt)));
        QVERIFY(quiet());
        QVERIFY(!stored());
        QCOMPARE(int(f.offline->outboxStore()->unsent(PaymentFixture::kKey).size()), 1);
    }

    // Steps until the sale is stored, at most `limit`; when it was, since `fromMs`.
    std::optional<qint64> storedWithin(std::chrono::seconds limit, qint64 fromMs)
    {
        for (qint64 s = 0; s < limit.count() && !stored(); ++s) {
            if (!step())
                return std::nullopt;
        }
        if (!stored())
            return std::nullopt;
        return f.clock->epochMilliseconds() - fromMs;
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        sends.clear();
        reference.clear();
        QVERIFY(f.start());
    }
    void cleanup()
    {
        if (f.office.server && !f.office.server->isListening())
            f.office.server->listen();
        if (f.office.server)
            f.office.server->clearFailures();
        payment.reset();
        if (f.sync)
            f.sync->stopForAccount(PaymentFixture::kKey);
        quiet();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    // Only the invoice route fails while the rest of the back office answers (a proxy that
    // closes every invoice POST unanswered, or answers it with what is not the back office's
    // envelope): the sale goes on its back-off, never twice within a second, and once the
    // route heals it is stored once.
    void onlyTheInvoiceRouteFailing_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::newRow("closed unanswered") << Failure::drop();
        QTest::newRow("empty object") << Failure::body(Json::object());
        QTest::newRow("success as a word") << Failure::body(Json{{"success", "true"}, {"data", {{"amount", "167500"}}}});
    }
    void onlyTheInvoiceRouteFailing()
    {
        QFETCH(Failure, failure);
        startTill();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), failure, FakeBackOffice::Always);
        takeOrder();
        const qint64 paidAt = f.clock->epochMilliseconds();
        pay();
        for (int s = 0; s < 30; ++s)
            QVERIFY(step());
        const QString seen = timesText(sends, paidAt);
        QVERIFY2(sends.size() >= 2 && sends.size() <= 5, qPrintable(seen));
        for (size_t i = 1; i < sends.size(); ++i)
            QVERIFY2(sends[i] - sends[i - 1] >= 1000, qPrintable(seen));
        // The session checks answered all along; the runs kept to their beat: the worker's
        // push every 5 s and the one after each send, give or take a run that falls in the
        // next second.
        const auto checks = f.office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/auth/me")).size();
        QVERIFY2(checks <= 14, qPrintable(QStringLiteral("%1 session checks; sends at %2").arg(checks).arg(seen)));

        f.office.server->clearFailures();
        const qint64 healedAt = f.clock->epochMilliseconds();
        const auto after = storedWithin(std::chrono::minutes(6), healedAt);
        QVERIFY2(after && *after <= 300'000, qPrintable(timesText(sends, paidAt)));
        for (int s = 0; s < 120; ++s)
            QVERIFY(step());
        QCOMPARE(f.storedWithReference(reference), 1);
        QVERIFY(f.offline->outboxStore()->unsent(PaymentFixture::kKey).empty());
    }

    // The invoice route answers 503 for eleven sends and more while the session check
    // answers: the sale's wait never grows past the last step's (390 s), also past its
    // tenth try, and it goes within that once the route heals.
    void aLongPartialOutageEndsWithinTheLastStepsWait()
    {
        startTill();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        takeOrder();
        const qint64 paidAt = f.clock->epochMilliseconds();
        pay();
        for (int s = 0; s < 4 * 3600 && sends.size() < 12; ++s) {
            QVERIFY(step());
            const auto unsent = f.offline->outboxStore()->unsent(PaymentFixture::kKey);
            QCOMPARE(int(unsent.size()), 1);
            QVERIFY2(unsent.front().nextRetryAt - f.clock->epochSeconds() <= 390,
                     qPrintable(timesText(sends, paidAt)));
        }
        QCOMPARE(int(sends.size()), 12);

        f.office.server->clearFailures();
        const qint64 healedAt = f.clock->epochMilliseconds();
        const auto after = storedWithin(std::chrono::hours(1), healedAt);
        QVERIFY2(after && *after <= 390'000, qPrintable(timesText(sends, paidAt)));
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // The whole back office away, then back: the sale goes within seconds of the first
    // answer, also when failed sends had made its wait long before the outage; once per
    // outage, and never twice.
    void aWholeOutageEndsWithinSeconds_data()
    {
        QTest::addColumn<int>("failedSendsBefore");
        QTest::newRow("paid during the outage") << 0;
        QTest::newRow("its wait grown before the outage") << 7;
    }
    void aWholeOutageEndsWithinSeconds()
    {
        QFETCH(int, failedSendsBefore);
        startTill();
        const quint16 port = f.office.server->port();
        takeOrder();
        if (failedSendsBefore == 0) {
            f.office.server->close();
            pay();
        } else {
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                                  Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
            pay();
            for (int s = 0; s < 3600 && int(sends.size()) < failedSendsBefore; ++s)
                QVERIFY(step());
            QCOMPARE(int(sends.size()), failedSendsBefore);
            f.office.server->close();
            f.office.server->clearFailures();
        }
        for (int s = 0; s < 150; ++s)
            QVERIFY(step());
        QVERIFY(!stored());
        const size_t sentBefore = sends.size();

        QCOMPARE(f.office.server->listen(port), port);
        const qint64 backAt = f.clock->epochMilliseconds();
        // The cashier picks a table: the first answer of the back office.
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("2"), QStringLiteral("Bàn 2"), 1}));
        QVERIFY(quiet());
        const auto after = storedWithin(std::chrono::seconds(30), backAt);
        QVERIFY2(after && *after <= 6'000, qPrintable(timesText(sends, backAt)));
        for (int s = 0; s < 60; ++s)
            QVERIFY(step());
        QCOMPARE(f.storedWithReference(reference), 1);
        QCOMPARE(sends.size(), sentBefore + 1);
    }
};

BRIX_TEST_CLASS(SalePaceTest)
#include "sale_pace_test.moc"
