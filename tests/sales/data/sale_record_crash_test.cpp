// A table sale's record through a kill at each step between its writes: a child process
// pays an order on the back office (the sale recorded with the order it pays, then sent)
// and ends exactly at a named step (BRIX_CRASH_POINT); a fresh process over the same files
// then finds no order payable twice and none stranded:
// - cut off right after the sale's record, and the sign-in sync sends it before any selling
//   screen opens: the order is still paid, then deleted by the account's worker;
// - refused, cut off before its record goes: the order stays paid with its sale listed as
//   refused for a person; cut off once it went: the order is open again and nothing waits;
// - the order deleted on the back office, cut off before the record says so: it is asked
//   again, the back office answers that it is gone, and the order leaves the paid ones.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_lock.h"
#include "platform/storage/app_paths.h"
#include "table_sale_till.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::TableSaleTill;
using brix::testing::wait;

namespace {

constexpr int kRecordCrashExitCode = 86;
const QString kRecordCrashOrderFile = QStringLiteral("order.txt");
const QString kRecordCrashReference = QStringLiteral("DH.261217.1001.1");

}  // namespace

// The child: one run of the till over the files in BRIX_SALE_RECORD_ROOT.
class SaleRecordCrashChild : public QObject {
    Q_OBJECT

    TableSaleTill till;
    const QString key = till.key;

    void openTill(const QString& root)
    {
        QVERIFY(till.office.signInTo(qEnvironmentVariable("BRIX_SALE_RECORD_URL"),
                                     qEnvironmentVariable("BRIX_SALE_RECORD_TOKEN")));
        till.open(QDir(root).filePath(QStringLiteral("prefs.json")), SystemClock::instance(),
                  QtTimerFactory::instance());
    }

