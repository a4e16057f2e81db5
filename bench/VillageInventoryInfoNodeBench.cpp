// The board side panel's info panel on the content pack's first farm: a chain counted piece by
// piece and a backpack built.

#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/InfoNodePseudoBackpack.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/StartUpHooks.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Makes the scene current, whether or not one is running: the director is started with the first
// scene and later ones replace it. It steps up to three frames and stops as soon as the switch has
// happened; nothing reports a switch that did not.
void show(testsupport::FrameDriver& driver, engine::Scene* scene)
{
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
    for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
        driver.step();
}

// The managers of a running farm board on the content pack, for `body`.
void onFarmBoard(benchmark::State& state, const std::function<void(BoardScene*, VillageDefinition*)>& body)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    // Held outside the inner block, as the managers in there must be gone before the save is; the
    // view is released between the two.
    auto save = std::make_unique<testsupport::BareSave>();
    engine::ENEAGLView* view = support::openDirectorView(1136, 640);
    if (view == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    {
        testsupport::FrameDriver driver;
        MRWEventManager::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/resources.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TimeManager::Create();
        ChallengeManager::Create();
        AchievementManager::Create();
        TutorialManager::Create();
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
        // The puzzle groups are activated before the board is created, so the scene starts with
        // them active.
        village->GetGameRuleset()->ActivatePuzzleGroups();
        BoardScene* scene = BoardScene::create(1, -1, village);
        show(driver, scene);
        body(scene, village);
        // The board is replaced and the pool cleared before any manager goes. The body must
        // therefore keep no pointer to the scene or its nodes after it returns.
        show(driver, engine::Scene::create());
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

        // This function never creates the debug menu itself; the call covers one made while the
        // board was running.
        DebugMenu::Destroy();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        Profile::Destroy();
        // The director is purged while the definitions, shaders, texts and event manager still
        // exist, and the pool is cleared again for what the purge let go.
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Config::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
    }
    view->release();
    save.reset();
}

// Two kinds of the farm that yield different resources.
std::vector<PuzzleDefinition*> twoResourceKinds(VillageDefinition* village)
{
    // Takes the first kind with a known resource, then the first later one whose resource differs.
    // With resource ids 4, 4, 7 in map order it returns the first and third kinds. The list can
    // come back shorter than two, so the caller has to check its size.
    std::vector<PuzzleDefinition*> kinds;
    const Config* config = Config::GetInstance();
    for (const auto& [id, kind] : village->GetGameRuleset()->GetPuzzleDefinitionsForMode(1))
        if (kind != nullptr && kinds.size() < 2 && config->GetResourceDefinition(kind->miResourceId) != nullptr &&
            (kinds.empty() || kinds[0]->miResourceId != kind->miResourceId))
            kinds.push_back(kind);
    return kinds;
}

// One figure: thirty pieces of two resources chained one by one (95), then destroyed (96).
void BM_ChainOfThirtyThroughTheInfoPanel(benchmark::State& state)
{
    onFarmBoard(state, [&state](BoardScene* scene, VillageDefinition* village) {
        const std::vector<PuzzleDefinition*> kinds = twoResourceKinds(village);
        // A board without an info panel would leave the events with nothing to measure, so it is
        // skipped like a farm with too few kinds.
        if (kinds.size() < 2 || scene->GetInventoryNode()->GetInfoNode() == nullptr)
        {
            state.SkipWithError("no farm kinds of two resources");
            return;
        }
        std::vector<Puzzle*> pieces;
        for (int i = 0; i < 30; ++i)
        {
            // The kinds alternate, which gives 15 pieces of each resource, and neighbours in the
            // chain differ in resource.
            Puzzle* piece = Puzzle::create(kinds[static_cast<std::size_t>(i % 2)]);
            // The same pieces are sent round in every iteration as raw pointers, so they are
            // retained here and released after the loop.
            piece->retain();
            pieces.push_back(piece);
        }
        for (auto _ : state)
        {
            // The last flag is false for the first piece and true for the 29 that follow; the
            // middle one stays true throughout.
            for (std::size_t i = 0; i < pieces.size(); ++i)
                sendEvent(new MRWEventPuzzleChained(
                    "Puzzle chained", kMRWEventPuzzleChained,
                    new MRWEventData<std::tuple<Puzzle*, bool, bool>>({pieces[i], true, i > 0})));
            // Each piece is reported destroyed though the object lives on. This undoes the chain,
            // so the next iteration counts from the same start. One iteration therefore sends 60
            // events, and their allocation is part of the figure.
            for (Puzzle* piece : pieces)
                sendEvent(new MRWEventPuzzleDestroyed("Puzzle destroyed", kMRWEventPuzzleDestroyed,
                                                      new MRWEventData<Puzzle*>(piece)));
            benchmark::DoNotOptimize(scene);
        }
        for (Puzzle* piece : pieces)
            piece->release();
    });
}
BENCHMARK(BM_ChainOfThirtyThroughTheInfoPanel)->Unit(benchmark::kMicrosecond);

// One figure: the backpack of a farm holding twelve resources built anew.
void BM_BackpackOfTwelveResources(benchmark::State& state)
{
    onFarmBoard(state, [&state](BoardScene*, VillageDefinition* village) {
        // Twelve resources of the pack counted as the farm's: their kinds moved onto the farm.
        const Config* config = Config::GetInstance();
        int resources = 0;
        for (const auto& [id, resource] : config->GetResourceDefinitions())
        {
            // A resource whose active puzzle is not in the pack is passed over and does not count
            // towards the twelve.
            PuzzleDefinition* active = config->GetPuzzleDefinition(resource->GetActivePuzzleId());
            if (active == nullptr || resources == 12)
                continue;
            // The value 1 is also what the backpack is created with below, so the moved kinds
            // belong to the farm it shows.
            active->miColumn37Value = 1;
            // The amounts differ from one resource to the next: the first gets 10, the third 12
            // and the twelfth 21.
            village->SetResourceQuantity(id, 10 + resources, false, false);
            ++resources;
        }
        // A pack with fewer than twelve usable resources does not stop the run; the counter shows
        // how many the backpack really had.
        state.counters["resources"] = resources;
        for (auto _ : state)
        {
            auto* backpack = VillageInventoryInfoNode::PseudoBackpack::create(village, 1);
            benchmark::DoNotOptimize(backpack);
            // The clear is inside the timed part, so the figure covers freeing the backpack as
            // well as building it, and backpacks do not pile up over the iterations.
            engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        }
    });
}
BENCHMARK(BM_BackpackOfTwelveResources)->Unit(benchmark::kMicrosecond);

} // namespace
