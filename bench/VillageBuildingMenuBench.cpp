// The building menu on the game's content pack: made for a baking building whose tooltip carries
// three bonus icons and the running time (the tap on a building waits for it).

#include "Village/VillageBuildingMenu.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/TimeManager.h"
#include "Village/VillageScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "support/DemoVillageStage.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBakery = 134;

void BM_BuildingMenuCreateWithThreeBonusIcons(benchmark::State& state)
{
    testsupport::TempDir extra;
    DemoVillageStage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    EntityDefinition* bakery = Config::GetInstance()->GetEntityDefinition(kBakery);
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (bakery == nullptr || village == nullptr)
    {
        state.SkipWithError("the demo pack has no bakery");
        return;
    }
    // Coins, runes and influence.
    bakery->mvTimedEntries.clear();
    for (int currency = 1; currency <= 3; ++currency)
    {
        EntityTimedEntry record;
        record.miFirst = currency;
        record.miSecond = 5 * currency;
        record.miThird = 1;
        bakery->mvTimedEntries.push_back(record);
    }
    TimeManager::GetInstance()->AddEventIn(3600, VillageScene::VillageBonusTag(1, kBakery), false);
    for (auto _ : state)
    {
        VillageBuildingMenu* menu = VillageBuildingMenu::create(engine::Vec2(568.0f, 300.0f), bakery, village);
        benchmark::DoNotOptimize(menu);
        state.PauseTiming();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildingMenuCreateWithThreeBonusIcons)->Unit(benchmark::kMillisecond);

} // namespace