    // Pays an order of "Bàn 1" as the payment of a table does; ends at the crash point.
    void pay(const QString& root)
    {
        const QString orderId = till.openOrder();
        QVERIFY(!orderId.isEmpty());
        QFile file(QDir(root).filePath(kRecordCrashOrderFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(orderId.toUtf8());
        file.close();
        RecordedInvoiceSale sale = till.service->recordInvoiceCreate(
            key, brix::testing::tableSaleBody(kRecordCrashReference), kRecordCrashReference, orderId);
        try {
            wait(till.service->sendRecordedInvoice(key, std::move(sale)));
        } catch (const ServerException&) {
            // Refused: the cashier is told; the order is open again.
        }
        // Stored: the account's worker deletes the paid order.
        till.worker->start(key);
        QTest::qWait(30000);
        QFAIL("the crash point was not reached");
    }

    void restart(const QString& root, const QString& expected)
    {
        QFile file(QDir(root).filePath(kRecordCrashOrderFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString orderId = QString::fromUtf8(file.readAll());
        const std::shared_ptr<OutboxStore> outbox = till.offline->outboxStore();
        PaidOrderLedger& ledger = *till.ledger;
        const std::vector<OutboxEvent> interrupted = till.offline->takeInterruptedSales();

        // The sign-in's synchronisation goes first, before any selling screen opens.
        wait(till.sync->pushOnly(key));
        QTRY_VERIFY(!till.sync->lock()->isHeld(key));
        if (expected == QLatin1String("open again")) {
            QVERIFY(!ledger.contains(key, orderId));
            QVERIFY(ledger.ordersOf(key).isEmpty());
            QVERIFY(outbox->unsent(key).empty());
            QVERIFY(outbox->paidOrdersAwaitingDeletion(key).empty());
            return;
        }
        // Paid, whatever became of the sale: it cannot be paid again.
        QVERIFY(ledger.contains(key, orderId));
        if (expected == QLatin1String("refused")) {
            QCOMPARE(interrupted.size(), size_t(1));
            const auto refused = till.service->paidOrdersAwaitingSale(key);
            QCOMPARE(refused.size(), size_t(1));
            QCOMPARE(refused.front().orderId, orderId);
            QVERIFY(refused.front().refused);
            return;
        }
        // Stored: the worker deletes the order, and then it is no longer paid here.
        till.worker->start(key);
        QTRY_VERIFY_WITH_TIMEOUT(!ledger.contains(key, orderId), 30000);
        QVERIFY(ledger.ordersOf(key).isEmpty());
    }

public:
    ~SaleRecordCrashChild() override
    {
        till.close();
        till.office.stop();
    }

private slots:
    void run()
    {
        const QString root = qEnvironmentVariable("BRIX_SALE_RECORD_ROOT");
        if (root.isEmpty())
            QSKIP("started by SaleRecordCrashTest only");
        AppPaths::setOverrideRoot(root);
        openTill(root);
        const QString phase = qEnvironmentVariable("BRIX_SALE_RECORD_PHASE");
        if (phase == QLatin1String("pay"))
            pay(root);
        else
            restart(root, phase);
    }
};

class SaleRecordCrashTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> server;

    // The exit code of the child, -1 when it did not end by itself.
    int runChild(const QString& root, const QString& phase, const QString& crashPoint = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIX_SALE_RECORD_ROOT"), root);
        env.insert(QStringLiteral("BRIX_SALE_RECORD_URL"), server->baseUrl());
        env.insert(QStringLiteral("BRIX_SALE_RECORD_TOKEN"), server->tokenFor(QStringLiteral("owner@demo.vn")));
        env.insert(QStringLiteral("BRIX_SALE_RECORD_PHASE"), phase);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        if (!crashPoint.isEmpty())
            env.insert(QStringLiteral("BRIX_CRASH_POINT"), crashPoint);
        else
            env.remove(QStringLiteral("BRIX_CRASH_POINT"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("SaleRecordCrashChild")});
        if (!child.waitForStarted(10000))
            return -1;
        QElapsedTimer elapsed;
        elapsed.start();
        while (child.state() != QProcess::NotRunning) {
            if (elapsed.elapsed() > 120000) {
                child.kill();
                child.waitForFinished(10000);
                qWarning("SaleRecordCrashTest: the child hangs:\n%s", child.readAll().constData());
                return -1;
            }
            QTest::qWait(10);
        }
        const QByteArray output = child.readAll();
        const int code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        if ((code != 0 && code != kRecordCrashExitCode) || output.contains("ERROR: AddressSanitizer")
            || output.contains("runtime error:") || (crashPoint.isEmpty() && code != 0))
            qWarning("SaleRecordCrashTest: the child failed:\n%s", output.constData());
        return output.contains("ERROR: AddressSanitizer") || output.contains("runtime error:") ? -1 : code;
    }

private slots:
    void init()
    {
        server = std::make_unique<FakeBackOffice>();
        QVERIFY(server->listen() != 0);
    }
    void cleanup() { server.reset(); }

    void noOrderPayableTwiceNorStranded_data()
    {
        QTest::addColumn<QString>("crashPoint");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sale recorded, sent at sign-in") << "sale.recorded" << false << "deleted";
        QTest::newRow("sale refused, record kept") << "sale.refused" << true << "refused";
        QTest::newRow("sale refused, record gone") << "sale.forgotten" << true << "open again";
        QTest::newRow("order deleted, record not told") << "order.deleted" << false << "deleted";
    }
    void noOrderPayableTwiceNorStranded()
    {
        QFETCH(QString, crashPoint);
        QFETCH(bool, refuse);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString post = QStringLiteral("POST");
        const QString invoices = QStringLiteral("/api/invoice");
        if (refuse)
            server->fail(post, invoices, Failure::successFalse(QStringLiteral("Sai thuế suất")), FakeBackOffice::Always);
        QCOMPARE(runChild(root.path(), QStringLiteral("pay"), crashPoint), kRecordCrashExitCode);
        QFile file(QDir(root.path()).filePath(kRecordCrashOrderFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString orderId = QString::fromUtf8(file.readAll());
        const bool deletedBeforeTheStop = crashPoint == QLatin1String("order.deleted");
        QCOMPARE(server->store().find("orders", "order_id", Json(orderId.toStdString())) == nullptr,
                 deletedBeforeTheStop);

        QCOMPARE(runChild(root.path(), expected), 0);
        const bool orderGone = server->store().find("orders", "order_id", Json(orderId.toStdString())) == nullptr;
        QCOMPARE(orderGone, expected == QLatin1String("deleted"));
        QCOMPARE(brix::testing::invoicesWithReference(server->store(), kRecordCrashReference), refuse ? 0 : 1);
    }
};

BRIX_TEST_CLASS(SaleRecordCrashChild)
BRIX_TEST_CLASS(SaleRecordCrashTest)
#include "sale_record_crash_test.moc"
