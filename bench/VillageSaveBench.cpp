/*
 * Times saving and loading of a village definition that holds a fixed load of data. Both
 * benchmarks bring up the shared managers with setUp, fill a definition with id 900 and end with
 * tearDown, so that the next run starts from new managers. The load case first saves a filled
 * definition, which gives its loop an entry to read.
 */
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The demo pack with a save archive in a scratch folder; dumping to disk stays off.
Config* setUp()
{
    static std::string documents;
    if (documents.empty())
    {
        // mkdtemp writes the chosen name into its argument, so this has to be a writable array.
        // The static string keeps the name and later runs reuse the folder.
        char folder[] = "/tmp/kv2bench-XXXXXX";
        documents = mkdtemp(folder);
    }
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
    files->setBundlePath(KV2_RESOURCES_DIR);
    testsupport::useReadySave(documents);
    MRWEventManager::Create();
    Profile::Create();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();
    return config;
}

void tearDown()
{
    CloudSaveManager::DestroyInstance();
    Config::Destroy();
    Profile::Destroy();
    MRWEventManager::Destroy();
}

// 200 resources, 200 collectibles and 500 history entries.
void fill(VillageDefinition& village)
{
    std::map<int, int> resources;
    for (int i = 0; i < 200; ++i)
    {
        resources[1000 + i] = i;
        village.SetCollectibleQuantity(2000 + i, i);
    }
    village.SetResources(resources);
    // The remainder gives 50 ids ten times over: i = 0, 50 and 100 all add 3000.
    for (int i = 0; i < 500; ++i)
        village.AddToBuildingsHistory(3000 + i % 50);
}

void save(benchmark::State& state)
{
    setUp();
    VillageDefinition village(900);
    fill(village);
    for (auto _ : state)
        benchmark::DoNotOptimize(village.Save());
    tearDown();
}
BENCHMARK(save)->Unit(benchmark::kMicrosecond);

void load(benchmark::State& state)
{
    setUp();
    {
        VillageDefinition village(900);
        fill(village);
        village.Save();
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new object per round keeps Load from running on one that is already filled. Making and
        // destroying it stay off the clock.
        auto village = std::make_unique<VillageDefinition>(900);
        state.ResumeTiming();
        benchmark::DoNotOptimize(village->Load());
        state.PauseTiming();
        village.reset();
        state.ResumeTiming();
    }
    tearDown();
}
BENCHMARK(load)->Unit(benchmark::kMicrosecond);

} // namespace
