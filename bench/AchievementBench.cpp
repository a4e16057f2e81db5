#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementDefinition.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 10^5 growing values on one achievement while a few listeners watch the changes.
void addValueWithListeners(benchmark::State& state)
{
    MRWEventManager::Create();
    std::vector<std::unique_ptr<MRWEventListenerFunctional>> listeners;
    int seen = 0;
    for (int i = 0; i < 4; ++i)
        listeners.emplace_back(runOnEvent(kMRWEventAchievementOrBadgeValueChanged, [&seen](const MRWEvent&) {
            ++seen;
            return false;
        }));
    for (auto _ : state)
    {
        AchievementDefinition achievement;
        achievement.miTargetValue = 50000;
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(achievement.AddValue(1));
    }
    benchmark::DoNotOptimize(seen);
    listeners.clear();
    MRWEventManager::Destroy();
}
BENCHMARK(addValueWithListeners)->Unit(benchmark::kMillisecond);

} // namespace
