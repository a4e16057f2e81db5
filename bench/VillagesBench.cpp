/*
 * Times two jobs on the demo pack: the dynamic config pass, and a village's count of what can be
 * built. Both start from loadDemoPack, which sets the bundle path and the save before it creates
 * the managers and reads the static configs only. The dynamic configs are left to the benchmarks,
 * as one of them times that very step. Both end with unload, which destroys the managers.
 */
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"

#include "platform/FileUtilsApple.h"
#include "support/ReadySave.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The profile reads its entry from a save that is ready, in a folder of the run's own.
void useFreshSave()
{
    struct Folder
    {
        std::string path;
        Folder()
        {
            char pattern[] = "/tmp/kv2-villages-bench-XXXXXX";
            if (const char* made = ::mkdtemp(pattern))
                path = made;
        }
        ~Folder()
        {
            std::error_code ignored;
            // The overload with an error code reports a failure there instead of throwing, which a
            // destructor must not do.
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Being static, the folder is made on the first call, shared by later runs and removed when
    // the program ends.
    static const Folder documents;
    testsupport::useReadySave(documents.path + "/");
}

Config* loadDemoPack()
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    useFreshSave();
    MRWEventManager::Create();
    Profile::Create();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    return config;
}

void unload()
{
    Config::Destroy();
    Profile::Destroy();
    MRWEventManager::Destroy();
    CloudSaveManager::DestroyInstance();
}

// The whole dynamic pass of the demo pack, villages included.
void dynamicPass(benchmark::State& state)
{
    Config* config = loadDemoPack();
    for (auto _ : state)
    {
        config->LoadDynamicConfigs();
        // Clearing lets the next round load from nothing, and it counts towards the figure.
        config->ClearDynamicConfigs();
    }
    unload();
}
BENCHMARK(dynamicPass)->Unit(benchmark::kMillisecond);

// What the village's menus ask on every refresh.
void countAllBuildableEntities(benchmark::State& state)
{
    Config* config = loadDemoPack();
    config->LoadDynamicConfigs();
    // Villages come from the dynamic pass, so the pointer can be fetched only after it. Unlocking,
    // preprocessing and rebuilding the tools then prepare the state that the count reads, outside
    // the timed loop.
    VillageDefinition* village = config->GetVillageDefinition(1);
    for (int id : village->GetInitiallyUnlocked())
        village->UnlockEntity(config->GetEntityDefinition(id));
    village->PreprocessEntities();
    village->RebuildAvailableTools();
    for (auto _ : state)
        benchmark::DoNotOptimize(village->CountAllBuildableEntities());
    unload();
}
BENCHMARK(countAllBuildableEntities);

} // namespace
