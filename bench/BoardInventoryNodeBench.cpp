// Reloading the side panel's tool list of a farm board with every tool of the content pack.

#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "Config/EntityDefinition.h"

#include "Board/GameRuleset.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"

#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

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

// One figure: the list rebuilt, its rows remade, the scroll offset kept.
void BM_ReloadTools(benchmark::State& state)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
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
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TimeManager::Create();
        ChallengeManager::Create();
        AchievementManager::Create();
        TutorialManager::Create();
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
        village->GetGameRuleset()->ActivatePuzzleGroups();

        // Every tool unlocked, available and listed on the farm: nine cells, five rows.
        for (const auto& entry : Config::GetInstance()->GetEntityDefinitions())
        {
            EntityDefinition* entity = entry.second.get();
            if (entity->GetEntityType() != EntityType::ENTITY_TOOL)
                continue;
            entity->miToolBoardMode = 0;
            Profile::GetInstance()->UnlockTool(entity->GetId());
            village->GetGameRuleset()->SetEntityAvailabilityCount(entity->GetId(), 3);
        }
        village->GetGameRuleset()->RebuildAvailableEntities();
        BoardScene* scene = BoardScene::create(1, -1, village);
        show(driver, scene);
        BoardInventoryNode* panel = scene->GetInventoryNode();
        state.counters["tools"] = static_cast<double>(panel->GetTools().size());
        for (auto _ : state)
        {
            panel->ReloadTools();
            benchmark::DoNotOptimize(panel);
        }
        show(driver, engine::Scene::create());
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

        DebugMenu::Destroy();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        Profile::Destroy();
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
BENCHMARK(BM_ReloadTools)->Unit(benchmark::kMicrosecond);

} // namespace
