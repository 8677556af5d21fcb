#include "sales/state/providers/paid_order_ledger.h"
#include "platform/storage/preferences_store.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brix;

namespace {

const QString kAccount = QStringLiteral("1");

QString orderIdOf(int i) { return QStringLiteral("ORD%1").arg(i, 5, 10, QLatin1Char('0')); }
QString saleOf(int i) { return QStringLiteral("01JSALE%1").arg(i, 13, 10, QLatin1Char('0')); }

// The store's open orders as the back office lists them: every order given.
PendingOrdersSearchResult openOrders(int count)
{
    PendingOrdersSearchResult result;
    for (int i = 0; i < count; ++i)
        result.orders.append(Json{{"order_id", orderIdOf(i).toStdString()}, {"amount", 10000.0}, {"tax_amount", 0.0}});
    result.count = count;
    result.subTotalAmount = 10000.0 * count;
    return result;
}

}  // namespace

// The paid orders of this device stay paid for as long as the back office holds them: a long
// outage with many sales waiting never brings one back as open and payable, and an order
// deleted on the back office leaves the ledger.
class PaidOrderLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void manyPaidOrdersDuringAnOutageStayPaid_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<int>("paid");
        QTest::newRow("in memory") << false << 1000;
        QTest::newRow("in the preferences") << true << 510;
    }
    void manyPaidOrdersDuringAnOutageStayPaid()
    {
        QFETCH(bool, onDisk);
        QFETCH(int, paid);
        QTemporaryDir dir;
        const auto preferences =
            onDisk ? std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))) : nullptr;
        PaidOrderLedger ledger(preferences);
        // Every sale queued: the back office is unreachable, nothing is stored or deleted.
        for (int i = 0; i < paid; ++i)
            ledger.remember(kAccount, 1, orderIdOf(i), saleOf(i));
        ledger.remember(QStringLiteral("2"), 1, orderIdOf(0), saleOf(0));  // another account's

        for (int i : {0, 1, paid / 2, paid - 1}) {
            QVERIFY2(ledger.contains(kAccount, orderIdOf(i)), qPrintable(orderIdOf(i)));
            QCOMPARE(ledger.pendingSale(kAccount, orderIdOf(i)), saleOf(i));
            QVERIFY(ledger.awaitsSale(kAccount, saleOf(i)));
        }
        QVERIFY(!ledger.awaitsSale(kAccount, QStringLiteral("01JNOSUCHSALE0000000")));
        QCOMPARE(ledger.ordersOf(kAccount).size(), paid);
        // The back office still lists them all: none is shown open.
        PendingOrdersSearchResult listed = openOrders(paid + 1);
        ledger.passOver(kAccount, listed);
        QCOMPARE(listed.orders.size(), 1);
        QCOMPARE(listed.count, 1);
        QCOMPARE(listed.subTotalAmount, 10000.0);
        if (preferences) {
            // After a restart too.
            PaidOrderLedger reopened(std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
            QCOMPARE(reopened.ordersOf(kAccount).size(), paid);
            QVERIFY(reopened.contains(kAccount, orderIdOf(0)));
        }

        // The sales stored, the orders deleted: the ledger empties as they go.
        for (int i = 0; i < paid; ++i) {
            ledger.remember(kAccount, 1, orderIdOf(i));
            QVERIFY(!ledger.awaitsSale(kAccount, saleOf(i)));
            ledger.forget(kAccount, orderIdOf(i));
        }
        QVERIFY(ledger.ordersOf(kAccount).isEmpty());
        QCOMPARE(ledger.ordersOf(QStringLiteral("2")).size(), 1);
        if (preferences)
            QCOMPARE(preferences->getStringList(QStringLiteral("pos.paidOrdersAwaitingDeletion"))->size(), 1);
    }
};

BRIX_TEST_CLASS(PaidOrderLedgerTest)

#include "paid_order_ledger_test.moc"
