/*
 * Exercises how a coroutine's result becomes an AsyncValue held in a ProviderContainer, for single
 * providers and families. Many tests suspend the provider body on a Gate and then complete or fail
 * a wait by its index, which counts from 0 in the order the bodies reached it. After invalidate(),
 * a read or settle() lets the rebuild run, and that adds the next wait. Gates are declared before
 * the containers because the provider bodies capture them by reference.
 */
#include "platform/async/completion.h"
#include "platform/state/state.h"
#include "state_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::Gate;
using brix::testing::settle;

namespace {

// Fresh data and data under reload both take the data branch of when(), so the suffix tells them
// apart: a held 1 gives "1" when settled and "1+loading" during a reload. A first load has no
// value and stays "loading".
QString show(const AsyncValue<int>& v)
{
    QString text = v.when([](int x) { return QString::number(x); },
                          [](const QString& message) { return QStringLiteral("error:") + message; },
                          [] { return QStringLiteral("loading"); });
    if (v.isLoading() && v.hasValue())
        text += QStringLiteral("+loading");
    return text;
}

// Starts a coroutine that records its outcome.
template <class T>
struct Outcome {
    // Stays empty when the task fails, so check done or error before dereferencing it.
    std::optional<T> value;
    QString error;
    // Set last, after success or a caught std::exception, so false means the task is still
    // waiting.
    bool done = false;
};
// Both parameters are taken by value so that the coroutine frame owns them after the caller's
// expression ends. Callers do not await the returned task: a QCoro task starts at once, runs to
// its first suspension and later finishes on its own, leaving the result in the shared Outcome.
template <class T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        out->value.emplace(co_await task);
    } catch (const std::exception& e) {
        out->error = QString::fromUtf8(e.what());
    }
    out->done = true;
}

}  // namespace

