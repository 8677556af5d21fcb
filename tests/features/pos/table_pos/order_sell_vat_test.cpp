/*
 * Drives OrderSellVat against a fake back office: the tests save a store into the session,
 * refresh, then check percent, failure and signal counts. The session's percent is there as soon
 * as the refresh call returns, while the back office's answer comes through the event loop and is
 * awaited on a signal spy. The server's request log tells whether a call asked anything.
 */
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/order_sell_vat.h"
#include "signed_in_owner_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

// The store's sell VAT as the order panel reads it, against the fake back office (store 1
// keeps 8%, store 2 keeps 10%): the session's percent at once, the back office's after it
// answered, a failed refresh kept to be said until a retry succeeds.
class OrderSellVatTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    const QString vatPath = QStringLiteral("/api/config/by-param-name/SP_SELL_VAT_VALUE");

    // Waits for the save to finish, so the next refresh already sees this store and its
    // parameters.
    void chooseStore(qint64 locationId, const char* parameters)
    {
        AccountConfigUpdate values;
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = locationId;
        values.systemParameters = Json::parse(parameters);
        brix::testing::wait(office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
    }

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void sessionFirstThenTheBackOffice()
    {
        chooseStore(1, R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "5"})");
        OrderSellVat vat(office.container.get());
        QSignalSpy refreshed(&vat, &OrderSellVat::refreshed);
        QVERIFY(vat.isOn());
        // The option is read without a refresh, but the percent stays 0 until the first
        // refreshIfStoreChanged.
        QCOMPARE(vat.percent(), 0.0);
        vat.refreshIfStoreChanged();
        QCOMPARE(vat.percent(), 5.0);
        QTRY_COMPARE(refreshed.count(), 1);
        QCOMPARE(vat.percent(), 8.0);
        QVERIFY(!vat.failure());
        QCOMPARE(office.server->requests(QStringLiteral("GET"), vatPath).size(), 1);
        QCOMPARE(office.server->requests(QStringLiteral("GET"), vatPath).first().queryItems.value(QStringLiteral("locationId")),
                 QStringLiteral("1"));

        // The same store asks nothing again; another store reads its own percent.
        vat.refreshIfStoreChanged();
        // Gives a stray request time to reach the server; without the wait the count below could
        // pass too early.
        QTest::qWait(50);
        QCOMPARE(office.server->requests(QStringLiteral("GET"), vatPath).size(), 1);
        chooseStore(2, R"({"SP_SELL_VAT_OPTION": "0", "SP_SELL_VAT_VALUE": "7"})");
        vat.refreshIfStoreChanged();
        // On or off is separate from the percent: with option 0 the percent still goes from 7 to
        // 10.
        QVERIFY(!vat.isOn());
        QCOMPARE(vat.percent(), 7.0);
        QTRY_COMPARE(refreshed.count(), 2);
        QCOMPARE(vat.percent(), 10.0);
    }

    void aFailedRefreshKeepsTheSessionPercentUntilARetry()
    {
        chooseStore(1, R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "5"})");
        // Fails every attempt until clearFailures, so the error holds until the test itself calls
        // retry.
        office.server->fail(QStringLiteral("GET"), vatPath, brix::testing::Failure::status(500),
                            brix::testing::FakeBackOffice::Always);
        OrderSellVat vat(office.container.get());
        QSignalSpy refreshed(&vat, &OrderSellVat::refreshed);
        QSignalSpy changed(&vat, &OrderSellVat::changed);
        vat.refreshIfStoreChanged();
        QTRY_COMPARE(refreshed.count(), 1);
        QVERIFY(vat.failure());
        QCOMPARE(vat.percent(), 5.0);
        // One change, from 0 to 5; the failed answer leaves the percent alone. The retry's 5 to 8
        // makes the second.
        QCOMPARE(changed.count(), 1);

        office.server->clearFailures();
        vat.retry();
        QTRY_COMPARE(refreshed.count(), 2);
        QVERIFY(!vat.failure());
        QCOMPARE(vat.percent(), 8.0);
        QCOMPARE(changed.count(), 2);
    }

    void nothingWithoutAContainer()
    {
        // With a null container both calls must return without a crash and leave the defaults,
        // with no failure to report.
        OrderSellVat vat(nullptr);
        vat.refreshIfStoreChanged();
        vat.retry();
        QVERIFY(!vat.isOn());
        QCOMPARE(vat.percent(), 0.0);
        QVERIFY(!vat.failure());
    }
};

BRIX_TEST_CLASS(OrderSellVatTest)
#include "order_sell_vat_test.moc"
