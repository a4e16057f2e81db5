/*
 * Times the choice of the best among five save containers on disk. The fixture assembles each
 * container in memory, writes it to a temporary folder and records its path; the benchmark then
 * hands the same list of paths to the save helper in every iteration. Building and removing the
 * files stay outside the timed loop.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/SaveHelper.h"

#include "base/Log.h"
#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The same seed gives the same bytes on every run, so results stay comparable. Each generator call
// yields 32 bits, of which the cast keeps the low eight.
std::string randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// Five save containers of nearly 1 MiB each: a profile, a caravan entry and incompressible
// filler, as a long-played save holds.
struct CopiesBench
{
    std::string documents;
    std::vector<std::string> paths;

    CopiesBench()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-copies").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        engine::FileUtilsApple::getInstance()->setWritablePath(documents);
        CloudSaveManager* save = CloudSaveManager::GetInstance();
        // Each archive write reads one buffer and produces the extended archive in the other, so
        // the two swap roles: a to b, b to a, then a to b. The finished container is therefore in
        // b, and used carries its length from step to step.
        std::vector<char> a(CloudSaveManager::kArchiveCapacity);
        std::vector<char> b(CloudSaveManager::kArchiveCapacity);
        for (int copy = 0; copy < 5; ++copy)
        {
            // The experience total runs from 1000 in the first copy to 1004 in the last, so the
            // profiles differ.
            const std::string profile = "{\"ProfileInfo\": {\"InappsValueSum\": 4.5, \"ExpTotal\": " +
                                        std::to_string(1000 + copy) + ", \"ObstacleIndex\": 30}}";
            std::string caravan = "{\"Caravan\": {\"CaravanChallenges\": [";
            for (int i = 0; i < 200; ++i)
                caravan += std::string(i > 0 ? "," : "") + "{\"CurrentCount\": " + std::to_string(i) + "}";
            caravan += "]}}";
            // The copy number is the seed, so no two containers share their filler. These bytes
            // can include zeros, which is why their size is passed explicitly, while the two JSON
            // texts go as C strings with -1.
            const std::string filler = randomBytes(1000 * 1000, static_cast<unsigned>(copy));
            std::int64_t used = CloudSaveManager::writeMemoryArchive(a.data(), 0, b.data(), CloudSaveManager::kArchiveCapacity,
                                                                     "Entries/filler.mrw", filler.data(),
                                                                     static_cast<std::int64_t>(filler.size()));
            used = CloudSaveManager::writeMemoryArchive(b.data(), used, a.data(), CloudSaveManager::kArchiveCapacity,
                                                        "profile.mrw", profile.c_str(), -1);
            used = CloudSaveManager::writeMemoryArchive(a.data(), used, b.data(), CloudSaveManager::kArchiveCapacity,
                                                        "CaravanChallenges.mrw", caravan.c_str(), -1);
            paths.push_back(documents + "/copy" + std::to_string(copy) + ".mrwsave");
            save->writeMemoryToMRWFile(paths.back(), b.data(), used, CloudSaveManager::kCurrentSaveVersion);
        }
    }
    ~CopiesBench()
    {
        // The manager goes before the folder it was pointed at is deleted.
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

void BM_BestOfFiveOneMebibyteCopies(benchmark::State& state)
{
    CopiesBench bench;
    engine::setLogSink([](const char*) {}); // the reader's lines are not what is measured
    long best = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(best = SaveHelper::getBestSaveIndex(bench.paths));
    // The sink is global, so it is put back before the fixture's destructor and later benchmarks
    // run.
    engine::setLogSink(nullptr);
    state.counters["best"] = static_cast<double>(best);
    state.counters["copyKB"] = static_cast<double>(std::filesystem::file_size(bench.paths[0])) / 1024.0;
}
BENCHMARK(BM_BestOfFiveOneMebibyteCopies)->Unit(benchmark::kMillisecond);

} // namespace
