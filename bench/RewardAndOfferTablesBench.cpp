#include "Config/Config.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void useDemoPack()
{
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
}

// The static pass over the demo pack, level, reward, chest, offer and shop tables included.
void staticPassWithRewardTables(benchmark::State& state)
{
    useDemoPack();
    for (auto _ : state)
    {
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::Destroy();
    }
}
BENCHMARK(staticPassWithRewardTables)->Unit(benchmark::kMillisecond);

// 10^5 rebuilds of the active offers from the demo offers, alternating two village lists.
void rebuildActiveInApps(benchmark::State& state)
{
    useDemoPack();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    const std::vector<int> lists[2] = {{1}, {2, 3, 4, 5, 7}};
    for (auto _ : state)
    {
        for (int i = 0; i < 100000; ++i)
            config->RebuildActiveInApps(lists[i & 1]);
        benchmark::DoNotOptimize(config->GetActiveInAppDefinitions().size());
    }
    state.counters["offers"] = static_cast<double>(config->GetAllInAppDefinitions().size());
    Config::Destroy();
}
BENCHMARK(rebuildActiveInApps)->Unit(benchmark::kMillisecond);

} // namespace
