/*
 * Pins down the rules of ProviderContainer with small providers that are read, watched, listened
 * to, invalidated or overridden. Many bodies count their runs or log to locals captured by
 * reference, so a test sees both the value and how often it was computed. A change makes
 * dependents stale; then either the next read rebuilds them at once, or settle() runs the
 * scheduled rebuild for those with listeners. Locals written by dispose callbacks registered in
 * the bodies are declared before the container, since those callbacks can run while it is
 * destroyed.
 */
#include "platform/state/state.h"
#include "state_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace brix;
using brix::testing::settle;

namespace {

// Providers at namespace level can be shared between tests because the values live in the
// containers, not in the providers.
inline const Provider<int> answerProvider{"answerProvider", [](Ref&) { return 42; }};

// Has a virtual name() so that a FakeService handed out through the same provider type can be told
// apart by its result.
struct Service {
    virtual ~Service() = default;
    virtual QString name() const { return QStringLiteral("real"); }
};
struct FakeService : Service {
    QString name() const override { return QStringLiteral("fake"); }
};
inline const Provider<std::shared_ptr<Service>> serviceProvider{
    "serviceProvider", [](Ref&) { return std::make_shared<Service>(); }};

// Changeable input for the tests of dependencies.
class ContainerCounter : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    void set(int v) { setState(v); }
};

// Family argument that offers only value equality: {"a", 1} built twice is the same key.
struct Key {
    QString area;
    int page = 0;
    bool operator==(const Key&) const = default;
};

}  // namespace

class ProviderContainerTest : public QObject {
    Q_OBJECT
private slots:
    void buildsOnFirstReadAndKeepsTheValue()
    {
        int builds = 0;
        const Provider<int> p{"p", [&](Ref&) { return ++builds; }};
        ProviderContainer container;
        QVERIFY(!container.exists(p));
        QCOMPARE(container.read(p), 1);
        QCOMPARE(container.read(p), 1);
        QCOMPARE(builds, 1);
        QVERIFY(container.exists(p));
        QCOMPARE(container.read(answerProvider), 42);

        ProviderContainer other;  // each container has its own state
        // The builds counter is shared by both containers, so this second run of the body returns
        // 2.
        QCOMPARE(other.read(p), 2);
    }

