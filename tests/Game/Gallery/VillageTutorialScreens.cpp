#include "Gallery.h"

#include "App/KingdomWiring.h"
#include "Village/VillageScreenshotHooks.h"

#include "Config/AchievementDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/DialogNotification.h"
#include "UI/Notification.h"
#include "UI/PNManager.h"
#include "Village/VillageScene.h"
#include "support/RunningScene.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The first village a while in: the town hall, a cottage, the fields, the mine and the port.
const char* const kVillageWithEntrances = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 3, "BuildingHistory": [118], "Colors": [60, 110, 180, 240, 240, 230]},
    {"SlotID": 4, "BuildingHistory": [4], "Colors": [120, 120, 120, 200, 200, 200]},
    {"SlotID": 6, "BuildingHistory": [501], "Colors": [160, 80, 40, 220, 200, 150]},
    {"SlotID": 9, "BuildingHistory": [505], "Colors": [110, 70, 30, 220, 190, 140]}]}})";

VillageScene* showVillage(gallery::Screen& screen)
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kVillageWithEntrances, -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr);
    screen.show(scene);
    return scene;
}


// The same village with a well (the first lesson's building) on a free spot.
const char* const kVillageWithWell = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 3, "BuildingHistory": [118], "Colors": [60, 110, 180, 240, 240, 230]},
    {"SlotID": 4, "BuildingHistory": [4], "Colors": [120, 120, 120, 200, 200, 200]},
    {"SlotID": 6, "BuildingHistory": [501], "Colors": [160, 80, 40, 220, 200, 150]},
    {"SlotID": 7, "BuildingHistory": [120], "Colors": [90, 90, 160, 230, 230, 230]},
    {"SlotID": 9, "BuildingHistory": [505], "Colors": [110, 70, 30, 220, 190, 140]}]}})";

// Plays the lesson through the tutorial manager in the shown village, as its entry would.
void playLesson(gallery::Screen& screen, VillageScene* scene, TutorialType type)
{
    if (scene == nullptr)
        return;
    TutorialManager::Create();
    screen.cleanUps.push_back([] { TutorialManager::Destroy(); });
    TutorialManager::GetInstance()->ResumeTutorials(scene);
    TutorialManager::GetInstance()->TryToPlayTutorial(scene, type);
    screen.settle = 1.0f; // the finger waits for the banners, then fades in
}

} // namespace

GALLERY_SCREEN("scenes", "village, the first lesson points at the well")
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kVillageWithWell, -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr);
    screen.show(scene);
    playLesson(screen, scene, 1);
}

GALLERY_SCREEN("scenes", "village, the tutorial points at the town hall")
{
    VillageScene* scene = showVillage(screen);
    if (scene != nullptr)
        scene->TutorialSuggestClickingOnEntity(3, nullptr);
}

GALLERY_SCREEN("scenes", "village, the tutorial points at the fields")
{
    VillageScene* scene = showVillage(screen);
    if (scene != nullptr)
    {
        // The fields finger shows once nothing else can be built.
        VillageDefinition* village = scene->GetVillageDefinition();
        const std::map<int, int> resources = village->GetResources();
        for (const auto& entry : resources)
            village->ChangeResourceQuantity(entry.first, -entry.second, false);
        Profile::GetInstance()->SetGold(0);
        Profile::GetInstance()->SetRunes(0);
        scene->TutorialSuggestEnteringFields(nullptr);
    }
}

