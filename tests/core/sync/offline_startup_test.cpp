/*
 * Checks the sequence that makes an account's offline data ready: open its database, set the sync
 * account, rebuild the engine, start it. A recording double lists the steps it was asked for and
 * can be told to fail or to hold the opening. The awaited result says whether a run did the work,
 * and the ReentrancyGuard handed in by the caller keeps a second run out until the first has
 * ended.
 */
#include "core/sync/offline_startup.h"
#include "recording_offline_startup.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::outcome;
using brix::testing::RecordingOfflineStartup;
using brix::testing::settle;
using brix::testing::wait;

class OfflineStartupTest : public QObject {
    Q_OBJECT

private slots:
    void opensBindsRebuildsAndStartsInThatOrder()
    {
        auto modules = std::make_shared<RecordingOfflineStartup>();
        async::ReentrancyGuard inFlight;
        QVERIFY(wait(ensureOfflineModuleOpen(modules, QStringLiteral("1"), inFlight)));
        QCOMPARE(modules->steps,
                 QStringList({"open 1", "sync account 1", "rebuild engine", "start 1"}));
        QVERIFY(!inFlight.isBusy());
    }

    // Nothing happens: the account's database is open already, or there is no account.
    void nothingToDo_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("account");
        QTest::newRow("already open") << QStringLiteral("1") << QStringLiteral("1");
        QTest::newRow("no account") << QString() << QString();
    }
    void nothingToDo()
    {
        QFETCH(QString, open);
        QFETCH(QString, account);
        auto modules = std::make_shared<RecordingOfflineStartup>();
        // An empty column leaves openAccount unset, so the second row has neither an open database
        // nor an account to open.
        if (!open.isEmpty())
            modules->openAccount = open;
        async::ReentrancyGuard inFlight;
        QVERIFY(!wait(ensureOfflineModuleOpen(modules, account, inFlight)));
        QVERIFY(modules->steps.isEmpty());
    }

    void anotherAccountsDatabaseIsReplaced()
    {
        auto modules = std::make_shared<RecordingOfflineStartup>();
        modules->openAccount = QStringLiteral("2");
        async::ReentrancyGuard inFlight;
        QVERIFY(wait(ensureOfflineModuleOpen(modules, QStringLiteral("1"), inFlight)));
        QCOMPARE(modules->steps.first(), QStringLiteral("open 1"));
        QCOMPARE(modules->openAccount, QStringLiteral("1"));
    }

    // The flag is taken before the first wait: a second run while the opening waits does nothing.
    void noSecondRunWhileOneIsInFlight()
    {
        auto modules = std::make_shared<RecordingOfflineStartup>();
        modules->hold = async::Completion<>();
        async::ReentrancyGuard inFlight;
        // Nothing waits on this call yet, but the guard is busy on the next line: the run starts
        // at once and stops at the held opening, before the sync account is set.
        auto first = ensureOfflineModuleOpen(modules, QStringLiteral("1"), inFlight);
        QVERIFY(inFlight.isBusy());
        // Being turned away shows as a false result with no extra step, not as an error or as a
        // run queued for later.
        QVERIFY(!wait(ensureOfflineModuleOpen(modules, QStringLiteral("1"), inFlight)));
        QCOMPARE(modules->steps, QStringList({"open 1"}));
        modules->hold->complete();
        QVERIFY(wait(std::move(first)));
        QCOMPARE(modules->steps, QStringList({"open 1", "sync account 1", "rebuild engine", "start 1"}));
        QVERIFY(!inFlight.isBusy());
    }

    // A failed opening reaches the caller, skips the rest and frees the flag: the next run tries again.
    void aFailureEndsTheRunAndTheNextOneRetries()
    {
        auto modules = std::make_shared<RecordingOfflineStartup>();
        modules->openFailure = QStringLiteral("database is locked");
        async::ReentrancyGuard inFlight;
        // outcome() is used in place of wait() so that the failure can be examined as a value.
        const auto failed = outcome(ensureOfflineModuleOpen(modules, QStringLiteral("1"), inFlight));
        QVERIFY(!failed.succeeded());
        QCOMPARE(failed.errorText(), QStringLiteral("Bad state: database is locked"));
        QCOMPARE(modules->steps, QStringList({"open 1"}));
        QVERIFY(!inFlight.isBusy());

        modules->openFailure.reset();
        QVERIFY(wait(ensureOfflineModuleOpen(modules, QStringLiteral("1"), inFlight)));
        // The record is cumulative: the first "open 1" belongs to the failed run, the other four
        // entries to the retry.
        QCOMPARE(modules->steps, QStringList({"open 1", "open 1", "sync account 1", "rebuild engine", "start 1"}));
    }
};

BRIX_TEST_CLASS(OfflineStartupTest)
#include "offline_startup_test.moc"
