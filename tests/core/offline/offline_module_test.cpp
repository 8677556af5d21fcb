/*
 * Runs OfflineModule through the life of an account's database file: opening, switching, closing,
 * deleting, replacing and recovering after a stop. The module has one current account at a time,
 * and its stores can be had only while that account's database is open. Tests prepare files on
 * disk before the module opens them, or reopen an account, to see what opening does to the records
 * it finds. Several hold on to a store pointer across a switch or close, because the pointer may
 * outlive the database behind it. The file names and left-over suffixes checked here are what
 * existing installations depend on.
 */
#include "core/exceptions/app_exception.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "platform/storage/record_store.h"
#include "offline_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

using namespace brix;
using brix::testing::makeDocument;
using brix::testing::makeEvent;
using brix::testing::TemporaryAppPaths;

namespace {

// Compared word for word, so a change to the module's message has to be made here too.
const QString kNotOpen = QStringLiteral("Database not open. Call openForAccount first.");

// Members are destroyed in reverse order, so the module goes before the clock it was given and the
// temporary folders its files lie in. Keep paths first and module last.
struct ModuleFixture {
    TemporaryAppPaths paths;
    FakeClock clock;
    OfflineModule module{clock};

    QString folder() const { return QDir(AppPaths::applicationSupport()).filePath("offline_dbs"); }
    // An older place for the same file names; opening an account looks here when the new folder
    // has no file for it.
    QString legacyFolder() const { return QDir(AppPaths::documents()).filePath("offline_dbs"); }

    // A database file written before the module opens it.
    void prepareFile(const QString& path, const std::function<void(DocumentDatabase&)>& fill) const
    {
        // The database is closed again before returning, so the module later opens the file by
        // itself and reads what was really stored.
        auto db = DocumentDatabase::open(path);
        fill(*db);
        db->close();
    }
};

// Turns a thrown StateError into its message. When nothing is thrown a marker text comes back,
// which makes the comparison fail readably; other exception types pass through to the test.
template <class F>
QString stateErrorOf(F&& call)
{
    try {
        call();
    } catch (const StateError& e) {
        return e.message();
    }
    return QStringLiteral("<no StateError>");
}

}  // namespace

class OfflineModuleTest : public QObject {
    Q_OBJECT
private slots:
    void databaseFileIsPerAccountInApplicationSupport()
    {
        ModuleFixture f;
        // Nothing creates the folder ahead of time; the first openForAccount has to.
        QVERIFY(!QDir(f.folder()).exists());
        f.module.openForAccount("42");
        QVERIFY(f.module.isOpen());
        QCOMPARE(f.module.currentAccountId(), QStringLiteral("42"));
        QVERIFY(QFile::exists(QDir(f.folder()).filePath("tolva_offline_42.db")));
        f.module.documentStore()->upsert(makeDocument("product", "1"));
        f.module.closeCurrent();
        QVERIFY(!f.module.isOpen());
        QCOMPARE(f.module.currentAccountId(), std::nullopt);
        f.module.openForAccount("42");
        // The store was closed in between, so the document must have come from the file.
        QVERIFY(f.module.documentStore()->get("product", "1"));
    }

    // A send's hold on its account's outbox: another account's database opening keeps the
    // held one open for the hold alone (it is not the open one); the last hold closes it, and
    // nothing is held once the module is disposed.
    void aHeldOutboxOutlivesASwitchButNotTheModule()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        // The event starts in flight, as it would be while its send is still waiting for an
        // answer.
        f.module.outboxStore()->enqueue(makeEvent("e1", 0, "42", OutboxStatus::inflight));
        OfflineModule::HeldOutbox held = f.module.holdOutbox("42");
        QCOMPARE(held.outbox(), f.module.outboxStore());
        QVERIFY(held.isOpen());

