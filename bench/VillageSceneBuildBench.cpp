// The village scene's building road on the game's content pack: the touch in normal mode over a
// built-up map, the still map under popups, and the spot markers of build mode.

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
#include "UI/ParticleTemplateCache.h"
#include "Village/MapSlotDefinition.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/Touch.h"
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

#include <memory>
#include <string>

namespace {

using Stage = DemoVillageStage;

// `spots` spots of type 1 on a grid, the first `built` of them with a cottage; spots 1 to 3 overlap.
void writeVillage(const testsupport::TempDir& extra, int spots, int built)
{
    std::string layout;
    std::string slots;
    for (int i = 0; i < spots; ++i)
    {
        const std::string id = std::to_string(i + 1);
        // The first three spots leave the grid and stand at (500, 300), (520, 310) and (540, 320),
        // close enough for their buildings to cover one another. The others keep their grid place:
        // i = 12 gives x = 250 and y = 120.
        const int x = i < 3 ? 500 + i * 20 : 50 + (i % 10) * 100;
        const int y = i < 3 ? 300 + i * 10 : 50 + (i / 10) * 70;
        layout += std::string(i ? "," : "") + "{\"id\": " + id + ", \"spotType\": 1, \"removeGroupId\": -1, " +
                  "\"transformation\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"rotation\": 0}}";
        // Spots past the first `built` get no entry in the save and so stay free. The comma
        // depends on whether the list is still empty, which also holds when `built` is 0.
        if (i < built)
            slots += std::string(slots.empty() ? "" : ",") + "{\"SlotID\": " + id +
                     ", \"BuildingHistory\": [118], \"Colors\": [1, 2, 3, 4, 5, 6]}";
    }
    extra.write("Villages/village_01.json", "{\"spots\": [" + layout + "], \"items\": [], \"paths\": [], \"streams\": [], "
                                            "\"caravans\": [], \"bounds\": []}");
    const std::string entry = "{\"VillageInfo\": {\"ID\": 1, \"Slots\": [" + slots + "]}}";
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), entry.c_str(), -1);
}

// Expects writeVillage to have run already, because create reads the map and the save. The three
// frames let the scene enter and settle before anything is timed. The director owns the returned
// scene, so callers do not release it; null means that it could not be made.
VillageScene* runVillage(Stage& stage)
{
    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, -1, nullptr);
    if (scene == nullptr)
        return nullptr;
    engine::Director::getInstance()->runWithScene(scene);
    stage.driver().step(3);
    return scene;
}

// A touch in normal mode over 60 buildings, on the three that overlap.
void BM_TouchBeganOverSixtyBuildings(benchmark::State& state)
{
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    writeVillage(extra, 60, 60);
    VillageScene* scene = runVillage(stage);
    if (scene == nullptr)
    {
        state.SkipWithError("the village was not made");
        return;
    }
    auto* touch = new engine::Touch();
    // Spot 2 is the middle one of the overlapping three, and a point 20 above its position falls
    // on their buildings, so the touch has to choose between several candidates.
    const engine::Vec2 point = scene->mmSlots.at(2)->mPosition + engine::Vec2(0.0f, 20.0f);
    const engine::Vec2 screen = scene->mpMapNode->convertToWorldSpace(point);
    // Touch coordinates count y from the top while world space counts it from the bottom, hence
    // the subtraction from the height of 640: a world y of 330 becomes 310.
    touch->setTouchInfo(1, screen.x, 640.0f - screen.y);
    for (auto _ : state)
    {
        // The handlers are called directly, so the event dispatcher is not in the figure. The end
        // belongs to each round, since the next touch must not begin while this one is still held.
        benchmark::DoNotOptimize(scene->onTouchBegan(touch, nullptr));
        scene->onTouchEnded(touch, nullptr);
    }
    touch->release();
}
BENCHMARK(BM_TouchBeganOverSixtyBuildings)->Unit(benchmark::kMillisecond);

// Halting the map (one render of the window's size) and resuming it.
void BM_HaltAndResumeAnimations(benchmark::State& state)
{
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    writeVillage(extra, 60, 60);
    VillageScene* scene = runVillage(stage);
    if (scene == nullptr)
    {
        state.SkipWithError("the village was not made");
        return;
    }
    for (auto _ : state)
    {
        // The two calls have to stay paired: a second halt without a resume would meet a map that
        // is already still. The figure is the sum of both.
        scene->HaltAnimations();
        scene->ResumeAnimations();
    }
}
BENCHMARK(BM_HaltAndResumeAnimations)->Unit(benchmark::kMillisecond);

// Marking 40 free spots for a cottage and taking the markers away again.
void BM_ShowSpotMarkersOverFortySpots(benchmark::State& state)
{
    testsupport::TempDir extra;
    Stage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    // One built spot out of 41 leaves the 40 free ones that are to be marked.
    writeVillage(extra, 41, 1);
    VillageScene* scene = runVillage(stage);
    // The same id as in the BuildingHistory that writeVillage saves. If the definition is missing,
    // the run is skipped with the same message as for a missing scene.
    const EntityDefinition* cottage = Config::GetInstance()->GetEntityDefinition(118);
    if (scene == nullptr || cottage == nullptr)
    {
        state.SkipWithError("the village was not made");
        return;
    }
    for (auto _ : state)
    {
        // The markers are taken away within the round, so that the next one puts up the full set
        // again instead of finding them in place.
        benchmark::DoNotOptimize(scene->ShowSpotMarkers(cottage, 0, false));
        scene->RemoveSpotMarkers(false);
    }
}
BENCHMARK(BM_ShowSpotMarkersOverFortySpots)->Unit(benchmark::kMillisecond);

} // namespace