class FutureProviderTest : public QObject {
    Q_OBJECT
private slots:
    void loadsThenHoldsData()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        QStringList seen;
        // Listening already starts the build, so wait 0 exists from here on.
        auto sub = container.listen(p, [&](const auto&, const AsyncValue<int>& next) { seen << show(next); });
        QCOMPARE(show(container.read(p)), QStringLiteral("loading"));
        // The arguments are the wait's index and its result. The new value can be read on the next
        // line without settle().
        gate.complete(0, 5);
        QCOMPARE(show(container.read(p)), QStringLiteral("5"));
        // The initial loading state is not reported to the listener, only the change to 5.
        QCOMPARE(seen, QStringList{"5"});
    }

    void taskFinishedAtOnceGivesDataWithoutLoading()
    {
        // This body never suspends, so its task is already finished when the provider receives it
        // and the first read sees 3.
        const FutureProvider<int> p{"p", [](Ref&) -> QCoro::Task<int> { co_return 3; }};
        ProviderContainer container;
        QCOMPARE(show(container.read(p)), QStringLiteral("3"));
        QVERIFY(!container.read(p).isLoading());
    }

    void failureIsHeldAsError_data()
    {
        QTest::addColumn<bool>("beforeFirstAwait");
        QTest::newRow("after an await") << false;
        QTest::newRow("before any await") << true;
    }
    void failureIsHeldAsError()
    {
        QFETCH(bool, beforeFirstAwait);
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> {
                                        if (beforeFirstAwait)
                                            throw std::runtime_error("offline");
                                        co_return co_await gate.wait();
                                    }};
        ProviderContainer container;
        // Starts the build. In the "before any await" row the exception is thrown during this
        // call, and read() must hold it as state instead of letting it out.
        container.read(p);
        // Wait 0 exists only if the body got as far as the gate; in the other row there is nothing
        // to fail.
        if (!beforeFirstAwait)
            gate.fail(0, "offline");
        const auto v = container.read(p);
        QVERIFY(v.hasError());
        QCOMPARE(v.errorMessage(), QStringLiteral("offline"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(v.error()));
    }

    void bodyThrowingBeforeMakingATaskIsAnError()
    {
        // Without a co_ keyword this lambda is an ordinary function, so the exception leaves the
        // call itself instead of being stored in a returned task. The provider has to catch both
        // forms.
        const FutureProvider<int> p{"p", [](Ref&) -> QCoro::Task<int> { throw std::logic_error("no client"); }};
        ProviderContainer container;
        QCOMPARE(container.read(p).errorMessage(), QStringLiteral("no client"));
    }

    void reloadKeepsThePreviousValue()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        QStringList seen;
        auto sub = container.listen(p, [&](const auto&, const AsyncValue<int>& next) { seen << show(next); });
        gate.complete(0, 1);
        container.invalidate(p);
        // Lets the invalidated provider rebuild, which starts wait 1 while the value from wait 0
        // is kept.
        settle();
        QCOMPARE(show(container.read(p)), QStringLiteral("1+loading"));
        gate.fail(1, "down");
        QCOMPARE(show(container.read(p)), QStringLiteral("error:down"));
        QCOMPARE(container.read(p).value(), 1);  // the error keeps the last value
        QCOMPARE(seen, (QStringList{"1", "1+loading", "error:down"}));
    }

    void staleResultIsDropped_data()
    {
        QTest::addColumn<bool>("oldFinishesFirst");
        QTest::newRow("old result first") << true;
        QTest::newRow("old result last") << false;
    }
    void staleResultIsDropped()
    {
        QFETCH(bool, oldFinishesFirst);
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        QList<int> values;
        // Loading states are skipped because value() throws when there is nothing to return, and
        // only finished results matter here.
        auto sub = container.listen(p, [&](const auto&, const AsyncValue<int>& next) {
            if (!next.isLoading())
                values << next.value();
        });
        // Wait 0 is still pending, so after the rebuild two bodies are suspended at the same time
        // and can finish in either order.
        container.invalidate(p);
        settle();
        QCOMPARE(gate.count(), 2);
        if (oldFinishesFirst) {
            gate.complete(0, 1);
            // The result of the replaced build must not end the loading state of the current one.
            QVERIFY(container.read(p).isLoading());
            gate.complete(1, 2);
        } else {
            gate.complete(1, 2);
            // Arriving late, 1 must not overwrite the 2 that is already held.
            gate.complete(0, 1);
        }
        QCOMPARE(container.read(p).value(), 2);
        // In both orders the listener hears of one finished result, the 2 from the current build.
        QCOMPARE(values, QList<int>{2});
    }

    void resultArrivingAfterInvalidateButBeforeRebuildIsDropped()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        container.read(p);
        container.invalidate(p);
        gate.complete(0, 1);  // the build it belongs to is already out of date
        // This read performs the rebuild itself, with no settle() needed, and starts wait 1. No
        // old value is carried over, since the 1 was dropped before it was ever held.
        QVERIFY(!container.read(p).hasValue());
        gate.complete(1, 2);
        QCOMPARE(container.read(p).value(), 2);
    }

    void watchedDependencyChangeRestartsTheLoad()
    {
        Gate<QString> gate;
        const Provider<QString> scope{"posSessionScopeProvider", [](Ref&) { return QStringLiteral("acc:1"); }};
        QStringList requested;
        const FutureProvider<QString> areas{"posAreasProvider", [&](Ref& ref) -> QCoro::Task<QString> {
                                                // The scope is watched before the first suspension
                                                // and copied into a local, so the text after the
                                                // co_await still belongs to the build that asked for
                                                // it.
                                                const QString s = ref.watch(scope);
                                                requested << s;
                                                const QString answer = co_await gate.wait();
                                                co_return s + QLatin1Char('=') + answer;
                                            }};
        ProviderContainer container{{scope.overrideWithValue(QStringLiteral("acc:1"))}};
        auto sub = container.listen(areas, [](const auto&, const auto&) {});
        // The restart comes from invalidating areas itself. The scope keeps the value "acc:1",
        // which is why requested ends with the same entry twice.
        container.invalidate(areas);
        settle();
        gate.complete(1, "fresh");
        QCOMPARE(container.read(areas).value(), QStringLiteral("acc:1=fresh"));
        QCOMPARE(requested, (QStringList{"acc:1", "acc:1"}));
        // Wait 0 belongs to the replaced build, so its answer must leave "acc:1=fresh" in place.
        gate.complete(0, "old");
        QCOMPARE(container.read(areas).value(), QStringLiteral("acc:1=fresh"));
    }

    void readFutureWaitsForTheValue()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        auto out = std::make_shared<Outcome<int>>();
        capture(container.readFuture(p), out);
        QVERIFY(!out->done);
        gate.complete(0, 9);
        settle();  // waiters resume from the event queue
        QVERIFY(out->done);
        QCOMPARE(*out->value, 9);

        auto again = std::make_shared<Outcome<int>>();  // a settled value is given at once
        capture(container.readFuture(p), again);
        // There is no settle() before this check: with a settled value the awaiting coroutine runs
        // to its end inside the capture() call.
        QVERIFY(again->done);
        QCOMPARE(*again->value, 9);
    }

    void readFutureThrowsTheError()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        auto out = std::make_shared<Outcome<int>>();
        capture(container.readFuture(p), out);
        // The failure passes from the gate through the provider into the waiting task, where
        // capture() catches it and stores its text.
        gate.fail(0, "timeout");
        settle();
        QVERIFY(out->done);
        QCOMPARE(out->error, QStringLiteral("timeout"));
    }

    void readFutureFailsWhenTheContainerGoes()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        auto container = std::make_unique<ProviderContainer>();
        auto waiting = container->readFuture(p);
        // Destroying the container while a reader waits must end that wait with OwnerDestroyed;
        // otherwise the reader would stay suspended for good.
        container.reset();
        const auto outcome = brix::testing::outcome<async::OwnerDestroyed>(std::move(waiting));
        QVERIFY(outcome.error);
        gate.complete(0, 1);  // the orphaned body still ends safely
    }

    void readFutureWaitsThroughAReload()
    {
        Gate<int> gate;
        const FutureProvider<int> p{"p", [&](Ref&) -> QCoro::Task<int> { co_return co_await gate.wait(); }};
        ProviderContainer container;
        container.read(p);
        gate.complete(0, 1);
        container.invalidate(p);
        auto out = std::make_shared<Outcome<int>>();
        capture(container.readFuture(p), out);  // rebuilds: reloading, so it waits
        // The provider still holds 1 from the first build, but a value under reload does not count
        // as settled, so the reader gets the 2 that follows.
        QVERIFY(!out->done);
        gate.complete(1, 2);
        settle();
        QCOMPARE(*out->value, 2);
    }

    void watchFutureBuildsOnAnotherAsyncProvider()
    {
        Gate<QStringList> areasGate;
        const FutureProvider<QStringList> areas{
            "posAreasProvider", [&](Ref&) -> QCoro::Task<QStringList> { co_return co_await areasGate.wait(); }};
        // These members finish without suspending, so areasGate alone decides when the flat list
        // can complete.
        const FutureProviderFamily<QStringList, QString> tables{
            "posTablesProvider", [](Ref&, const QString& area) -> QCoro::Task<QStringList> {
                co_return QStringList{area + "-1", area + "-2"};
            }};
        int flatBuilds = 0;
        const FutureProvider<QStringList> flat{"posAllTablesFlatProvider", [&](Ref& ref) -> QCoro::Task<QStringList> {
                                                   ++flatBuilds;
                                                   // watchFuture() waits for the value and also ties
                                                   // this provider to areas, so a later invalidation of
                                                   // areas runs this body again.
                                                   const QStringList areaIds = co_await ref.watchFuture(areas);
                                                   QStringList all;
                                                   // Tables are awaited one after another, which keeps
                                                   // them in area order: "a" and "b" give a-1, a-2,
                                                   // b-1, b-2.
                                                   for (const auto& a : areaIds)
                                                       all += co_await ref.readFuture(tables(a));
                                                   co_return all;
                                               }};
        ProviderContainer container;
        auto sub = container.listen(flat, [](const auto&, const auto&) {});
        QVERIFY(container.read(flat).isLoading());
        areasGate.complete(0, {"a", "b"});
        settle();
        QCOMPARE(container.read(flat).value(), (QStringList{"a-1", "a-2", "b-1", "b-2"}));

        container.invalidate(areas);  // a reload of the areas rebuilds the flat list
        // The rebuild has to run first, because wait 1 does not exist until the body of areas
        // starts again.
        settle();
        areasGate.complete(1, {"c"});
        settle();
        QCOMPARE(container.read(flat).value(), (QStringList{"c-1", "c-2"}));
        // Only a lower bound is checked, so extra rebuilds during the reload are allowed.
        QVERIFY(flatBuilds >= 2);
    }

    void familyArgumentOutlivesASuspendedBody()
    {
        Gate<int> gate;
        const auto member = FutureProviderFamily<QString, QString>::autoDispose(
            "member", [&](Ref&, const QString& key) -> QCoro::Task<QString> {
                // The key is a reference parameter, and a coroutine frame stores just the
                // reference. It is read after this suspension, so the argument must stay alive
                // until the body ends, even if the member is disposed meanwhile.
                const int n = co_await gate.wait();
                co_return key + QString::number(n);
            });
        QString lateResult;
        {
            ProviderContainer container;
            auto out = std::make_shared<Outcome<QString>>();
            capture(container.readFuture(member(QStringLiteral("table-"))), out);
            gate.complete(0, 7);
            settle();
            QCOMPARE(*out->value, QStringLiteral("table-7"));

            // Nothing listens to this autoDispose member, so it is dropped on settle() while its
            // body is still suspended on wait 1.
            container.read(member(QStringLiteral("gone-")));
            settle();  // disposed while its body waits
            QVERIFY(!container.exists(member(QStringLiteral("gone-"))));
        }
        gate.complete(1, 8);  // container gone; the body still finishes safely
    }

    void overrideWithValue()
    {
        // The real body throws, so reading 11 shows that the override took its place. The plain
        // int is presented as an AsyncValue holding data.
        const FutureProvider<int> p{"p", [](Ref&) -> QCoro::Task<int> { throw std::runtime_error("real"); }};
        ProviderContainer container{{p.overrideWithValue(11)}};
        QCOMPARE(container.read(p).value(), 11);
    }
};

BRIX_TEST_CLASS(FutureProviderTest)
#include "future_provider_test.moc"
