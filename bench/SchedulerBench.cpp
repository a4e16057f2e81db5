#include "base/Scheduler.h"

#include <benchmark/benchmark.h>

#include <vector>

using engine::Scheduler;

namespace {

// One frame of a busy scene: 10,000 per-frame updates over the three priority lists and
// 10,000 timers (one per target, every frame), printed as time per frame.
void frameWithUpdatesAndTimers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scheduler scheduler;
    std::vector<char> updateTargets(static_cast<std::size_t>(count));
    std::vector<char> timerTargets(static_cast<std::size_t>(count));
    long calls = 0;
    for (int i = 0; i < count; ++i)
    {
        scheduler.scheduleFrameUpdate([&calls](float) { ++calls; }, &updateTargets[i], i % 3 - 1,
                                      false);
        scheduler.scheduleKeyForever([&calls](float) { ++calls; }, &timerTargets[i], 0.0f, false,
                                     "tick");
    }
    scheduler.update(1.0f / 60.0f); // timers start

    for (auto _ : state)
        scheduler.update(1.0f / 60.0f);

    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(frameWithUpdatesAndTimers)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The cost of the main-thread queue on a frame with nothing queued, and with 30 functions.
void mainThreadQueue(benchmark::State& state)
{
    const int queued = static_cast<int>(state.range(0));
    Scheduler scheduler;
    long calls = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < queued; ++i)
            scheduler.performInMainThread([&calls] { ++calls; });
        scheduler.update(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(mainThreadQueue)->Arg(0)->Arg(30);

} // namespace
