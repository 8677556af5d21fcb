// Every sale exactly once, through kills: a child process sells through the invoice outbox
// service against the fake back office (which fails on purpose: stored then 502, answers
// dropped or held past the client's time-out, 429, 500, 503), and is killed with SIGKILL at
// random points and started again; then it resynchronises its database over and over while
// being killed; at last it drains its outbox. The back office must hold one invoice per sale.
//
// Then sales of the "/pos" checkout go through its invoice repository the same way, every
// cart selling the same thing: one kill is placed while a sale is being sent (written to the
// outbox, not yet answered), others fall at random. After a restart a sale whose cart is
// recorded is not rung up again; one that is not is paid again as it was kept on disk, with
// its own id. Each sale must be one invoice: a new cart never takes the reference of an
// earlier one. The sanitizers' reports of any child, killed or not, fail the test.
//
// Bounded for CI (50 sales, 10 kills). A longer run:
//   BRIX_SALE_CRASH_SALES=500 BRIX_SALE_CRASH_KILLS=65 test_sales SaleCrashTest

#include "backoffice/fake_back_office.h"
#include "core/account/session_providers.h"
#include "core/constants/environment.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/storage/storage_providers.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "sales/controllers/checkout_cart_store.h"
#include "sales/data/datasources/invoice_remote_data_source.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/repositories/invoice_repository_impl.h"
#include "sales/domain/models/cart.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "platform/time/timer_factory.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::Failure;
using brix::testing::wait;

namespace {

const QString kCrashAccount = QStringLiteral("1");
constexpr qint64 kCrashStore = 1;

int crashEnvNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QString crashSaleNote(int sale)
{
    return QStringLiteral("Đơn bán thử %1").arg(sale);
}

Json crashSalePayload(int sale, const QString& reference)
{
    const double amount = 20000 + 5000 * (sale % 7);
    return Json{{"locationId", kCrashStore},
                {"refTransactionCode", reference.toStdString()},
                {"note", crashSaleNote(sale).toStdString()},
                {"customerName", "Khách lẻ"},
                {"paymentType", 1},
                {"amount", amount},
                {"payAmount", amount},
                {"details", Json::array({Json{{"productId", "101"},
                                              {"productName", "Cà phê sữa đá"},
                                              {"quantity", 1},
                                              {"price", amount},
                                              {"amount", amount}}})}};
}

// The checkout's sales are numbered from here; they all sell the same, noted on their one line.
constexpr int kFirstCheckoutSale = 1001;
const QString kCheckoutSaleNote = QStringLiteral("Bán tại quầy");

Cart crashCheckoutCart()
{
    CartItem line;
    line.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    line.product.id = QStringLiteral("101");
    line.product.name = QStringLiteral("Cà phê sữa đá");
    line.quantity = 1;
    line.unitPrice = 29000;
    line.lineTotal = 29000;
    line.note = kCheckoutSaleNote;
    Cart cart;
    cart.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    cart.items = {line};
    cart.subtotal = 29000;
    cart.grandTotal = 29000;
    return cart;
}

// The sale an invoice belongs to: the till's note, else the note of the checkout's line.
QString crashInvoiceNote(const Json& invoice)
{
    const QString note = QString::fromStdString(invoice.value("note", std::string()));
    if (!note.isEmpty())
        return note;
    const Json details = invoice.value("details", Json::array());
    if (details.is_array() && !details.empty() && details[0].is_object())
        return QString::fromStdString(details[0].value("description", std::string()));
    return QString();
}

// The real time, which the drain can move ahead so that every back-off has run out.
class SaleCrashClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime().addSecs(m_skipped); }
    QTimeZone localTimeZone() const override { return QTimeZone::systemTimeZone(); }
    void skipAhead(qint64 seconds) { m_skipped += seconds; }

private:
    qint64 m_skipped = 0;
};

// "start <sale> <reference>" before a sale is paid, "done <sale>" once it is recorded.
struct SaleCrashLedger {
    QString path;
    std::map<int, QStringList> started;  // references tried per sale
    std::map<int, bool> done;

