// The village's bonus timers on the game's content pack: starting the missing timers of a map of
// 60 bakeries, as every opening of the village does.

#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"
#include "Village/MapSlotDefinition.h"

#include "director/Director.h"
#include "support/DemoVillageStage.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kBakery = 134;

// `spots` spots of type 1 on a grid, each with a bakery (one timer shared by all).
void writeBakeries(const testsupport::TempDir& extra, int spots)
{
    std::string layout;
    std::string slots;
    for (int i = 0; i < spots; ++i)
    {
        const std::string id = std::to_string(i + 1);
        layout += std::string(i ? "," : "") + "{\"id\": " + id + ", \"spotType\": 1, \"removeGroupId\": -1, " +
                  "\"transformation\": {\"x\": " + std::to_string(50 + (i % 10) * 100) + ", \"y\": " +
                  std::to_string(50 + (i / 10) * 70) + ", \"rotation\": 0}}";
        slots += std::string(i ? "," : "") + "{\"SlotID\": " + id + ", \"BuildingHistory\": [" +
                 std::to_string(kBakery) + "], \"Colors\": [1, 2, 3, 4, 5, 6]}";
    }
    extra.write("Villages/village_01.json", "{\"spots\": [" + layout + "], \"items\": [], \"paths\": [], \"streams\": [], "
                                            "\"caravans\": [], \"bounds\": []}");
    const std::string entry = "{\"VillageInfo\": {\"ID\": 1, \"Slots\": [" + slots + "]}}";
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), entry.c_str(), -1);
}

// The timer missing, so that each round starts it again.
void BM_ScheduleBuildingBonusDropsOverSixtySpots(benchmark::State& state)
{
    testsupport::TempDir extra;
    DemoVillageStage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    writeBakeries(extra, 60);
    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, -1, nullptr);
    if (scene == nullptr || scene->mmSlots.size() != 60)
    {
        state.SkipWithError("the village was not made");
        return;
    }
    engine::Director::getInstance()->runWithScene(scene);
    stage.driver().step(3);
    TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t tag = VillageScene::VillageBonusTag(1, kBakery);
    for (auto _ : state)
    {
        time->RemoveEvent(tag);
        scene->ScheduleBuildingBonusDrops();
    }
    if (!time->IsEventRunning(tag))
        state.SkipWithError("the bakery's timer did not start");
}
BENCHMARK(BM_ScheduleBuildingBonusDropsOverSixtySpots)->Unit(benchmark::kMicrosecond);

} // namespace
