/*
 * Tests providers whose state is changed through a notifier object, both plain and asynchronous.
 * build() supplies the first state, setState() or setData() replaces it, and the container passes
 * changes on to listeners. A rebuild creates a new notifier and cuts the old one off from the
 * provider. State lives in each test's own container, so the provider constants below can be
 * shared between tests; a Gate decides when asynchronous builds finish.
 */
#include "platform/state/state.h"
#include "state_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::Gate;
using brix::testing::settle;

namespace {

class Counter : public Notifier<int> {
public:
    // The default lets a provider create the notifier without a factory; factories and families
    // pass another start value.
    explicit Counter(int start = 0) : m_start(start) {}
    int build(Ref&) override { return m_start; }
    void increment() { setState(state() + 1); }
    void set(int v) { setState(v); }

private:
    int m_start;
};

// Tells listeners only about changes of the tens.
class Tens : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    void set(int v) { setState(v); }
    // Integer division drops the last digit: 7 to 12 compares 0 with 1 and notifies, while 12 to
    // 15 compares 1 with 1 and stays silent.
    bool updateShouldNotify(const int& previous, const int& next) const override { return previous / 10 != next / 10; }
};

// Construction succeeds and only build() throws, so a test can tell a missing notifier from a
// failed state.
class Failing : public Notifier<int> {
public:
    int build(Ref&) override { throw std::runtime_error("cannot build"); }
    int calls = 0;
};

inline const NotifierProvider<Counter> counterProvider{"counterProvider"};
inline const Provider<int> stepProvider{"stepProvider", [](Ref&) { return 1; }};

// Rebuilds with stepProvider; its own state is reset then.
class Scoped : public Notifier<QString> {
public:
    QString build(Ref& ref) override { return QStringLiteral("step %1").arg(ref.watch(stepProvider)); }
    void rename(const QString& s) { setState(s); }
};

class Loader : public AsyncNotifier<int> {
public:
    // The gate is not owned and must outlive the notifier, so tests declare it before the
    // container.
    explicit Loader(Gate<int>* gate) : m_gate(gate) {}
    // Every build adds a wait to the gate, so the wait's index tells which build a result belongs
    // to.
    QCoro::Task<int> build(Ref&) override { co_return co_await m_gate->wait(); }
    // Needs a held value, since value() throws before the first load has finished.
    void add(int n) { setData(state().value() + n); }

private:
    Gate<int>* m_gate;
};

}  // namespace

class NotifierTest : public QObject {
    Q_OBJECT
private slots:
    void notifierChangesItsState()
    {
        ProviderContainer container;
        QList<int> seen;
        auto sub = container.listen(counterProvider, [&](const auto&, const int& next) { seen << next; });
        auto counter = container.notifier(counterProvider);
        QCOMPARE(container.notifier(counterProvider), counter);  // one instance per build
        counter->increment();
        counter->increment();
        QCOMPARE(container.read(counterProvider), 2);
        QCOMPARE(counter->state(), 2);
        // The starting 0 is not reported, only the two increments.
        QCOMPARE(seen, (QList<int>{1, 2}));
        QVERIFY(counter->mounted());
    }

    void everySetNotifiesByDefault()
    {
        ProviderContainer container;
        int calls = 0;
        auto sub = container.listen(counterProvider, [&](const auto&, const auto&) { ++calls; });
        // The state is already 0, yet the listener is called: by default there is no comparison of
        // old and new.
        container.notifier(counterProvider)->set(0);
        QCOMPARE(calls, 1);
    }

    void updateShouldNotifyFiltersChanges()
    {
        const NotifierProvider<Tens> tens{"tens"};
        ProviderContainer container;
        QList<int> seen;
        auto sub = container.listen(tens, [&](const auto&, const int& next) { seen << next; });
        // From the initial 0, the tens go 0, 0, 1, 1, 3, so only 12 and 31 reach the listener.
        for (int v : {3, 7, 12, 15, 31})
            container.notifier(tens)->set(v);
        QCOMPARE(seen, (QList<int>{12, 31}));
        QCOMPARE(container.read(tens), 31);
    }

    void rebuildMakesANewNotifier()
    {
        const NotifierProvider<Scoped> scoped{"scoped"};
        ProviderContainer container{{stepProvider.overrideWithValue(1)}};
        auto first = container.notifier(scoped);
        first->rename(QStringLiteral("renamed"));
        QCOMPARE(container.read(scoped), QStringLiteral("renamed"));

        container.invalidate(scoped);
        // The read rebuilds at once, and build() runs on a new notifier, so the renamed text is
        // lost.
        QCOMPARE(container.read(scoped), QStringLiteral("step 1"));
        auto second = container.notifier(scoped);
        QVERIFY(second != first);
        QVERIFY(!first->mounted());
        first->rename(QStringLiteral("late"));  // an old notifier no longer changes anything
        QCOMPARE(container.read(scoped), QStringLiteral("step 1"));
    }

    void watchedChangeRebuildsTheNotifier()
    {
        int step = 1;
        const Provider<int> stepSource{"stepSource", [&](Ref&) { return step; }};
        const NotifierProvider<Scoped> scoped{"scoped"};
        // The override makes stepProvider forward stepSource, so the change has to travel over two
        // links, from stepSource to stepProvider and on to scoped.
        ProviderContainer container{{stepProvider.overrideWith([&](Ref& ref) { return ref.watch(stepSource); })}};
        QCOMPARE(container.read(scoped), QStringLiteral("step 1"));
        // Assigning the local tells no provider anything; the invalidation below makes the lambda
        // read it again.
        step = 2;
        container.invalidate(stepSource);
        QCOMPARE(container.read(scoped), QStringLiteral("step 2"));
    }

