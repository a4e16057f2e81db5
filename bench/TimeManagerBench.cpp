#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The per-frame update with many running events and none due: one look at the queue's front.
void BM_TimeManagerUpdateNoneDue(benchmark::State& state)
{
    const std::string documents = (std::filesystem::temp_directory_path() / "kv2bench-timers").string();
    std::filesystem::remove_all(documents);
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    engine::FileUtilsApple::getInstance()->setWritablePath(documents);
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    CloudSaveManager::GetInstance()->setHooks(hooks);
    TimeManager::SetClock([] { return std::int64_t{1000000}; });
    TimeManager::Create();
    TimeManager* timers = TimeManager::GetInstance();
    const auto events = static_cast<std::uint64_t>(state.range(0));
    for (std::uint64_t tag = 1; tag <= events; ++tag)
        timers->AddEventIn(static_cast<std::int64_t>(3600 + tag % 997), tag, tag % 3 == 0);

    for (auto _ : state)
        timers->Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(timers->GetElapsedTime());
    state.counters["events"] = static_cast<double>(timers->GetQueuedCount());

    TimeManager::Destroy();
    TimeManager::SetClock(nullptr);
    CloudSaveManager::DestroyInstance();
    std::filesystem::remove_all(documents);
}

} // namespace

BENCHMARK(BM_TimeManagerUpdateNoneDue)->Arg(10000);
