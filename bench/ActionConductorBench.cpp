#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"

#include "platform/FileUtilsApple.h"
#include "support/ReadySave.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The demo pack's tables and a fresh profile, in a save folder of the run's own.
class DemoPack
{
public:
    DemoPack()
    {
        char pattern[] = "/tmp/kv2-conductor-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            msDocuments = made;
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(msDocuments + "/");
        MRWEventManager::Create();
        Profile::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        ActionConductor::Create();
    }
    DemoPack(const DemoPack&) = delete;
    DemoPack& operator=(const DemoPack&) = delete;
    ~DemoPack()
    {
        ActionConductor::Destroy();
        Config::Destroy();
        Profile::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(msDocuments, ignored);
    }

    VillageDefinition* village(int id) const { return Config::GetInstance()->GetVillageDefinition(id); }

private:
    std::string msDocuments;
};

// An id the conductor hands on: the village's ruleset and port are asked before the village
// switches painting on.
void runActionPassedToTheVillage(benchmark::State& state)
{
    DemoPack pack;
    VillageDefinition* village = pack.village(1);
    ActionConductor* conductor = ActionConductor::GetInstance();
    for (auto _ : state)
        conductor->RunAction(32, village, 1.0f, 0.0f);
    benchmark::DoNotOptimize(village->mbFeatureFlags[0]);
}
BENCHMARK(runActionPassedToTheVillage);

// One of the conductor's own, twice: an entity's extra availability in the profile, up and down.
void runActionOfTheProfile(benchmark::State& state)
{
    DemoPack pack;
    VillageDefinition* village = pack.village(1);
    ActionConductor* conductor = ActionConductor::GetInstance();
    for (auto _ : state)
    {
        conductor->RunAction(83, village, 3.0f, 1.0f);
        conductor->RunAction(83, village, 3.0f, -1.0f);
    }
    benchmark::DoNotOptimize(Profile::GetInstance()->GetEntityAvailability(3));
}
BENCHMARK(runActionOfTheProfile);

} // namespace
