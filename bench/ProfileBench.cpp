/*
 * Measures writing a large profile to the save, reading it back and saving it to disk. Each
 * benchmark makes its own stage, whose constructor fills the Profile singleton and whose
 * destructor takes it down with the save manager and the scratch directory, so no benchmark sees
 * another's data. The stage has to be made before anything asks for the profile, and pointers to
 * the profile hold only until it is destroyed.
 */
#include "Foundation/CloudSaveManager.h"
#include "Progress/Profile.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The global save over a scratch documents directory, with a profile of 300 pieces, 40
// villages and 200 new-item marks.
struct ProfileBenchStage
{
    std::string documents;

    ProfileBenchStage()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-profile").string();
        // Clears what an interrupted run may have left, so that the profile starts from the ready
        // save and not from old data.
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        Profile::Create();
        Profile* profile = Profile::GetInstance();
        // The values vary with the id so that the entries are not all alike: piece 300 gets
        // research state 0, progress 2100 and chain counter 3.
        for (int id = 1; id <= 300; ++id)
        {
            profile->UnlockedPuzzles.insert(id);
            profile->ResearchedPuzzles[id] = id % 3;
            profile->PuzzleResearchProgress[id] = id * 7;
            profile->LongChainsCounters[id] = id % 11;
        }
        for (int id = 1; id <= 40; ++id)
        {
            profile->Villages[id] = id % 4;
            profile->VillagesHistory.push_back(id);
            profile->VillagesNames[id] = "Village " + std::to_string(id);
            profile->BuildingsBuiltByPlayerCountersPerVillage[id] = id;
        }
        // The marks are spread over five groups, 0 to 4, with 40 in each.
        for (int i = 0; i < 200; ++i)
            profile->NewlyUnlockedObjects[i % 5].insert(i);
    }
    ~ProfileBenchStage()
    {
        Profile::Destroy();
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

void BM_SerializeAndWriteLargeProfile(benchmark::State& state)
{
    ProfileBenchStage stage;
    Profile* profile = Profile::GetInstance();
    CloudSaveManager::GetInstance()->startSaveTransaction(); // keeps the file out of the figure
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->Serialize());
    // Builds the text once more after the loop, so measuring its size adds nothing to the time.
    state.counters["entryKB"] = static_cast<double>(profile->BuildSaveText().size()) / 1024.0;
    CloudSaveManager::GetInstance()->finishSaveTransaction();
}
BENCHMARK(BM_SerializeAndWriteLargeProfile)->Unit(benchmark::kMillisecond);

void BM_DeserializeLargeProfile(benchmark::State& state)
{
    ProfileBenchStage stage;
    Profile* profile = Profile::GetInstance();
    // Writes the filled profile once, so that each Create() below has the large save to load.
    profile->Serialize();
    for (auto _ : state)
    {
        // The pointer taken above dangles from the first pass on, which is why the code after this
        // asks for the instance again.
        Profile::Destroy();
        Profile::Create();
        benchmark::DoNotOptimize(Profile::GetInstance()->IsProfileLoaded());
    }
    state.counters["pieces"] = static_cast<double>(Profile::GetInstance()->UnlockedPuzzles.size());
}
BENCHMARK(BM_DeserializeLargeProfile)->Unit(benchmark::kMillisecond);

void BM_ProfileSaveToDisk(benchmark::State& state)
{
    ProfileBenchStage stage;
    CloudSaveManager::GetInstance()->enableSaveDumping();
    Profile* profile = Profile::GetInstance();
    for (auto _ : state)
        profile->Save();
}
BENCHMARK(BM_ProfileSaveToDisk)->Unit(benchmark::kMillisecond);

} // namespace
