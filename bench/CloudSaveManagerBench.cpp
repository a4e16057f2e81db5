/*
 * Times writes, reads and file dumps of a save archive filled with entries that hardly compress.
 * SaveBench prepares a scratch folder and a filled manager before the clock starts, and removes
 * the folder afterwards. The benchmarks differ in the size of the archive, the size of the entry
 * and whether the contents go to disk. Four of them also report the memory the archive uses, read
 * after the loop.
 */
#include "Foundation/CloudSaveManager.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The same seed gives the same bytes on each run, so results stay comparable. The cast keeps the
// low eight bits of each generated number.
std::string randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// A manager over a scratch documents directory whose save holds `entries` incompressible
// entries of `entryBytes` each.
struct SaveBench
{
    std::string documents;
    std::unique_ptr<CloudSaveManager> manager;

    SaveBench(int entries, std::size_t entryBytes)
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-save").string();
        // The folder name is fixed, so whatever an interrupted run left behind is removed first
        // and the save starts empty.
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        engine::FileUtilsApple::getInstance()->setWritablePath(documents);
        // Constructed only after both paths are set, so that the manager works in the scratch
        // folder from the start.
        manager = std::make_unique<CloudSaveManager>();
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [] { return true; };
        manager->setHooks(std::move(hooks));
        for (int i = 0; i < entries; ++i)
        {
            const std::string bytes = randomBytes(entryBytes, static_cast<unsigned>(i));
            // Random bytes may contain zeros, so the length is passed explicitly; the text entries
            // further down pass -1 instead.
            manager->writeSave("Entries/entry" + std::to_string(i) + ".mrw", bytes.data(),
                               static_cast<std::int64_t>(bytes.size()), true);
        }
    }
    ~SaveBench() { std::filesystem::remove_all(documents); }
};

void BM_WriteSave20KBIntoFiftyEntries(benchmark::State& state)
{
    // Fifty entries of 12 KB make 600 KB. The first pass adds profile.mrw to them and later passes
    // replace it, so the archive does not keep growing.
    SaveBench bench(50, 12 * 1024);
    const std::string entry = randomBytes(20 * 1024, 99);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.manager->writeSave("profile.mrw", entry.data(),
                                                          static_cast<std::int64_t>(entry.size()), true));
    state.counters["archiveKB"] = static_cast<double>(bench.manager->getSaveMemoryArchiveUsed()) / 1024.0;
}
BENCHMARK(BM_WriteSave20KBIntoFiftyEntries)->Unit(benchmark::kMillisecond);

void BM_ReadSaveOneEntry(benchmark::State& state)
{
    SaveBench bench(50, 12 * 1024);
    // Entries are numbered 0 to 49, so number 25 sits in the middle of the order in which they
    // were written.
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.manager->readSave("Entries/entry25.mrw"));
}
BENCHMARK(BM_ReadSaveOneEntry)->Unit(benchmark::kMicrosecond);

void BM_DumpOneMebibyteArchive(benchmark::State& state)
{
    // 80 entries of 12 KB are 960 KB of content, close to a mebibyte before the archive's own
    // overhead.
    SaveBench bench(80, 12 * 1024);
    // Switched on after the filling, so that the setup writes are made with dumping still off.
    bench.manager->enableSaveDumping();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Changes the save before each dump, with the clock stopped, so that a timed dump always
        // has something new to write.
        bench.manager->writeSave("tick.mrw", "1", -1, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.manager->dumpSaveContentsToFile());
    }
    state.counters["archiveKB"] = static_cast<double>(bench.manager->getSaveMemoryArchiveUsed()) / 1024.0;
}
BENCHMARK(BM_DumpOneMebibyteArchive)->Unit(benchmark::kMillisecond);

// One board move: the board's snapshot entry rewritten in a save of about 600 KB.
void BM_PerMoveSaveInto600KB(benchmark::State& state)
{
    SaveBench bench(50, 12 * 1024);
    const std::string snapshot = randomBytes(3 * 1024, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.manager->writeSave("Board/currBoard.mrw", snapshot.data(),
                                                          static_cast<std::int64_t>(snapshot.size()), true));
    state.counters["archiveKB"] = static_cast<double>(bench.manager->getSaveMemoryArchiveUsed()) / 1024.0;
}
BENCHMARK(BM_PerMoveSaveInto600KB)->Unit(benchmark::kMicrosecond);

// The time manager's periodic save: its short text entry in the middle of the same save.
void BM_PeriodicTimeManagerSaveInto600KB(benchmark::State& state)
{
    SaveBench bench(25, 12 * 1024);
    // Written between the two halves, so that entries lie on both sides of it: 25 from SaveBench
    // and 25 from the loop below.
    bench.manager->writeSave("timeManager.mrw", "{}", -1, true);
    for (int i = 25; i < 50; ++i)
    {
        // Numbering and seeds carry on from 25, so no name from the first half is overwritten and
        // the total again comes to 600 KB.
        const std::string bytes = randomBytes(12 * 1024, static_cast<unsigned>(i));
        bench.manager->writeSave("Entries/entry" + std::to_string(i) + ".mrw", bytes.data(),
                                 static_cast<std::int64_t>(bytes.size()), true);
    }
    // 614 bytes in all: 12 for the opening, 600 digits and 2 for the closing brackets.
    const std::string timers = "{\"Events\": [" + std::string(600, '1') + "]}";
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.manager->writeSave("timeManager.mrw", timers.c_str(), -1, true));
    state.counters["archiveKB"] = static_cast<double>(bench.manager->getSaveMemoryArchiveUsed()) / 1024.0;
}
BENCHMARK(BM_PeriodicTimeManagerSaveInto600KB)->Unit(benchmark::kMicrosecond);

} // namespace
