/*
 * Measures writing and reading back a well-filled land save, and rebuilding the profile's entity
 * availability over 40 villages. Both benches build a KingdomBenchStage, which writes a small
 * bundle to a scratch directory, points the file utilities at it and loads Config and Profile from
 * there. The singletons are shared by the process, so the stage has to outlive every pointer taken
 * from them.
 */
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "support/ReadySave.h"
#include "support/StartUpHooks.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The stream does not create directories, so they are made first. Binary mode keeps the \r\n of
// the tables as written.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle of one land with 200 spots and 40 villages, each village allowing 30 entities,
// the global save in a scratch directory and a profile with every village started.
struct KingdomBenchStage
{
    std::filesystem::path root = std::filesystem::temp_directory_path() / "kv2bench-kingdom";

    KingdomBenchStage()
    {
        // Clears what a run that broke off may have left behind.
        std::filesystem::remove_all(root);
        const std::filesystem::path bundle = root / "bundle";
        writeFile(bundle / "savekey.bin", "bench-key-0123456789");
        writeFile(bundle / "Config/puzzle_def.csv", "id,kind,group\r\n");
        writeFile(bundle / "Config/land.csv", "id,name\r\n1,land_01\r\n");
        // Each row brings its own line break in front, so the text ends without an empty row. Spot
        // 7 becomes "7,-1,7,0,-1,icon,...".
        std::string spots = "header";
        for (int id = 1; id <= 200; ++id)
            spots += "\r\n" + std::to_string(id) + ",-1," + std::to_string(id) + ",0,-1,icon,-1,-1,-1,0,0,0,n,s,0";
        writeFile(bundle / "Config/land_slots.csv", spots);
        std::string villages = "id,land,name";
        for (int id = 1; id <= 40; ++id)
            villages += "\r\n" + std::to_string(id) + ",1,v" + std::to_string(id) + ",x,Village.xml";
        writeFile(bundle / "Config/village.csv", villages);

        // Dropped first, so that the bundle path is set on a fresh instance before anything is
        // loaded through it.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(bundle.string());
        testsupport::useReadySave((root / "documents").string());
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (int id = 1; id <= 40; ++id)
        {
            VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(id);
            // The same 30 keys, 10 to 300, recur in all 40 villages with counts from 1 to 7:
            // village 2, entity 5 sets key 50 to 10 % 7 + 1 = 4.
            for (int entity = 1; entity <= 30; ++entity)
                village->SetEntityAvailabilityCount(entity * 10, (id * entity) % 7 + 1);
            // Runs from 1 to 4 and is never 0: village 3 gets 4, village 4 gets 1.
            Profile::GetInstance()->Villages[id] = 1 + id % 4;
        }
    }
    ~KingdomBenchStage()
    {
        // The scratch directory goes last, once the singletons that use its files are gone.
        Profile::Destroy();
        Config::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::FileUtils::destroyInstance();
        std::filesystem::remove_all(root);
    }

    LandSave* land() const { return Config::GetInstance()->GetLandDefinition(1)->GetLandSave(); }
};

void BM_LandSaveRoundTrip(benchmark::State& state)
{
    KingdomBenchStage stage;
    LandSave* land = stage.land();
    for (int spot = 1; spot <= 200; ++spot)
        land->SetSpotState(spot, spot % 4);
    // 100 and 37 share no factor, so the 300 pairs all differ: entries 0, 100 and 200 give 0 with
    // 0, 26 and 15.
    for (int entry = 0; entry < 300; ++entry)
        land->AddDecorToSpot(entry % 100, entry % 37);
    CloudSaveManager::GetInstance()->startSaveTransaction(); // keeps the file out of the figure
    for (auto _ : state)
    {
        land->Serialize();
        benchmark::DoNotOptimize(land->Deserialize());
    }
    state.counters["entryKB"] = static_cast<double>(land->BuildSaveText().size()) / 1024.0;
    CloudSaveManager::GetInstance()->finishSaveTransaction();
}
BENCHMARK(BM_LandSaveRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RebuildEntityAvailabilityOver40Villages(benchmark::State& state)
{
    KingdomBenchStage stage;
    Profile* profile = Profile::GetInstance();
    for (auto _ : state)
    {
        // Emptied inside the timed loop, so that each pass fills the map from nothing and not on
        // top of the last result.
        profile->mmEntityBaseAvailability.clear();
        profile->RebuildEntityAvailability();
        benchmark::DoNotOptimize(profile->mmEntityBaseAvailability.size());
    }
}
BENCHMARK(BM_RebuildEntityAvailabilityOver40Villages)->Unit(benchmark::kMicrosecond);

} // namespace
