// A table sale cut off by a kill: a child process takes an order on "Bàn 1" and pays it
// while the back office stores the invoice but trickles its answer; it is killed with
// SIGKILL once the invoice was sent. Started again, the table shows its order paid and
// waiting to be sent, never payable; the sale goes once at the sign-in and the order is
// deleted once the back office holds the invoice.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "core/account/session_providers.h"
#include "core/constants/environment.h"
#include "core/network/api_client_registry.h"
#include "core/offline/offline_module.h"
#include "core/storage/storage_providers.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/queue/sale_worker.h"
#include "sales/providers/sales_data_providers.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "platform/time/timer_factory.h"
#include "../table_pos_test_support.h"
#include "pos_order_lines.h"
#include "payment_test_metatypes.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::Failure;
using brix::testing::wait;

namespace {

// Both runs of the child sign in under this key, and the offline store and the paid-order ledger
// are opened and looked up by it. With a different key in the second run, the sale left by the
// first would not be found.
const QString kCrashKey = QStringLiteral("1");
// Carries the order from the killed child to the restarted one and to the parent. It holds the
// order id, a space and the order code, and lies under the root directory the processes share.
const QString kCrashOrderFile = QStringLiteral("order.txt");

// Gives detach a task without a result, since nobody is left to read the payment's outcome. The
// payment is passed as a raw pointer and must outlive the coroutine; run() sees to that by waiting
// inside the object that owns it.
QCoro::Task<> payAndForget(OrderPanelPayment* payment)
{
    auto paying = payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt);
    co_await paying;
}

}  // namespace

// The child: one run of the till, until it is done or killed.
class TableSaleCrashChild : public QObject {
    Q_OBJECT

    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> service;
    std::shared_ptr<SaleWorker> worker;
    std::shared_ptr<brix::testing::InMemoryTablePosScope> scope;
    // The controller gets raw pointers to these three, so they are plain members declared before
    // it and outlive it.
    brix::testing::ScriptedTablePosFeedback feedback;
    brix::testing::ScriptedTablePosNavigation navigation;
    brix::testing::ScriptedTablePosDialogs dialogs;
    std::unique_ptr<TablePosScreenController> controller;
    std::unique_ptr<OrderPanelPayment> payment;