        f.module.openForAccount("43");
        QCOMPARE(f.module.currentAccountId(), QStringLiteral("43"));
        // isOpen() tells whether the held account is the current one, not whether its outbox can
        // still be used; outbox() answers that.
        QVERIFY(!held.isOpen());
        const std::shared_ptr<OutboxStore> kept = held.outbox();
        QVERIFY(kept);
        QVERIFY(kept != f.module.outboxStore());
        // The answer for e1 must land in the database of 42. Looking for e1 in the current outbox
        // shows that nothing leaked into 43.
        kept->ackSuccess("e1");
        QVERIFY(!f.module.outboxStore()->find("e1"));

        // Assigning an empty hold releases the last one on 42, so its database closes here even
        // though kept still points at the store.
        held = OfflineModule::HeldOutbox();
        QVERIFY(!held.outbox());
        f.module.openForAccount("42");
        // Read back from the file after reopening: the acknowledgement written through the hold
        // was stored.
        QVERIFY(f.module.outboxStore()->find("e1")->status == OutboxStatus::succeeded);

        // Unlike a switch of account, dispose() does not wait for holds; a hold still alive
        // afterwards gives a null outbox.
        OfflineModule::HeldOutbox late = f.module.holdOutbox("42");
        QVERIFY(late.outbox());
        f.module.dispose();
        QVERIFY(!late.outbox());
        QVERIFY(!late.isOpen());
    }

    // A key made only of ASCII letters, digits, dashes and underscores follows "tolva_offline_"
    // unchanged. Any other key follows "tolva_offline-", with each UTF-8 byte that is not a letter
    // or digit written as an underscore and two hex digits.
    void accountKeyCannotLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("numeric") << "42" << "tolva_offline_42.db";
        QTest::newRow("letters, dash, underscore") << "ab_C-9" << "tolva_offline_ab_C-9.db";
        QTest::newRow("parent folder") << "../../victim" << "tolva_offline-_2E_2E_2F_2E_2E_2Fvictim.db";
        QTest::newRow("slash") << "a/b" << "tolva_offline-a_2Fb.db";
        QTest::newRow("backslash") << "a\\b" << "tolva_offline-a_5Cb.db";
        QTest::newRow("dots only") << ".." << "tolva_offline-_2E_2E.db";
        // Encoding works on bytes, not characters: "Đ" is C4 90 and "ứ" is E1 BB A9, while the
        // plain c stays.
        QTest::newRow("non-ASCII") << "Đức" << "tolva_offline-_C4_90_E1_BB_A9c.db";
        // The dot forces the encoded form, and there the underscore must be encoded as well, or it
        // could be mistaken for the start of a hex pair.
        QTest::newRow("underscore beside a dot") << "a_b.c" << "tolva_offline-a_5Fb_2Ec.db";
    }
    void accountKeyCannotLeaveTheFolder()
    {
        QFETCH(QString, key);
        QFETCH(QString, fileName);
        ModuleFixture f;
        QCOMPARE(OfflineDbProvider::fileNameFor(key), fileName);
        // A file outside that the raw key would have reached.
        const QString outside = QDir(f.paths.root.path()).filePath("victim.db");
        QFile(outside).open(QIODevice::WriteOnly);
        f.module.openForAccount(key);
        QVERIFY(QFile::exists(QDir(f.folder()).filePath(fileName)));
        f.module.deleteDatabase(key);
        QVERIFY(!QFile::exists(QDir(f.folder()).filePath(fileName)));
        QVERIFY(QFile::exists(outside));
        // Deleting has to take along any side files of the database, not just the main file.
        QCOMPARE(QDir(f.folder()).entryList(QDir::Files), QStringList{});
    }

    // Keys that differ only in characters a file name cannot hold still get files of their own.
    void distinctKeysNeverShareADatabase_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("dot and underscore") << QStringList{"a.b", "a_b"};
        // "a.b" becomes "-a_2Eb" after the common part, and the key "a_2Eb" becomes "_a_2Eb". The
        // separator alone keeps the encoded and the plain forms apart.
        QTest::newRow("key and its encoding") << QStringList{"a.b", "a_2Eb", "-a_2Eb", "a-2Eb"};
        QTest::newRow("slash and backslash") << QStringList{"a/b", "a\\b", "a_b"};
        // "__c" is what "Đức" would turn into if each character outside ASCII were simply replaced
        // by an underscore.
        QTest::newRow("accents") << QStringList{"Đức", "Dức", "Đuc", "__c"};
        QTest::newRow("empty and blank") << QStringList{"", " ", "_"};
    }
    void distinctKeysNeverShareADatabase()
    {
        QFETCH(QStringList, keys);
        ModuleFixture f;
        QSet<QString> names;
        for (const QString& key : keys)
            names.insert(OfflineDbProvider::fileNameFor(key));
        QCOMPARE(names.size(), keys.size());
        for (const QString& key : keys) {
            f.module.openForAccount(key);
            // The count is taken before this key's own document is written, so a file shared with
            // an earlier key would show 1.
            QCOMPARE(f.module.documentStore()->count("product"), 0);
            f.module.documentStore()->upsert(makeDocument("product", "1"));
            f.module.closeCurrent();
        }
        QCOMPARE(QDir(f.folder()).entryList({"*.db"}, QDir::Files).size(), keys.size());
    }

    void legacyFileIsCopiedAndKept()
    {
        ModuleFixture f;
        const QString legacy = QDir(f.legacyFolder()).filePath("tolva_offline_42.db");
        f.prepareFile(legacy, [](DocumentDatabase& db) {
            db.store("documents").put("product:1", makeDocument("product", "1").toJson());
        });
        f.module.openForAccount("42");
        QVERIFY(f.module.documentStore()->get("product", "1"));
        // Removed from the new file alone; the legacy file still holds the document, which is how
        // a second copy would be noticed.
        f.module.documentStore()->hardDelete("product", "1");
        f.module.closeCurrent();
        QVERIFY(QFile::exists(legacy));

        f.module.openForAccount("42");  // the new file exists: no second copy
        QVERIFY(!f.module.documentStore()->get("product", "1"));

        // Deletes the new file and leaves the legacy one, so the next open finds no new file and
        // copies again.
        f.module.deleteDatabase("42");
        QVERIFY(!f.module.isOpen());
        f.module.openForAccount("42");  // deleted: copied again
        QVERIFY(f.module.documentStore()->get("product", "1"));
    }

    void openingTheOpenAccountAgainChangesNothing()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        const auto outbox = f.module.outboxStore();
        const auto documents = f.module.documentStore();
        outbox->enqueue(makeEvent("e1", f.clock.epochSeconds()));
        // Puts e1 in flight. Opening an account resets such events, so a repeated open that did
        // its work again would make e1 claimable.
        outbox->claimBatch("42");
        f.module.openForAccount("42");
        QCOMPARE(f.module.outboxStore(), outbox);
        QCOMPARE(f.module.documentStore(), documents);
        QCOMPARE(outbox->claimBatch("42").size(), size_t(0));  // still in flight, not reset
        // The reset returns the one event it put back, which proves e1 was still in flight and not
        // lost.
        QCOMPARE(outbox->resetInflight("42").size(), size_t(1));
    }

    void openingAnotherAccountClosesTheFirst()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        const auto first = f.module.documentStore();
        f.module.openForAccount("43");
        QCOMPARE(f.module.currentAccountId(), QStringLiteral("43"));
        // The pointer keeps the store object alive but not its database; using it after the switch
        // throws.
        QVERIFY_THROWS_EXCEPTION(StorageError, first->count("product"));
        QCOMPARE(f.module.documentStore()->count("product"), 0);
    }

    void storesNeedAnOpenDatabase()
    {
        ModuleFixture f;
        QCOMPARE(stateErrorOf([&] { f.module.documentStore(); }), kNotOpen);
        QCOMPARE(stateErrorOf([&] { f.module.outboxStore(); }), kNotOpen);
        QCOMPARE(stateErrorOf([&] { f.module.syncStateStore(); }), kNotOpen);
        QCOMPARE(stateErrorOf([&] { f.module.indexStore(); }), kNotOpen);
        QCOMPARE(stateErrorOf([&] { f.module.ensureOpen(); }), kNotOpen);
        f.module.openForAccount("42");
        f.module.ensureOpen();
        QVERIFY(f.module.syncStateStore() && f.module.indexStore());
        f.module.closeCurrent();
        // A second close finds nothing open and must do nothing.
        f.module.closeCurrent();
        QCOMPARE(stateErrorOf([&] { f.module.documentStore(); }), kNotOpen);
    }

    void openingPutsInflightEventsBack()
    {
        ModuleFixture f;
        const QString path = QDir(f.folder()).filePath("tolva_offline_42.db");
        // The events are written as raw records, since an outbox reached through the module would
        // need the very open that is under test.
        f.prepareFile(path, [](DocumentDatabase& db) {
            auto outbox = db.store("outbox");
            outbox.put("a", makeEvent("a", 1, "42", OutboxStatus::inflight).toJson());
            outbox.put("b", makeEvent("b", 1, "42", OutboxStatus::inflight).toJson());
            outbox.put("c", makeEvent("c", 1, "43", OutboxStatus::inflight).toJson());
        });
        f.module.openForAccount("42");
        // Both events of 42 are pending again after the open, and the next line finds none left to
        // reset.
        QCOMPARE(f.module.outboxStore()->countPending("42"), 2);
        QVERIFY(f.module.outboxStore()->resetInflight("42").empty());
    }

    void failedInflightResetLeavesTheDatabaseOpen()
    {
        ModuleFixture f;
        f.prepareFile(QDir(f.folder()).filePath("tolva_offline_42.db"), [](DocumentDatabase& db) {
            Json broken = makeEvent("a", 1, "42", OutboxStatus::inflight).toJson();
            // An operation the event reader does not know, so the reset fails while turning the
            // record into an event.
            broken["op"] = "merge";
            db.store("outbox").put("a", broken);
        });
        QCOMPARE(stateErrorOf([&] { f.module.openForAccount("42"); }), QStringLiteral("No element"));
        // The error comes out of openForAccount after the database has become the current one. A
        // caller must not take the exception to mean that the module is closed; compare
        // unreadableFileLeavesTheModuleClosed.
        QVERIFY(f.module.isOpen());
        QCOMPARE(f.module.documentStore()->count("product"), 0);
    }

    void unreadableFileLeavesTheModuleClosed()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        QDir().mkpath(f.folder());
        QFile damaged(QDir(f.folder()).filePath("tolva_offline_43.db"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // 4096 bytes of x do not begin with the SQLite header, so the file cannot be read as a
        // database.
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        QVERIFY_THROWS_EXCEPTION(StorageError, f.module.openForAccount("43"));
        // Account 42 was closed before 43 was tried, and a failed open does not bring it back.
        QVERIFY(!f.module.isOpen());
        QCOMPARE(f.module.currentAccountId(), std::nullopt);
    }

    void statsCountTheOpenDatabase()
    {
        TemporaryAppPaths paths;
        ProviderContainer container;
        // With no account open the provider answers zeros instead of passing on the StateError the
        // stores would throw.
        QCOMPARE(brix::testing::wait(container.readFuture(offlineDataStatsProvider)), (OfflineDataStats{0, 0}));

        const auto module = container.read(offlineModuleProvider);
        module->openForAccount("42");
        const auto documents = module->documentStore();
        documents->upsert(makeDocument("product", "1"));
        documents->upsert(makeDocument("product", "2"));
        auto deleted = makeDocument("product", "3");
        deleted.meta.deleted = true;
        documents->upsert(deleted);
        documents->upsert(makeDocument("customer", "1"));
        // Invalidated after the records change, so that the next read counts again.
        container.invalidate(offlineDataStatsProvider);
        // Three products were stored, one of them marked deleted, and one customer: 2 and 1.
        QCOMPARE(brix::testing::wait(container.readFuture(offlineDataStatsProvider)), (OfflineDataStats{2, 1}));

        module->closeCurrent();
        container.invalidate(offlineDataStatsProvider);
        QCOMPARE(brix::testing::wait(container.readFuture(offlineDataStatsProvider)), (OfflineDataStats{0, 0}));
    }

    void disposingTheProviderClosesTheDatabase()
    {
        TemporaryAppPaths paths;
        std::shared_ptr<DocumentStore> documents;
        {
            // The inner scope ends the container while documents lives on, so the check below sees
            // a closed database through a valid pointer.
            ProviderContainer container;
            const auto module = container.read(offlineModuleProvider);
            module->openForAccount("42");
            documents = module->documentStore();
        }
        QVERIFY_THROWS_EXCEPTION(StorageError, documents->count("product"));
    }

    // ---------------------------------------------------------------- rebuilding a database

    void replacementKeepsOnlyTheGivenEvents()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        f.module.documentStore()->upsert(makeDocument("product", "1"));
        // What the selling screens keep across a stop goes along with the queued events.
        const Json cart{{"id", "cart-1"}, {"items", Json::array()}};
        f.module.keptStore()->put("checkout.cart", cart);
        auto claimed = makeEvent("sale1", f.clock.epochSeconds());
        claimed.status = OutboxStatus::inflight;
        // The new database gets its events from this list, not from the old outbox: neither sale
        // was ever enqueued there.
        f.module.replaceDatabase("42", {claimed, makeEvent("sale2", f.clock.epochSeconds())});
        QCOMPARE(f.module.currentAccountId(), std::optional<QString>("42"));
        QVERIFY(!f.module.documentStore()->get("product", "1"));
        QCOMPARE(f.module.keptStore()->get("checkout.cart"), std::optional<Json>(cart));
        const auto kept = f.module.outboxStore()->unsent("42");
        QCOMPARE(kept.size(), size_t(2));
        // Given as in flight, sale1 comes back pending because no send holds it; otherwise it
        // would not be claimed again.
        QCOMPARE(kept[0].status, OutboxStatus::pending);
        const QStringList left = QDir(f.folder()).entryList(QDir::Files);
        // The two suffixes name the stages of a replacement; a file left with either would be
        // looked at by the next open.
        QCOMPARE(left.filter(".rebuilding").size() + left.filter(".replacement").size(), 0);
    }

    // A sale whose send has not ended stays in flight in the new database: put back, the
    // next run would send it again while its first send waits for the answer.
    void replacementKeepsASaleBeingSentInFlight()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        auto sending = makeEvent("sending", f.clock.epochSeconds());
        sending.status = OutboxStatus::inflight;
        auto cutOff = makeEvent("cutOff", f.clock.epochSeconds());
        cutOff.status = OutboxStatus::inflight;
        // Marks the id as being sent for as long as this object lives, so it has to be alive while
        // replaceDatabase runs. The event "cutOff" has the same status but no such mark, and that
        // is the whole difference between the two results.
        const OutboxStore::SendHold hold(QStringLiteral("sending"));
        f.module.replaceDatabase("42", {sending, cutOff});
        QCOMPARE(f.module.outboxStore()->find("sending")->status, OutboxStatus::inflight);
        QCOMPARE(f.module.outboxStore()->find("cutOff")->status, OutboxStatus::pending);
    }

    // What a kill leaves at each step of a replacement: before the new file is complete the
    // old one is used; from then on the new one.
    void interruptedReplacement_data()
    {
        QTest::addColumn<QString>("leftOver");
        QTest::addColumn<bool>("oldFileThere");
        QTest::addColumn<QString>("expectedSale");
        QTest::newRow("half built") << ".rebuilding" << true << "old";
        // Both files are there and complete; the replacement wins, since its name is given only to
        // a finished file.
        QTest::newRow("complete, not yet swapped") << ".replacement" << true << "new";
        QTest::newRow("complete, old one deleted") << ".replacement" << false << "new";
    }
    void interruptedReplacement()
    {
        QFETCH(QString, leftOver);
        QFETCH(bool, oldFileThere);
        QFETCH(QString, expectedSale);
        ModuleFixture f;
        const QString path = OfflineDbProvider::databasePath("42");
        // Builds a function that fills a database with one sale. The id is copied into the inner
        // function because the parameter ends when withSale returns.
        const auto withSale = [&](const QString& id) {
            return [&, id](DocumentDatabase& db) {
                db.store("outbox").put(id, makeEvent(id, f.clock.epochSeconds()).toJson());
            };
        };
        if (oldFileThere)
            f.prepareFile(path, withSale("old"));
        f.prepareFile(path + leftOver, withSale("new"));

        f.module.openForAccount("42");
        const auto kept = f.module.outboxStore()->unsent("42");
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept[0].id, expectedSale);
        // The suffix is gone in either case: a half-built file is discarded and a finished one
        // takes the real name.
        QVERIFY(!QFile::exists(path + leftOver));
    }

    void failedRebuildKeepsTheOldDatabase()
    {
        ModuleFixture f;
        OfflineDbProvider provider;
        auto old = provider.openDatabase("42");
        old->store("outbox").put("sale1", makeEvent("sale1", f.clock.epochSeconds()).toJson());
        // The callback writes a record and then throws, as a disk filling up midway would, so
        // there is a partial file to clear away.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, provider.replaceDatabase("42", [](const auto& fresh) {
            fresh->store("outbox").put("half", Json::object());
            throw std::runtime_error("disk full");
        }));
        // The old database is still open and usable by its owner, so it must not be closed before
        // the new file is complete.
        QVERIFY(old->isOpen());
        QVERIFY(old->store("outbox").get("sale1"));
        QVERIFY(!QFile::exists(OfflineDbProvider::databasePath("42") + ".rebuilding"));
    }

    // Sales cut off by a stop (written ahead of their send, or claimed by a push) are sent
    // again, and listed once for the cashier.
    void interruptedSalesAreListedOnce()
    {
        ModuleFixture f;
        f.module.openForAccount("42");
        auto sale = makeEvent("sale1", f.clock.epochSeconds());
        sale.status = OutboxStatus::inflight;
        auto product = makeEvent("p1", f.clock.epochSeconds());
        product.entity = "product";
        product.status = OutboxStatus::inflight;
        f.module.outboxStore()->enqueue(sale);
        f.module.outboxStore()->enqueue(product);
        f.module.outboxStore()->enqueue(makeEvent("queued", f.clock.epochSeconds()));
        // The list is filled while a database is opened. These events were queued afterwards, so
        // there is nothing to report yet, although two are in flight.
        QVERIFY(f.module.takeInterruptedSales().empty());

        f.module.closeCurrent();
        f.module.openForAccount("42");
        const auto interrupted = f.module.takeInterruptedSales();
        // Of the three events, p1 was in flight but is a product, and "queued" was merely waiting;
        // neither is a sale that was cut off.
        QCOMPARE(interrupted.size(), size_t(1));
        QCOMPARE(interrupted[0].id, QStringLiteral("sale1"));
        QCOMPARE(f.module.outboxStore()->find("sale1")->status, OutboxStatus::pending);
        // Taking the list empties it, so the cashier is not shown the same sale twice.
        QVERIFY(f.module.takeInterruptedSales().empty());
    }
};

BRIX_TEST_CLASS(OfflineModuleTest)
#include "offline_module_test.moc"
