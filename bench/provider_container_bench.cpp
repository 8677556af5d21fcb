// The state container's lookup: reading and watching a provider while 10, 1,000 and
// 10,000 others live in the same container. The cost should stay flat (within 2x). The
// rounds alternate between two providers, so what is measured is the lookup and the graph
// work, not the cache misses of touching a different provider every time.
//
//   cmake --preset bench && cmake --build --preset bench --target provider_container_bench
//   build/bench/bench/provider_container_bench
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <deque>

using brix::FutureProviderFamily;
using brix::Provider;
using brix::ProviderContainer;
using brix::ProviderFamily;
using brix::Ref;

namespace {

// `count` plain providers, all built in the container.
struct LiveProviders {
    std::deque<Provider<int>> providers;
    ProviderContainer container;

    explicit LiveProviders(int count)
    {
        for (int i = 0; i < count; ++i)
            providers.emplace_back(QStringLiteral("p%1").arg(i), [i](Ref&) { return i; });
        for (const auto& p : providers)
            container.read(p);
    }
};

void readPlainProvider(benchmark::State& state)
{
    LiveProviders live(int(state.range(0)));
    const Provider<int>& target = live.providers[live.providers.size() / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(live.container.read(target));
}

const ProviderFamily<int, int> squares{"squares", [](Ref&, const int& n) { return n * n; }};

void readFamilyMember(benchmark::State& state)
{
    const int count = int(state.range(0));
    ProviderContainer container;
    for (int i = 0; i < count; ++i)
        container.read(squares(i));
    const auto first = squares(count / 3);
    const auto second = squares(2 * count / 3);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(container.read(flip ? first : second));
        flip = !flip;
    }
}

// A provider that watches another one; each round moves it to another target and rebuilds
// it, which unlinks the old dependency and links the new one.
void watchAmongMany(benchmark::State& state)
{
    LiveProviders live(int(state.range(0)));
    const std::size_t first = live.providers.size() / 3;
    const std::size_t second = 2 * live.providers.size() / 3;
    std::size_t target = first;
    const Provider<int> watcher{"watcher", [&](Ref& ref) { return ref.watch(live.providers[target]) + 1; }};
    live.container.read(watcher);
    for (auto _ : state) {
        target = target == first ? second : first;
        live.container.invalidate(watcher);
        benchmark::DoNotOptimize(live.container.read(watcher));
    }
    QCoreApplication::processEvents();
}

// A listener added and removed again, as a widget's consumer does on every render that
// starts watching something new.
void listenAmongMany(benchmark::State& state)
{
    LiveProviders live(int(state.range(0)));
    const Provider<int>& target = live.providers[live.providers.size() / 2];
    for (auto _ : state) {
        auto subscription = live.container.listen(target, [](const auto&, const auto&) {});
        benchmark::DoNotOptimize(subscription.isActive());
    }
    QCoreApplication::processEvents();
}

}  // namespace

BENCHMARK(readPlainProvider)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(readFamilyMember)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(watchAmongMany)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(listenAmongMany)->Arg(10)->Arg(1000)->Arg(10000);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
