/*
 * Registers gallery screens of village 1 in different states, from a first visit to ships under
 * sail. What a screen needs in the cloud save, village definition, profile, managers or hooks is
 * put in place before VillageScene::create, so that the scene finds it while it is being made.
 * Calls that drive the scene, such as build mode, taps and spawned walkers, come after
 * screen.show. Managers and hooks set up for one screen are taken down again through its cleanUps.
 */
#include "Gallery.h"

#include "App/VillageMapWiring.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Progress/VillageChallengeManager.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include "support/RunningScene.h"

namespace {

// What a player has built in the demo's first village after a while: every kind of spot taken.
const char* const kBuiltVillage = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 2, "BuildingHistory": [131], "Colors": [150, 90, 40, 230, 200, 120]},
    {"SlotID": 3, "BuildingHistory": [118], "Colors": [60, 110, 180, 240, 240, 230]},
    {"SlotID": 4, "BuildingHistory": [4], "Colors": [120, 120, 120, 200, 200, 200]},
    {"SlotID": 5, "BuildingHistory": [130], "Colors": [40, 90, 160, 220, 220, 220]},
    {"SlotID": 6, "BuildingHistory": [501], "Colors": [160, 80, 40, 220, 200, 150]},
    {"SlotID": 7, "BuildingHistory": [96], "Colors": [180, 50, 50, 230, 210, 170]},
    {"SlotID": 8, "BuildingHistory": [120], "Colors": [90, 90, 110, 210, 210, 220]},
    {"SlotID": 9, "BuildingHistory": [505], "Colors": [110, 70, 30, 220, 190, 140]},
    {"SlotID": 10, "BuildingHistory": [121], "Colors": [130, 80, 30, 230, 200, 150]},
    {"SlotID": 11, "BuildingHistory": [501], "Colors": [160, 80, 40, 220, 200, 150]},
    {"SlotID": 12, "BuildingHistory": [134], "Colors": [170, 70, 40, 235, 215, 165]},
    {"SlotID": 13, "BuildingHistory": [68], "Colors": [100, 60, 120, 225, 210, 190]},
    {"SlotID": 14, "BuildingHistory": [170], "Colors": [90, 50, 130, 220, 200, 230]},
    {"SlotID": 15, "BuildingHistory": [95], "Colors": [120, 100, 70, 215, 205, 180]}]}})";


} // namespace

GALLERY_SCREEN("scenes", "village, first visit")
{
    // No village save is written here, unlike in the other screens, since this one is about a
    // village nobody has built in yet.
    screen.show(VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr));
}

GALLERY_SCREEN("scenes", "village, built up with the caravan waiting")
{
    Profile::GetInstance()->SetVillageName(1, "Oakfield");
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kBuiltVillage, -1);
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    // The state is written to the definition that Config hands out, not to the scene, so it has to
    // be set before the scene is made from it.
    village->meVillageState = 2;
    screen.show(VillageScene::create(village, 1, 1, nullptr));
}

namespace {

// A few buildings up, the rest of the spots free: what build mode has to mark.
const char* const kGrowingVillage = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 4, "BuildingHistory": [4], "Colors": [120, 120, 120, 200, 200, 200]},
    {"SlotID": 6, "BuildingHistory": [501], "Colors": [160, 80, 40, 220, 200, 150]},
    {"SlotID": 7, "BuildingHistory": [96], "Colors": [180, 50, 50, 230, 210, 170]}]}})";

// Returns the scene once it has been shown, so that a caller can go on to put it into a mode. The
// save fills spots 1, 4, 6 and 7 and leaves the others out.
VillageScene* showGrowingVillage(gallery::Screen& screen)
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kGrowingVillage, -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr);
    screen.show(scene);
    return scene;
}

} // namespace

GALLERY_SCREEN("scenes", "village, build mode marks the free spots")
{
    VillageScene* scene = showGrowingVillage(screen);
    // Entity 118 stands on spot 3 in kBuiltVillage; kGrowingVillage has neither that building nor
    // anything on that spot.
    scene->StartBuildMode(Config::GetInstance()->GetEntityDefinition(118), false);
}

