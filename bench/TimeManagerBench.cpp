/*
 * Times the timers' per-frame update and three ways of saving them: in memory, to disk within the
 * call, and to disk behind it. Every benchmark works in a temporary folder emptied first, with a
 * hook that reports the save as initialised and a clock that stands still, all set before
 * TimeManager is created. The managers are process-wide singletons, so each benchmark undoes its
 * set-up at the end, timers first and folder last.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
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
    // Delays run from 3600 to 4596 and then repeat, so tags 1 and 998 both get 3601 and the queue
    // holds many equal due times. Every third tag passes true as the last argument.
    for (std::uint64_t tag = 1; tag <= events; ++tag)
        timers->AddEventIn(static_cast<std::int64_t>(3600 + tag % 997), tag, tag % 3 == 0);

    for (auto _ : state)
        timers->Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(timers->GetElapsedTime());
    state.counters["events"] = static_cast<double>(timers->GetQueuedCount());

    // The timers go while the fixed clock is still set, and the folder goes after both managers.
    TimeManager::Destroy();
    TimeManager::SetClock(nullptr);
    CloudSaveManager::DestroyInstance();
    std::filesystem::remove_all(documents);
}

// A game's save of about 600 KB (incompressible entries) with 200 running timers, dumping on.
struct TimersOnADisk
{
    std::string documents;
    TimeManager* timers = nullptr;

    TimersOnADisk()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-timers-disk").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        engine::FileUtilsApple::getInstance()->setWritablePath(documents);
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [] { return true; };
        CloudSaveManager* save = CloudSaveManager::GetInstance();
        save->setHooks(hooks);
        // A fixed seed gives the same bytes in every run; 50 entries of 12 KiB make 614,400 bytes.
        std::mt19937 random(5);
        for (int i = 0; i < 50; ++i)
        {
            std::string bytes(12 * 1024, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            save->writeSave("Entries/entry" + std::to_string(i) + ".mrw", bytes.data(),
                            static_cast<std::int64_t>(bytes.size()), true);
        }
        save->enableSaveDumping();
        TimeManager::SetClock([] { return std::int64_t{1000000}; });
        TimeManager::Create();
        timers = TimeManager::GetInstance();
        for (std::uint64_t tag = 1; tag <= 200; ++tag)
            timers->AddEventIn(static_cast<std::int64_t>(3600 + tag), tag, false);
        // This first full dump belongs to the set-up, so the timed rounds do not pay for it.
        save->dumpSaveContentsToFile();
    }
    ~TimersOnADisk()
    {
        TimeManager::Destroy();
        TimeManager::SetClock(nullptr);
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

// The five-second refresh: the entry rewritten in memory only.
void BM_TimerSaveInMemory(benchmark::State& state)
{
    // The loop makes the same Save(true) call as the next benchmark but asks for no dump, so the
    // gap between the two figures is the cost of the dump.
    TimersOnADisk disk;
    for (auto _ : state)
        disk.timers->Save(true);
}
BENCHMARK(BM_TimerSaveInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A timer's save that reaches the disk, as the main thread pays for it. Each round lets the
// previous write land outside the timing, so every round is one whole write.
void BM_TimerSaveToDiskOnTheMainThread(benchmark::State& state)
{
    TimersOnADisk disk;
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    for (auto _ : state)
    {
        // Today's path: the entry written and the container dumped in the same call.
        disk.timers->Save(true);
        benchmark::DoNotOptimize(save->dumpSaveContentsToFile());
    }
    state.counters["archiveKB"] = static_cast<double>(save->getSaveMemoryArchiveUsed()) / 1024.0;
}
// Wall time is used because waiting for a disk takes little CPU time and would hardly show
// otherwise.
BENCHMARK(BM_TimerSaveToDiskOnTheMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times only what the caller waits for: Save(false) is measured, while the wait for the write that
// it leaves behind is not.
void BM_TimerSaveToDiskBehindTheMainThread(benchmark::State& state)
{
    TimersOnADisk disk;
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    for (auto _ : state)
    {
        disk.timers->Save(false);
        state.PauseTiming();
        // Waiting here keeps writes from piling up, so that each round begins with none pending.
        save->finishBackgroundWrites();
        state.ResumeTiming();
    }
    state.counters["archiveKB"] = static_cast<double>(save->getSaveMemoryArchiveUsed()) / 1024.0;
}
BENCHMARK(BM_TimerSaveToDiskBehindTheMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The argument arrives as state.range(0), the number of events queued before the timing starts.
BENCHMARK(BM_TimeManagerUpdateNoneDue)->Arg(10000);