    void watcherRebuildsWhenTheWatchedOneChanges()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        // Tells a rebuild from a cached result: one run for the value 0, one after set(5) for 10,
        // none for the repeated read.
        int builds = 0;
        const Provider<int> doubled{"doubled", [&](Ref& ref) {
                                        ++builds;
                                        return ref.watch(counter) * 2;
                                    }};
        ProviderContainer container;
        QCOMPARE(container.read(doubled), 0);
        container.notifier(counter)->set(5);
        QCOMPARE(container.read(doubled), 10);  // rebuilt on read, no event loop needed
        QCOMPARE(builds, 2);
        QCOMPARE(container.read(doubled), 10);
        QCOMPARE(builds, 2);
    }

    void listenedWatcherRebuildsInTheNextTurn()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        const Provider<int> doubled{"doubled", [&](Ref& ref) { return ref.watch(counter) * 2; }};
        ProviderContainer container;
        // The listener isn't asked to report the current value, so the first entry is 3 * 2 = 6;
        // the results 2 and 4 for the earlier changes never show up.
        QList<int> seen;
        // The returned subscription has to be kept: destroying it ends the listening.
        auto sub = container.listen(doubled, [&](const std::optional<int>&, const int& next) { seen << next; });
        container.notifier(counter)->set(1);
        container.notifier(counter)->set(2);
        container.notifier(counter)->set(3);
        QVERIFY(seen.isEmpty());
        settle();
        QCOMPARE(seen, QList<int>{6});  // three changes, one rebuild
    }

    void readDoesNotMakeADependency()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        int builds = 0;
        const Provider<int> snapshot{"snapshot", [&](Ref& ref) {
                                         ++builds;
                                         // Takes the value 0 without subscribing, so set(9) leaves
                                         // the snapshot at 0 even though the snapshot itself has a
                                         // listener.
                                         return ref.read(counter);
                                     }};
        ProviderContainer container;
        auto sub = container.listen(snapshot, [](const auto&, const auto&) {});
        container.notifier(counter)->set(9);
        settle();
        QCOMPARE(container.read(snapshot), 0);
        QCOMPARE(builds, 1);
    }

    void equalValueDoesNotRebuildWatchers()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        // Acts as a filter between counter and label: going from 0 to 2 gives false again and
        // label stays as built, while 3 turns it true and label runs a second time.
        const Provider<bool> isOdd{"isOdd", [&](Ref& ref) { return ref.watch(counter) % 2 == 1; }};
        int builds = 0;
        const Provider<QString> label{"label", [&](Ref& ref) {
                                          ++builds;
                                          return ref.watch(isOdd) ? QStringLiteral("odd") : QStringLiteral("even");
                                      }};
        ProviderContainer container;
        QCOMPARE(container.read(label), QStringLiteral("even"));
        container.notifier(counter)->set(2);
        QCOMPARE(container.read(label), QStringLiteral("even"));
        QCOMPARE(builds, 1);
        container.notifier(counter)->set(3);
        QCOMPARE(container.read(label), QStringLiteral("odd"));
        QCOMPARE(builds, 2);
    }

    void invalidateRebuildsOnceForSeveralCalls()
    {
        int builds = 0;
        const Provider<int> p{"p", [&](Ref&) { return ++builds; }};
        ProviderContainer container;
        QList<int> seen;
        auto sub = container.listen(p, [&](const std::optional<int>&, const int& next) { seen << next; });
        // These calls only mark p as stale; one rebuild in the next turn yields 2, which the
        // listener hears once.
        container.invalidate(p);
        container.invalidate(p);
        container.invalidate(p);
        settle();
        QCOMPARE(seen, QList<int>{2});
        QCOMPARE(builds, 2);

        container.invalidate(p);  // without the event loop, the next read rebuilds
        QCOMPARE(container.read(p), 3);
    }

    void invalidatedProviderRebuildsItsWatchers()
    {
        int sourceBuilds = 0;
        // A shared_ptr compares by address, not by the int behind it, so what counts as a change
        // here is a new pointer rather than a new number.
        const Provider<std::shared_ptr<int>> source{"source",
                                                    [&](Ref&) { return std::make_shared<int>(++sourceBuilds); }};
        const Provider<int> reader{"reader", [&](Ref& ref) { return *ref.watch(source); }};
        ProviderContainer container;
        QCOMPARE(container.read(reader), 1);
        container.invalidate(source);
        QCOMPARE(container.read(reader), 2);
    }

    void invalidatingAnUnbuiltProviderDoesNothing()
    {
        int builds = 0;
        const Provider<int> p{"p", [&](Ref&) { return ++builds; }};
        ProviderContainer container;
        // Nothing was built, so there is nothing to make stale. Invalidating must not create the
        // state either, which the exists() check confirms.
        container.invalidate(p);
        settle();
        QCOMPARE(builds, 0);
        QVERIFY(!container.exists(p));
    }

    void listenGivesPreviousAndNext()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        ProviderContainer container;
        QList<QPair<int, int>> seen;  // previous (-1: none), next
        // The trailing true asks for an immediate first call with the current value, for which
        // prev is empty: hence {-1, 0} before any set().
        auto sub = container.listen(
            counter, [&](const std::optional<int>& prev, const int& next) { seen.append({prev.value_or(-1), next}); },
            true);
        // Listeners on a notifier run inside set(), so the list can be checked with no settle().
        container.notifier(counter)->set(4);
        container.notifier(counter)->set(6);
        QCOMPARE(seen, (QList<QPair<int, int>>{{-1, 0}, {0, 4}, {4, 6}}));

        // Ends delivery while sub is still in scope: the 8 adds no fourth entry.
        sub.close();
        QVERIFY(!sub.isActive());
        container.notifier(counter)->set(8);
        QCOMPARE(seen.size(), 3);
    }

    void subscriptionClosesWhenDestroyed()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        ProviderContainer container;
        int calls = 0;
        {
            // The end of the block destroys sub without a close(), and calls stays at 1 although
            // the counter goes on to 2.
            auto sub = container.listen(counter, [&](const auto&, const auto&) { ++calls; });
            QVERIFY(sub.isActive());
            container.notifier(counter)->set(1);
        }
        container.notifier(counter)->set(2);
        QCOMPARE(calls, 1);
    }

    void listenerChangingTheValueIsSeenInOrder()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        ProviderContainer container;
        QList<int> first;
        QList<int> second;
        // Sets 2 while 1 is still being delivered. The nested change has to wait until b has also
        // got 1; passed on straight away, it would give b 2 before 1.
        auto a = container.listen(counter, [&](const auto&, const int& next) {
            first << next;
            if (next == 1)
                container.notifier(counter)->set(2);
        });
        auto b = container.listen(counter, [&](const auto&, const int& next) { second << next; });
        container.notifier(counter)->set(1);
        QCOMPARE(first, (QList<int>{1, 2}));
        QCOMPARE(second, (QList<int>{1, 2}));
        QCOMPARE(container.read(counter), 2);
    }

    void onDisposeRunsBeforeARebuildInOrder()
    {
        QStringList log;
        int builds = 0;
        const Provider<int> p{"p", [&](Ref& ref) {
                                  // Copied into the callbacks by value: the local is gone when
                                  // they run, so a reference would dangle.
                                  const int n = ++builds;
                                  log << QStringLiteral("build %1").arg(n);
                                  ref.onDispose([&log, n] { log << QStringLiteral("first %1").arg(n); });
                                  ref.onDispose([&log, n] { log << QStringLiteral("second %1").arg(n); });
                                  return n;
                              }};
        {
            // The inner scope destroys the container before log is checked, which is what adds
            // "first 2" and "second 2". The callbacks of build 1 come from the invalidation and
            // run ahead of build 2, in the order they were registered.
            ProviderContainer container;
            container.read(p);
            container.invalidate(p);
            container.read(p);
        }
        QCOMPARE(log, (QStringList{"build 1", "first 1", "second 1", "build 2", "first 2", "second 2"}));
    }

    void containerDisposesDependentsFirst()
    {
        QStringList log;
        const Provider<int> base{"base", [&](Ref& ref) {
                                     ref.onDispose([&] { log << "base"; });
                                     return 1;
                                 }};
        // Gives 1 + 1 = 2, and top then gives 3. Disposal goes against this chain of watches, so
        // what a provider depends on is disposed after it, whichever was read first.
        const Provider<int> middle{"middle", [&](Ref& ref) {
                                       ref.onDispose([&] { log << "middle"; });
                                       return ref.watch(base) + 1;
                                   }};
        const Provider<int> top{"top", [&](Ref& ref) {
                                    ref.onDispose([&] { log << "top"; });
                                    return ref.watch(middle) + 1;
                                }};
        {
            ProviderContainer container;
            container.read(base);  // created first, still disposed last
            QCOMPARE(container.read(top), 3);
        }
        QCOMPARE(log, (QStringList{"top", "middle", "base"}));
    }

    void staleRefIsNotMounted()
    {
        std::shared_ptr<Ref> firstRef;
        int builds = 0;
        bool mountedWhileBuilding = false;
        const Provider<int> p{"p", [&](Ref& ref) {
                                  // The aliasing shared_ptr is made from an empty one: it points
                                  // at the Ref but owns nothing, so it is valid only as long as
                                  // that Ref lives. It is taken in the first build only and so
                                  // never moves on to a later Ref.
                                  if (++builds == 1)
                                      firstRef = std::shared_ptr<Ref>(std::shared_ptr<Ref>{}, &ref);
                                  mountedWhileBuilding = ref.mounted();
                                  return builds;
                              }};
        ProviderContainer container;
        container.read(p);
        QVERIFY(mountedWhileBuilding);
        QVERIFY(firstRef->mounted());
        QCOMPARE(firstRef->providerName(), QStringLiteral("p"));
        // Ends the first build immediately, without waiting for a rebuild: the Ref is still there
        // to ask, but reports that it is no longer mounted.
        container.invalidate(p);
        QVERIFY(!firstRef->mounted());
    }

    // Work that outlives its container learns it from the handle it took before.
    void livenessEndsWithTheContainer()
    {
        // On the heap, so the test can destroy it while the handles live on. After reset() both
        // handles turn false, so a copy follows the container too and is not a snapshot of the
        // answer at the time of copying.
        auto container = std::make_unique<ProviderContainer>();
        const ContainerLiveness alive = container->liveness();
        const ContainerLiveness copy = alive;
        QVERIFY(alive);
        QCOMPARE(container->read(answerProvider), 42);
        QVERIFY(copy);
        container.reset();
        QVERIFY(!alive);
        QVERIFY(!copy);
    }

    void refListenCallsBackWithoutRebuilding()
    {
        const NotifierProvider<ContainerCounter> counter{"counter"};
        QList<int> heard;
        int builds = 0;
        const Provider<int> watcher{"watcher", [&](Ref& ref) {
                                        ++builds;
                                        // Unlike watch(), this adds no dependency that reruns the
                                        // body: the callback gets 3 while builds stays at 1.
                                        ref.listen(counter, [&](const auto&, const int& next) { heard << next; });
                                        return 0;
                                    }};
        ProviderContainer container;
        container.read(watcher);
        container.notifier(counter)->set(3);
        settle();
        QCOMPARE(heard, QList<int>{3});
        QCOMPARE(builds, 1);

        container.invalidate(watcher);  // the rebuild ends the old listener and starts a new one
        container.read(watcher);
        container.notifier(counter)->set(4);
        // One 4, not two: if the first build's listener survived the rebuild, the value would be
        // heard twice.
        QCOMPARE(heard, (QList<int>{3, 4}));
    }

    void bodyErrorIsRethrownAndReported()
    {
        bool fail = true;
        // Throws or returns depending on a flag the test flips, so the same provider can fail,
        // recover and fail again.
        const Provider<int> p{"p", [&](Ref&) {
                                  if (fail)
                                      throw std::runtime_error("no store");
                                  return 1;
                              }};
        const Provider<int> dependent{"dependent", [&](Ref& ref) { return ref.watch(p) + 1; }};
        ProviderContainer container;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(p));
        // The error passes through watch(), so dependent's body never gets to the addition and its
        // reader sees the same exception type.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(dependent));

        QList<int> values;
        int errors = 0;
        // Subscribes while dependent is in its failed state. The false leaves out an immediate
        // call, and the last argument receives errors from rebuilds. The total of 1 at the end
        // leaves room for just one report over the whole test.
        auto sub = container.listen(
            dependent, [&](const auto&, const int& next) { values << next; }, false,
            [&](const std::exception_ptr&) { ++errors; });
        fail = false;
        // Invalidating p is enough: dependent failed while watching it, is rebuilt along with it
        // and now gives 1 + 1 = 2.
        container.invalidate(p);
        settle();
        QCOMPARE(values, QList<int>{2});
        QCOMPARE(container.read(dependent), 2);

        fail = true;
        container.invalidate(p);
        settle();
        QCOMPARE(errors, 1);
    }

    void cycleFailsNamingTheProviders()
    {
        // The two bodies refer to each other, so each captures cycle by reference and follows the
        // pointer only when it runs, after both have been set.
        struct Cycle {
            std::unique_ptr<Provider<int>> a;
            std::unique_ptr<Provider<int>> b;
        } cycle;
        cycle.a = std::make_unique<Provider<int>>("sessionManagerProvider",
                                                  [&](Ref& ref) { return ref.watch(*cycle.b) + 1; });
        cycle.b = std::make_unique<Provider<int>>("apiClientRegistryProvider",
                                                  [&](Ref& ref) { return ref.watch(*cycle.a) + 1; });
        ProviderContainer container;
        try {
            // Reading a watches b, which watches a while a is still being built. The message lists
            // that path, with the starting provider repeated at the end.
            container.read(*cycle.a);
            QFAIL("expected a cycle error");
        } catch (const ProviderCycleError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("dependency cycle between providers: sessionManagerProvider -> "
                                    "apiClientRegistryProvider -> sessionManagerProvider"));
        }
    }

    void selfWatchIsACycle()
    {
        // Declared empty first so that the lambda can capture it; *self is evaluated during the
        // read, when the pointer is set.
        std::unique_ptr<Provider<int>> self;
        self = std::make_unique<Provider<int>>("selfProvider", [&](Ref& ref) { return ref.watch(*self); });
        ProviderContainer container;
        QVERIFY_THROWS_EXCEPTION(ProviderCycleError, container.read(*self));
    }

    void cycleMadeAfterTheBuildIsRefused()
    {
        // `a` watches `b` later (as a coroutine would after an await) while `b` watches `a`.
        std::shared_ptr<Ref> aRef;
        const Provider<int> a{"aProvider", [&](Ref& ref) {
                                  aRef = std::shared_ptr<Ref>(std::shared_ptr<Ref>{}, &ref);
                                  return 1;
                              }};
        const Provider<int> b{"bProvider", [&](Ref& ref) { return ref.watch(a) + 1; }};
        ProviderContainer container;
        // Builds a as well, which fills aRef and makes b depend on a; only then can the next watch
        // close the loop.
        QCOMPARE(container.read(b), 2);
        try {
            // Called outside any build: both providers are complete, so the cycle can only be
            // found from the dependencies already recorded. The path starts at the provider whose
            // Ref made the call.
            aRef->watch(b);
            QFAIL("expected a cycle error");
        } catch (const ProviderCycleError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("dependency cycle between providers: aProvider -> bProvider -> aProvider"));
        }
    }

    void overridesReplaceValuesAndBodies()
    {
        int realBuilds = 0;
        const Provider<int> plain{"plain", [&](Ref&) { return ++realBuilds; }};
        // Knows nothing of overrides: the container it is read from decides whether name() comes
        // from Service or FakeService.
        const Provider<QString> describe{"describe", [&](Ref& ref) { return ref.watch(serviceProvider)->name(); }};
        // Two kinds of override: a fixed value, with which plain's body never runs, and a
        // replacement body. That lambda spells out its return type because
        // make_shared<FakeService>() alone would make it return a pointer to the derived type.
        ProviderContainer container{{
            plain.overrideWithValue(100),
            serviceProvider.overrideWith([](Ref&) -> std::shared_ptr<Service> { return std::make_shared<FakeService>(); }),
        }};
        QCOMPARE(container.read(plain), 100);
        QCOMPARE(container.read(describe), QStringLiteral("fake"));
        QCOMPARE(realBuilds, 0);

        ProviderContainer plainContainer;  // overrides belong to their container only
        QCOMPARE(plainContainer.read(describe), QStringLiteral("real"));
    }

    void overriddenBodyCanBeInvalidated()
    {
        int builds = 0;
        const Provider<int> p{"p", [](Ref&) { return 0; }};
        // The replacement body is the one that runs again after invalidate(), so the reads give 1
        // and 2; the 0 of the original body never appears.
        ProviderContainer container{{p.overrideWith([&](Ref&) { return ++builds; })}};
        QCOMPARE(container.read(p), 1);
        container.invalidate(p);
        QCOMPARE(container.read(p), 2);
    }

    void familiesGiveOneProviderPerArgument()
    {
        int builds = 0;
        // Calling the family gives the provider for that argument. Equal arguments lead to the
        // same state, so "an" read twice and "bao" once make 2 builds.
        const ProviderFamily<QString, QString> greeting{"greetingProvider", [&](Ref&, const QString& who) {
                                                            ++builds;
                                                            return QStringLiteral("hi ") + who;
                                                        }};
        ProviderContainer container;
        QCOMPARE(container.read(greeting("an")), QStringLiteral("hi an"));
        QCOMPARE(container.read(greeting("an")), QStringLiteral("hi an"));
        QCOMPARE(container.read(greeting("bao")), QStringLiteral("hi bao"));
        QCOMPARE(builds, 2);
        QCOMPARE(greeting("an").name(), QStringLiteral("greetingProvider(an)"));
        QCOMPARE(greeting.name(), QStringLiteral("greetingProvider"));

        const ProviderFamily<int, int> square{"squareProvider", [](Ref&, const int& x) { return x * x; }};
        // The argument becomes part of the member's name, for an int as well as for a QString.
        QCOMPARE(square(7).name(), QStringLiteral("squareProvider(7)"));
        QCOMPARE(container.read(square(7)), 49);
    }

    void familyArgumentsCompareByValue()
    {
        int builds = 0;
        const ProviderFamily<QString, Key> page{"pageProvider", [&](Ref&, const Key& k) {
                                                    ++builds;
                                                    return k.area + QString::number(k.page);
                                                }};
        ProviderContainer container;
        // Each call makes a fresh Key, so the repeated read finds the first state by value, not by
        // identity: three reads, two builds.
        QCOMPARE(container.read(page(Key{"a", 1})), QStringLiteral("a1"));
        QCOMPARE(container.read(page(Key{"a", 1})), QStringLiteral("a1"));
        QCOMPARE(container.read(page(Key{"a", 2})), QStringLiteral("a2"));
        QCOMPARE(builds, 2);
        // The contents of a Key don't appear in the name, unlike the QString and int arguments
        // above, so the name alone doesn't tell page 1 from page 2.
        QCOMPARE(page(Key{"a", 1}).name(), QStringLiteral("pageProvider(...)"));
    }

    void invalidatingAFamilyInvalidatesEveryMember()
    {
        // One counter per argument, so a rebuild of x can be told from a rebuild of y.
        QMap<QString, int> builds;
        const ProviderFamily<int, QString> member{"memberProvider", [&](Ref&, const QString& k) { return ++builds[k]; }};
        const ProviderFamily<int, QString> otherFamily{"otherProvider", [&](Ref&, const QString&) { return 0; }};
        ProviderContainer container;
        container.read(member("x"));
        container.read(member("y"));
        container.read(otherFamily("x"));
        // Takes the family itself and reaches both built members. The later call with member("x")
        // touches x alone, so x goes on to 3 and y stays at 2.
        container.invalidate(member);
        QCOMPARE(container.read(member("x")), 2);
        QCOMPARE(container.read(member("y")), 2);

        container.invalidate(member("x"));
        QCOMPARE(container.read(member("x")), 3);
        QCOMPARE(container.read(member("y")), 2);
    }

    void familyOverrides()
    {
        const ProviderFamily<QString, QString> tables{"tablesProvider",
                                                      [](Ref&, const QString& a) { return "real " + a; }};
        // The override of a single member wins over the one for its whole family: "vip" gets its
        // own body while "hall" falls to the family's fake.
        ProviderContainer container{{
            tables.overrideWith([](Ref&, const QString& a) { return "fake " + a; }),
            tables("vip").overrideWith([](Ref&) { return QStringLiteral("only vip"); }),
        }};
        QCOMPARE(container.read(tables("hall")), QStringLiteral("fake hall"));
        QCOMPARE(container.read(tables("vip")), QStringLiteral("only vip"));
    }

    void autoDisposeWhenNothingListens()
    {
        int disposed = 0;
        int builds = 0;
        const auto p = Provider<int>::autoDispose("p", [&](Ref& ref) {
            ref.onDispose([&] { ++disposed; });
            return ++builds;
        });
        ProviderContainer container;
        // A read leaves no listener behind, so this state lasts only until the next turn.
        QCOMPARE(container.read(p), 1);
        QVERIFY(container.exists(p));
        settle();
        QVERIFY(!container.exists(p));
        QCOMPARE(disposed, 1);

        // The first state is gone by now, so the body runs a second time and gives 2; the
        // subscription then carries that state through settle().
        auto sub = container.listen(p, [](const auto&, const auto&) {});
        QCOMPARE(container.read(p), 2);
        settle();
        QVERIFY(container.exists(p));
        sub.close();
        QVERIFY(container.exists(p));  // disposed in the next turn, not at once
        settle();
        QVERIFY(!container.exists(p));
        QCOMPARE(disposed, 2);
    }

    void autoDisposeStaysWhileWatched()
    {
        int disposed = 0;
        const auto leaf = Provider<int>::autoDispose("leaf", [&](Ref& ref) {
            ref.onDispose([&] { ++disposed; });
            return 1;
        });
        bool useLeaf = true;
        // The watch is taken or skipped anew in each build. While useLeaf is true, root's watch is
        // what keeps leaf alive, and sub in turn gives root a listener.
        const Provider<int> root{"root", [&](Ref& ref) { return useLeaf ? ref.watch(leaf) : 0; }};
        ProviderContainer container;
        auto sub = container.listen(root, [](const auto&, const auto&) {});
        settle();
        QVERIFY(container.exists(leaf));

        useLeaf = false;  // the rebuild no longer watches the leaf: it goes
        container.invalidate(root);
        settle();
        QVERIFY(!container.exists(leaf));
        QCOMPARE(disposed, 1);
    }

    void keepAliveHoldsAnAutoDisposeProvider()
    {
        KeepAliveLink link;
        int builds = 0;
        const auto p = Provider<int>::autoDispose("p", [&](Ref& ref) {
            // Handed out to the test, which can then end the hold from outside the body. While it
            // is open, p survives settle() with no listener at all.
            link = ref.keepAlive();
            return ++builds;
        });
        ProviderContainer container;
        container.read(p);
        settle();
        QVERIFY(container.exists(p));
        QVERIFY(link.isOpen());
        // With no listener and no open link left, p is disposed in the next turn, and the read
        // after that builds it a second time.
        link.close();
        settle();
        QVERIFY(!container.exists(p));
        QCOMPARE(container.read(p), 2);
    }

    void autoDisposeFamilyMembersGoOneByOne()
    {
        const auto member = ProviderFamily<int, int>::autoDispose("member", [](Ref&, const int& x) { return x; });
        ProviderContainer container;
        // Holds member(1) only. A listener on one member doesn't keep its siblings, so member(2),
        // merely read, is gone after settle().
        auto keep = container.listen(member(1), [](const auto&, const auto&) {});
        container.read(member(2));
        settle();
        QVERIFY(container.exists(member(1)));
        QVERIFY(!container.exists(member(2)));
    }

    void refInvalidateAndInvalidateSelf()
    {
        int aBuilds = 0;
        const Provider<int> a{"a", [&](Ref&) { return ++aBuilds; }};
        std::shared_ptr<Ref> keptRef;
        int bBuilds = 0;
        const Provider<int> b{"b", [&](Ref& ref) {
                                  // Non-owning, as the empty first argument shows. Each build of b
                                  // overwrites it, so after invalidateSelf() and the next read it
                                  // points at the new build's Ref.
                                  keptRef = std::shared_ptr<Ref>(std::shared_ptr<Ref>{}, &ref);
                                  return ++bBuilds;
                              }};
        ProviderContainer container;
        container.read(a);
        container.read(b);
        // A Ref can invalidate a provider that its own provider doesn't watch, and can do so after
        // its build has returned.
        keptRef->invalidate(a);
        QCOMPARE(container.read(a), 2);
        keptRef->invalidateSelf();
        QCOMPARE(container.read(b), 2);
        // Drops a pointer that owns nothing, so this doesn't destroy the Ref.
        keptRef.reset();
    }

    void onDisposeAfterTheBuildEndedRunsAtOnce()
    {
        std::shared_ptr<Ref> keptRef;
        const Provider<int> p{"p", [&](Ref& ref) {
                                  keptRef = std::shared_ptr<Ref>(std::shared_ptr<Ref>{}, &ref);
                                  return 1;
                              }};
        ProviderContainer container;
        container.read(p);
        container.invalidate(p);  // that build is over; its Ref lives until the rebuild
        QVERIFY(!keptRef->mounted());
        bool ran = false;
        // The dispose callbacks of an ended build have had their turn, so one that was merely
        // stored now could be missed; it is called on the spot instead.
        keptRef->onDispose([&] { ran = true; });
        QVERIFY(ran);
        // An ended build can't be kept alive either, so the link it hands out is not open from the
        // start.
        QVERIFY(!keptRef->keepAlive().isOpen());
        // Runs the body again, which points keptRef at the Ref of a current build.
        container.read(p);
    }

    void familyMembersWithoutAHashStayApart()
    {
        // Provides equality but no hash, so nothing but operator== can tell members apart: 50
        // numbers in the same area must stay 50 states.
        struct Table {
            QString area;
            int number = 0;
            bool operator==(const Table&) const = default;
        };
        int builds = 0;
        const ProviderFamily<QString, Table> label{"label", [&](Ref&, const Table& t) {
                                                        ++builds;
                                                        return t.area + QString::number(t.number);
                                                    }};
        ProviderContainer container;
        for (int i = 0; i < 50; ++i)
            QCOMPARE(container.read(label(Table{QStringLiteral("a"), i})), QStringLiteral("a%1").arg(i));
        // Built in the loop already, so the count stays at 50.
        QCOMPARE(container.read(label(Table{QStringLiteral("a"), 17})), QStringLiteral("a17"));
        QCOMPARE(builds, 50);
        container.invalidate(label);
        // Invalidating the family builds nothing by itself; only the member read here runs again,
        // which makes 51 and not 100.
        QCOMPARE(container.read(label(Table{QStringLiteral("a"), 3})), QStringLiteral("a3"));
        QCOMPARE(builds, 51);
    }
};

BRIX_TEST_CLASS(ProviderContainerTest)
#include "provider_container_test.moc"
