// The shop's entity panel on the content pack's first village: one selection after the other,
// alternating between two buildings that each cost four resources and miss three requirements.

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"
#include "Village/VillageEntityInfoNode.h"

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

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Ids looked up in the content pack. The benchmark is skipped if the library or the manor is
// missing; the town hall serves only as a requirement.
constexpr int kLibrary = 75;
constexpr int kManor = 68;
constexpr int kTownHall = 3;

// Four costs, and short of level, of a town hall and of a collection.
void prepare(EntityDefinition* building)
{
    building->mmCost = {{1, 5}, {2, 4}, {3, 3}, {8, 6}};
    // The profile is set to level 1 before the panel is made, so level 40 is out of reach and the
    // level requirement stays unmet.
    building->miUnlockLevel = 40;
    building->mvRequiredEntities = {kTownHall};
    const auto& collections = Config::GetInstance()->GetCollectionDefinitions();
    // The pack's own collection requirements are dropped so that exactly one remains. A pack
    // without collections gets none, and the panel then has two unmet requirements to show instead
    // of three.
    building->mvRequiredCollections.clear();
    if (!collections.empty())
        building->mvRequiredCollections.push_back(1);
}

void BM_SelectionAlternatingBetweenTwoBuildings(benchmark::State& state)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    // Declared outside the inner block so that it outlives the managers created there; it is let
    // go last, after the view. The early return below frees it as well.
    auto save = std::make_unique<testsupport::BareSave>();
    engine::ENEAGLView* view = support::openDirectorView(1136, 640);
    if (view == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    {
        // The inner block ends the driver's life before the view is released.
        testsupport::FrameDriver driver;
        MRWEventManager::Create();
        LocalisationManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        Profile::GetInstance()->Level = 1;
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/resources.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        // Waits until the new scene is the running one, for three frames at most, so a scene that
        // never starts cannot hang the run.
        for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
            driver.step();

        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
        EntityDefinition* first = Config::GetInstance()->GetEntityDefinition(kLibrary);
        EntityDefinition* second = Config::GetInstance()->GetEntityDefinition(kManor);
        // This failure does not return: the view and the managers exist by now, so control has to
        // pass through the teardown below.
        if (village == nullptr || first == nullptr || second == nullptr)
            state.SkipWithError("the pack has no library or manor");
        else
        {
            // The definitions are changed in place inside Config. The edits end with
            // Config::Destroy, so a later benchmark that loads the pack anew does not see them.
            prepare(first);
            prepare(second);
            VillageEntityInfoNode* panel =
                VillageEntityInfoNode::create(village, nullptr, {}, {}, engine::Size(400, 450));
            scene->addChild(panel);
            bool flip = false;
            for (auto _ : state)
            {
                // The flag starts false, so the manor is shown first, then the library, and so on.
                // No selection repeats the one before it, so each call has to replace the panel's
                // content.
                panel->SetEntity(flip ? first : second);
                flip = !flip;
                benchmark::DoNotOptimize(panel->GetCells().data());
            }
            state.SetItemsProcessed(state.iterations());
            // The panel was made for a village that Config owns, so it leaves the scene before the
            // teardown starts.
            panel->removeFromParent();
        }
        engine::Scene* empty = engine::Scene::create();
        // The old scene must stop running before the profile, texts and definitions are destroyed.
        director->replaceScene(empty);
        for (int frame = 0; frame < 3 && director->getRunningScene() != empty; ++frame)
            driver.step();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Profile::Destroy();
        director->purgeDirector();
        // The purge can leave more objects in the pool; they are freed while Config and the event
        // manager still exist.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Config::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
    }
    view->release();
    save.reset();
}
BENCHMARK(BM_SelectionAlternatingBetweenTwoBuildings)->Unit(benchmark::kMillisecond);

} // namespace