    void factoryAndFamily()
    {
        const NotifierProvider<Counter> fromTen{"fromTen", [] { return std::make_shared<Counter>(10); }};
        const NotifierProviderFamily<Counter, int> startingAt{"startingAt",
                                                               [](const int& n) { return std::make_shared<Counter>(n); }};
        ProviderContainer container;
        QCOMPARE(container.read(fromTen), 10);
        // Calls with equal arguments reach the same member: 5 becomes 6 here and is read back as
        // 6, while the member for 8 keeps its own state.
        container.notifier(startingAt(5))->increment();
        QCOMPARE(container.read(startingAt(5)), 6);
        QCOMPARE(container.read(startingAt(8)), 8);
    }

    void overrideWithAFakeNotifier()
    {
        // The override replaces the factory only, so build() still runs on the substitute and
        // returns its start value, 100.
        ProviderContainer container{{counterProvider.overrideWith([] { return std::make_shared<Counter>(100); })}};
        QCOMPARE(container.read(counterProvider), 100);
    }

    void buildErrorIsRethrownButTheNotifierExists()
    {
        const NotifierProvider<Failing> failing{"failing"};
        ProviderContainer container;
        // A plain notifier's build error comes out of read(), unlike an asynchronous one, which is
        // held in the AsyncValue.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(failing));
        QVERIFY(container.notifier(failing) != nullptr);
    }

    void asyncNotifierLoadsAndChanges()
    {
        Gate<int> gate;
        const AsyncNotifierProvider<Loader> loader{"loader", [&] { return std::make_shared<Loader>(&gate); }};
        ProviderContainer container;
        QVERIFY(container.read(loader).isLoading());
        gate.complete(0, 4);
        QCOMPARE(container.read(loader).value(), 4);
        // Works on the loaded 4, so the state becomes 7 for readers of the container and of the
        // notifier alike.
        container.notifier(loader)->add(3);
        QCOMPARE(container.read(loader).value(), 7);
        QCOMPARE(container.notifier(loader)->state().value(), 7);
    }

    void asyncNotifierDropsAStaleBuild()
    {
        Gate<int> gate;
        const AsyncNotifierProvider<Loader> loader{"loader", [&] { return std::make_shared<Loader>(&gate); }};
        ProviderContainer container;
        auto sub = container.listen(loader, [](const auto&, const auto&) {});
        gate.complete(0, 1);
        container.invalidate(loader);
        settle();
        // value() succeeds although wait 1 is pending, because the reload carries the 1 along.
        QCOMPARE(container.read(loader).value(), 1);
        QVERIFY(container.read(loader).isLoading());  // reloading keeps the old value
        QCOMPARE(gate.count(), 2);
        // Replaces the build while it still waits, which leaves waits 1 and 2 open together.
        container.invalidate(loader);
        settle();
        // The newest build finishes first, so the later result of wait 1 would overwrite 3 if it
        // were not ignored.
        gate.complete(2, 3);
        gate.complete(1, 2);  // from a notifier that was replaced
        QCOMPARE(container.read(loader).value(), 3);
        QVERIFY(!container.read(loader).isLoading());
    }

    void asyncNotifierBuildFailure()
    {
        Gate<int> gate;
        const AsyncNotifierProvider<Loader> loader{"loader", [&] { return std::make_shared<Loader>(&gate); }};
        ProviderContainer container;
        container.read(loader);
        gate.fail(0, "server error");
        QCOMPARE(container.read(loader).errorMessage(), QStringLiteral("server error"));
        QCOMPARE(container.notifier(loader)->state().errorMessage(), QStringLiteral("server error"));
    }

    void asyncNotifierFamily()
    {
        Gate<int> gate;
        // Members get separate notifiers but share one gate, so waits are numbered by read order:
        // loaders(1) has wait 0 and loaders(2) has wait 1.
        const AsyncNotifierProviderFamily<Loader, int> loaders{
            "loaders", [&](const int&) { return std::make_shared<Loader>(&gate); }};
        ProviderContainer container;
        container.read(loaders(1));
        container.read(loaders(2));
        QCOMPARE(gate.count(), 2);
        gate.complete(1, 20);
        // Completing wait 1 must affect the second member alone.
        QVERIFY(container.read(loaders(1)).isLoading());
        QCOMPARE(container.read(loaders(2)).value(), 20);
    }

    void autoDisposeNotifierStartsAgain()
    {
        const auto counter = NotifierProvider<Counter>::autoDispose("counter");
        ProviderContainer container;
        {
            // The subscription keeps the autoDispose provider alive through the settle() inside
            // this block; leaving the block releases it.
            auto sub = container.listen(counter, [](const auto&, const auto&) {});
            container.notifier(counter)->set(5);
            settle();
            QCOMPARE(container.read(counter), 5);
        }
        // Disposal is not checked until the event queue has run.
        settle();
        QVERIFY(!container.exists(counter));
        // Reading builds a new Counter, so the result is the default start 0 and not the earlier
        // 5.
        QCOMPARE(container.read(counter), 0);
    }
};

BRIX_TEST_CLASS(NotifierTest)
#include "notifier_test.moc"