    // Builds the same till in both phases from whatever lies under root, so the second run finds
    // what the first one wrote. The synchronisation is prepared here but started in run(), which
    // lets the restarted till be checked before startForAccount is called.
    void openTill(const QString& root)
    {
        // The fake back office listens in the parent process, so its address can reach the child
        // through the environment.
        Environment::setValuesForTesting(
            {{QStringLiteral("API_URL_PRODUCTION"), qEnvironmentVariable("BRIX_TABLE_CRASH_URL")}});
        // Preferences are a file under root and survive the kill. The secure store lives in memory
        // and starts empty, which is why the account is added again on each run.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(
                std::make_shared<PreferencesStore>(QDir(root).filePath(QStringLiteral("prefs.json")))),
            secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())});
        UserAccount owner;
        owner.id = kCrashKey;
        owner.mail = QStringLiteral("owner@demo.vn");
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = qEnvironmentVariable("BRIX_TABLE_CRASH_TOKEN");
        owner.refreshToken = owner.token;
        wait(container->read(sessionManagerProvider)->addAccount(owner));
        AccountConfigUpdate values;
        values.accountIdValue = 1001;
        values.locationId = 1;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.userType = QStringLiteral("1");
        wait(container->read(sessionManagerProvider)->saveAccountConfig(kCrashKey, values));

        // The client waits longer than the child lives: only the kill ends the first send.
        auto registry = std::make_shared<ApiClientRegistry>(
            container->read(sessionManagerProvider), [](const QString&) {},
            BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)});
        // One offline module is shared by the synchronisation, the outbox service and the worker,
        // so they work on the same stored sales.
        offline = std::make_shared<OfflineModule>();
        syncApi = std::make_shared<BrixSyncApi>(registry, QtTimerFactory::instance());
        sync = std::make_shared<SyncModule>(syncApi, offline, SystemClock::instance(), QtTimerFactory::instance());
        service = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi);
        offline->openForAccount(kCrashKey);
        syncApi->setAccountId(kCrashKey);
        sync->ensureEngineInitialized();
        // The account's worker, started with its synchronisation as at sign-in.
        worker = std::make_shared<SaleWorker>(
            offline, [c = container.get()] { return c->read(orderRepositoryProvider); }, nullptr,
            SystemClock::instance(), QtTimerFactory::instance());
        // The worker's repository callback holds a raw pointer to the container. The container is
        // the first member declared, so it is destroyed after the worker.
        sync->setAccountWorker(worker);

        scope = std::make_shared<brix::testing::InMemoryTablePosScope>();
        TablePosScreenDependencies deps;
        deps.container = container.get();
        deps.outbox = service;
        deps.scope = scope;
        deps.discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        deps.tableManagementEnabled = [] { return true; };
        // The module was already opened for the account above, so the controller must not open it
        // itself.
        deps.openOfflineModule = false;
        controller = std::make_unique<TablePosScreenController>(
            deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, nullptr});
        // The payment works on the controller built just before. Its totals callback reads the
        // controller's items when called, so it follows lines added later.
        payment = std::make_unique<OrderPanelPayment>(
            *controller,
            [this] {
                OrderSummaryTotalsInputs inputs;
                inputs.details = controller->orderItems();
                return computeOrderSummaryTotals(inputs);
            },
            OrderPanelPaymentDependencies{service});
    }

    void chooseTable()
    {
        wait(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                             PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
    }

public:
    // The payment goes before the controller it refers to, and the synchronisation before the
    // offline module it was built on. The null checks cover a skipped run, where openTill() was
    // not reached. A killed child does not get here at all.
    ~TableSaleCrashChild() override
    {
        payment.reset();
        controller.reset();
        if (sync)
            sync->dispose();
        if (offline)
            offline->dispose();
    }

private slots:
    // One slot serves both phases: "pay" takes the order and waits to be killed, and another value
    // checks the restarted till. Without a root directory it skips, so an ordinary run of the
    // whole test program passes over it.
    void run()
    {
        const QString root = qEnvironmentVariable("BRIX_TABLE_CRASH_ROOT");
        if (root.isEmpty())
            QSKIP("started by TableSaleCrashTest only");
        // Set before openTill(), so that files placed through AppPaths land in the shared
        // directory from the start.
        AppPaths::setOverrideRoot(root);
        openTill(root);
        const QString phase = qEnvironmentVariable("BRIX_TABLE_CRASH_PHASE");
        if (phase == QLatin1String("pay")) {
            chooseTable();
            wait(controller->handleProductAdded(brix::testing::numberedOrderLine(
                QStringLiteral("101"), QStringLiteral("Cà phê sữa đá"), QStringLiteral("Lớn"), 50000, 2)));
            brix::testing::settle();
            QVERIFY(controller->orderId());
            QFile file(QDir(root).filePath(kCrashOrderFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((*controller->orderId() + QLatin1Char(' ') + controller->orderCode().value_or(QString())).toUtf8());
            // Closed before the payment starts: bytes still buffered in the process would be lost
            // with SIGKILL, while those handed to the system stay.
            file.close();
            // Paid while the back office holds the answer; the parent kills the child here.
            async::detach(payAndForget(payment.get()));
            // Runs the event loop so that the detached payment can proceed. The 120 seconds end
            // before the parent's limit of 150, so a kill that does not come is reported by the
            // child's own failure below.
            QTest::qWait(120000);
            QFAIL("the child was not stopped");
        }
        QFile file(QDir(root).filePath(kCrashOrderFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Takes the part before the first space, which is the id even when the code was written
        // empty.
        const QString orderId = QString::fromUtf8(file.readAll()).section(QLatin1Char(' '), 0, 0);
        const std::shared_ptr<const PaidOrderLedger> ledger = controller->paidOrders().ledger();

        // Started again: the table's order is paid and waiting, never payable.
        controller->startUp();
        // Checked before a table is chosen, so the ledger has the order from the start-up alone.
        QVERIFY(ledger->contains(kCrashKey, orderId));
        chooseTable();
        QVERIFY(controller->orderItems().isEmpty());
        QVERIFY(!payment->canOpen());
        QCOMPARE(payment->paidStateText(),
                 std::optional<QString>(QStringLiteral("Đơn của bàn đã thanh toán, chờ gửi đi.")));

        // The sign-in's synchronisation sends the sale; the order goes once it is stored.
        sync->startForAccount(kCrashKey);
        // Polls the same ledger object until the order leaves it. The 60 seconds fit within the
        // parent's 150 for the whole child.
        QTRY_VERIFY_WITH_TIMEOUT(!ledger->contains(kCrashKey, orderId), 60000);
        QVERIFY(offline->outboxStore()->unsent(kCrashKey).empty());
    }
};

// The parent side: it owns the back office and the directory, runs the child twice against them,
// and compares what the back office holds after the kill and after the restart.
class TableSaleCrashTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> server;
    // Shared by both child runs and removed with this object, so the data of the first run is
    // still there for the second.
    QTemporaryDir root;

    // Starts the child for a phase; kills it once `killWhen` holds, if given. True when it
    // finished by itself, successfully.
    bool runChild(const QString& phase, const std::function<bool()>& killWhen = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIX_TABLE_CRASH_ROOT"), root.path());
        env.insert(QStringLiteral("BRIX_TABLE_CRASH_URL"), server->baseUrl());
        env.insert(QStringLiteral("BRIX_TABLE_CRASH_TOKEN"), server->tokenFor(QStringLiteral("owner@demo.vn")));
        env.insert(QStringLiteral("BRIX_TABLE_CRASH_PHASE"), phase);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        child.setProcessEnvironment(env);
        // Sanitizer reports go to standard error; merging the channels puts them in the output
        // searched below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program with the child's class name as its argument.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("TableSaleCrashChild")});
        if (!child.waitForStarted(10000))
            return false;
        QElapsedTimer elapsed;
        elapsed.start();
        while (child.state() != QProcess::NotRunning) {
            // A deliberate kill returns false like a failure does, so the caller of the pay phase
            // expects false.
            if (killWhen && killWhen()) {
                child.kill();
                child.waitForFinished(10000);
                return false;
            }
            if (elapsed.elapsed() > 150000) {
                child.kill();
                child.waitForFinished(10000);
                qWarning("TableSaleCrashTest: the child hangs:\n%s", child.readAll().constData());
                return false;
            }
            QTest::qWait(10);
        }
        const QByteArray output = child.readAll();
        // An exit code of 0 is not enough: a runtime error report can be printed by a process that
        // carries on and ends normally.
        const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                        && !output.contains("ERROR: AddressSanitizer") && !output.contains("runtime error:");
        if (!ok)
            qWarning("TableSaleCrashTest: the child failed:\n%s", output.constData());
        return ok;
    }

private slots:
    void init()
    {
        server = std::make_unique<FakeBackOffice>();
        QVERIFY(server->listen() != 0);
    }
    void cleanup() { server.reset(); }

    void paidOrderStaysPaidThroughAKill()
    {
        QVERIFY(root.isValid());
        const QString post = QStringLiteral("POST");
        const QString invoices = QStringLiteral("/api/invoice");
        // The back office stores the invoice, and its answer comes a byte a second.
        server->fail(post, invoices, Failure::trickle(1000), FakeBackOffice::Always);
        // A recorded request shows that the invoice has arrived, while the trickled answer keeps
        // the child waiting for the rest.
        QVERIFY(!runChild(QStringLiteral("pay"), [&] { return !server->requests(post, invoices).isEmpty(); }));
        QFile file(QDir(root.path()).filePath(kCrashOrderFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList order = QString::fromUtf8(file.readAll()).split(QLatin1Char(' '));
        // An empty code would still give two parts, because the space is written in either case.
        QCOMPARE(order.size(), 2);
        const QString orderId = order[0];
        const QString reference = order[1];
        // Reads the store at the time of the call, so it serves both before and after the restart.
        const auto hasOrder = [&] {
            return server->store().find("orders", "order_id", Json(orderId.toStdString())) != nullptr;
        };
        QVERIFY(hasOrder());

        // The trickle was set to Always and would slow the second run's answers as well.
        server->clearFailures();
        QVERIFY(runChild(QStringLiteral("restart")));
        // The first run already stored this invoice, so sending the sale again must leave the
        // count at 1 and not raise it to 2.
        QCOMPARE(brix::testing::invoicesWithReference(server->store(), reference), 1);
        QVERIFY(!hasOrder());
    }
};

BRIX_TEST_CLASS(TableSaleCrashChild)
BRIX_TEST_CLASS(TableSaleCrashTest)
#include "table_sale_crash_test.moc"