// The picture a player shares, scaled onto the screen: the map, the name plate, no interface.
GALLERY_SCREEN("scenes", "village, the shared picture")
{
    KingdomWiring::ConnectScreenshots();
    screen.cleanUps.push_back([] { VillageScreenshotHooks::SetHooks({}); });
    Profile::GetInstance()->KingdomName = "Northmarch";
    VillageScene* village = showVillage(screen);
    if (village == nullptr)
        return;
    const std::string name = village->PrepareSceneScreenshot();
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    // Each size writes the file anew; the cache must not keep the last size's picture.
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    engine::Sprite* picture = engine::Sprite::create(path);
    gallery::GalleryScene* frame = gallery::GalleryScene::create(2);
    if (picture == nullptr || frame == nullptr)
        return;
    const float scale = std::min(screen.width / picture->getContentSize().width,
                                 screen.height / picture->getContentSize().height);
    picture->setScale(scale);
    picture->setPosition(engine::Vec2(screen.width / 2, screen.height / 2));
    frame->addChild(picture);
    screen.show(frame);
}

namespace {

// The second village a while in: the town hall, the mine on its entrance, the bakery and the
// settlement just built.
const char* const kSecondVillageWithSettlement = R"({"VillageInfo": {"ID": 2, "Slots": [
    {"SlotID": 3, "BuildingHistory": [134], "Colors": [180, 120, 60, 240, 220, 170]},
    {"SlotID": 10, "BuildingHistory": [66], "Colors": [90, 130, 70, 230, 220, 190]}]}})";

VillageScene* showSecondVillage(gallery::Screen& screen)
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(2), kSecondVillageWithSettlement, -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(2), 1, 1, nullptr);
    screen.show(scene);
    return scene;
}

} // namespace

// The settlement's dialog line that sends the player to the mine, over the second village, in the
// speech bubble the game's start-up gives the banners.
GALLERY_SCREEN("scenes", "village 2, the settlement's dialog")
{
    VillageScene* scene = showSecondVillage(screen);
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    DialogDefinition* dialog = Config::GetInstance()->GetDialogDefinition(18);
    DialogNotification* banner = dialog == nullptr || scene == nullptr ? nullptr : DialogNotification::create(dialog, 1, nullptr);
    if (banner == nullptr)
    {
        ADD_FAILURE() << "dialog 18 of the pack makes no banner";
        return;
    }
    scene->addChild(banner, Notification::kZOrder);
    banner->Show(scene);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("scenes", "village 2, the mine lesson points at the mine entrance")
{
    playLesson(screen, showSecondVillage(screen), 32);
}

// The pack's badges: the harvester's first tier earned in the village, after the first lesson and
// the achievements' lesson were played, brings the badge lesson's dialog.
GALLERY_SCREEN("scenes", "village, the badge lesson starts when a badge is earned")
{
    AchievementManager::Create();
    Config::GetInstance()->ClearDynamicConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    screen.cleanUps.push_back([] {
        // The village's bars read its definition, which the reload frees: the scene goes first.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        AchievementManager::Destroy();
        Config::GetInstance()->ClearDynamicConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
    });
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [[1, 1], [20, 1]], "mvTutorialQueue": []})",
        -1);
    VillageScene* scene = showVillage(screen);
    if (scene == nullptr)
        return;
    // The banner queue that shows the lesson's dialog, as the game's start makes it.
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    PNManager::Create();
    PNManager::GetInstance()->ChangeScene(scene);
    screen.cleanUps.push_back([hooks] {
        PNManager::Destroy();
        DialogNotification::SetHooks(hooks);
    });
    TutorialManager::Create();
    screen.cleanUps.push_back([] { TutorialManager::Destroy(); });
    TutorialManager::GetInstance()->ResumeTutorials(scene);
    const AchievementDefinition* first = nullptr;
    for (const AchievementDefinition* badge : AchievementManager::GetInstance()->GetAllAchievements())
        if (badge->miCounterKey == 1051 && (first == nullptr || badge->miTrophyTier < first->miTrophyTier))
            first = badge;
    if (first == nullptr)
    {
        ADD_FAILURE() << "the pack holds no harvester badge";
        return;
    }
    sendEvent(new MRWEvent("gallery", kMRWEventResourceGathered, new ActionIntIntData(1, first->miTargetValue)));
    EXPECT_EQ(TutorialManager::GetInstance()->GetCurrentTutorial(), 19);
    screen.settle = 1.5f;
}
