// One run of the first village with a bakery, on the demo pack, in a documents directory:
//   village_bonus_restart DIR   opens the village (a first run places the bakery), steps fixed
//                               frames, saves to disk and prints what the bakery's timer and
//                               indicator show: "timer running|finished|none indicator 0|1".
// Run twice in faked time, the second past the bakery's bonus interval, it shows the indicator.
#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"
#include "Foundation/TimeManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "UI/CustomShaderManager.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/ParticleTemplateCache.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"

#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/ReadySave.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Both numbers are repeated as literals in the entry below, as the building in the slot's history
// and as the SlotID; change them together.
constexpr int kBakery = 134;
constexpr int kBakerySpot = 2;

// Used as the saved state of village 1 on a first run, so the bakery already stands when the scene
// is created.
const char* const kEntry = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [134], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means that the view or the village could not be made.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: village_bonus_restart DIR\n");
        return 2;
    }
    const std::string resources = std::string(KV2_SOURCE_DIR) + "/Resources";
    engine::FileUtilsApple::getInstance()->setBundlePath(resources);
    engine::FileUtils::getInstance()->setSearchPaths({resources});
    // Set before the first read or write of a save, so that both runs work in the directory given
    // on the command line.
    testsupport::useReadySave(argv[1]);
    CloudSaveManager::GetInstance()->enableSaveDumping();

    engine::ENEAGLView* view = support::openDirectorView(1024, 768);
    if (view == nullptr)
    {
        std::fprintf(stderr, "no offscreen view\n");
        return 1;
    }
    auto driver = std::make_unique<testsupport::FrameDriver>();
    MRWEventManager::Create();
    LocalisationManager::Create();
    CustomShaderManager::Create();
    ConfigWiring::Connect();
    Config::Create();
    // The configuration is loaded before the profile is created and before the village definition
    // is looked up further down.
    Config::GetInstance()->LoadStaticConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    Profile::Create();
    for (const char* sheet : {"Atlases/gui.plist", "Atlases/background.plist", "Atlases/resources.plist",
                              "Atlases/buildings.plist", "Atlases/Animations_Village.plist"})
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    TimeManager::Create();
    ActionConductor::Create();

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // An empty read means that this directory has no such village yet. On the second run the entry
    // exists and is kept, since writing it again would replace what the first run saved.
    const bool firstRun = saves->readSave(VillageScene::SaveEntryName(1)).empty();
    if (firstRun)
        saves->writeSave(VillageScene::SaveEntryName(1), kEntry, -1);
    Profile::GetInstance()->LastActiveVillageID = 1;

    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, 0, nullptr);
    if (scene == nullptr)
    {
        std::fprintf(stderr, "the village could not be made\n");
        return 1;
    }
    engine::Director::getInstance()->runWithScene(scene);
    // A fixed number of frames, so both runs give the scene the same time to set up its timer and
    // indicator.
    driver->step(30);

    const std::uint64_t tag = VillageScene::VillageBonusTag(1, kBakery);
    TimeManager* time = TimeManager::GetInstance();
    // Running is asked first, then finished; a tag that is neither prints as "none".
    const char* timer = time->IsEventRunning(tag) ? "running" : time->IsEventFinished(tag) ? "finished" : "none";
    // The count guards at(), which throws on a missing key; without the slot the run still prints,
    // with indicator 0.
    const MapSlotDefinition* slot = scene->mmSlots.count(kBakerySpot) != 0 ? scene->mmSlots.at(kBakerySpot) : nullptr;
    // Each step is checked before the next uses it. A missing graphic, a missing child 160 and a
    // hidden child all count as 0.
    const bool indicator = slot != nullptr && slot->mpBuildingGraphic != nullptr &&
                           slot->mpBuildingGraphic->getChildByTag(160) != nullptr &&
                           slot->mpBuildingGraphic->getChildByTag(160)->isVisible();

    // Timers, village and profile are written within one transaction, so the second run finds the
    // timer and the bakery it belongs to from the same moment.
    saves->startSaveTransaction();
    time->Save(false);
    scene->Save();
    Profile::GetInstance()->Save();
    saves->finishSaveTransaction();
    std::printf("now %lld timer %s indicator %d\n", static_cast<long long>(TimeManager::GetCurrentTime()), timer,
                indicator ? 1 : 0);
    std::fflush(stdout);

    // The village is replaced and two frames are stepped while the managers it works with still
    // exist.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    driver->step(2);
    driver.reset();
    // Releases what is still waiting in the pool before the managers are destroyed, roughly in the
    // reverse order of their creation.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    DebugMenu::Destroy();
    ActionConductor::Destroy();
    TimeManager::Destroy();
    Profile::Destroy();
    Config::Destroy();
    CustomShaderManager::Destroy();
    LocalisationManager::Destroy();
    MRWEventManager::Destroy();
    DestroyParticleTemplateCache();
    SamAnim::SamAnimSpriteStore::Destroy();
    SamAnim::UnloadAllMainDefs();
    engine::SpriteFrameCache::destroyInstance();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    // Cleared a second time for objects that the teardown itself, including the director's purge,
    // put into the pool.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::safeRelease(view);
    // Goes last, as it was the first to be used and the saves went through it.
    CloudSaveManager::DestroyInstance();
    return 0;
}
