// The village scene on the game's own content pack: reading its map, its save entry and entering it.

#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/CustomShaderManager.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/ParticleTemplateCache.h"
#include "Village/MapSlotDefinition.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DemoVillageStage.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The scene without its init: only the map is read into it.
class MapOnlyScene : public VillageScene
{
public:
    // The constructor alone does not read a layout here, so the benchmark can call
    // ParseVillageDescriptionJSON itself and time just that road.
    explicit MapOnlyScene(VillageDefinition* village) : VillageScene(village, false, -1, nullptr) {}
};

using Stage = DemoVillageStage;

std::string largestLayout()
{
    std::string best;
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KV2_RESOURCES_DIR) + "/Villages"))
        if (entry.file_size() > size)
        {
            size = entry.file_size();
            best = entry.path().filename().string();
        }
    return best;
}

// One figure: reading the pack's largest layout into a scene and building its map.
void BM_ParseLargestLayout(benchmark::State& state)
{
    // Declared before the stage, which is built on it: locals are destroyed in reverse order, so
    // the folder outlasts the stage.
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    // Found before the loop, so that walking the folder is not part of the figure.
    const std::string layout = largestLayout();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    for (auto _ : state)
    {
        // A new scene per round means that the slots are built from nothing each time. The release
        // balances this new, and both are inside the timed part.
        auto* scene = new MapOnlyScene(village);
        scene->ParseVillageDescriptionJSON(layout, VillageScene::AtlasNameForLayout(layout));
        benchmark::DoNotOptimize(scene->mmSlots.size());
        scene->release();
    }
}
BENCHMARK(BM_ParseLargestLayout)->Unit(benchmark::kMillisecond);

// A map of 100 spots, each with a built cottage in the save.
void writeHundredSpots(const testsupport::TempDir& extra)
{
    std::string spots;
    std::string slots;
    for (int i = 0; i < 100; ++i)
    {
        const std::string id = std::to_string(i + 1);
        // The grid has ten columns, 100 apart, and rows 70 apart. For i = 37 the id is 38, x is 50
        // + 7 * 100 = 750 and y is 50 + 3 * 70 = 260.
        spots += std::string(i ? "," : "") + "{\"id\": " + id + ", \"spotType\": 1, \"removeGroupId\": -1, \"transformation\": {\"x\": " +
                 std::to_string(50 + (i % 10) * 100) + ", \"y\": " + std::to_string(50 + (i / 10) * 70) + ", \"rotation\": 0}}";
        // SlotID has to repeat the id of the spot, since it is what ties a saved building to its
        // place on the map.
        slots += std::string(i ? "," : "") + "{\"SlotID\": " + id + ", \"BuildingHistory\": [66, 118], \"Colors\": [1, 2, 3, 4, 5, 6]}";
    }
    extra.write("Villages/village_01.json", "{\"spots\": [" + spots + "], \"items\": [], \"paths\": [], \"streams\": [], "
                                            "\"caravans\": [], \"bounds\": []}");
    const std::string entry = "{\"VillageInfo\": {\"ID\": 1, \"Slots\": [" + slots + "]}}";
    // The map and the entry both have to be written before VillageScene::create is called. Taking
    // the name from SaveEntryName keeps it the same as the scene's own.
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), entry.c_str(), -1);
}

// Two figures: writing and reading the entry of a village of 100 built spots.
void BM_SaveHundredSpots(benchmark::State& state)
{
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    writeHundredSpots(extra);
    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, -1, nullptr);
    // The count proves that the scene was made from the map written above; with another map the
    // figure would stand for a different amount of work.
    if (scene == nullptr || scene->mmSlots.size() != 100)
    {
        state.SkipWithError("the village was not made");
        return;
    }
    scene->retain();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->Save());
    scene->release();
}
BENCHMARK(BM_SaveHundredSpots)->Unit(benchmark::kMillisecond);

void BM_LoadHundredSpots(benchmark::State& state)
{
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    writeHundredSpots(extra);
    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, -1, nullptr);
    if (scene == nullptr || scene->mmSlots.size() != 100)
    {
        state.SkipWithError("the village was not made");
        return;
    }
    // The scene is not handed to the director, so this reference is what keeps it alive when the
    // loop below clears the autorelease pool.
    scene->retain();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Load should have to make the building graphics again, so the ones from the last round
        // are taken off the map first, with the clock stopped. The pointer is cleared as well,
        // because removing the node may free it.
        for (auto& entry : scene->mmSlots)
        {
            if (entry.second->mpBuildingGraphic != nullptr)
                entry.second->mpBuildingGraphic->removeFromParent();
            entry.second->mpBuildingGraphic = nullptr;
        }
        // No frame runs inside this loop, so the pool is emptied by hand. Otherwise the
        // autoreleased objects of earlier rounds would pile up and memory would grow with the
        // number of rounds.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene->Load());
    }
    scene->release();
}
BENCHMARK(BM_LoadHundredSpots)->Unit(benchmark::kMillisecond);

// One figure: creating the demo's first village and drawing its first frame.
void BM_CreateToFirstFrame(benchmark::State& state)
{
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    engine::Director* director = engine::Director::getInstance();
    // An empty scene runs first, so that replaceScene has a running scene to replace in the first
    // round too.
    director->runWithScene(engine::Scene::create());
    stage.driver().step(2);
    for (auto _ : state)
    {
        VillageScene* scene = VillageScene::create(village, 0, -1, nullptr);
        // The director keeps the scene from here on, so the loop does not retain it. The step that
        // follows makes the switch and draws, and from the second round on the time also covers
        // the previous village leaving.
        director->replaceScene(scene);
        stage.driver().step();
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_CreateToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
