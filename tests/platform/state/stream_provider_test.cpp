/*
 * Checks how a stream provider turns values pushed by its source into AsyncValue states held by a
 * container. streamOf() makes a provider whose body stores its emitter in a Source, so a test
 * pushes through the emitter and reads the state back from the container. The body runs on the
 * first read or listen, so a test does one of these before it touches source.emitters.
 */
#include "platform/state/state.h"
#include "state_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <map>
#include <stdexcept>

using namespace brix;
using brix::testing::settle;

namespace {

// A push source that tests drive by hand.
struct Source {
    // front() belongs to the first build and back() to the newest, which is the one a rebuilt
    // provider listens to.
    std::vector<StreamEmitter<int>> emitters;  // one per build
    int started = 0;
    int stopped = 0;
};

StreamProvider<int> streamOf(Source& source, bool autoDispose = false)
{
    // The body holds source by reference, and its dispose callback writes to it, so a test
    // declares the Source before the container and lets it outlive it.
    auto body = [&source](Ref& ref, StreamEmitter<int> emitter) {
        ++source.started;
        source.emitters.push_back(emitter);
        ref.onDispose([&source] { ++source.stopped; });
    };
    return autoDispose ? StreamProvider<int>::autoDispose("ticks", body) : StreamProvider<int>("ticks", body);
}

}  // namespace

class StreamProviderTest : public QObject {
    Q_OBJECT
private slots:
    void loadingUntilTheFirstValueThenEachValue()
    {
        Source source;
        const auto ticks = streamOf(source);
        ProviderContainer container;
        QList<int> seen;
        auto sub = container.listen(ticks, [&](const auto&, const AsyncValue<int>& next) {
            // The loading state carries no value, so it is skipped and seen ends up as 1, 2.
            if (next.hasValue())
                seen << next.value();
        });
        QVERIFY(container.read(ticks).isLoading());
        source.emitters.back().add(1);
        source.emitters.back().add(2);
        QCOMPARE(container.read(ticks).value(), 2);
        QCOMPARE(seen, (QList<int>{1, 2}));
    }

    void errorKeepsTheLastValue()
    {
        Source source;
        const auto ticks = streamOf(source);
        ProviderContainer container;
        container.read(ticks);
        source.emitters.back().add(5);
        source.emitters.back().addError(std::make_exception_ptr(std::runtime_error("lost")));
        const auto v = container.read(ticks);
        QVERIFY(v.hasError());
        QCOMPARE(v.errorMessage(), QStringLiteral("lost"));
        QCOMPARE(v.value(), 5);
    }

    void rebuildStopsTheOldSource()
    {
        Source source;
        const auto ticks = streamOf(source);
        ProviderContainer container;
        container.read(ticks);
        source.emitters.back().add(1);
        // The next read builds again: the first source is stopped, yet its last value 1 stays
        // readable while the new one loads.
        container.invalidate(ticks);
        container.read(ticks);
        QCOMPARE(source.started, 2);
        QCOMPARE(source.stopped, 1);
        QVERIFY(!source.emitters.front().isActive());
        QVERIFY(source.emitters.back().isActive());
        source.emitters.front().add(99);  // dropped
        QCOMPARE(container.read(ticks).value(), 1);
        QVERIFY(container.read(ticks).isLoading());
        source.emitters.back().add(2);
        QCOMPARE(container.read(ticks).value(), 2);
    }

    void disposeStopsTheSource()
    {
        Source source;
        const auto ticks = streamOf(source, true);
        {
            ProviderContainer container;
            auto sub = container.listen(ticks, [](const auto&, const auto&) {});
            sub.close();
            // The stop is checked after settle(), not straight after close().
            settle();
            QCOMPARE(source.stopped, 1);
            QVERIFY(!source.emitters.back().isActive());

            // Builds the provider a second time, so that the container's end has a running source
            // to stop.
            container.read(ticks);
        }
        QCOMPARE(source.stopped, 2);  // the container's end stops it as well
        source.emitters.back().add(1);  // nothing to deliver to; ignored
    }

    void familyMembersHaveTheirOwnStreams()
    {
        std::map<QString, std::vector<StreamEmitter<int>>> emitters;
        const StreamProviderFamily<int, QString> ticksOf{
            "ticksOf", [&](Ref&, const QString& key, StreamEmitter<int> emitter) { emitters[key].push_back(emitter); }};
        ProviderContainer container;
        // Reading a member runs its body, which fills emitters; back() on an empty list would be
        // undefined.
        container.read(ticksOf("a"));
        container.read(ticksOf("b"));
        emitters["a"].back().add(1);
        emitters["b"].back().add(2);
        QCOMPARE(container.read(ticksOf("a")).value(), 1);
        QCOMPARE(container.read(ticksOf("b")).value(), 2);
        QCOMPARE(ticksOf("a").name(), QStringLiteral("ticksOf(a)"));
    }
};

BRIX_TEST_CLASS(StreamProviderTest)
#include "stream_provider_test.moc"
