#include "GatheredBoardState.h"
#include "Board/BoardSave.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/SaveWriter.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

// The main thread's share of a dump: on this thread as the quit paths write (the only way play
// wrote before), against handed to the save writer. Each iteration times both, with the writer
// idle before each, as it is between a player's moves; "ratio" is written here / handed over.
namespace {

using Clock = std::chrono::steady_clock;

struct DumpBench
{
    std::string documents;
    CloudSaveManager* container = nullptr;

    DumpBench()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-savedump").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        container = CloudSaveManager::GetInstance();
        container->enableSaveDumping();
        // A save of about 600 KB, as a player's some weeks in.
        std::mt19937 random(7);
        for (int i = 0; i < 50; ++i)
        {
            std::string bytes(12 * 1024, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            container->writeSave("Entries/entry" + std::to_string(i) + ".mrw", bytes.data(),
                                 static_cast<std::int64_t>(bytes.size()), true);
        }
        container->dumpSaveContentsToFile();
    }
    ~DumpBench()
    {
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void report(benchmark::State& state, double onThisThread, double handedOver)
{
    state.counters["here_us"] = benchmark::Counter(onThisThread * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["writer_us"] = benchmark::Counter(handedOver * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = handedOver > 0 ? onThisThread / handedOver : 0.0;
}

// A board move's snapshot: both boards' entries written in one transaction and dumped at its end.
void BM_BoardMoveSnapshotDump(benchmark::State& state)
{
    DumpBench bench;
    const BoardSave gathered = GatheredBoardState(9);
    BoardSave previous(true, false);
    BoardSave current(false, false);
    current.SetState(gathered, false);
    double here = 0.0;
    double handed = 0.0;
    for (auto _ : state)
    {
        SaveWriter::Shared().waitIdle();
        // What the transaction's end did before: the dump on this thread.
        auto start = Clock::now();
        bench.container->startSaveTransaction();
        previous.SetState(current, true);
        current.SetState(gathered, false);
        previous.Save();
        current.Save();
        bench.container->dumpSaveContentsToFile();
        auto end = Clock::now();
        here += seconds(start, end);
        bench.container->finishSaveTransaction(); // nothing left dirty to hand over

        SaveWriter::Shared().waitIdle();
        start = Clock::now();
        bench.container->startSaveTransaction();
        previous.SetState(current, true);
        current.SetState(gathered, false);
        previous.Save();
        current.Save();
        bench.container->finishSaveTransaction();
        end = Clock::now();
        handed += seconds(start, end);
        state.SetIterationTime(seconds(start, end));
    }
    SaveWriter::Shared().waitIdle();
    report(state, here, handed);
}
BENCHMARK(BM_BoardMoveSnapshotDump)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One entry written with its dump, as every save of a manager or a popup does.
void BM_WriteSaveDump(benchmark::State& state)
{
    DumpBench bench;
    const std::string entry(2 * 1024, 'p');
    double here = 0.0;
    double handed = 0.0;
    for (auto _ : state)
    {
        SaveWriter::Shared().waitIdle();
        auto start = Clock::now();
        bench.container->writeSave("profile.mrw", entry.data(), static_cast<std::int64_t>(entry.size()), true);
        bench.container->dumpSaveContentsToFile();
        auto end = Clock::now();
        here += seconds(start, end);

        SaveWriter::Shared().waitIdle();
        start = Clock::now();
        bench.container->writeSave("profile.mrw", entry.data(), static_cast<std::int64_t>(entry.size()));
        end = Clock::now();
        handed += seconds(start, end);
        state.SetIterationTime(seconds(start, end));
    }
    SaveWriter::Shared().waitIdle();
    report(state, here, handed);
}
BENCHMARK(BM_WriteSaveDump)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