    void load()
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(QLatin1Char(' '));
            if (parts.size() == 3 && parts[0] == QLatin1String("start"))
                started[parts[1].toInt()].append(parts[2]);
            else if (parts.size() == 2 && parts[0] == QLatin1String("done"))
                done[parts[1].toInt()] = true;
        }
    }
    void append(const QString& line)
    {
        QFile file(path);
        if (!file.open(QIODevice::Append | QIODevice::Text))
            qFatal("SaleCrash: cannot write the ledger");
        file.write((line + QLatin1Char('\n')).toUtf8());
    }
};

}  // namespace

// The child: one run of the till, until it is done or killed.
class SaleCrashChild : public QObject {
    Q_OBJECT

    SaleCrashClock clock;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> service;
    std::shared_ptr<checkout::InvoiceRepositoryWrapper> checkoutInvoices;
    std::shared_ptr<CheckoutCartStore> keptCarts;

public:
    // A push still waiting on the back office (a kick after a queued sale) outlives this
    // object: its engine stops before the clock it reads goes.
    ~SaleCrashChild() override
    {
        if (sync)
            sync->dispose();
        if (offline)
            offline->dispose();
    }

private:
    void signIn(const QString& root)
    {
        Environment::setValuesForTesting(
            {{QStringLiteral("API_URL_PRODUCTION"), qEnvironmentVariable("BRIX_SALE_CRASH_URL")}});
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(
                std::make_shared<PreferencesStore>(QDir(root).filePath(QStringLiteral("prefs.json")))),
            secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())});
        UserAccount owner;
        owner.id = kCrashAccount;
        owner.mail = QStringLiteral("owner@demo.vn");
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = qEnvironmentVariable("BRIX_SALE_CRASH_TOKEN");
        owner.refreshToken = owner.token;
        wait(container->read(sessionManagerProvider)->addAccount(owner));
    }

    void openTill()
    {
        // Short limits, so that an answer held back is a time-out here.
        auto registry = std::make_shared<ApiClientRegistry>(
            container->read(sessionManagerProvider), [](const QString&) {},
            BrixApiTimeouts{std::chrono::milliseconds(1000), std::chrono::milliseconds(1000)});
        offline = std::make_shared<OfflineModule>(clock);
        syncApi = std::make_shared<BrixSyncApi>(registry, QtTimerFactory::instance());
        sync = std::make_shared<SyncModule>(syncApi, offline, clock, QtTimerFactory::instance());
        service = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, clock);
        checkoutInvoices = std::make_shared<checkout::InvoiceRepositoryWrapper>(
            std::make_shared<checkout::OfflineInvoiceRepositoryImpl>(
                service, std::make_shared<checkout::InvoiceRemoteDataSource>(registry, clock)),
            syncApi, clock, container->read(sharedPreferencesProvider));
        keptCarts = std::make_shared<CheckoutCartStore>(offline);
        offline->openForAccount(kCrashAccount);
        syncApi->setAccountId(kCrashAccount);
        sync->ensureEngineInitialized();
        const auto interrupted = offline->takeInterruptedSales();
        if (!interrupted.empty())
            qInfo("SaleCrashChild: %d sales from before the stop were recorded", int(interrupted.size()));
    }

    // Pays the sale under its reference; after a stop, a sale the outbox holds is recorded,
    // one it does not hold is rung up again under a new reference.
    void sell(SaleCrashLedger& ledger, int sale)
    {
        if (ledger.done[sale])
            return;
        QStringList& tried = ledger.started[sale];
        if (!tried.isEmpty()
            && service->recordedSale(kCrashAccount, crashSalePayload(sale, tried.last()), tried.last())) {
            ledger.append(QStringLiteral("done %1").arg(sale));
            return;
        }
        const QString reference = QStringLiteral("CRASH.%1.%2").arg(sale).arg(tried.size() + 1);
        tried.append(reference);
        ledger.append(QStringLiteral("start %1 %2").arg(sale).arg(reference));
        for (;;) {
            try {
                wait(service->createInvoiceNowOrEnqueue(kCrashAccount, crashSalePayload(sale, reference), reference));
                break;
            } catch (const ServerException& e) {
                // A refusal: nothing was kept; the cashier tries again.
                qWarning("SaleCrashChild: sale %d refused: %s", sale, qPrintable(e.message()));
            }
        }
        ledger.append(QStringLiteral("done %1").arg(sale));
    }

    // The checkout's sale: after a stop, a cart whose sale is recorded is done; one that is
    // not sold nothing and is paid again as it was kept on disk, under its own id (and so
    // its reference).
    void sellAtCheckout(SaleCrashLedger& ledger, int sale)
    {
        if (ledger.done[sale])
            return;
        QStringList& carts = ledger.started[sale];
        if (!carts.isEmpty() && checkoutInvoices->saleRecorded(kCrashAccount, carts.last())) {
            ledger.append(QStringLiteral("done %1").arg(sale));
            return;
        }
        const std::optional<Cart> kept = keptCarts->cart(kCrashAccount);
        Cart cart;
        if (!carts.isEmpty() && kept && kept->id == carts.last()) {
            cart = *kept;
        } else {
            cart = crashCheckoutCart();
            keptCarts->keep(kCrashAccount, cart);
            carts.append(cart.id);
            ledger.append(QStringLiteral("start %1 %2").arg(sale).arg(cart.id));
        }
        for (;;) {
            try {
                wait(checkoutInvoices->createInvoice(kCrashAccount, kCrashStore, cart,
                                                     {Payment{QString(), PaymentMethod::cash, cart.grandTotal, {}, {}, {}}}));
                break;
            } catch (const ServerException& e) {
                qWarning("SaleCrashChild: checkout sale %d refused: %s", sale, qPrintable(e.message()));
            }
        }
        ledger.append(QStringLiteral("done %1").arg(sale));
    }

    void drain()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (offline->outboxStore()->countUnsent(kCrashAccount, QStringLiteral("invoice")) > 0) {
            QVERIFY2(elapsed.elapsed() < 30000, "the outbox does not drain");
            clock.skipAhead(3600);
            wait(sync->pushOnly(kCrashAccount));
            QTest::qWait(20);
        }
        QVERIFY(offline->outboxStore()->refused(kCrashAccount, QStringLiteral("invoice")).empty());
    }