GALLERY_SCREEN("scenes", "village, a cottage previewed on a spot")
{
    VillageScene* scene = showGrowingVillage(screen);
    scene->StartBuildMode(Config::GetInstance()->GetEntityDefinition(118), false);
    // Has to follow StartBuildMode, as it asks about the scene's own entity to build. It taps the
    // first spot in map order that will take the building, then stops, so that only one spot is
    // tapped. If none will, the picture shows plain build mode.
    for (const auto& spot : scene->mmSlots)
        if (scene->CanBuildOnSlot(spot.second, scene->mpEntityToBuild))
        {
            scene->OnSlotTapped(spot.second);
            break;
        }
}

// Needs the walker frames, the challenge and the current village ready before the scene is made;
// the walkers are added once it is shown.
GALLERY_SCREEN("scenes", "village, villagers at work, one carrying the challenge")
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/walkers.plist");
    ChallengeManager::Create();
    screen.cleanUps.push_back([] {
        // The order matters: running an empty scene and draining the pool lets go of the village
        // scene, so its walkers are gone before the manager and the shared frames they use.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        ChallengeManager::Destroy();
        PathWalker::ReleaseSharedFrames();
    });
    // A story challenge of the village's own to carry: every building still beyond the level.
    auto* story = new ChallengeDefinition(9001);
    // Category and tier tie this challenge to the calls below: the manager is fetched by the same
    // category and then moved to the same tier, 77. If one side is changed alone, the manager no
    // longer lands on this challenge.
    story->miManagerType = kChallengeCategoryStory;
    story->miTier = 77;
    story->miType = 5;
    story->SetParameterList("0");
    story->mvRewards = {{0, 5}};
    ChallengeManager::GetInstance()->AddChallenge(story);
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->meVillageState = 1;
    ChallengeManager::GetInstance()->SetCurrentVillage(village);
    // The cast is unchecked, so it relies on the story category being served by a
    // VillageChallengeManager.
    static_cast<VillageChallengeManager*>(ChallengeManager::GetInstance()->GetManagerForCategory(kChallengeCategoryStory))
        ->ChangeTier(77, true);
    Profile* profile = Profile::GetInstance();
    // Both profile values are set before the scene is made, so that it reads them from the start.
    profile->ActiveVillageLevelIncrease = 1000;
    profile->FreeWorkers = 20;
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kBuiltVillage, -1);
    auto* scene = VillageScene::create(village, 1, 1, nullptr);
    screen.show(scene);
    // Without an office no walkers are spawned and the village is pictured as it is. Otherwise
    // each enabled path gets one walker, placed by the path's index and its middle edge: a path of
    // 7 edges gives 7 / 2 = 3, counted from 0.
    if (WalkerLaborOffice* office = scene->mpWalkerLaborOffice)
    {
        // Halfway along each road, so that the picture has them in view.
        for (std::size_t i = 0; i < scene->mvEnabledPaths.size(); ++i)
            office->spawnWalker(nullptr, static_cast<int>(i), static_cast<int>(scene->mvEnabledPaths[i]->mvEdges.size() / 2));
        // Comes after the loop, when there are walkers on the roads to carry the challenge.
        office->SetDisplayingChallenge(true);
    }
    screen.settle = 1.0f;
}

GALLERY_SCREEN("scenes", "village, trade-port ships under sail")
{
    // The ship hooks must be in place before the scene is made. They are set through a static call
    // and would outlast this screen, so the clean-up replaces them with default-constructed ones.
    VillageMapWiring::ConnectShips();
    screen.cleanUps.push_back([] { WalkerLaborOffice::SetHooks(WalkerLaborOfficeHooks()); });
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kBuiltVillage, -1);
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->meVillageState = 2;
    screen.show(VillageScene::create(village, 1, 1, nullptr));
    screen.settle = 1.0f;
}
