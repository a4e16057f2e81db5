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

// What a save costs the main thread in play, split into its two shares: the archive's rebuild
// (the entry deflated, enciphered and spliced in) and the hand-over to the writer (the copy of
// the archive and the post). The argument is the save archive's size in bytes before the
// write: a played-through first village reaches about 7 KB; the larger ones show how it grows.
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Pretty-printed records as the game's managers write them: they deflate about as well.
std::string recordText(std::mt19937& random, std::size_t bytes)
{
    std::string text = "{\n";
    int field = 0;
    while (text.size() < bytes)
        text += "    \"miField" + std::to_string(field++) + "\": " + std::to_string(random() % 5000) + ",\n";
    text += "    \"end\": 0\n}";
    return text;
}

struct SaveOfSize
{
    std::string documents;
    CloudSaveManager* container = nullptr;

    explicit SaveOfSize(std::int64_t archiveBytes)
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-savemain").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        container = CloudSaveManager::GetInstance();
        container->enableSaveDumping();
        std::mt19937 random(11);
        for (int i = 0; container->getSaveMemoryArchiveUsed() < archiveBytes; ++i)
        {
            const std::string text = recordText(random, 3 * 1024);
            container->writeSave("Managers/record" + std::to_string(i) + ".mrw", text.c_str(), -1, true);
        }
        container->dumpSaveContentsToFile();
    }
    ~SaveOfSize()
    {
        SaveWriter::Shared().waitIdle();
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

void report(benchmark::State& state, const SaveOfSize& save, double rebuild, double handOver)
{
    state.counters["rebuild_us"] = benchmark::Counter(rebuild * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["handover_us"] = benchmark::Counter(handOver * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["archive_KB"] = static_cast<double>(save.container->getSaveMemoryArchiveUsed()) / 1024.0;
}

// One manager's entry (2 KB of text) written and dumped, as every save in play does.
void BM_MainThreadSave(benchmark::State& state)
{
    SaveOfSize save(state.range(0));
    std::mt19937 random(5);
    const std::string text = recordText(random, 2 * 1024);
    double rebuild = 0.0;
    double handOver = 0.0;
    for (auto _ : state)
    {
        SaveWriter::Shared().waitIdle();
        // The transaction holds the dump back, so that the two shares are timed apart.
        save.container->startSaveTransaction();
        const auto start = Clock::now();
        save.container->writeSave("Managers/profile.mrw", text.c_str(), -1);
        const auto rebuilt = Clock::now();
        save.container->finishSaveTransaction();
        const auto end = Clock::now();
        rebuild += seconds(start, rebuilt);
        handOver += seconds(rebuilt, end);
        state.SetIterationTime(seconds(start, end));
    }
    report(state, save, rebuild, handOver);
}
BENCHMARK(BM_MainThreadSave)
    ->Arg(7 * 1024)
    ->Arg(64 * 1024)
    ->Arg(600 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A board move's snapshot: the previous and current boards written in one transaction and
// handed over at its end. "rebuild_us" here includes turning both boards into text.
void BM_MainThreadBoardSnapshot(benchmark::State& state)
{
    SaveOfSize save(state.range(0));
    const BoardSave gathered = GatheredBoardState(9);
    BoardSave previous(true, false);
    BoardSave current(false, false);
    current.SetState(gathered, false);
    double rebuild = 0.0;
    double handOver = 0.0;
    for (auto _ : state)
    {
        SaveWriter::Shared().waitIdle();
        const auto start = Clock::now();
        save.container->startSaveTransaction();
        previous.SetState(current, true);
        current.SetState(gathered, false);
        previous.Save();
        current.Save();
        const auto rebuilt = Clock::now();
        save.container->finishSaveTransaction();
        const auto end = Clock::now();
        rebuild += seconds(start, rebuilt);
        handOver += seconds(rebuilt, end);
        state.SetIterationTime(seconds(start, end));
    }
    report(state, save, rebuild, handOver);
}
BENCHMARK(BM_MainThreadBoardSnapshot)
    ->Arg(7 * 1024)
    ->Arg(64 * 1024)
    ->Arg(600 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The part of the snapshot that is no container work: both boards turned into text.
void BM_BoardSnapshotText(benchmark::State& state)
{
    const BoardSave gathered = GatheredBoardState(9);
    BoardSave previous(true, false);
    BoardSave current(false, false);
    current.SetState(gathered, false);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        previous.SetState(current, true);
        current.SetState(gathered, false);
        const std::string a = previous.ToText();
        const std::string b = current.ToText();
        bytes = a.size() + b.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["text_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_BoardSnapshotText)->Unit(benchmark::kMicrosecond);

} // namespace
