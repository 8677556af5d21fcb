/*
 * Puts a secret store through reads, writes, overwrites and removals, once with the in-memory
 * store and once with whatever createDefault yields on the machine. The roundTrip coroutine
 * records what each read saw, so both stores are held to one expected list. For the default store,
 * a temporary message handler counts storage warnings, and the count must agree with the kind of
 * store received.
 */
#include "platform/storage/secure_store.h"
#include "platform/storage/storage_error.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>
#include <QUuid>

using brix::testing::wait;

namespace {

int g_storageWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Wrapping the category in QByteArray compares its text; comparing two char pointers would
    // compare addresses.
    if (type == QtWarningMsg && QByteArray(context.category) == "brix.storage")
        ++g_storageWarnings;
    g_previousHandler(type, context, message);
}

// The key is taken by value so that it lives in the coroutine frame across each co_await; the
// store is only referenced and must outlive the task.
QCoro::Task<QStringList> roundTrip(brix::SecureStore& store, QString key)
{
    QStringList seen;
    auto before = co_await store.read(key);
    seen << (before ? *before : QStringLiteral("<none>"));
    co_await store.write(key, QStringLiteral("s3cret"));
    seen << *(co_await store.read(key));
    co_await store.write(key, QStringLiteral("other"));
    seen << *(co_await store.read(key));
    co_await store.remove(key);
    auto after = co_await store.read(key);
    seen << (after ? *after : QStringLiteral("<none>"));
    co_await store.remove(key);  // missing: no error
    co_return seen;
}

const QStringList kExpected{"<none>", "s3cret", "other", "<none>"};

}  // namespace

class SecureStoreTest : public QObject {
    Q_OBJECT

private slots:
    void inMemoryRoundTrip()
    {
        brix::InMemorySecureStore store;
        QCOMPARE(wait(roundTrip(store, "token")), kExpected);
    }

    void inMemoryKeysAreSeparate()
    {
        brix::InMemorySecureStore store;
        wait(store.write("a", "1"));
        wait(store.write("b", "2"));
        QCOMPARE(*wait(store.read("a")), QString("1"));
        QCOMPARE(*wait(store.read("b")), QString("2"));
        QVERIFY(!wait(store.read("c")).has_value());
    }

    // Here (no secret service) this yields the in-memory store with one warning; with a
    // keychain service it yields the keychain store. Either way it must work.
    void defaultStoreWorks()
    {
        g_storageWarnings = 0;
        g_previousHandler = qInstallMessageHandler(countingHandler);
        auto store = wait(
            brix::SecureStore::createDefault("brix-tests", std::chrono::seconds(3)));
        // Restored before the first check, because a failing QVERIFY returns from the slot at once
        // and would leave the counter installed.
        qInstallMessageHandler(g_previousHandler);
        QVERIFY(store);
        const bool inMemory = dynamic_cast<brix::InMemorySecureStore*>(store.get()) != nullptr;
        QCOMPARE(g_storageWarnings, inMemory ? 1 : 0);
        // A keychain outlives the test run, so the first read finds nothing only if the key is
        // fresh.
        const QString key = "test_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(wait(roundTrip(*store, key)), kExpected);
    }
};

BRIX_TEST_CLASS(SecureStoreTest)
#include "secure_store_test.moc"