private slots:
    void run()
    {
        const QString root = qEnvironmentVariable("BRIX_SALE_CRASH_ROOT");
        if (root.isEmpty())
            QSKIP("started by SaleCrashTest only");
        AppPaths::setOverrideRoot(root);
        signIn(root);
        openTill();
        const QString phase = qEnvironmentVariable("BRIX_SALE_CRASH_PHASE");
        SaleCrashLedger ledger;
        ledger.path = QDir(root).filePath(QStringLiteral("ledger.txt"));
        ledger.load();
        const int first = crashEnvNumber("BRIX_SALE_CRASH_FIRST", 1);
        const int last = crashEnvNumber("BRIX_SALE_CRASH_LAST", 0);
        for (int sale = first; sale <= last; ++sale) {
            if (phase == QLatin1String("checkout"))
                sellAtCheckout(ledger, sale);
            else
                sell(ledger, sale);
        }
        if (phase == QLatin1String("resync")) {
            for (int round = 0; round < crashEnvNumber("BRIX_SALE_CRASH_RESYNCS", 1); ++round) {
                // The scheduler a resynchronisation starts syncs at once; the next one waits for it.
                QTRY_VERIFY_WITH_TIMEOUT(!sync->lock()->isHeld(kCrashAccount), 30000);
                try {
                    wait(sync->fullResync(kCrashAccount));
                } catch (const std::exception& e) {
                    qWarning("SaleCrashChild: resync failed: %s", e.what());
                }
            }
        }
        if (phase == QLatin1String("drain"))
            drain();
        sync->dispose();
        offline->dispose();
    }
};

class SaleCrashTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> server;
    QTemporaryDir root;
    QRandomGenerator random{quint32(QDateTime::currentMSecsSinceEpoch())};
    int kills = 0;
    // What the sanitizers said in any child, killed or not: a report is a fault even when
    // the child was started again after it.
    QStringList sanitizerReports;

    void collectSanitizerReports(QProcess& child)
    {
        const QString output = QString::fromLocal8Bit(child.readAll());
        for (const QString& marker : {QStringLiteral("ERROR: AddressSanitizer"), QStringLiteral("runtime error:"),
                                      QStringLiteral("ERROR: LeakSanitizer")}) {
            const qsizetype at = output.indexOf(marker);
            if (at >= 0) {
                sanitizerReports << output.mid(std::max<qsizetype>(0, at - 200), 3000);
                return;
            }
        }
    }

    // Starts the child for a phase; kills it after a random time while kills remain for
    // the phase, else lets it finish. True when it finished by itself, successfully.
    // `killWhen` set: the kill waits for it instead of a random moment.
    bool runChild(const QString& phase, int first, int last, int& killsLeft, int resyncs = 0,
                  const std::function<bool()>& killWhen = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIX_SALE_CRASH_ROOT"), root.path());
        env.insert(QStringLiteral("BRIX_SALE_CRASH_URL"), server->baseUrl());
        env.insert(QStringLiteral("BRIX_SALE_CRASH_TOKEN"), server->tokenFor(QStringLiteral("owner@demo.vn")));
        env.insert(QStringLiteral("BRIX_SALE_CRASH_PHASE"), phase);
        env.insert(QStringLiteral("BRIX_SALE_CRASH_FIRST"), QString::number(first));
        env.insert(QStringLiteral("BRIX_SALE_CRASH_LAST"), QString::number(last));
        env.insert(QStringLiteral("BRIX_SALE_CRASH_RESYNCS"), QString::number(resyncs));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("SaleCrashChild")});
        if (!child.waitForStarted(10000)) {
            qWarning("SaleCrashTest: the child does not start");
            return false;
        }
        // Killed after a few more sales were written to the ledger, or after a while when
        // it sells no more (resynchronising).
        const bool kill = killsLeft > 0;
        const int killAfterMs = 100 + int(random.bounded(900));
        const qsizetype killAfterLines = ledgerLines() + 1 + qsizetype(random.bounded(8));
        QElapsedTimer elapsed;
        elapsed.start();
        while (child.state() != QProcess::NotRunning) {
            const bool due = killWhen ? killWhen() : elapsed.elapsed() >= killAfterMs || ledgerLines() >= killAfterLines;
            if (kill && due) {
                child.kill();
                child.waitForFinished(10000);
                collectSanitizerReports(child);
                --killsLeft;
                ++kills;
                return false;
            }
            if (elapsed.elapsed() > 120000) {
                child.kill();
                child.waitForFinished(10000);
                qWarning("SaleCrashTest: the child hangs");
                collectSanitizerReports(child);
                return false;
            }
            QTest::qWait(10);
        }
        const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        const QByteArray output = child.peek(child.bytesAvailable());
        if (!ok)
            qWarning("SaleCrashTest: the child failed:\n%s", output.constData());
        collectSanitizerReports(child);
        return ok;
    }

    qsizetype ledgerLines() const
    {
        QFile file(QDir(root.path()).filePath(QStringLiteral("ledger.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }

    // Now and then the next invoice creation meets a failing server.
    void scriptRandomFailure()
    {
        if (random.bounded(3) != 0)
            return;
        const QString post = QStringLiteral("POST");
        const QString path = QStringLiteral("/api/invoice");
        switch (random.bounded(7)) {
        case 0: server->fail(post, path, Failure::statusAfterHandling(502)); break;
        case 1: server->fail(post, path, Failure::dropAfterHandling()); break;
        case 2: server->fail(post, path, Failure::delay(1500)); break;
        case 3: server->fail(post, path, Failure::status(429, QStringLiteral("Too Many Requests"))); break;
        case 4: server->fail(post, path, Failure::status(500, QStringLiteral("Internal Server Error"))); break;
        case 5: server->fail(post, path, Failure::status(503, QStringLiteral("Service Unavailable"))); break;
        default: server->fail(post, path, Failure::statusAfterHandling(500, QStringLiteral("Internal Server Error")));
        }
    }

private slots:
    void init()
    {
        server = std::make_unique<FakeBackOffice>();
        QVERIFY(server->listen() != 0);
    }
    void cleanup() { server.reset(); }

    void everySaleExactlyOnce()
    {
        QVERIFY(root.isValid());
        const int sales = crashEnvNumber("BRIX_SALE_CRASH_SALES", 50);
        const int totalKills = crashEnvNumber("BRIX_SALE_CRASH_KILLS", 10);
        const int queuedSales = std::max(5, sales / 5);
        const int firstQueued = sales - queuedSales + 1;
        const size_t invoicesBefore = server->store().collection("invoices").size();

        QTimer failures;
        connect(&failures, &QTimer::timeout, this, [this] { scriptRandomFailure(); });
        failures.start(100);

        // Selling through a misbehaving server, killed now and then.
        int sellKills = totalKills - totalKills / 3;
        int attempts = 0;
        while (!runChild(QStringLiteral("sell"), 1, firstQueued - 1, sellKills))
            QVERIFY2(++attempts < totalKills + 20, "the selling child never finishes");

        // The checkout's sales: first one stopped while it is being sent (the back office
        // holds its answer), then the same misbehaving server and kills.
        const int checkoutSales = std::max(5, sales / 5);
        const int lastCheckoutSale = kFirstCheckoutSale + checkoutSales - 1;
        failures.stop();
        server->clearFailures();
        const QString post = QStringLiteral("POST");
        const QString invoicePath = QStringLiteral("/api/invoice");
        const qsizetype sentBefore = server->requests(post, invoicePath).size();
        server->fail(post, invoicePath, Failure::delay(20000));
        int placedKill = 1;
        QVERIFY(!runChild(QStringLiteral("checkout"), kFirstCheckoutSale, lastCheckoutSale, placedKill, 0,
                          [&] { return server->requests(post, invoicePath).size() > sentBefore; }));
        QCOMPARE(placedKill, 0);
        server->clearFailures();
        failures.start(100);
        int checkoutKills = std::max(2, totalKills / 3);
        attempts = 0;
        while (!runChild(QStringLiteral("checkout"), kFirstCheckoutSale, lastCheckoutSale, checkoutKills))
            QVERIFY2(++attempts < totalKills + 20, "the checkout child never finishes");

        // The last sales queued behind a server that answers 503, then the database rebuilt
        // again and again while the child is killed.
        failures.stop();
        server->clearFailures();
        server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                     Failure::status(503, QStringLiteral("Service Unavailable")), FakeBackOffice::Always);
        int resyncKills = totalKills / 3;
        attempts = 0;
        while (!runChild(QStringLiteral("resync"), firstQueued, sales, resyncKills, 4))
            QVERIFY2(++attempts < totalKills + 20, "the resynchronising child never finishes");

        // The server well again: everything queued goes out.
        server->clearFailures();
        int noKills = 0;
        QVERIFY(runChild(QStringLiteral("drain"), 1, 0, noKills));

        std::map<QString, int> perSale;
        const Json& invoices = server->store().collection("invoices");
        for (size_t i = invoicesBefore; i < invoices.size(); ++i)
            ++perSale[crashInvoiceNote(invoices[i])];
        QStringList wrong;
        QList<int> all;
        for (int sale = 1; sale <= sales; ++sale)
            all << sale;
        for (const int sale : all) {
            const int count = perSale[crashSaleNote(sale)];
            if (count != 1)
                wrong << QStringLiteral("sale %1: %2 invoices").arg(sale).arg(count);
        }
        if (perSale[kCheckoutSaleNote] != checkoutSales)
            wrong << QStringLiteral("checkout: %1 invoices for %2 sales").arg(perSale[kCheckoutSaleNote]).arg(checkoutSales);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        QCOMPARE(invoices.size() - invoicesBefore, size_t(sales + checkoutSales));
        QVERIFY2(kills >= totalKills / 2, "the child was hardly ever killed");
        QVERIFY2(sanitizerReports.isEmpty(), qPrintable(sanitizerReports.value(0)));
        qInfo("SaleCrashTest: %d sales, %d kills, each sale invoiced once", sales, kills);
    }
};

BRIX_TEST_CLASS(SaleCrashChild)
BRIX_TEST_CLASS(SaleCrashTest)
#include "sale_crash_test.moc"
